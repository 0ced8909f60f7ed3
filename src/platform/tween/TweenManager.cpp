/*
 * Plays tweens and timelines of tweens from a pool of records, which handles address by index and
 * generation. AfterUpdate adds the frame's time to each playing record, and Goto turns that
 * absolute time into a loop, an eased progress and a setter call; a sequence turns it into a
 * playhead position and sweeps its items, going down into nested sequences. Callbacks may kill or
 * make tweens in the middle of this, so a kill only marks the record, and playing code checks
 * killed before it goes on. Compact recycles marked records once updating_ is back at zero.
 */
#include "platform/tween/TweenManager.h"

#include "platform/log/Log.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {
TweenManager* gCurrent = nullptr;
constexpr size_t kInitialPool = 64;
}  // namespace

// Managers stack: the new one becomes current and remembers the one it replaced, which the
// destructor puts back. They must therefore be destroyed newest first.
TweenManager::TweenManager() {
    previous_ = gCurrent;
    gCurrent = this;
    pool_.resize(kInitialPool);
    free_.reserve(kInitialPool);
    // Pushed from high to low because Acquire pops from the back, so slot 0 is handed out first.
    for (size_t i = kInitialPool; i-- > 0;) free_.push_back(static_cast<uint32_t>(i));
    active_.reserve(kInitialPool);
}

TweenManager::~TweenManager() {
    if (gCurrent == this) gCurrent = previous_;
}

TweenManager* TweenManager::Current() {
    return gCurrent;
}

// ---- pool -----------------------------------------------------------------------------------

uint32_t TweenManager::Acquire(Kind kind, float duration) {
    uint32_t index;
    if (free_.empty()) {
        pool_.emplace_back();
        index = static_cast<uint32_t>(pool_.size() - 1);
    } else {
        index = free_.back();
        free_.pop_back();
    }
    // Looked up only now, after the pool may have grown.
    Record& r = pool_[index];
    r.inUse = true;
    r.kind = kind;
    r.duration = std::max(0.0f, duration);
    // Shakes, timers and timelines run at an even pace unless told otherwise.
    if (kind == Kind::Shake || kind == Kind::Interval || kind == Kind::Sequence) r.ease = Ease::Linear;
    active_.push_back(index);
    return index;
}

// Returns a record's slot to the free list, and with a sequence the slots of the tweens inside it,
// which are no longer in active_ themselves. Resetting the record also lets go of whatever its
// callbacks had captured.
void TweenManager::Recycle(uint32_t index) {
    Record& r = pool_[index];
    for (const Item& it : r.items)
        if (!it.isCallback) Recycle(it.index);
    // Keep the vectors' storage for the next tween that lands in this record.
    auto points = std::move(r.shakePoints);
    auto items = std::move(r.items);
    points.clear();
    items.clear();
    // The one field that outlives the reset. A handle made for slot 5 at generation 2 finds
    // nothing once the slot is at generation 3, even when another tween is using it.
    uint32_t generation = r.generation + 1;
    r = Record{};
    r.generation = generation;
    r.shakePoints = std::move(points);
    r.items = std::move(items);
    free_.push_back(index);
}

TweenManager::Record* TweenManager::Find(uint32_t index, uint32_t generation) {
    if (index >= pool_.size()) return nullptr;
    Record& r = pool_[index];
    // The killed test covers the time between a kill and the recycling, when the generation still
    // matches.
    return r.inUse && !r.killed && r.generation == generation ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Find(uint32_t index, uint32_t generation) const {
    return const_cast<TweenManager*>(this)->Find(index, generation);
}

void TweenManager::Compact() {
    // Waits while any update or kill is under way: those walk active_ by position and hold
    // references to records that recycling would reset. The outermost caller compacts after
    // lowering updating_.
    if (updating_ > 0 || !needsCompact_) return;
    needsCompact_ = false;
    // Survivors are moved down in place, so they keep the order in which they were made and are
    // played.
    size_t kept = 0;
    for (uint32_t index : active_) {
        Record& r = pool_[index];
        if (r.nested) continue;  // now played by its sequence
        if (r.killed)
            Recycle(index);
        else
            active_[kept++] = index;
    }
    active_.resize(kept);
}

void TweenManager::Fire(const std::function<void()>& callback) {
    // A callback that was not set is an empty std::function, and calling one throws.
    if (callback) callback();
}

// ---- making tweens --------------------------------------------------------------------------

Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration) {
    uint32_t i = Acquire(Kind::Float, duration);
    Record& r = pool_[i];
    r.getFloat = std::move(getter);
    r.setFloat = std::move(setter);
    r.to = Vector4(end, 0, 0, 0);
    return Handle(i);
}

