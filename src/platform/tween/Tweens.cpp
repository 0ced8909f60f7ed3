/*
 * Forwards static tween calls to whichever TweenManager is current at that moment, and builds the
 * transform tweens out of its value tweens. The callbacks run in later frames, so they hold a Ref
 * to the transform and test it before use. Where a tween needs a starting pose, a start callback
 * stores it in shared memory that the setter then reads.
 */
#include "platform/tween/Tweens.h"

#include "platform/log/Log.h"

#include <memory>

namespace Engine::Tweens {
namespace {

// Looks the manager up afresh on each call, so one made later is picked up. The static flag lasts
// for the whole process, so a second loss of the manager logs nothing.
TweenManager* Manager() {
    TweenManager* m = TweenManager::Current();
    static bool warned = false;
    if (!m && !warned) {
        warned = true;
        Log::Error("Tweens: no TweenManager exists; create one and add it to the runtime with AddSystem");
    }
    return m;
}

struct RotationSpan {
    Quaternion from{1, 0, 0, 0};
    Quaternion to{1, 0, 0, 0};
};

// Tweens a factor from 0 to 1 and slerps between two quaternions: from (0, 350, 0) to (0, 10, 0)
// it turns 20 degrees, not 340 back. A target one full turn away gives no visible motion.
Tween RotateFast(Transform& t, Vector3 euler, float duration, bool local) {
    TweenManager* m = Manager();
    if (!m) return {};
    Ref<Transform> ref(&t);
    // std::function copies its lambda, so the two callbacks share the span through a pointer;
    // captured by value, the setter would keep the identity as its start.
    auto span = std::make_shared<RotationSpan>();
    span->to = Math::Euler(euler);
    return m
        ->FromTo(0.0f, 1.0f, duration,
                 [ref, span, local](float k) {
                     if (!ref) return;
                     Quaternion q = glm::normalize(glm::slerp(span->from, span->to, k));
                     if (local)
                         ref->SetLocalRotation(q);
                     else
                         ref->SetRotation(q);
                 })
        .OnStart([ref, span, local] {
            // Read when the tween starts, not when it is made, so a delayed tween sets off from
            // where the transform is by then.
            if (ref) span->from = local ? ref->localRotation() : ref->rotation();
        })
        .SetTarget(&t);
}

// Treats the angles as plain numbers, with no wrapping: from (0, 0, 0) to (0, 360, 0) an eased
// factor of 0.5 gives 180.
Tween RotateEuler(Transform& t, Vector3 euler, float duration, bool local) {
    TweenManager* m = Manager();
    if (!m) return {};
    Ref<Transform> ref(&t);
    return m
        ->To(
            [ref, local] {
                return !ref ? Vector3(0.0f) : (local ? ref->localEulerAngles() : ref->eulerAngles());
            },
            [ref, local](Vector3 e) {
                if (!ref) return;
                if (local)
                    ref->SetLocalEulerAngles(e);
                else
                    ref->SetEulerAngles(e);
            },
            euler, duration)
        .SetTarget(&t);
}

}  // namespace

Tween To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
    TweenManager* m = Manager();
    return m ? m->To(std::move(g), std::move(s), end, d) : Tween{};
}
Tween To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float d) {
    TweenManager* m = Manager();
    return m ? m->To(std::move(g), std::move(s), end, d) : Tween{};
}
Tween To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
    TweenManager* m = Manager();
    return m ? m->To(std::move(g), std::move(s), end, d) : Tween{};
}
Tween To(std::function<int()> g, std::function<void(int)> s, int end, float d) {
    TweenManager* m = Manager();
    return m ? m->To(std::move(g), std::move(s), end, d) : Tween{};
}
// There is no getter here, so the start is fixed at the call, even if a delay is set afterwards.
Tween FromTo(float from, float to, float d, std::function<void(float)> s) {
    TweenManager* m = Manager();
    return m ? m->FromTo(from, to, d, std::move(s)) : Tween{};
}
Tween FromTo(Vector3 from, Vector3 to, float d, std::function<void(Vector3)> s) {
    TweenManager* m = Manager();
    return m ? m->FromTo(from, to, d, std::move(s)) : Tween{};
}
Tween FromTo(Color from, Color to, float d, std::function<void(Color)> s) {
    TweenManager* m = Manager();
    return m ? m->FromTo(from, to, d, std::move(s)) : Tween{};
}
Tween FromTo(int from, int to, float d, std::function<void(int)> s) {
    TweenManager* m = Manager();
    return m ? m->FromTo(from, to, d, std::move(s)) : Tween{};
}

