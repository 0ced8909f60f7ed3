#pragma once
// Counts heap allocations made through operator new while a scope is open, for tests of the
// "a steady frame allocates nothing" rule. The test binary replaces the global operator new
// once (tests/platform/core/AllocationCounter.cpp); reuse this rather than replacing it again.

#include <cstddef>

namespace EngineTest {

class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    size_t count() const;

private:
    size_t start_;
};

}  // namespace EngineTest