Tween TweenManager::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration) {
    uint32_t i = Acquire(Kind::Vector, duration);
    Record& r = pool_[i];
    r.getVector = std::move(getter);
    r.setVector = std::move(setter);
    r.to = Vector4(end, 0);
    return Handle(i);
}

Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                       float duration) {
    uint32_t i = Acquire(Kind::Colour, duration);
    Record& r = pool_[i];
    r.getColor = std::move(getter);
    r.setColor = std::move(setter);
    r.to = end.ToVector();
    return Handle(i);
}

Tween TweenManager::To(std::function<int()> getter, std::function<void(int)> setter, int end,
                       float duration) {
    uint32_t i = Acquire(Kind::Int, duration);
    Record& r = pool_[i];
    r.getInt = std::move(getter);
    r.setInt = std::move(setter);
    // Integers travel through float, which holds each whole number exactly only up to 16777216
    // either way.
    r.to = Vector4(static_cast<float>(end), 0, 0, 0);
    return Handle(i);
}

// The getter is left empty on purpose: CaptureStart then reads nothing and the `from` stored here
// stays in place. The other FromTo overloads work the same way.
Tween TweenManager::FromTo(float from, float to, float duration, std::function<void(float)> setter) {
    Tween t = To(std::function<float()>{}, std::move(setter), to, duration);
    pool_[t.index_].from = Vector4(from, 0, 0, 0);
    return t;
}

Tween TweenManager::FromTo(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter) {
    Tween t = To(std::function<Vector3()>{}, std::move(setter), to, duration);
    pool_[t.index_].from = Vector4(from, 0);
    return t;
}

Tween TweenManager::FromTo(Color from, Color to, float duration, std::function<void(Color)> setter) {
    Tween t = To(std::function<Color()>{}, std::move(setter), to, duration);
    pool_[t.index_].from = from.ToVector();
    return t;
}

Tween TweenManager::FromTo(int from, int to, float duration, std::function<void(int)> setter) {
    Tween t = To(std::function<int()>{}, std::move(setter), to, duration);
    pool_[t.index_].from = Vector4(static_cast<float>(from), 0, 0, 0);
    return t;
}

// Works out the whole path when the tween is made, as a list of offsets that Apply walks through,
// so each loop repeats the same shake. The setter receives an offset from rest, not a position.
Tween TweenManager::Shake(float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                          std::function<void(Vector3)> setter, std::function<void()> onStart) {
    uint32_t i = Acquire(Kind::Shake, duration);
    Record& r = pool_[i];
    r.setVector = std::move(setter);
    r.onStart = std::move(onStart);
    // Vibrato is swings per second: 10 over 0.5 s gives 5 points, the last of which is the return
    // to zero. At least two are made, so even a very short shake has one swing.
    int count = std::max(2, static_cast<int>(std::lround(std::max(1, vibrato) * std::max(0.0f, duration))));
    // 0 swings exactly back and forth along one line, 180 takes a wholly random direction each
    // time, and 90 blends the two half and half.
    float wander = Math::Clamp(randomness, 0.0f, 180.0f) / 180.0f;
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto randomDirection = [&] {
        for (;;) {
            Vector3 v(unit(random_), unit(random_), unit(random_));
            float len = Math::Magnitude(v);
            // Points outside the unit ball are thrown away, as keeping the cube's corners would
            // favour the diagonals. Very short vectors go too, since they are divided by their
            // length.
            if (len > 0.1f && len <= 1.0f) return v / len;
        }
    };
    r.shakePoints.clear();
    Vector3 previous = randomDirection();
    for (int k = 0; k < count - 1; ++k) {
        // Swing to the opposite side of the last swing, strayed by `randomness`.
        Vector3 d = Math::Normalize(Math::LerpUnclamped(-previous, randomDirection(), wander));
        // When the blend cancels out there is no direction to normalize, so the swing is simply
        // the opposite one.
        if (Math::SqrMagnitude(d) == 0.0f) d = -previous;
        // With 5 points the four swings have strengths 1, 0.75, 0.5 and 0.25.
        float fade = fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(count - 1) : 1.0f;
        r.shakePoints.push_back(d * strength * fade);
        previous = d;
    }
    r.shakePoints.push_back(Vector3(0.0f));  // ends where it began
    return Handle(i);
}

