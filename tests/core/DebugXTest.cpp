/*
 * Captures the log in a string and checks that calls with a false condition leave no trace, while
 * the others add one line each in call order.
 */
#include <gtest/gtest.h>

#include "core/DebugX.h"

#include <stdexcept>

TEST(DebugX, ConditionalVariantsLogOnlyWhenTheConditionHolds) {
    std::string captured;
    Engine::Log::SetCapture(&captured);
    DebugX::Log("hidden", false);
    DebugX::LogWarning("hidden", false);
    DebugX::LogError("hidden", false);
    DebugX::LogException(std::runtime_error("hidden"), false);
    DebugX::Log("shown");
    DebugX::LogError("alarm", true);
    DebugX::LogException(std::runtime_error("boom"));
    DebugX::LogFormat("lane {} of {}", 2, 3);
    DebugX::Assert(false, "ignored");
    // Detached before the local string goes away.
    Engine::Log::SetCapture(nullptr);
    EXPECT_EQ(captured, "shown\nalarm\nexception: boom\nlane 2 of 3\n");
}
