#pragma once
// Timed sequences: C++20 coroutines resumed by the frame loop.
//
//   Engine::Sequence CrashRoutine() {
//       co_await Engine::WaitForSeconds(1.0f);
//       co_await Engine::NextFixedStep();
//       ...
//   }
//   StartSequence(CrashRoutine());   // from a component; stops when it is disabled or destroyed
//
// A sequence runs synchronously up to its first wait when started.
//
// With GCC 12, never build a wait from a capturing lambda inside the co_await expression itself:
//   co_await Engine::WaitUntil([request] { return request->isDone(); });   // wrong
// that compiler destroys the temporaries there twice, so a captured shared_ptr is released twice
// and freed while still in use (AddressSanitizer reports a heap-use-after-free). Name the wait:
//   auto loaded = Engine::WaitUntil([request] { return request->isDone(); });
//   co_await loaded;

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace Engine {

class Component;

enum class WaitKind {
    None,         // ready now
    Seconds,      // scaled game time
    RealSeconds,  // real time on the injected clock, whatever the time scale
    WallClock,    // the injected clock itself (asynchronous delays)
    NextFrame,
    NextFixedStep,
    EndOfFrame,
    Until,  // predicate holds
};

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    std::function<bool()> predicate;
};

class Sequence {
public:
    struct promise_type {
        WaitRequest wait;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The awaitable every wait helper returns.
struct Wait {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};

Wait WaitForSeconds(float seconds);
Wait WaitForSecondsRealtime(float seconds);
// An asynchronous delay on the injected clock, in milliseconds.
Wait Delay(int milliseconds);
Wait NextFrame();
Wait NextFixedStep();
Wait EndOfFrame();
Wait WaitUntil(std::function<bool()> predicate);
Wait WaitWhile(std::function<bool()> predicate);

// Identifies a started sequence; reads as not running once it ends or is stopped.
struct SequenceHandle {
    uint64_t id = 0;
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return id != 0; }
};

}  // namespace Engine