Tween TweenManager::Interval(float seconds) {
    return Handle(Acquire(Kind::Interval, seconds));
}

TweenSequence TweenManager::CreateSequence() {
    uint32_t i = Acquire(Kind::Sequence, 0.0f);
    return TweenSequence(this, i, pool_[i].generation);
}

// ---- playing --------------------------------------------------------------------------------

float TweenManager::SequenceLength(const Record& r) const {
    // The cursor is the furthest end of what was placed on the timeline, with trailing intervals
    // counted in.
    return r.cursor;
}

// Total time with the delay, which is waited for once and not in each loop: a delay of 0.5 and 3
// loops of 2 s give 6.5. An endless tween counts as one loop here, so callers look at `loops`
// first.
float TweenManager::Span(const Record& r) const {
    float length = r.kind == Kind::Sequence ? SequenceLength(r) : r.duration;
    return r.delay + length * static_cast<float>(std::max(1, r.loops));
}

bool TweenManager::Finished(const Record& r) const {
    // A negative loop count never finishes by time. The small tolerance takes in sums of frame
    // times that fall just short of the end.
    return r.loops >= 0 && r.elapsed >= Span(r) - 1e-6f;
}

// Called once, when the delay is over, so the tween starts from whatever value the property has by
// then. Rewinding does not clear `started`, so later loops of a surrounding sequence reuse this
// first reading.
void TweenManager::CaptureStart(Record& r) {
    switch (r.kind) {
        case Kind::Float:
            if (r.getFloat) r.from.x = r.getFloat();
            break;
        case Kind::Vector:
            if (r.getVector) r.from = Vector4(r.getVector(), 0);
            break;
        case Kind::Colour:
            if (r.getColor) r.from = r.getColor().ToVector();
            break;
        case Kind::Int:
            if (r.getInt) r.from.x = static_cast<float>(r.getInt());
            break;
        default:
            break;
    }
}

// Sets the value for eased progress `e`. It is not clamped for plain values, because Back and
// Elastic curves go past 0 and 1 and must be able to overshoot the end value.
void TweenManager::Apply(Record& r, float e) {
    switch (r.kind) {
        case Kind::Float:
            if (r.setFloat) r.setFloat(r.from.x + (r.to.x - r.from.x) * e);
            break;
        case Kind::Vector:
            if (r.setVector) r.setVector(Vector3(r.from) + (Vector3(r.to) - Vector3(r.from)) * e);
            break;
        case Kind::Colour:
            if (r.setColor) {
                Vector4 c = r.from + (r.to - r.from) * e;
                r.setColor(Color(c.x, c.y, c.z, c.w));
            }
            break;
        case Kind::Int:
            if (r.setInt) r.setInt(Math::RoundToInt(r.from.x + (r.to.x - r.from.x) * e));
            break;
        case Kind::Shake: {
            if (!r.setVector || r.shakePoints.empty()) break;
            // The path has n equal segments, the first of them starting from zero. With 5 points,
            // e = 0.5 gives s = 2.5 and k = 2, halfway from point 1 to point 2. At e = 1, k is
            // held at 4 and the blend factor is 1, which lands on the closing zero.
            size_t n = r.shakePoints.size();
            float s = Math::Clamp01(e) * static_cast<float>(n);
            size_t k = std::min(static_cast<size_t>(s), n - 1);
            Vector3 a = k == 0 ? Vector3(0.0f) : r.shakePoints[k - 1];
            r.setVector(Math::LerpUnclamped(a, r.shakePoints[k], s - static_cast<float>(k)));
            break;
        }
        default:
            break;
    }
}

