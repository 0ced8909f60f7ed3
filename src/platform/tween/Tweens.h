#pragma once
// Static facade over the current TweenManager, for game and UI code. The transform helpers
// target the Transform they animate, so they stop by themselves when it is destroyed and
// Tweens::Kill(&transform) finds them. Without a TweenManager every call returns an
// inactive handle and logs once.

#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

namespace Engine::Tweens {

enum class RotateMode {
    Fast,           // the shortest way to the target rotation
    FastBeyond360,  // interpolates the Euler angles, so (0, 360, 0) is a full turn
};

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
Tween To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
Tween FromTo(float from, float to, float duration, std::function<void(float)> setter);
Tween FromTo(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter);
Tween FromTo(Color from, Color to, float duration, std::function<void(Color)> setter);
Tween FromTo(int from, int to, float duration, std::function<void(int)> setter);
// Calls `callback` after `seconds` (scaled unless `unscaled`).
Tween DelayedCall(float seconds, std::function<void()> callback, bool unscaled = false);
TweenSequence CreateSequence();

Tween Move(Transform& t, Vector3 end, float duration);
Tween LocalMove(Transform& t, Vector3 end, float duration);
Tween Scale(Transform& t, Vector3 end, float duration);
Tween Scale(Transform& t, float end, float duration);
Tween Rotate(Transform& t, Vector3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& t, Vector3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
// Shakes the local rotation around the one it has when the shake starts, and puts it back.
Tween ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeRotation(Transform& t, float duration, float strength = 90.0f, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);

int KillAll(bool complete = false);
int Kill(const Object* target, bool complete = false);
int KillById(int64_t id, bool complete = false);
bool IsTweening(const Object* target);

}  // namespace Engine::Tweens
