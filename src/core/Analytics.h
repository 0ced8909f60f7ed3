#pragma once
// The game's analytics events: an event name, a parameter name and its value. Until the
// analytics service is bound, events go to the log so a playtest can still read them.

#include <string_view>

void LogAnalyticsEvent(std::string_view eventName, std::string_view parameterName,
                       std::string_view parameterValue);