// Puts a record at an absolute time since its start, delay included. Since nothing is added up
// here, a sequence can move its tweens forwards, backwards or in jumps.
void TweenManager::Goto(uint32_t index, float t) {
    if (pool_[index].kind == Kind::Sequence)
        GotoSequence(index, t);
    else
        GotoTweener(index, t);
}

int TweenManager::LoopIndex(float local, float length) {
    // In double and capped, so a tiny loop over a long time cannot overflow the index.
    double loops = std::floor(static_cast<double>(local) / static_cast<double>(length));
    return static_cast<int>(std::clamp(loops, 0.0, 1e9));
}

// Reports the loops that ended before `loop`; Finish reports the last one. For 3 loops, two calls
// come from here and one from there. Returns true when a callback killed the tween, and the caller
// must then stop.
bool TweenManager::FireStepCompletes(uint32_t index, int loop) {
    // A frame that crosses many loops reports a bounded number of them: a 1 ms loop left
    // running for an hour must not stall one frame with millions of callbacks.
    constexpr int kMaxPerFrame = 64;
    int pending = loop - pool_[index].completedLoops;
    // Moved on before the callbacks run, so loops beyond the limit are dropped and not carried
    // into the next frame.
    pool_[index].completedLoops = loop;
    for (int k = 0; k < std::min(pending, kMaxPerFrame); ++k) {
        Fire(pool_[index].onStepComplete);
        if (pool_[index].killed) return true;
    }
    return false;
}

// Places a single tween at time `t`: start it if the delay has just ended, find the loop and the
// progress in it, report finished loops, then apply the value.
void TweenManager::GotoTweener(uint32_t index, float t) {
    Record& r = pool_[index];
    if (t < r.delay) {
        if (r.started) Apply(r, EaseValue(r.ease, 0.0f));  // rewound by its sequence
        return;
    }
    if (!r.started) {
        r.started = true;
        CaptureStart(r);
        Fire(r.onStart);
        // OnStart may have killed the tween, and then its setter must not run again.
        if (r.killed) return;
    }
    float local = t - r.delay;
    int loop = 0;
    float frac = 1.0f;
    if (r.duration > 0.0f) {
        loop = LoopIndex(local, r.duration);
        frac = Math::Clamp01((local - static_cast<float>(loop) * r.duration) / r.duration);
        // The exact end belongs to the last loop. With 2 loops of 0.5 s, a local time of 1.0 gives
        // loop 2 and progress 0, which would jump back to the start value; it becomes loop 1 and
        // progress 1.
        if (r.loops >= 0 && loop >= std::max(1, r.loops)) {
            loop = std::max(1, r.loops) - 1;
            frac = 1.0f;
        }
    } else {
        // Without a duration the tween goes straight to the end of its last loop. An endless one
        // stays in loop 0 and sets its end value again each frame.
        loop = std::max(1, r.loops) - 1;
    }
    if (loop < r.completedLoops) r.completedLoops = loop;  // rewound
    if (FireStepCompletes(index, loop)) return;
    // Odd loops run backwards under Yoyo. The progress is mirrored before easing, so the way back
    // retraces the same curve.
    float p = r.loopType == LoopType::Yoyo && (loop & 1) ? 1.0f - frac : frac;
    Apply(r, EaseValue(r.ease, p));
}

