#include "platform/core/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> gAllocations{0};
std::atomic<int> gOpenScopes{0};

void* TryAllocate(std::size_t n) noexcept {
    if (gOpenScopes.load(std::memory_order_relaxed) > 0) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}

void* Allocate(std::size_t n) {
    if (void* p = TryAllocate(n)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
// The standard library reaches for the nothrow forms too (stable_sort's scratch buffer, for one).
// Left out, they would come from the sanitizer's allocator and be freed by the delete below,
// which AddressSanitizer reports as a mismatch.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return TryAllocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return TryAllocate(n);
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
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
