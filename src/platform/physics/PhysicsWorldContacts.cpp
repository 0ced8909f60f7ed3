// Contacts: read from the dispatcher's manifolds after each step, compared with the previous
// step's pairs, and delivered to components afterwards, never from inside Bullet.

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace Engine {
namespace {

// Points within this distance count as touching (a resting body hovers about here).
constexpr btScalar kContactOffset = 0.01f;

// Calls hook on the object's live components in list order. The loop indexes and reads the size
// anew on each pass, holding no iterator across a hook that may itself add components. The checks
// run just before each call, so a component disabled by an earlier hook in the same pass is
// skipped.
template <class Hook>
void ForEachReceiver(GameObject& object, Hook hook) {
    const auto& components = object.components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->destroyed() || !c->awoken() || !c->isActiveAndEnabled()) continue;
        hook(*c);
    }
}

}  // namespace

// Turns Bullet's user index and pointer back into our record. An object whose user index is
// neither Collider nor Body gives null.
ColliderEntry* PhysicsWorld::Resolve(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    switch (ObjectKind(object->getUserIndex())) {
        case ObjectKind::Collider:
            return static_cast<ColliderEntry*>(object->getUserPointer());
        case ObjectKind::Body: {
            auto* body = static_cast<BodyEntry*>(object->getUserPointer());
            // For a compound the child index is the slot in solids. With a single solid the index
            // may come from inside that part's own shape: 57 with one solid is out of range and
            // falls through to the front entry below. With several solids an index out of range
            // has no answer and gives null.
            if (childIndex >= 0 && size_t(childIndex) < body->solids.size())
                return body->solids[size_t(childIndex)];
            if (body->solids.size() == 1) return body->solids.front();
            return nullptr;
        }
        case ObjectKind::None:
            break;
    }
    return nullptr;
}

// Flattens the manifolds into one record per touching point, sorts those by pair, then folds each
// run into one Pair in fresh_. DiffPairs needs fresh_ sorted by key, and the sort here provides
// that.
void PhysicsWorld::CollectContacts() {
    raw_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet keeps points while the shapes are still slightly apart. A gap of 0.02 is
            // dropped here, while 0.005 or a negative distance (overlap) counts as touching.
            if (pt.getDistance() > kContactOffset) continue;
            ColliderEntry* a = Resolve(m->getBody0(), pt.m_index0);
            ColliderEntry* b = Resolve(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b || a->removing || b->removing) continue;
            if (a->body && a->body == b->body) continue;
            Contact c{pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), pt.m_normalWorldOnB,
                      float(pt.getDistance()), float(pt.getAppliedImpulse())};
            // The lower serial becomes side a, so a pair has the same key whichever way round
            // Bullet stored it: serials 7 and 3 give (3, 7). Points and normal must change sides
            // too, or normalToA would point at the wrong collider.
            if (a->serial > b->serial) {
                std::swap(a, b);
                std::swap(c.onA, c.onB);
                c.normalToA = -c.normalToA;
            }
            bool trigger = a->trigger || b->trigger;
            // Points left from before a trigger excluded the other side's layer.
            if ((a->trigger && a->collider->excludeLayers().Contains(b->layer)) ||
                (b->trigger && b->collider->excludeLayers().Contains(a->layer)))
                continue;
            // A trigger pair needs a body on at least one side, and a kinematic one will do. A
            // solid pair needs a non-kinematic body, so a kinematic platform against a static wall
            // reports nothing.
            bool simulated = trigger ? (a->body || b->body)
                                     : ((a->body && !a->body->kinematic) || (b->body && !b->body->kinematic));
            if (!simulated) continue;
            raw_.push_back({PairKey{a->serial, b->serial, trigger}, a, b, c});
        }
    }
    // Manifold order is itself deterministic; the stable sort keeps it within a pair.
    std::stable_sort(raw_.begin(), raw_.end(),
                     [](const RawContact& x, const RawContact& y) { return x.key < y.key; });

    fresh_.clear();
    freshContacts_.clear();
    // By now the solver has altered a dynamic body's velocity, so the one saved before the step is
    // used to report how fast the two met. A collider without a body counts as at rest.
    auto velocityOf = [](const ColliderEntry* e) {
        if (!e->body) return btVector3(0, 0, 0);
        return e->body->kinematic ? e->body->body->getLinearVelocity() : e->body->velocityBeforeStep;
    };
    for (size_t i = 0; i < raw_.size();) {
        Pair p;
        p.key = raw_[i].key;
        p.a = raw_[i].a;
        p.b = raw_[i].b;
        p.ca = p.a->collider;
        p.cb = p.b->collider;
        p.firstContact = uint32_t(freshContacts_.size());
        // Folds the run of equal keys, which may span several manifolds, into one pair whose
        // contacts lie side by side in freshContacts_. The first pass always matches, so the outer
        // loop always advances.
        for (; i < raw_.size() && raw_[i].key == p.key; ++i) {
            freshContacts_.push_back(raw_[i].contact);
            p.impulseOnA += raw_[i].contact.normalToA * raw_[i].contact.impulse;
        }
        p.contactCount = uint32_t(freshContacts_.size()) - p.firstContact;
        p.relativeVelocity = velocityOf(p.b) - velocityOf(p.a);
        fresh_.push_back(p);
    }
}

