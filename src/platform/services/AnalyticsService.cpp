/*
 * Appends each analytics event as one JSON line to a file that is opened at the first event and
 * stays open between events. LogEvent checks the size, gets the stream through Open, then writes
 * and flushes. A failed open or write sets failed_, and from then on Open refuses, so later events
 * of this object are dropped without another warning.
 */
#include "platform/services/AnalyticsService.h"

#include "platform/log/Log.h"
#include "platform/storage/Paths.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <system_error>

namespace Engine {

namespace {

std::string UtcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (out_) std::fclose(out_);
}

void JsonLinesAnalytics::Initialize() { Log::Debug("analytics: events go to analytics.jsonl in the state folder"); }

bool JsonLinesAnalytics::Open() {
    if (out_) return true;
    if (failed_) return false;
    if (file_.empty()) file_ = Paths::StateDir() / "analytics.jsonl";
    // Catches a file already full from an earlier run; out_ is null here, so nothing needs closing
    // first.
    RotateIfFull();
    out_ = std::fopen(file_.c_str(), "a");
    if (!out_) {
        failed_ = true;
        Log::Warning("analytics: cannot open " + file_.string() + "; events are dropped this run");
    }
    return out_ != nullptr;
}

void JsonLinesAnalytics::RotateIfFull() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    // A file that does not exist yet sets ec and leaves nothing to rotate; exactly 4194304 bytes
    // already counts as full.
    if (ec || size < kMaxFileBytes) return;
    // An open stream would follow the renamed file, so it is closed and nulled to make Open start
    // a new one.
    if (out_) {
        std::fclose(out_);
        out_ = nullptr;
    }
    std::filesystem::path older = file_;
    older += ".1";
    std::filesystem::rename(file_, older, ec);
}

void JsonLinesAnalytics::LogEvent(std::string_view eventName, std::string_view parameterName,
                                  std::string_view parameterValue) {
    // Checked before the write, so the line that crosses the limit still goes in whole.
    if (out_ && std::ftell(out_) >= static_cast<long>(kMaxFileBytes)) RotateIfFull();
    if (!Open()) return;
    nlohmann::ordered_json line;
    line["time"] = UtcTimestamp();
    line["event"] = eventName;
    line["parameter"] = parameterName;
    line["value"] = parameterValue;
    // Invalid UTF-8 in a value (a car name from a broken catalogue) is replaced, never thrown.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // One write and a flush per event: a crash loses at most the event being written.
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0) {
        Log::Warning("analytics: writing " + file_.string() + " failed; events are dropped this run");
        std::fclose(out_);
        out_ = nullptr;
        failed_ = true;
    }
}

}  // namespace Engine
