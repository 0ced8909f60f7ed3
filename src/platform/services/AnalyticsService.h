#pragma once
// The analytics SDK behind the game's analytics facade: fire and forget, never fails toward
// the caller. The desktop binding appends each event as one JSON line to `analytics.jsonl` in
// the state folder and sends nothing anywhere.

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace Engine {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void Initialize() = 0;
    virtual void LogEvent(std::string_view eventName, std::string_view parameterName,
                          std::string_view parameterValue) = 0;
};

class JsonLinesAnalytics : public AnalyticsService {
public:
    // Past this size the file is moved to `analytics.jsonl.1` (replacing an older one), so a
    // long-lived profile never grows without bound.
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

    // Empty: `analytics.jsonl` in the state folder, resolved when the first event is written.
    explicit JsonLinesAnalytics(std::filesystem::path file = {});
    ~JsonLinesAnalytics() override;

    void Initialize() override;
    void LogEvent(std::string_view eventName, std::string_view parameterName,
                  std::string_view parameterValue) override;

    const std::filesystem::path& file() const { return file_; }

private:
    bool Open();
    void RotateIfFull();

    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    bool failed_ = false;  // warned once; later events are dropped quietly
};

}  // namespace Engine