// Merges two lists sorted by key. With old (1,2), (1,4) and fresh (1,2), (3,5), the first is kept,
// (1,4) ends and (3,5) begins. The trigger flag is part of the key, so a pair that turns from
// solid to trigger ends as one pair and begins as another.
void PhysicsWorld::DiffPairs() {
    next_.clear();
    events_.clear();
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < fresh_.size()) {
        bool takeOld = j == fresh_.size() || (i < pairs_.size() && pairs_[i].key < fresh_[j].key);
        bool takeNew = i == pairs_.size() || (j < fresh_.size() && fresh_[j].key < pairs_[i].key);
        if (takeOld) {
            Pair gone = pairs_[i++];
            // The pair's firstContact refers to the previous step's buffer, which is swapped out
            // below, so its count must be zero.
            gone.contactCount = 0;
            if (gone.announced) events_.push_back({EventType::Exit, gone});
        } else if (takeNew) {
            next_.push_back(fresh_[j]);
            events_.push_back({EventType::Enter, fresh_[j++]});
        } else {
            Pair kept = fresh_[j++];
            // Fresh pairs start unannounced, so the flag is carried over. If the earlier Enter
            // never went out, Enter is queued again instead of a Stay.
            kept.announced = pairs_[i++].announced;
            next_.push_back(kept);
            if (!kept.announced) {
                events_.push_back({EventType::Enter, kept});
            } else if (!kept.key.trigger) {
                events_.push_back({EventType::Stay, kept});
            }
        }
    }
    std::swap(pairs_, next_);
    // Both swaps belong together: firstContact in the new pairs_ indexes the new contacts_.
    std::swap(contacts_, freshContacts_);
}

void PhysicsWorld::DeliverContacts() {
    // A hook that leads back here returns at once, and the outer call carries on with its own
    // list.
    if (delivering_) return;
    delivering_ = true;
    // Hooks may change the world (disable colliders, switch triggers); events are copies and each
    // checks that both colliders are still registered here before it goes out.
    std::vector<Event> events;
    events.swap(events_);
    for (const Event& e : events) Deliver(e);
    events.clear();
    if (events_.empty()) events_.swap(events);  // keep the buffer for the next step
    delivering_ = false;
}

void PhysicsWorld::Deliver(const Event& e) {
    Collider* ca = e.pair.ca.Get();
    Collider* cb = e.pair.cb.Get();
    if (!ca || !cb || ca->world_ != this || cb->world_ != this) return;
    ColliderEntry* a = ca->entry_;
    ColliderEntry* b = cb->entry_;
    // A collider registered again under another serial is not the one this event was about.
    if (!a || !b || a->serial != e.pair.key.a || b->serial != e.pair.key.b) return;
    if (e.type == EventType::Enter) {
        // Relies on pairs_ being sorted. The flag is set before any hook runs, so if a hook
        // removes one of the colliders, DeliverExitsFor finds the pair announced and sends the
        // Exit.
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), e.pair.key,
                                   [](const Pair& p, const PairKey& k) { return p.key < k; });
        if (it == pairs_.end() || it->key != e.pair.key) return;  // gone again already
        it->announced = true;
    }
    if (e.pair.key.trigger) {
        SendTriggerTo(*a, *b, e.type);
        // The first side's hooks may have unregistered either collider, so the other side is told
        // only while both entries are still the current ones.
        if (cb->entry_ == b && ca->entry_ == a) SendTriggerTo(*b, *a, e.type);
    } else {
        SendTo(*a, *b, e.type, e.pair, true);
        if (cb->entry_ == b && ca->entry_ == a) SendTo(*b, *a, e.type, e.pair, false);
    }
}

