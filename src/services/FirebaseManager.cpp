/*
 * Keeps one analytics object alive across scene loads and forwards events to the engine's
 * analytics service. Awake initializes the service after the duplicate check, so a second copy is
 * destroyed without initializing it again.
 */
#include "services/FirebaseManager.h"

#include "platform/scene/GameObject.h"
#include "platform/services/Services.h"

void FirebaseManager::Awake() {
    if (instance_ && instance_.Get() != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Engine::DontDestroyOnLoad(&gameObject());
    InitializeFirebase();
}

void FirebaseManager::OnDestroy() {
    if (instance_.Get() == this) instance_.Reset();
}

void FirebaseManager::InitializeFirebase() { Engine::Services::Analytics().Initialize(); }

void FirebaseManager::LogEvent(std::string_view eventName, std::string_view parameterName,
                               std::string_view parameterValue) {
    Engine::Services::Analytics().LogEvent(eventName, parameterName, parameterValue);
}
