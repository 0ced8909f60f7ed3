/*
 * Keeps suspended coroutines in a list and resumes each when the frame loop reaches the phase its
 * wait asks for. Start runs a sequence to its first wait, Arm notes the frame and deadline, and
 * later phases select entries through ResumeMatching. The stop calls only mark entries; Sweep
 * frees them once depth_ is back to 0, since a sequence may stop itself or others while it runs.
 * Sequence handles work through the current scheduler and do nothing when there is none.
 */
#include "platform/time/Scheduler.h"

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/time/Clock.h"
#include "platform/time/Time.h"

#include <exception>

namespace Engine {
namespace {
Scheduler* gCurrent = nullptr;
}

void Sequence::promise_type::unhandled_exception() {
    // A failure inside a sequence ends that sequence only.
    try {
        // Rethrowing is how the message is reached. The sequence's exception goes no further, so
        // Resume still restores depth_ and the running flag.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("sequence failed: ") + e.what());
    } catch (...) {
        Log::Error("sequence failed with an unknown error");
    }
}

Wait WaitForSeconds(float s) {
    return {{WaitKind::Seconds, s, {}}};
}
Wait WaitForSecondsRealtime(float s) {
    return {{WaitKind::RealSeconds, s, {}}};
}
Wait Delay(int ms) {
    // Dividing by 1000.0 keeps the fraction: 250 ms becomes 0.25 s.
    return {{WaitKind::WallClock, ms / 1000.0, {}}};
}
Wait NextFrame() {
    return {{WaitKind::NextFrame, 0, {}}};
}
Wait NextFixedStep() {
    return {{WaitKind::NextFixedStep, 0, {}}};
}
Wait EndOfFrame() {
    return {{WaitKind::EndOfFrame, 0, {}}};
}
Wait WaitUntil(std::function<bool()> p) {
    return {{WaitKind::Until, 0, std::move(p)}};
}
Wait WaitWhile(std::function<bool()> p) {
    // Reuses the Until kind with the answer inverted, so Ready needs no separate case.
    return {{WaitKind::Until, 0, [p = std::move(p)] { return !p(); }}};
}

bool SequenceHandle::IsRunning() const {
    Scheduler* s = Scheduler::Current();
    // Ids start at 1 because Start increments first; 0 marks a handle that never had a sequence.
    return s && id != 0 && s->IsRunning(id);
}

void SequenceHandle::Stop() const {
    if (Scheduler* s = Scheduler::Current()) s->Stop(id);
}

Scheduler::~Scheduler() {
    // Frames of sequences still suspended; their owners may be gone, so only free them.
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
    if (gCurrent == this) gCurrent = nullptr;
}

Scheduler* Scheduler::Current() {
    return gCurrent;
}
void Scheduler::MakeCurrent() {
    gCurrent = this;
}

SequenceHandle Scheduler::Start(Sequence sequence, Component* owner, StopWhen policy) {
    if (!sequence.Valid()) return {};
    // The raw owner pointer serves only for comparison; ownerRef tells whether the owner still
    // exists, and hasOwner tells a dead owner from a free-standing task.
    Entry e{++nextId_, sequence.Release(), owner, Ref<Object>(static_cast<Object*>(owner)), owner != nullptr};
    e.policy = policy;
    if (owner) ++owner->sequenceCount_;
    entries_.push_back(e);
    uint64_t id = e.id;
    Resume(entries_.size() - 1);  // run up to the first wait now
    // When called from inside another sequence, cleanup is left to the outermost call, whose loop
    // still relies on the entries' positions.
    if (depth_ == 0) Sweep();
    return {id};
}

void Scheduler::Stop(uint64_t id) {
    // A sequence that stops itself runs on to its next wait or its end; the mark only prevents a
    // further resume.
    for (auto& e : entries_)
        if (e.id == id) e.stopped = true;
    if (depth_ == 0) Sweep();
}

void Scheduler::StopAllOwnedBy(const Component* owner) {
    for (auto& e : entries_)
        if (e.hasOwner && e.owner == owner) e.stopped = true;
    if (depth_ == 0) Sweep();
}

void Scheduler::StopOwnedBy(const Component* owner, StopWhen policy) {
    for (auto& e : entries_)
        if (e.hasOwner && e.owner == owner && e.policy == policy) e.stopped = true;
    if (depth_ == 0) Sweep();
}

void Scheduler::StopAll() {
    for (auto& e : entries_) e.stopped = true;
    if (depth_ == 0) Sweep();
}

bool Scheduler::IsRunning(uint64_t id) const {
    for (const auto& e : entries_)
        if (e.id == id) return !e.stopped && !e.handle.done();
    return false;
}

size_t Scheduler::RunningCount() const {
    size_t n = 0;
    for (const auto& e : entries_) n += !e.stopped && !e.handle.done();
    return n;
}

// Runs right after a suspension and turns a relative wait into a deadline: 2.5 s requested at time
// 10.0 gives until = 12.5.
void Scheduler::Arm(Entry& e) {
    const TimeState& t = Time::State();
    e.startFrame = t.frameCount;
    const WaitRequest& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::Seconds:
            e.until = t.time + w.seconds;
            break;
        // Real seconds and wall-clock delays both read the injected clock: unscaled time is
        // capped per frame, so a long hitch would otherwise stretch a real-time wait.
        case WaitKind::RealSeconds:
        case WaitKind::WallClock:
            // The wallClock passed to ResumeFrameWaits must share this time base, or the deadlines
            // cannot be compared.
            e.until = (clock_ ? clock_->Now() : t.realtimeSinceStartup) + w.seconds;
            break;
        default:
            break;
    }
}

