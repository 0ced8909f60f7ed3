/*
 * Stepping three frames on a virtual clock must leave the frame counter at three.
 */
#include <gtest/gtest.h>

#include "platform/scene/Runtime.h"

TEST(RuntimeSmoke, RunsFrames) {
    Engine::VirtualClock clock;
    Engine::Runtime rt(clock);
    rt.RunFrames(3);
    EXPECT_EQ(Engine::Time::frameCount(), 3u);
}
