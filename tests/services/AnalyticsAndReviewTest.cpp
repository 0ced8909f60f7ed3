/*
 * Checks three things: the analytics writer that puts events in a file as JSON lines, the path
 * from game code through the managers to the installed services, and the rule that a player is
 * asked for a review only once. The writer and the desktop review run alone against temporary
 * files. The session tests install small recording services first and then start a full session,
 * so they also see what happens during startup.
 */
#include "core/Analytics.h"
#include "platform/log/Log.h"
#include "platform/services/Services.h"
#include "platform/storage/Prefs.h"
#include "services/FirebaseManager.h"
#include "services/ReviewRatingManager.h"
#include "support/SessionFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace VoltrixTests {
namespace {

// Parsing throws on a malformed line, so a raw line break or quote in a value would fail the test
// here. A file that cannot be opened gives an empty list.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The process id keeps test runs going on at the same time out of each other's files.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
}

TEST(JsonLinesAnalyticsTest, EachEventIsOneEscapedJsonLineInOrder) {
    const auto file = TempFile("voltrix-analytics.jsonl");
    std::filesystem::remove(file);
    {
        Engine::JsonLinesAnalytics analytics(file);
        analytics.LogEvent("Race", "Status", "Started");
        analytics.LogEvent("GarageScr", "CarTapped", "Quote \" back\\slash\nnew line");
        analytics.LogEvent("Race", "Position", "\xff\xfe");  // not UTF-8: replaced, not thrown
    }
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "Race");
    EXPECT_EQ(lines[0]["parameter"], "Status");
    EXPECT_EQ(lines[0]["value"], "Started");
    EXPECT_EQ(lines[1]["value"], "Quote \" back\\slash\nnew line");
    EXPECT_TRUE(lines[0]["time"].is_string());
    std::filesystem::remove(file);
}

TEST(JsonLinesAnalyticsTest, AnUnwritableFileDropsEventsQuietly) {
    // Nothing can be created under /proc, so opening the file fails whatever rights the test runs
    // with.
    Engine::JsonLinesAnalytics analytics("/proc/voltrix-no-such-folder/analytics.jsonl");
    std::string logged;
    Engine::Log::SetCapture(&logged);
    analytics.LogEvent("Race", "Status", "Started");
    analytics.LogEvent("Race", "Status", "Completed");
    Engine::Log::SetCapture(nullptr);
    // Two events were logged, so a single line break in the captured log means that the second was
    // dropped without another warning.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << "warned once: " << logged;
}

class RecordingAnalytics : public Engine::AnalyticsService {
public:
    // Services owns this object, so it writes into a list owned by the fixture, which the tests
    // can read directly.
    explicit RecordingAnalytics(std::vector<std::string>* sink) : sink_(sink) {}
    void Initialize() override { sink_->push_back("init"); }
    void LogEvent(std::string_view e, std::string_view p, std::string_view v) override {
        sink_->push_back(std::string(e) + "/" + std::string(p) + "/" + std::string(v));
    }

private:
    std::vector<std::string>* sink_;
};

class CountingReview : public Engine::ReviewService {
public:
    explicit CountingReview(int* count) : count_(count) {}
    void RequestReview() override {
        ++*count_;
        // Sets the reviewed mark as well as counting, so that a later request can find it.
        Engine::Prefs::SetInt(kReviewedKey, 1);
    }

private:
    int* count_;
};

class ServicesSessionTest : public SessionFixture {
protected:
    void SetUp() override {
        // Both services go in before the session starts; otherwise the "init" call would not be
        // recorded.
        Engine::Services::SetAnalytics(std::make_unique<RecordingAnalytics>(&events));
        Engine::Services::SetReview(std::make_unique<CountingReview>(&reviews));
        SessionFixture::SetUp();
    }
    void TearDown() override {
        SessionFixture::TearDown();
        Engine::Services::Reset();
    }
    std::vector<std::string> events;
    int reviews = 0;
};

TEST_F(ServicesSessionTest, GameEventsReachTheAnalyticsBindingThroughTheFacade) {
    ASSERT_NE(FirebaseManager::instance(), nullptr);
    LogAnalyticsEvent("Race", "Recover", "Happened");
    FirebaseManager::instance()->LogEvent("HomeScr", "Garage", "Tap");
    // The whole list is compared, so this also requires exactly one initialisation and no other
    // events during startup.
    EXPECT_EQ(events, (std::vector<std::string>{"init", "Race/Recover/Happened", "HomeScr/Garage/Tap"}));
}

TEST_F(ServicesSessionTest, TheReviewIsAskedForOnceAndTheManagerLeavesAtTheNextLoad) {
    ReviewRatingManager* review = ReviewRatingManager::instance();
    ASSERT_NE(review, nullptr);
    review->RequestReview();
    review->RequestReview();
    EXPECT_EQ(reviews, 1);

    AllowLaunch();
    rt->LoadScene("Theme");
    // Loading is not immediate, so a few frames pass before the old manager is expected to be
    // gone.
    Frames(3);
    EXPECT_EQ(ReviewRatingManager::instance(), nullptr);
}

TEST_F(ServicesSessionTest, AReviewedPlayerIsNeverAsked) {
    // The mark is set after the session has started, so the manager has to look at it when asked,
    // not just at startup.
    Engine::Prefs::SetInt("PlayerReviewed", 1);
    ReviewRatingManager::instance()->RequestReview();
    EXPECT_EQ(reviews, 0);
}

TEST(DesktopReviewTest, TheFlowCountsAsDoneAndIsRemembered) {
    const auto file = TempFile("voltrix-review-prefs.json");
    std::filesystem::remove(file);
    // Points the preferences at a temporary file, so the mark left by the flow stays out of the
    // usual one; Reset undoes this before the file is deleted.
    Engine::Prefs::UseFile(file);
    Engine::DesktopReview review;
    review.RequestReview();
    EXPECT_EQ(review.requests(), 1);
    EXPECT_EQ(Engine::Prefs::GetInt("PlayerReviewed", 0), 1);
    Engine::Prefs::Reset();
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace VoltrixTests
