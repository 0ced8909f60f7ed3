#pragma once
// Handle to a running tween or tween sequence. Handles are cheap to copy; once the tween
// completes or is killed every handle to it reads inactive and its calls do nothing.
//
//   Engine::Tweens::LocalMove(panel, {0, 40, 0}, 0.3f).SetEase(Engine::Ease::OutBack).SetDelay(0.1f);
//   auto seq = Engine::Tweens::CreateSequence();
//   seq.Append(Engine::Tweens::Scale(icon, 1.2f, 0.15f)).Append(Engine::Tweens::Scale(icon, 1.0f, 0.15f));
//   seq.SetLoops(-1).SetUnscaled(true);

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>

namespace Engine {

class TweenManager;

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every other loop plays backwards
};

class Tween {
public:
    Tween() = default;

    // Settings; call them in the frame the tween is made (before it starts).
    Tween& SetEase(Ease ease);
    // Seconds before the first loop starts; the start value is read when it ends.
    Tween& SetDelay(float seconds);
    // loops < 0 loops for ever (only Kill ends it). Loops of a tween inside a sequence are
    // finite; a sequence's own loops may be infinite.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs on unscaled time, so it moves while the game is paused (time scale 0).
    Tween& SetUnscaled(bool unscaled = true);
    // Killed quietly (no completion) as soon as `target` is destroyed; Kill(target) finds it.
    Tween& SetTarget(Object* target);
    Tween& SetId(int64_t id);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);  // after every loop
    Tween& OnKill(std::function<void()> callback);          // however it ends
    Tween& OnStart(std::function<void()> callback);         // when its delay is over

    // Control
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    bool IsActive() const;
    bool IsPlaying() const;
    // One loop, without the delay.
    float Duration() const;
    explicit operator bool() const { return IsActive(); }

protected:
    friend class TweenManager;
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    TweenManager* manager_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// A timeline of tweens and callbacks. Tweens added to it are played by it, not on their own.
class TweenSequence : public Tween {
public:
    TweenSequence() = default;
    // At the current end of the timeline.
    TweenSequence& Append(Tween tween);
    // At the same start time as the last appended or joined tween.
    TweenSequence& Join(Tween tween);
    // At `atTime` seconds from the start of the timeline.
    TweenSequence& Insert(float atTime, Tween tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(float atTime, std::function<void()> callback);

    // The same settings as a tween, keeping the sequence type for chaining.
    TweenSequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    TweenSequence& SetDelay(float s) {
        Tween::SetDelay(s);
        return *this;
    }
    TweenSequence& SetUnscaled(bool u = true) {
        Tween::SetUnscaled(u);
        return *this;
    }
    TweenSequence& SetTarget(Object* t) {
        Tween::SetTarget(t);
        return *this;
    }
    TweenSequence& SetId(int64_t id) {
        Tween::SetId(id);
        return *this;
    }
    TweenSequence& OnComplete(std::function<void()> cb) {
        Tween::OnComplete(std::move(cb));
        return *this;
    }

private:
    friend class TweenManager;
    TweenSequence(TweenManager* manager, uint32_t index, uint32_t generation)
        : Tween(manager, index, generation) {}
};

}  // namespace Engine