void Scheduler::Resume(size_t index) {
    // A copy of the handle outlives any reallocation of entries_ during the resume.
    Sequence::Handle h = entries_[index].handle;
    entries_[index].running = true;
    entries_[index].handle.promise().wait = {};
    ++depth_;
    h.resume();  // may start other sequences: entries_ can reallocate
    --depth_;
    // Looked up again by index, as an earlier reference may dangle. The index still holds because
    // entries are only appended, not erased, while depth_ is above 0.
    Entry& e = entries_[index];
    e.running = false;
    if (!h.done()) Arm(e);
}

void Scheduler::Release(Entry& e) {
    e.handle.destroy();
    // The null handle is the mark by which Sweep erases the entry.
    e.handle = {};
    if (e.hasOwner) {
        // The owner may be gone already; its count died with it.
        if (Object* o = e.ownerRef.Get()) {
            auto* owner = static_cast<Component*>(o);
            if (owner->sequenceCount_ > 0) --owner->sequenceCount_;
        }
    }
}

void Scheduler::Sweep() {
    for (auto& e : entries_)
        if ((e.stopped || e.handle.done()) && !e.running) Release(e);
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

bool Scheduler::Ready(const Entry& e, uint64_t frame, double time, double /*unscaledTime*/,
                      double wallClock) const {
    const WaitRequest& w = e.handle.promise().wait;
    // A wait begun in frame 7 is ready in frame 8 at the earliest, even WaitForSeconds(0).
    if (frame <= e.startFrame && w.kind != WaitKind::None) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            // The tolerance absorbs rounding in summed frame times: adding 0.1 ten times gives
            // slightly less than 1.0.
            return time >= e.until - 1e-9;
        case WaitKind::RealSeconds:
        case WaitKind::WallClock:
            return wallClock >= e.until - 1e-9;
        case WaitKind::Until:
            return !w.predicate || w.predicate();
        // Fixed-step and end-of-frame waits land here, as their own phases resume them.
        default:
            return false;
    }
}

template <class Pred>
void Scheduler::ResumeMatching(Pred pred) {
    // Raised for the whole pass, so a stop or start made by a predicate or a resumed sequence
    // cannot erase entries under the loop.
    ++depth_;
    // The count is taken beforehand: sequences started during the pass have already run to their
    // first wait and are left for a later one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.stopped || !e.handle || e.handle.done()) continue;
        if (e.hasOwner && !e.ownerRef) {  // owner died without telling us
            e.stopped = true;
            continue;
        }
        if (pred(e)) Resume(i);
    }
    --depth_;
    if (depth_ == 0) Sweep();
}

void Scheduler::ResumeAfterFixedStep() {
    // Resumed code reads the fixed step as its delta time, like FixedUpdate.
    TimeState& t = Time::State();
    // Saved and put back, so the flag keeps whatever value the caller had set.
    bool wasFixed = t.inFixedTimeStep;
    t.inFixedTimeStep = true;
    ResumeMatching([](const Entry& e) { return e.handle.promise().wait.kind == WaitKind::NextFixedStep; });
    t.inFixedTimeStep = wasFixed;
}

void Scheduler::ResumeFrameWaits(uint64_t frame, double time, double unscaledTime, double wallClock) {
    ResumeMatching([&](const Entry& e) { return Ready(e, frame, time, unscaledTime, wallClock); });
}

void Scheduler::ResumeEndOfFrame() {
    // Unlike Ready, this ignores startFrame, so a wait begun earlier in the frame ends with that
    // same frame. One begun during this pass waits for the next, as each entry is visited once.
    ResumeMatching([](const Entry& e) { return e.handle.promise().wait.kind == WaitKind::EndOfFrame; });
}

}  // namespace Engine
