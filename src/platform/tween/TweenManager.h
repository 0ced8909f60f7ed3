#pragma once
// Plays every tween, once per frame after the frame's updates (the AfterUpdate phase).
// Tweens live in a pool of records reused after they end, so a frame with running tweens
// allocates nothing; making a tween may allocate for its callbacks' captures.

#include "platform/math/Math.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/Tween.h"

#include <deque>
#include <functional>
#include <random>
#include <vector>

namespace Engine {

class TweenManager final : public RuntimeSystem {
public:
    TweenManager();
    ~TweenManager() override;

    // The manager the static Tweens facade uses: the most recent one alive.
    static TweenManager* Current();

    // Tweens of a value, driving `setter` each frame from the start value to `end`.
    // With a getter the start value is read when the tween starts (after its delay).
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
             float duration);
    Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    Tween To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
    Tween FromTo(float from, float to, float duration, std::function<void(float)> setter);
    Tween FromTo(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter);
    Tween FromTo(Color from, Color to, float duration, std::function<void(Color)> setter);
    Tween FromTo(int from, int to, float duration, std::function<void(int)> setter);
    // Offsets that swing back and forth, shrinking to zero when fadeOut; `vibrato` swings per
    // second; `randomness` (0..180 degrees) how far each swing strays from the last one's
    // opposite. `onStart` runs when it starts (to read the base the offsets apply to).
    Tween Shake(float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                std::function<void(Vector3)> setter, std::function<void()> onStart = {});
    // Does nothing for `seconds`, then completes (a timer: OnComplete is the action).
    Tween Interval(float seconds);
    TweenSequence CreateSequence();

    // Ends every tween; with complete, each jumps to its end and calls OnComplete.
    int KillAll(bool complete = false);
    int Kill(const Object* target, bool complete = false);
    int KillById(int64_t id, bool complete = false);
    bool IsTweening(const Object* target) const;
    // Tweens and sequences playing on their own (not counting those inside a sequence).
    size_t ActiveCount() const;
    // Records in the pool, in use or free; stays flat once the game's peak is reached.
    size_t PoolSize() const { return pool_.size(); }
    void SetRandomSeed(uint32_t seed) { random_.seed(seed); }

    void AfterUpdate() override;

private:
    friend class Tween;
    friend class TweenSequence;
    enum class Kind : uint8_t { Float, Vector, Colour, Int, Shake, Interval, Sequence };
    struct Item {
        float start = 0;
        uint32_t index = 0;  // a child tween, or none for a callback
        std::function<void()> callback;
        bool isCallback = false;
        float lastLocal = -1;
        bool completedFired = false;
    };
    struct Record {
        uint32_t generation = 1;
        bool inUse = false;
        bool killed = false;
        bool nested = false;
        bool started = false;
        bool paused = false;
        bool unscaled = false;
        bool hasTarget = false;
        Kind kind = Kind::Float;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        int completedLoops = 0;
        float duration = 0;
        float delay = 0;
        float elapsed = 0;
        int64_t id = 0;
        Ref<Object> target;
        Vector4 from{0.0f}, to{0.0f};
        std::function<float()> getFloat;
        std::function<Vector3()> getVector;
        std::function<Color()> getColor;
        std::function<int()> getInt;
        std::function<void(float)> setFloat;
        std::function<void(Vector3)> setVector;
        std::function<void(Color)> setColor;
        std::function<void(int)> setInt;
        std::function<void()> onStart, onComplete, onStepComplete, onKill;
        std::vector<Vector3> shakePoints;
        // Sequence timeline
        std::vector<Item> items;
        float lastAppendStart = 0;
        float cursor = 0;  // where Append puts the next item
        float lastPos = -1;
        int lastLoop = -1;
    };

    uint32_t Acquire(Kind kind, float duration);
    void Recycle(uint32_t index);
    Record* Find(uint32_t index, uint32_t generation);
    const Record* Find(uint32_t index, uint32_t generation) const;
    Tween Handle(uint32_t index) { return Tween(this, index, pool_[index].generation); }

    void Advance(uint32_t index, float dt);
    void Goto(uint32_t index, float t);
    void GotoTweener(uint32_t index, float t);
    void GotoSequence(uint32_t index, float t);
    void SweepSequence(uint32_t index, float fromPos, float toPos);
    void RewindSequence(uint32_t index);
    void Apply(Record& r, float eased);
    static int LoopIndex(float local, float length);
    bool FireStepCompletes(uint32_t index, int loop);  // true if a callback killed the tween
    void CaptureStart(Record& r);
    float Span(const Record& r) const;  // delay + all loops; only for finite loops
    bool Finished(const Record& r) const;
    void Finish(uint32_t index);
    void KillRecord(uint32_t index, bool complete);
    void Compact();
    void Fire(const std::function<void()>& callback);
    bool AddToSequence(uint32_t sequence, float at, Tween tween);
    float SequenceLength(const Record& r) const;

    std::deque<Record> pool_;  // a deque keeps records in place while callbacks add more
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // top-level tweens in creation order
    int updating_ = 0;
    bool needsCompact_ = false;
    std::minstd_rand random_{12345};
    TweenManager* previous_ = nullptr;
};

}  // namespace Engine
