/*
 * Turns local placement, the stored truth, into world placement on demand. Placement setters write
 * local values and call MarkDirty, which spreads down the subtree and reports watched moves to a
 * sink. Reads then pull fresh values from the ancestors and cache them, so even const getters
 * write to the object. Point conversions skip those caches and go through the hierarchy level by
 * level.
 */
#include "platform/scene/Transform.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace Engine {

// A sink holds raw pointers, so an entry left behind would dangle.
Transform::~Transform() {
    LeaveSink();
}

// Hands over the queued moves and drops what `out` held, keeping its storage for the next batch.
// Clearing the flags lets the same transforms queue again on their next move.
void TransformSink::Take(std::vector<Transform*>& out) {
    out.swap(moved);
    moved.clear();
    for (Transform* t : out) t->inSink_ = false;
}

void TransformSink::Clear() {
    for (Transform* t : moved) t->inSink_ = false;
    moved.clear();
}

// A null sink counts only in watchers_. With sinks A then B, sink_ stays A and manySinks_ turns
// true, so later moves are counted in otherWatchedChanges_ and queued in neither.
void Transform::AddWatcher(TransformSink* sink) {
    ++watchers_;
    if (!sink) return;
    if (sinkWatchers_ == 0)
        sink_ = sink;
    else if (sink_ != sink)
        manySinks_ = true;
    ++sinkWatchers_;
}

void Transform::RemoveWatcher(TransformSink* sink) {
    if (watchers_ > 0) --watchers_;
    if (!sink || sinkWatchers_ == 0) return;
    if (sink == sink_) LeaveSink();  // the sink may be going away
    // With A and B watching, removing A leaves a count of 1, a null sink_ and manySinks_ still
    // true. Removing B then resets both, and the next sink added starts afresh.
    if (--sinkWatchers_ == 0) {
        sink_ = nullptr;
        manySinks_ = false;
    } else if (manySinks_ && sink == sink_) {
        sink_ = nullptr;  // still between sinks as far as it knows: every move stays unsinked
    }
}

void Transform::LeaveSink() {
    if (!inSink_ || !sink_) return;
    std::erase(sink_->moved, this);
    inSink_ = false;
}

void Transform::MarkDirty() {
    // Always walks the subtree: descendants' versions must move on even when already dirty.
    ++version_;
    if (watchers_ > 0) {
        ++watchedChanges_;
        if (manySinks_) {
            ++otherWatchedChanges_;
        } else if (sinkWatchers_ > 0 && sink_ && !inSink_) {
            // The flag keeps one entry per transform however often it moves before the sink is
            // emptied.
            inSink_ = true;
            sink_->moved.push_back(this);
        }
    }
    dirty_ = true;
    matrixDirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    // A clean transform has clean ancestors, because marking goes down the whole subtree and
    // updating cleans the parent first. That makes this early return valid.
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        // Scale multiplies per axis and ignores rotation. Under a parent scaled (2,1,1), an
        // unscaled child turned 90 degrees about z reports (2,1,1), though its own y axis is the
        // one stretched.
        worldScale_ = parent_->worldScale_ * localScale_;
        worldPosition_ = parent_->TransformPoint(localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Rotate multiplies onto the stored value, so normalizing here stops rounding errors from
    // building up.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    ++scaleChanges_;
    MarkDirty();
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(const Vector3& p) {
    // Under an unrotated parent at (10,0,0) with scale 2, world (14,0,0) is stored as local
    // (2,0,0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Writes both values before a single MarkDirty, so the subtree is walked once and the version
// rises once.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
    // The matrix has its own flag: reading position leaves it stale, and building it leaves dirty_
    // set.
    if (matrixDirty_) {
        Matrix4 local = Math::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        matrixDirty_ = false;
    }
    return world_;
}

Matrix4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

// Each level's placement from here up to the root: exact, and no matrix needed.
Vector3 Transform::TransformPoint(const Vector3& p) const {
    Vector3 q = ApplyLocal(p);
    return parent_ ? parent_->TransformPoint(q) : q;
}

namespace {
Vector3 DivideSafe(const Vector3& v, const Vector3& s) {
    // A flattened axis can't be undone, so it gives 0 instead of infinity or NaN.
    return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}
}  // namespace

Vector3 Transform::InverseLocal(const Vector3& p) const {
    return DivideSafe(glm::inverse(localRotation_) * (p - localPosition_), localScale_);
}

Vector3 Transform::InverseLocalVector(const Vector3& v) const {
    return DivideSafe(glm::inverse(localRotation_) * v, localScale_);
}

// Undo each level's placement from the root down. Exact for any mix of rotation and
// non-uniform scale, where dividing by lossyScale is not.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return InverseLocal(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return Math::MultiplyVector(localToWorldMatrix(), v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return InverseLocalVector(parent_ ? parent_->InverseTransformVector(v) : v);
}

void Transform::Translate(const Vector3& delta, bool relativeToSelf) {
    // A step relative to self is only rotated, so the object's scale doesn't stretch it.
    SetPosition(position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool relativeToSelf) {
    Quaternion r = Math::Euler(eulerDegrees);
    if (relativeToSelf) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = Math::AngleAxis(degrees, axis);
    // The offset from the pivot is what turns: a position of (3,0,0) taken 180 degrees about y
    // around (1,0,0) has offset (2,0,0), which becomes (-2,0,0), and lands at (-1,0,0).
    SetPositionAndRotation(point + r * (position() - point), r * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 dir = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it was.
    if (Math::SqrMagnitude(dir) < 1e-12f) return;
    SetRotation(Math::LookRotation(dir, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::DetachChild(Transform* child) {
    std::erase(children_, child);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf is also true for the transform itself, so this refuses self-parenting as well as
    // cycles, which would make the recursive walks endless.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("SetParent: '" + gameObject_.name() + "' cannot become a child of its own descendant '" +
                   newParent->gameObject().name() + "'");
        return;
    }
    if (!CanChangeHierarchy(*this, newParent)) return;
    // World placement must be read before parent_ changes, since it is computed through the old
    // parent.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();
    if (parent_) parent_->DetachChild(this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : r;
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        // World scale 6 under a parent of scale 2 becomes local 3. A zero parent axis keeps the
        // world value, avoiding a division by zero.
        localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                       ps.z != 0 ? s.z / ps.z : s.z};
    }
    ++scaleChanges_;
    MarkDirty();
    // Comes last, so the callback finds the links and local values already final.
    gameObject_.OnParentChanged();
}

// Descends one direct child per path part and takes the first match without backtracking: if two
// children are named "Body" and only the second has "Wheel", "Body/Wheel" gives nullptr. So does
// an empty path, while "Body/" finds the same child as "Body".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject().name() == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_ || !CanChangeHierarchy(*this, parent_)) return;
    auto& c = parent_->children_;
    std::erase(c, this);
    // Clamped after removal, so the index is the final place in the list: with four children, 9
    // becomes 3, the end. SetAsLastSibling relies on this.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

}  // namespace Engine
