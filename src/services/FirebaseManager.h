#pragma once
// The analytics facade: every screen reports what the player does through LogEvent.

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

#include <string_view>

class FirebaseManager : public Engine::Component {
public:
    static FirebaseManager* instance() { return instance_.Get(); }

    // Fire and forget: never fails toward the caller.
    void LogEvent(std::string_view eventName, std::string_view parameterName, std::string_view parameterValue);

    void Awake() override;
    void OnDestroy() override;

private:
    void InitializeFirebase();

    static inline Engine::Ref<FirebaseManager> instance_;
};