// Puts the items back to their state before the first pass. It goes from last to first, so where
// several tweens move one property, the start value of the earliest is applied last and stays.
void TweenManager::RewindSequence(uint32_t index) {
    Record& r = pool_[index];
    for (size_t k = r.items.size(); k-- > 0;) {
        Item& it = r.items[k];
        // -1 can't equal a real local time, so the next sweep applies the item even at 0.
        it.lastLocal = -1.0f;
        it.completedFired = false;
        if (it.isCallback) continue;
        Record& c = pool_[it.index];
        // A tween that never started has changed nothing and has no start value to go back to.
        if (!c.started) continue;
        c.completedLoops = 0;
        if (c.kind == Kind::Sequence) {
            RewindSequence(it.index);
            c.lastPos = -1.0f;
            c.lastLoop = -1;
        } else {
            Apply(c, EaseValue(c.ease, 0.0f));
        }
    }
}

// Moves the playhead from one position to the other and brings each item to the time it has there.
// A kill of the sequence from inside a callback ends the sweep at once.
void TweenManager::SweepSequence(uint32_t index, float fromPos, float toPos) {
    // Items are kept sorted by start time, so a forward sweep applies earlier tweens first and
    // a later tween of the same property wins; backwards, the reverse.
    const bool forward = toPos >= fromPos;
    // The count stays valid through the callbacks, because a started sequence takes no more items.
    const size_t n = pool_[index].items.size();
    for (size_t k = 0; k < n; ++k) {
        Record& r = pool_[index];
        Item& it = r.items[forward ? k : n - 1 - k];
        if (it.isCallback) {
            // Callbacks fire when the playhead passes them going forwards.
            if (forward && fromPos < it.start && it.start <= toPos) {
                Fire(it.callback);
                if (pool_[index].killed) return;
            }
            continue;
        }
        Record& c = pool_[it.index];
        if (!c.started && toPos < it.start) continue;  // not reached yet
        float span = Span(c);
        // A tween the playhead has jumped over is still brought to its end: one at 0.3 lasting 0.2
        // gets local time 0.2 when the playhead lands on 1.0. The next check then leaves it alone
        // while it rests there.
        float local = Math::Clamp(toPos - it.start, 0.0f, span);
        if (local == it.lastLocal) continue;
        it.lastLocal = local;
        uint32_t child = it.index;
        Goto(child, local);
        if (pool_[index].killed) return;
        Item& again = pool_[index].items[forward ? k : n - 1 - k];
        // Completion is reported once per forward pass. Moving back inside the span, or a rewind,
        // arms it again.
        if (local >= span && !again.completedFired) {
            again.completedFired = true;
            Fire(pool_[child].onComplete);
            if (pool_[index].killed) return;
        } else if (local < span) {
            again.completedFired = false;
        }
    }
}

// Turns a time into a playhead position and sweeps there from the last one. When the loop has
// changed, the old pass is first played to its end.
void TweenManager::GotoSequence(uint32_t index, float t) {
    Record& r = pool_[index];
    if (t < r.delay) {
        if (r.started) {
            RewindSequence(index);
            r.lastPos = -1.0f;
        }
        return;
    }
    if (!r.started) {
        r.started = true;
        Fire(r.onStart);
        if (r.killed) return;
    }
    const float length = SequenceLength(r);
    const bool yoyo = r.loopType == LoopType::Yoyo;
    float local = t - r.delay;
    int loop = 0;
    float frac = 1.0f;
    if (length > 0.0f) {
        loop = LoopIndex(local, length);
        frac = Math::Clamp01((local - static_cast<float>(loop) * length) / length);
        if (r.loops >= 0 && loop >= std::max(1, r.loops)) {
            loop = std::max(1, r.loops) - 1;
            frac = 1.0f;
        }
    } else {
        loop = std::max(1, r.loops) - 1;
    }
    // In a backward Yoyo loop over a length of 2, a progress of 0.25 is position 1.5.
    const float pos = (yoyo && (loop & 1) ? 1.0f - frac : frac) * length;
    if (r.lastLoop >= 0 && loop != r.lastLoop) {
        // Close the previous loop's pass before starting this one.
        bool wasBackward = yoyo && (r.lastLoop & 1);
        // Without this the tail of a pass would be lost. With a length of 1.0, going from 0.9 to
        // 0.1 of the next loop sweeps 0.9 to 1.0, rewinds, then sweeps from -1 to 0.1, so
        // callbacks at 0.95 and at 0 both fire.
        SweepSequence(index, r.lastPos, wasBackward ? 0.0f : length);
        if (pool_[index].killed) return;
        if (FireStepCompletes(index, loop)) return;
        Record& again = pool_[index];
        if (yoyo) {
            // A Yoyo pass turns round where the last one ended, so nothing is rewound.
            again.lastPos = wasBackward ? 0.0f : length;
        } else {
            RewindSequence(index);
            again.lastPos = -1.0f;
        }
    }
    Record& now = pool_[index];
    // Starting below zero lets a callback placed at 0 fire, as the sweep asks for fromPos < start.
    if (now.lastLoop < 0) now.lastPos = -1.0f;
    now.lastLoop = loop;
    float fromPos = now.lastPos;
    // Stored before the sweep, so a callback that completes this sequence goes on from `pos` and
    // does not fire itself again.
    now.lastPos = pos;
    SweepSequence(index, fromPos, pos);
}

