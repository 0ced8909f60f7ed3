/*
 * Measures seconds since the RealClock was built; the steady clock keeps system time changes from
 * shifting them.
 */
#include "platform/time/Clock.h"

#include <chrono>

namespace Engine {

static double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

RealClock::RealClock() : origin_(SteadySeconds()) {}

double RealClock::Now() const {
    return SteadySeconds() - origin_;
}

}  // namespace Engine
