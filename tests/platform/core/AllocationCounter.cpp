#include "platform/core/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> gAllocations{0};
std::atomic<int> gOpenScopes{0};

void* Allocate(std::size_t n) {
    if (gOpenScopes.load(std::memory_order_relaxed) > 0) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace EngineTest {

AllocationScope::AllocationScope() : start_(gAllocations.load()) {
    ++gOpenScopes;
}
AllocationScope::~AllocationScope() {
    --gOpenScopes;
}
size_t AllocationScope::count() const {
    return gAllocations.load() - start_;
}

}  // namespace EngineTest