void TweenManager::Advance(uint32_t index, float dt) {
    pool_[index].elapsed += dt;
    // Frame times summed in float can land a hair short of the end that Finished accepts; the
    // last pass must still reach the end, or a sequence's closing callback never fires.
    if (Finished(pool_[index])) pool_[index].elapsed = std::max(pool_[index].elapsed, Span(pool_[index]));
    Goto(index, pool_[index].elapsed);
    Record& r = pool_[index];
    if (!r.killed && Finished(r)) Finish(index);
}

// Ends a tween that has reached its end: last step callback, marked as killed together with its
// items, then OnComplete and OnKill. The slot is not recycled before these return, because callers
// keep updating_ raised.
void TweenManager::Finish(uint32_t index) {
    Record& r = pool_[index];
    if (r.killed) return;
    Fire(r.onStepComplete);  // the last loop
    // If that callback killed the tween, KillRecord has already fired OnKill.
    if (r.killed) return;
    r.killed = true;  // reads inactive from inside its own OnComplete
    for (const Item& it : r.items)
        if (!it.isCallback) pool_[it.index].killed = true;
    needsCompact_ = true;
    Fire(r.onComplete);
    Fire(r.onKill);
}

// Ends a record early. Callers raise updating_ around it and compact afterwards, since the
// callbacks run while `r` is still in use.
void TweenManager::KillRecord(uint32_t index, bool complete) {
    Record& r = pool_[index];
    if (!r.inUse || r.killed) return;
    // A dead target means its setters and callbacks would reach freed objects: end quietly.
    const bool targetGone = r.hasTarget && !r.target;
    if (complete && !targetGone) {
        float length = r.kind == Kind::Sequence ? SequenceLength(r) : r.duration;
        float end = r.loops >= 0 ? Span(r) : r.delay + length * static_cast<float>(r.completedLoops + 1);
        r.elapsed = end;
        // Jumping to the end also starts a tween still in its delay, so OnStart runs and the start
        // value is read before the final value is set.
        Goto(index, end);
        Finish(index);
        return;
    }
    r.killed = true;
    for (const Item& it : r.items)
        if (!it.isCallback) pool_[it.index].killed = true;
    needsCompact_ = true;
    if (!targetGone) Fire(r.onKill);
}

void TweenManager::AfterUpdate() {
    const TimeState& t = Time::State();
    ++updating_;
    const size_t count = active_.size();  // tweens made by callbacks start next frame
    for (size_t i = 0; i < count; ++i) {
        uint32_t index = active_[i];
        Record& r = pool_[index];
        if (r.killed || r.nested) continue;
        // Tested before `paused`, so that a paused tween is also ended when its target is gone.
        if (r.hasTarget && !r.target) {
            KillRecord(index, false);
            continue;
        }
        if (r.paused) continue;
        Advance(index, r.unscaled ? t.unscaledDeltaTime : t.deltaTime);
    }
    --updating_;
    Compact();
}

