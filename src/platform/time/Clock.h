#pragma once
// The injected clock. Play uses the real clock; tests and the headless simulator use the
// virtual one, advanced by a fixed frame time as fast as the CPU allows.

namespace Engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since an arbitrary origin.
    virtual double Now() const = 0;
    virtual bool IsVirtual() const = 0;
};

class RealClock final : public IClock {
public:
    RealClock();
    double Now() const override;
    bool IsVirtual() const override { return false; }

private:
    double origin_;
};

class VirtualClock final : public IClock {
public:
    double Now() const override { return now_; }
    bool IsVirtual() const override { return true; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0.0;
};

}  // namespace Engine
