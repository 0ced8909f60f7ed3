#pragma once
// Base of everything a Ref<T> can point at (game objects, components, transforms).
// Every live object owns one slot in a global table of (pointer, generation); a handle stores
// the slot and the generation it saw, so it reads as empty once the object is gone.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    // Unique for the life of the process, never reused.
    uint64_t instanceId() const { return (uint64_t(generation_) << 32) | slot_; }

    static Object* Resolve(uint32_t slot, uint32_t generation);
    static size_t LiveCount();

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            slot_ = object->slot();
            generation_ = object->generation();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(slot_, generation_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { slot_ = generation_ = 0; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace Engine