// ---- killing and queries --------------------------------------------------------------------

int TweenManager::KillAll(bool complete) {
    ++updating_;
    int killed = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        uint32_t index = active_[i];
        if (pool_[index].killed || pool_[index].nested) continue;
        KillRecord(index, complete);
        ++killed;
    }
    --updating_;
    Compact();
    return killed;
}

// Tweens inside a sequence are passed over even if their own target matches; to be found here, the
// sequence itself needs the target. KillById treats ids the same way.
int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    ++updating_;
    int killed = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        uint32_t index = active_[i];
        Record& r = pool_[index];
        if (r.killed || r.nested || !r.hasTarget || r.target.Get() != target) continue;
        KillRecord(index, complete);
        ++killed;
    }
    --updating_;
    Compact();
    return killed;
}

int TweenManager::KillById(int64_t id, bool complete) {
    ++updating_;
    int killed = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        uint32_t index = active_[i];
        Record& r = pool_[index];
        if (r.killed || r.nested || r.id != id) continue;
        KillRecord(index, complete);
        ++killed;
    }
    --updating_;
    Compact();
    return killed;
}

bool TweenManager::IsTweening(const Object* target) const {
    for (uint32_t index : active_) {
        const Record& r = pool_[index];
        if (!r.killed && !r.nested && r.hasTarget && r.target.Get() == target) return true;
    }
    return false;
}

// Killed and nested records can stay in the list until the next Compact, so its size alone would
// be too high.
size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (uint32_t index : active_) n += !pool_[index].killed && !pool_[index].nested;
    return n;
}

// Places a tween on a timeline and takes it out of independent play. A refused tween is left as it
// was and the sequence is unchanged.
bool TweenManager::AddToSequence(uint32_t sequence, float at, Tween tween) {
    Record& s = pool_[sequence];
    Record* c = tween.manager_ == this ? Find(tween.index_, tween.generation_) : nullptr;
    if (!c) {
        Log::Warning(
            "TweenSequence: the tween to add is not active (killed, completed, or from another manager)");
        return false;
    }
    // `elapsed` is checked as well as `started`, because a tween still in its delay has already
    // used up time.
    if (c == &s || c->nested || c->started || c->elapsed > 0.0f || s.started) {
        Log::Warning(
            "TweenSequence: add tweens before the sequence or the tween starts playing, "
            "and each tween to one sequence only");
        return false;
    }
    if (c->loops < 0) {
        Log::Warning("TweenSequence: a tween inside a sequence cannot loop for ever; it plays once");
        c->loops = 1;
    }
    c->nested = true;
    needsCompact_ = true;
    Item item;
    item.start = std::max(0.0f, at);
    item.index = tween.index_;
    // Equal start times keep the order of adding, so in a forward sweep the tween added last has
    // the final say.
    auto pos = std::upper_bound(s.items.begin(), s.items.end(), item.start,
                                [](float v, const Item& it) { return v < it.start; });
    s.items.insert(pos, std::move(item));
    s.lastAppendStart = std::max(0.0f, at);
    // The tween's length is taken now, so its delay and loops must be set before it is added.
    // Appending 0.3 s and then 0.2 s with a delay of 0.1 puts the second at 0.3 and the cursor at
    // 0.6.
    s.cursor = std::max(s.cursor, std::max(0.0f, at) + Span(*c));
    Compact();
    return true;
}

// ---- handles --------------------------------------------------------------------------------

#define VX_RECORD_OR_RETURN(ret)                                                        \
    TweenManager::Record* r = manager_ ? manager_->Find(index_, generation_) : nullptr; \
    if (!r) return ret

