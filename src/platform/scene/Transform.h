#pragma once
// Placement of a game object: local position, rotation and scale under an optional parent.
// World values are cached and recomputed lazily after a change to this transform or an ancestor:
// position, rotation and scale by composing the local placements (cheap, exact), the matrix
// only when someone asks for it (the renderer).

#include "platform/core/Object.h"
#include "platform/math/Math.h"

#include <string_view>
#include <vector>

namespace Engine {

class GameObject;
class Transform;

// Where watched transforms say that they moved: the physics world that mirrors them keeps one,
// so that it looks at what moved instead of at everything it mirrors. Each transform is in it
// once until the world takes the list.
struct TransformSink {
    std::vector<Transform*> moved;
    void Take(std::vector<Transform*>& out);  // hands over the list and empties it
    void Clear();
};

class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : gameObject_(owner) {}
    ~Transform() override;

    GameObject& gameObject() const { return gameObject_; }

    // Local placement
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return Math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Math::Euler(degrees)); }

    // World placement
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }

    Vector3 forward() const { return rotation() * Math::Forward; }
    Vector3 right() const { return rotation() * Math::Right; }
    Vector3 up() const { return rotation() * Math::Up; }
    void SetForward(const Vector3& f) { SetRotation(Math::LookRotation(f)); }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;  // rotation only
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;  // rotation and scale
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, bool relativeToSelf = true);
    void Rotate(const Vector3& eulerDegrees, bool relativeToSelf = true);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Math::Up);

    // Hierarchy
    Transform* parent() const { return parent_; }
    Transform* root();
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view nameOrPath) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // Bumped whenever the world placement may have changed; renderers and bodies compare it.
    uint64_t version() const { return version_; }

    // A watched transform (one that carries a collider or a body) reports every change of its
    // placement, and of its object's layer or scene, to one process-wide count, so the physics
    // worlds can tell in one comparison that nothing they mirror has moved since they last looked.
    // A watcher with a sink also hears of each move through it. A transform watched through two
    // sinks (it is between worlds) counts its moves in unsinkedChanges() instead.
    void AddWatcher(TransformSink* sink = nullptr);
    void RemoveWatcher(TransformSink* sink = nullptr);
    bool watched() const { return watchers_ > 0; }
    static uint64_t watchedChanges() { return watchedChanges_; }
    // A change to a watched object that is not a move (its layer, its scene).
    static void NoteWatchedChange() {
        ++watchedChanges_;
        ++otherWatchedChanges_;
    }
    // Watched changes that no sink heard of: other changes, and moves of transforms between sinks.
    static uint64_t unsinkedChanges() { return otherWatchedChanges_; }
    // Bumped by anything that may change some transform's lossyScale (a scale set, a new parent).
    static uint64_t scaleChanges() { return scaleChanges_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Runtime;
    void MarkDirty();
    Vector3 InverseLocal(const Vector3& parentSpacePoint) const;
    Vector3 ApplyLocal(const Vector3& point) const {
        return localPosition_ + localRotation_ * (localScale_ * point);
    }
    Vector3 InverseLocalVector(const Vector3& parentSpaceVector) const;
    void UpdateWorld() const;
    void DetachChild(Transform* child);

    GameObject& gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1.0f};

    mutable bool dirty_ = true;
    mutable bool matrixDirty_ = true;
    mutable Matrix4 world_{1.0f};
    mutable Vector3 worldPosition_{0.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1.0f};
    uint64_t version_ = 1;
    int watchers_ = 0;
    friend struct TransformSink;
    TransformSink* sink_ = nullptr;
    int sinkWatchers_ = 0;
    bool manySinks_ = false;
    bool inSink_ = false;
    void LeaveSink();
    static inline uint64_t watchedChanges_ = 1;
    static inline uint64_t otherWatchedChanges_ = 1;
    static inline uint64_t scaleChanges_ = 1;
};

}  // namespace Engine
