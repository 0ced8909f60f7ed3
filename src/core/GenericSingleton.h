#pragma once
// A component base for managers that must exist exactly once and may be asked for before
// anyone placed one: the first read of Instance() finds a live one or creates it.
//
//   class AudioBank : public GenericSingleton<AudioBank> { ... };
//   AudioBank* bank = AudioBank::Instance();   // none once the application is quitting
//
// A derived class that overrides Awake, OnDestroy or OnApplicationQuit must call the base.

#include "platform/scene/Runtime.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

namespace TorvaneArcadeRacing::Singletons {

template <class T>
class GenericSingleton : public Engine::Component {
public:
    static T* Instance() {
        if (applicationIsQuitting_) return nullptr;
        // Recursive: creating the instance runs its Awake, which may read Instance() again.
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (!instance_) instance_ = Engine::FindObjectOfType<T>();
        if (!instance_) instance_ = CreateInstance();
        return instance_.Get();
    }

    void Awake() override {
        if (instance_ && instance_.Get() != static_cast<T*>(this)) {
            Engine::Destroy(&gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
        Engine::DontDestroyOnLoad(&gameObject());
    }

    void OnDestroy() override {
        if (instance_.Get() == static_cast<T*>(this)) instance_.Reset();
    }

    void OnApplicationQuit() override { applicationIsQuitting_ = true; }

    static bool applicationIsQuitting() { return applicationIsQuitting_; }

private:
    static T* CreateInstance() {
        if (!Engine::Runtime::Current()) return nullptr;
        Engine::GameObject* go = Engine::GameObject::Create(TypeName() + " (Singleton)");
        T* created = go->AddComponent<T>();
        Engine::DontDestroyOnLoad(go);
        return created;
    }

    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(T).name());
    }

    static inline Engine::Ref<T> instance_;
    static inline std::recursive_mutex lock_;
    static inline bool applicationIsQuitting_ = false;
};

}  // namespace TorvaneArcadeRacing::Singletons