Tween& Tween::SetEase(Ease ease) {
    VX_RECORD_OR_RETURN(*this);
    r->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    VX_RECORD_OR_RETURN(*this);
    r->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    VX_RECORD_OR_RETURN(*this);
    // 0 is taken as one loop; negative counts stay as they are and mean endless.
    r->loops = loops == 0 ? 1 : loops;
    r->loopType = type;
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    VX_RECORD_OR_RETURN(*this);
    r->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetTarget(Object* target) {
    VX_RECORD_OR_RETURN(*this);
    r->target = Ref<Object>(target);
    // Kept apart from the reference, so a target that has died can be told from none having been
    // set.
    r->hasTarget = target != nullptr;
    return *this;
}
Tween& Tween::SetId(int64_t id) {
    VX_RECORD_OR_RETURN(*this);
    r->id = id;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    VX_RECORD_OR_RETURN(*this);
    r->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
    VX_RECORD_OR_RETURN(*this);
    r->onStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    VX_RECORD_OR_RETURN(*this);
    r->onKill = std::move(callback);
    return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
    VX_RECORD_OR_RETURN(*this);
    r->onStart = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    VX_RECORD_OR_RETURN();
    // The sequence's timeline was laid out with this tween in it, and its slot belongs to the
    // sequence until that is recycled.
    if (r->nested) {
        Log::Warning("Tween::Kill on a tween inside a sequence is ignored; kill the sequence");
        return;
    }
    // Keeps a Kill or an Append made from one of the callbacks from recycling this record while
    // KillRecord is still working on it.
    ++manager_->updating_;
    manager_->KillRecord(index_, complete);
    --manager_->updating_;
    manager_->Compact();
}

void Tween::Pause() {
    VX_RECORD_OR_RETURN();
    r->paused = true;
}
void Tween::Play() {
    VX_RECORD_OR_RETURN();
    r->paused = false;
}
bool Tween::IsActive() const {
    return manager_ && manager_->Find(index_, generation_);
}
bool Tween::IsPlaying() const {
    const TweenManager::Record* r = manager_ ? manager_->Find(index_, generation_) : nullptr;
    return r && !r->paused;
}
float Tween::Duration() const {
    const TweenManager::Record* r = manager_ ? manager_->Find(index_, generation_) : nullptr;
    if (!r) return 0.0f;
    return r->kind == TweenManager::Kind::Sequence ? manager_->SequenceLength(*r) : r->duration;
}

TweenSequence& TweenSequence::Append(Tween tween) {
    VX_RECORD_OR_RETURN(*this);
    manager_->AddToSequence(index_, r->cursor, tween);
    return *this;
}
TweenSequence& TweenSequence::Join(Tween tween) {
    VX_RECORD_OR_RETURN(*this);
    manager_->AddToSequence(index_, r->lastAppendStart, tween);
    return *this;
}
TweenSequence& TweenSequence::Insert(float atTime, Tween tween) {
    VX_RECORD_OR_RETURN(*this);
    manager_->AddToSequence(index_, atTime, tween);
    return *this;
}
TweenSequence& TweenSequence::AppendInterval(float seconds) {
    VX_RECORD_OR_RETURN(*this);
    // Only the cursor moves; no item is stored. A following Join still lines up with the last
    // tween and not with the gap.
    if (!r->started) r->cursor += std::max(0.0f, seconds);
    return *this;
}
TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    VX_RECORD_OR_RETURN(*this);
    return InsertCallback(r->cursor, std::move(callback));
}
TweenSequence& TweenSequence::InsertCallback(float atTime, std::function<void()> callback) {
    VX_RECORD_OR_RETURN(*this);
    if (r->started) {
        Log::Warning("TweenSequence: callbacks are added before the sequence starts playing");
        return *this;
    }
    const float at = std::max(0.0f, atTime);
    TweenManager::Item item;
    item.start = at;
    item.isCallback = true;
    item.callback = std::move(callback);
    auto pos = std::upper_bound(r->items.begin(), r->items.end(), at,
                                [](float v, const TweenManager::Item& it) { return v < it.start; });
    r->items.insert(pos, std::move(item));
    // A callback beyond the end lengthens the timeline, or the playhead would never reach it: one
    // at 2.0 makes a 1.5 s sequence last 2.0 s.
    r->cursor = std::max(r->cursor, at);
    return *this;
}

#undef VX_RECORD_OR_RETURN

}  // namespace Engine
