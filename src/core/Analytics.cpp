#include "core/Analytics.h"

#include "platform/log/Log.h"
#include "services/FirebaseManager.h"

#include <fmt/format.h>

void LogAnalyticsEvent(std::string_view eventName, std::string_view parameterName,
                       std::string_view parameterValue) {
    if (FirebaseManager* analytics = FirebaseManager::instance()) {
        analytics->LogEvent(eventName, parameterName, parameterValue);
        return;
    }
    // No analytics service in this run (a bare test scene): the event only goes to the log.
    Engine::Log::Debug(fmt::format("analytics: {} {}={}", eventName, parameterName, parameterValue));
}
