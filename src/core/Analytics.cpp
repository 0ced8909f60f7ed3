/*
 * Writes each event as one info log line, shaped `analytics: name parameter=value`.
 */
#include "core/Analytics.h"

#include "platform/log/Log.h"

#include <fmt/format.h>

void LogAnalyticsEvent(std::string_view eventName, std::string_view parameterName,
                       std::string_view parameterValue) {
    Engine::Log::Info(fmt::format("analytics: {} {}={}", eventName, parameterName, parameterValue));
}