// An interval carries no value, so the callback hangs on its completion. No target is set, so Kill
// by target can't find it unless the caller sets one on the handle.
Tween DelayedCall(float seconds, std::function<void()> callback, bool unscaled) {
    TweenManager* m = Manager();
    if (!m) return {};
    return m->Interval(seconds).OnComplete(std::move(callback)).SetUnscaled(unscaled);
}

TweenSequence CreateSequence() {
    TweenManager* m = Manager();
    return m ? m->CreateSequence() : TweenSequence{};
}

Tween Move(Transform& t, Vector3 end, float d) {
    TweenManager* m = Manager();
    if (!m) return {};
    Ref<Transform> ref(&t);
    return m
        ->To([ref] { return ref ? ref->position() : Vector3(0.0f); },
             [ref](Vector3 v) {
                 if (ref) ref->SetPosition(v);
             },
             end, d)
        .SetTarget(&t);
}

Tween LocalMove(Transform& t, Vector3 end, float d) {
    TweenManager* m = Manager();
    if (!m) return {};
    Ref<Transform> ref(&t);
    return m
        ->To([ref] { return ref ? ref->localPosition() : Vector3(0.0f); },
             [ref](Vector3 v) {
                 if (ref) ref->SetLocalPosition(v);
             },
             end, d)
        .SetTarget(&t);
}

Tween Scale(Transform& t, Vector3 end, float d) {
    TweenManager* m = Manager();
    if (!m) return {};
    Ref<Transform> ref(&t);
    return m
        ->To([ref] { return ref ? ref->localScale() : Vector3(1.0f); },
             [ref](Vector3 v) {
                 if (ref) ref->SetLocalScale(v);
             },
             end, d)
        .SetTarget(&t);
}

Tween Scale(Transform& t, float end, float d) {
    return Scale(t, Vector3(end), d);
}

Tween Rotate(Transform& t, Vector3 e, float d, RotateMode mode) {
    return mode == RotateMode::Fast ? RotateFast(t, e, d, false) : RotateEuler(t, e, d, false);
}

Tween LocalRotate(Transform& t, Vector3 e, float d, RotateMode mode) {
    return mode == RotateMode::Fast ? RotateFast(t, e, d, true) : RotateEuler(t, e, d, true);
}

// Offsets apply to the rotation stored at the start, not to the current one, so they don't add up
// and a zero offset gives the base back. The setter overwrites other changes to the local
// rotation.
Tween ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    TweenManager* m = Manager();
    if (!m) return {};
    Ref<Transform> ref(&t);
    auto base = std::make_shared<Quaternion>(1, 0, 0, 0);
    return m
        ->Shake(
            duration, strength, vibrato, randomness, fadeOut,
            [ref, base](Vector3 offset) {
                // With the base on the left, the offset turns about the transform's own axes.
                if (ref) ref->SetLocalRotation(*base * Math::Euler(offset));
            },
            [ref, base] {
                if (ref) *base = ref->localRotation();
            })
        .SetTarget(&t);
}

Tween ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakeRotation(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    TweenManager* m = Manager();
    if (!m) return {};
    Ref<Transform> ref(&t);
    auto base = std::make_shared<Vector3>(0.0f);
    return m
        ->Shake(
            duration, strength, vibrato, randomness, fadeOut,
            [ref, base](Vector3 offset) {
                if (ref) ref->SetLocalPosition(*base + offset);
            },
            [ref, base] {
                if (ref) *base = ref->localPosition();
            })
        .SetTarget(&t);
}

// The kill and query calls bypass Manager(), so with no manager alive they report 0 or false
// without logging.
int KillAll(bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->KillAll(complete) : 0;
}
int Kill(const Object* target, bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->Kill(target, complete) : 0;
}
int KillById(int64_t id, bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->KillById(id, complete) : 0;
}
bool IsTweening(const Object* target) {
    TweenManager* m = TweenManager::Current();
    return m && m->IsTweening(target);
}

}  // namespace Engine::Tweens
