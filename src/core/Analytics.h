#pragma once
// The game's analytics events: an event name, a parameter name and its value, handed to the
// analytics facade of the launcher scene (FirebaseManager).

#include <string_view>

void LogAnalyticsEvent(std::string_view eventName, std::string_view parameterName,
                       std::string_view parameterValue);
