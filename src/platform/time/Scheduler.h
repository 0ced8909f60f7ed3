#pragma once
// Runs the timed sequences on behalf of the frame loop. Each sequence may belong to a component
// and then stops when that component is disabled or destroyed.

#include "platform/core/Object.h"
#include "platform/time/Sequence.h"

#include <vector>

namespace Engine {

class IClock;

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // What ends a sequence early besides Stop: its owner being disabled or destroyed (timed
    // sequences), or only its owner being destroyed (asynchronous tasks).
    enum class StopWhen { DisabledOrDestroyed, Destroyed };

    // Runs the sequence up to its first wait now. A null owner makes a free-standing task.
    SequenceHandle Start(Sequence sequence, Component* owner,
                         StopWhen policy = StopWhen::DisabledOrDestroyed);
    void Stop(uint64_t id);
    void StopAllOwnedBy(const Component* owner);
    void StopOwnedBy(const Component* owner, StopWhen policy);
    void StopAll();
    bool IsRunning(uint64_t id) const;
    // True while a sequence's code is running (inside its resume).
    bool resuming() const { return depth_ > 0; }
    size_t RunningCount() const;

    // Phases of the frame loop.
    void ResumeAfterFixedStep();
    void ResumeFrameWaits(uint64_t frame, double time, double unscaledTime, double wallClock);
    void ResumeEndOfFrame();

    static Scheduler* Current();
    void MakeCurrent();

    void SetClock(const IClock* clock) { clock_ = clock; }

private:
    struct Entry {
        uint64_t id;
        Sequence::Handle handle;
        const Component* owner;
        Ref<Object> ownerRef;
        bool hasOwner;
        StopWhen policy = StopWhen::DisabledOrDestroyed;
        double until = 0.0;       // for timed waits
        uint64_t startFrame = 0;  // frame waits never resume in the frame they started
        bool stopped = false;
        bool running = false;
    };
    void Arm(Entry& e);
    void Release(Entry& e);
    void Resume(size_t index);
    void Sweep();
    bool Ready(const Entry& e, uint64_t frame, double time, double unscaledTime, double wallClock) const;
    template <class Pred>
    void ResumeMatching(Pred pred);

    std::vector<Entry> entries_;
    uint64_t nextId_ = 0;
    int depth_ = 0;
    const IClock* clock_ = nullptr;
};

}  // namespace Engine
