// `--stats`: the summary a run logs at its end.

#include <gtest/gtest.h>

#include "platform/time/FrameStats.h"

using Engine::FrameStats;

TEST(FrameStats, MeanAndNearestRankPercentileOverTheFrames) {
    FrameStats stats;
    // 98 quick frames, one slow and one very slow: the 99th percentile is the slow one.
    for (int i = 0; i < 98; ++i) stats.Record(0.010, 100, 5000);
    stats.Record(0.050, 120, 6000);
    stats.Record(0.200, 80, 4000);
    const auto s = stats.Summarize();
    EXPECT_EQ(s.frames, 100u);
    EXPECT_NEAR(s.meanMs, (98 * 10.0 + 50.0 + 200.0) / 100.0, 1e-3);
    EXPECT_NEAR(s.p99Ms, 50.0, 1e-3);
    EXPECT_NEAR(s.worstMs, 200.0, 1e-3);
    EXPECT_NEAR(s.drawCallsPerFrame, 100.0, 1e-9);
    EXPECT_NEAR(s.trianglesPerFrame, 5000.0, 1e-9);
}

TEST(FrameStats, NoFramesAndASingleFrame) {
    FrameStats none;
    const auto empty = none.Summarize();
    EXPECT_EQ(empty.frames, 0u);
    EXPECT_EQ(empty.meanMs, 0.0);
    EXPECT_NE(FrameStats::Format(empty).find("0 frames"), std::string::npos);

    FrameStats one;
    one.Record(0.0167, 3, 12);
    const auto s = one.Summarize();
    EXPECT_NEAR(s.p99Ms, 16.7, 1e-3);
    EXPECT_NEAR(s.meanMs, 16.7, 1e-3);
}

TEST(FrameStats, APastCapacityRunKeepsTheLatestFramesAndCountsThemAll) {
    FrameStats stats(4);
    for (int i = 0; i < 4; ++i) stats.Record(1.0, 0, 0);  // the loading frames, long gone
    for (int i = 0; i < 4; ++i) stats.Record(0.020, 10, 0);
    const auto s = stats.Summarize();
    EXPECT_EQ(s.frames, 8u);
    EXPECT_NEAR(s.meanMs, 20.0, 1e-3);
    EXPECT_NEAR(s.worstMs, 20.0, 1e-3);
    EXPECT_NEAR(s.drawCallsPerFrame, 5.0, 1e-9);
}