// Wakes only the side opposite the given serial, and only dynamic bodies. Trigger pairs are not
// left out, so a body inside a trigger wakes as well.
void PhysicsWorld::WakeTouching(uint32_t serial) {
    for (const Pair& p : pairs_) {
        if (p.key.a != serial && p.key.b != serial) continue;
        for (const ColliderEntry* e : {p.a, p.b})
            if (e->serial != serial && e->body && !e->body->kinematic) e->body->body->activate(true);
    }
}

// Takes the collider's pairs out of pairs_ before calling any hook, so a nested call cannot send
// the same exits twice. Pairs whose Enter never went out vanish silently. Erasing keeps the order
// that the search in Deliver depends on.
void PhysicsWorld::DeliverExitsFor(uint32_t serial) {
    std::vector<Pair> gone;
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.key.a != serial && p.key.b != serial) return false;
        if (p.announced) gone.push_back(p);
        return true;
    });
    for (Pair& p : gone) {
        p.contactCount = 0;
        Collider* ca = p.ca.Get();
        Collider* cb = p.cb.Get();
        if (!ca || !cb || !ca->entry_ || !cb->entry_) continue;
        ColliderEntry& a = *ca->entry_;
        ColliderEntry& b = *cb->entry_;
        if (p.key.trigger) {
            SendTriggerTo(a, b, EventType::Exit);
            SendTriggerTo(b, a, EventType::Exit);
        } else {
            SendTo(a, b, EventType::Exit, p, true);
            SendTo(b, a, EventType::Exit, p, false);
        }
    }
}

// Builds the collision as self sees it, then calls the components on the collider's object and, if
// different, on its body's object. The contacts are a view into view_, which the next delivery
// with contacts overwrites, so a hook must copy what it wants to keep.
void PhysicsWorld::SendTo(ColliderEntry& self, ColliderEntry& other, EventType type, const Pair& pair,
                          bool selfIsA) {
    Collision collision;
    collision.collider = other.collider;
    collision.rigidbody = other.body ? other.body->rigidbody : nullptr;
    collision.gameObject = &other.collider->gameObject();
    collision.transform =
        collision.rigidbody ? &collision.rigidbody->transform() : &other.collider->transform();
    btVector3 impulse = selfIsA ? pair.impulseOnA : -pair.impulseOnA;
    // Always the other side's velocity minus self's. If b falls at (0, -5, 0) onto a static a, a
    // is given (0, -5, 0) and b is given (0, 5, 0).
    btVector3 relative = selfIsA ? pair.relativeVelocity : -pair.relativeVelocity;
    collision.impulse = ToVector(impulse);
    collision.relativeVelocity = ToVector(relative);
    // Exits carry no contacts, so a nested exit never touches the buffer an outer call reads.
    if (pair.contactCount > 0) {
        view_.clear();
        for (uint32_t i = 0; i < pair.contactCount; ++i) {
            const Contact& c = contacts_[pair.firstContact + i];
            ContactPoint cp;
            // The point lies on the other collider's surface, and the normal points towards self.
            cp.point = ToVector(selfIsA ? c.onB : c.onA);
            cp.normal = ToVector(selfIsA ? c.normalToA : -c.normalToA);
            cp.separation = c.separation;
            cp.thisCollider = self.collider;
            cp.otherCollider = other.collider;
            view_.push_back(cp);
        }
        collision.contacts = std::span<const ContactPoint>(view_.data(), view_.size());
    }
    auto call = [&](Component& c) {
        switch (type) {
            case EventType::Enter:
                c.OnCollisionEnter(collision);
                break;
            case EventType::Stay:
                c.OnCollisionStay(collision);
                break;
            case EventType::Exit:
                c.OnCollisionExit(collision);
                break;
        }
    };
    GameObject& own = self.collider->gameObject();
    GameObject* bodyObject = self.body ? &self.body->rigidbody->gameObject() : nullptr;
    ForEachReceiver(own, call);
    if (bodyObject && bodyObject != &own) ForEachReceiver(*bodyObject, call);
}

void PhysicsWorld::SendTriggerTo(ColliderEntry& self, ColliderEntry& other, EventType type) {
    // Triggers have no Stay hook, and without this return a Stay would be sent as an Exit below.
    if (type == EventType::Stay) return;
    Collider& otherCollider = *other.collider;
    auto call = [&](Component& c) {
        if (type == EventType::Enter) {
            c.OnTriggerEnter(otherCollider);
        } else {
            c.OnTriggerExit(otherCollider);
        }
    };
    GameObject& own = self.collider->gameObject();
    GameObject* bodyObject = self.body ? &self.body->rigidbody->gameObject() : nullptr;
    ForEachReceiver(own, call);
    if (bodyObject && bodyObject != &own) ForEachReceiver(*bodyObject, call);
}

}  // namespace Engine
