/*
 * Turns the "obstacles" array of a parsed track file into obstacle records standing on the centre
 * line. Tables keyed by kind say which numbers, flags and point counts an entry may hold, and the
 * parser reads each entry against them: the kind first, since it selects the tables, then the
 * shared settings, the points and the tuning, and the placement last. Most checks add a message
 * and let the reading go on, so one load can report several problems of the same entry. The error
 * list belongs to the caller and may already hold messages, so an entry is judged by whether the
 * list grew while it was read.
 */
#include "content/track/TrackObstacleData.h"

#include "content/track/TrackCenterLine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace TorvaneArcadeRacing::Content {

using Engine::Vector3;
using nlohmann::json;

namespace {

// Limits for one tuning number. Both ends count as valid, since Number turns down only what lies
// below lo or above hi: 720 passes for a rotateSpeed, 721 does not.
struct Range {
    float lo, hi;
};

// The tuning each kind accepts, by the component's field names, with the values that make sense.
const std::map<std::string, Range>& NumbersOf(TrackObstacleKind kind) {
    // Built once, on the first call. The key names do double duty: Read uses them to recognise
    // settings and ReadTuning to fetch them, so a number added here is accepted and stored without
    // further code.
    static const std::map<TrackObstacleKind, std::map<std::string, Range>> table = {
        {TrackObstacleKind::FullyRotating, {{"rotateSpeed", {0, 720}}, {"rotateDirection", {-1, 1}}}},
        {TrackObstacleKind::SemiRotating,
         {{"rotateSpeed", {1, 720}},
          {"minAngleToRotate", {-180, 180}},
          {"maxAngleToRotate", {-180, 180}},
          {"smoothTime", {0.01f, 5}},
          {"initialDelay", {0, 60}},
          {"rotateDirection", {-1, 1}}}},
        {TrackObstacleKind::ShutOpen,
         {{"fastRotateSpeed", {1, 720}},
          {"slowRotateSpeed", {1, 720}},
          {"minAngleToRotate", {-180, 180}},
          {"maxAngleToRotate", {-180, 180}},
          {"smoothTime", {0.01f, 5}},
          {"pauseTime", {0, 60}},
          {"initialDelay", {0, 60}},
          {"rotateDirection", {-1, 1}}}},
        {TrackObstacleKind::Moving,
         {{"maxMoveSpeed", {0.1f, 100}}, {"minMoveSpeed", {0.1f, 100}}, {"stopTime", {0, 60}}}},
        {TrackObstacleKind::Bouncing, {{"bounceHeight", {0.1f, 50}}, {"bounceSpeed", {0.1f, 100}}, {"delay", {0, 60}}}},
        {TrackObstacleKind::Static, {}},
        {TrackObstacleKind::Roller,
         {{"rollerSpawnTime", {0.1f, 60}}, {"obstacleAliveTime", {0.1f, 120}}, {"mass", {0.05f, 10}}}},
        {TrackObstacleKind::PathBall, {{"moveSpeed", {0.5f, 80}}, {"respawnDelay", {0, 60}}}},
        {TrackObstacleKind::Prop, {{"shootForce", {0, 100}}, {"shardsShootForce", {0, 200}}, {"bodyType", {1, 5}}}},
    };
    // at() throws for a kind without a row, so a new kind needs a row here and in FlagsOf even
    // when it takes no tuning, as Static has.
    return table.at(kind);
}

const std::set<std::string>& FlagsOf(TrackObstacleKind kind) {
    // The on/off settings of each kind, kept apart from the numbers because they must be JSON
    // booleans and end up in a map of their own.
    static const std::map<TrackObstacleKind, std::set<std::string>> table = {
        {TrackObstacleKind::FullyRotating, {"alwaysAnimate"}},
        {TrackObstacleKind::SemiRotating, {"alwaysAnimate", "shouldLoop"}},
        {TrackObstacleKind::ShutOpen, {"alwaysAnimate", "shouldLoop", "isClockwiseFast"}},
        {TrackObstacleKind::Moving, {"alwaysAnimate", "shouldLoop", "shouldWrap", "shouldStopAtEnd", "isForward"}},
        {TrackObstacleKind::Bouncing, {"alwaysAnimate"}},
        {TrackObstacleKind::Static, {}},
        {TrackObstacleKind::Roller, {}},
        {TrackObstacleKind::PathBall, {"alwaysAnimate"}},
        {TrackObstacleKind::Prop, {"destroyable"}},
    };
    return table.at(kind);
}

// How many offsets in "points" a kind takes: {min, max}.
std::pair<size_t, size_t> PointCount(TrackObstacleKind kind) {
    // Equal bounds mean an exact count, and ReadPoints words its messages by that. A minimum of 0
    // makes "points" optional; with a maximum of 0 as well, only an empty array is accepted.
    switch (kind) {
        case TrackObstacleKind::Moving:
            return {2, 2};
        case TrackObstacleKind::Roller:
            return {1, 8};
        case TrackObstacleKind::PathBall:
            return {4, 4};
        default:
            return {0, 0};
    }
}

// The one mapping between file names and kinds, searched by name in ReadKind and by kind in
// KindName. The text in ReadKind's "missing" message repeats the names by hand and has to be kept
// in step.
const std::pair<const char*, TrackObstacleKind> kKinds[] = {
    {"fullyRotating", TrackObstacleKind::FullyRotating},
    {"semiRotating", TrackObstacleKind::SemiRotating},
    {"shutOpen", TrackObstacleKind::ShutOpen},
    {"moving", TrackObstacleKind::Moving},
    {"bouncing", TrackObstacleKind::Bouncing},
    {"static", TrackObstacleKind::Static},
    {"roller", TrackObstacleKind::Roller},
    {"pathBall", TrackObstacleKind::PathBall},
    {"prop", TrackObstacleKind::Prop},
};

// Keys accepted for an entry of any kind. Being listed only keeps a key from being reported as
// unknown; Read or one of its helpers must still fetch the value.
const std::set<std::string> kCommonKeys = {"kind",    "model",         "along",  "across",       "height",
                                           "yaw",     "scale",         "trigger", "triggerBefore", "points",
                                           "rotationAxis", "count", "spacing"};

// Reads the entries for a single call. It borrows the line, the source name and the error list, so
// these must outlive it.
class ObstacleParser {
public:
    ObstacleParser(const TrackCenterLine& line, std::string_view source, std::vector<std::string>& errors)
        : line_(line), source_(source), errors_(errors) {}

    void ReadAll(const json& root, std::vector<TrackObstacleData>& out) {
        // A track without obstacles is valid. The test also guards the lookup below, because
        // operator[] on a const json must not be given a missing key; the contains() calls further
        // down serve the same purpose.
        if (!root.contains("obstacles")) return;
        const json& list = root["obstacles"];
        if (!list.is_array()) {
            Error("obstacles", "expected an array");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const size_t before = errors_.size();
            TrackObstacleData o;
            // Both conditions are needed. Read can return true after an unknown key or a model
            // that is not text, which only add a message, and the unchanged error count is what
            // keeps such an entry out.
            if (Read(list[i], "obstacles[" + std::to_string(i) + "]", o) && errors_.size() == before)
                out.push_back(std::move(o));
        }
    }

private:
    void Error(const std::string& path, const std::string& message) {
        // Gives messages such as "<source>: obstacles[2].along: expected a number".
        errors_.push_back(std::string(source_) + ": " + path + ": " + message);
    }

    bool Number(const json& v, const std::string& path, float& out, float lo, float hi) {
        if (!v.is_number()) {
            Error(path, "expected a number");
            return false;
        }
        const double d = v.get<double>();
        // Finiteness is tested on its own because a NaN compares false with both limits and would
        // pass as in range. On failure out keeps its earlier value.
        if (!std::isfinite(d) || d < lo || d > hi) {
            std::ostringstream s;
            s << "must lie in [" << lo << ", " << hi << "], got " << d;
            Error(path, s.str());
            return false;
        }
        out = float(d);
        return true;
    }

    bool Vector(const json& v, const std::string& path, Vector3& out, float limit) {
        if (!v.is_array() || v.size() != 3) {
            Error(path, "expected an array of three numbers [x, y, z]");
            return false;
        }
        bool ok = true;
        // Number stands to the left of && so that it still runs after a failed component; with two
        // bad components both are reported. The same order is used wherever ok is accumulated
        // below.
        for (int k = 0; k < 3; ++k)
            ok = Number(v[size_t(k)], path + "[" + std::to_string(k) + "]", out[k], -limit, limit) && ok;
        return ok;
    }

    bool Read(const json& v, const std::string& path, TrackObstacleData& o) {
        if (!v.is_object()) {
            Error(path, "expected an object");
            return false;
        }
        // Nothing else can be judged without the kind, because it decides which keys and how many
        // points are allowed.
        if (!ReadKind(v, path, o)) return false;
        // Catches misspelt settings, and settings of another kind, which would otherwise be
        // ignored silently: a "bounceSpeed" on a roller is reported here.
        for (const auto& [key, value] : v.items()) {
            const bool known = kCommonKeys.count(key) || NumbersOf(o.kind).count(key) || FlagsOf(o.kind).count(key);
            if (!known) Error(path + "." + key, "not a setting of a " + std::string(KindName(o.kind)) + " obstacle");
        }
        if (v.contains("model")) {
            if (!v["model"].is_string()) {
                Error(path + ".model", "expected a text");
            } else {
                o.model = v["model"].get<std::string>();
            }
        }
        // The one setting without a default besides the kind. Without it the entry is given up at
        // once, so problems in the settings below are not reported until it is there.
        if (!v.contains("along")) {
            Error(path + ".along", "missing: metres along the track");
            return false;
        }
        bool ok = Number(v["along"], path + ".along", o.along, 0.0f, line_.length());
        // An absent key leaves the default from TrackObstacleData in place and does not count as a
        // failure.
        auto optional = [&](const char* key, float& out, float lo, float hi) {
            if (v.contains(key)) ok = Number(v[key], path + "." + key, out, lo, hi) && ok;
        };
        optional("across", o.across, -500.0f, 500.0f);
        optional("height", o.height, -100.0f, 200.0f);
        optional("yaw", o.yaw, -360.0f, 360.0f);
        optional("scale", o.scale, 0.1f, 10.0f);
        if (v.contains("trigger")) {
            // Read into a local first, so that the optional is filled only by a valid value; an
            // empty one means the obstacle does not wait.
            float along = 0.0f;
            if (Number(v["trigger"], path + ".trigger", along, 0.0f, line_.length())) {
                o.trigger = along;
            } else {
                ok = false;
            }
        }
        if (v.contains("triggerBefore")) {
            float before = 0.0f;
            if (v.contains("trigger")) {
                Error(path + ".triggerBefore", "give either \"trigger\" or \"triggerBefore\", not both");
                ok = false;
            } else if (Number(v["triggerBefore"], path + ".triggerBefore", before, 0.0f, 1000.0f)) {
                // Turns a lead distance into a position along the track, held at the start of the
                // line: along 120 with 30 before gives 90, along 20 with 30 before gives 0. It
                // relies on along having been read already.
                o.trigger = std::max(0.0f, o.along - before);
            } else {
                ok = false;
            }
        }
        if (v.contains("count")) {
            // The integer type is tested before the value is fetched, so 2.0 is refused although
            // it is whole. The limits are applied to the 64-bit value, before it is narrowed to
            // int.
            if (!v["count"].is_number_integer() || v["count"].get<int64_t>() < 1 || v["count"].get<int64_t>() > 32) {
                Error(path + ".count", "expected a whole number from 1 to 32");
                ok = false;
            } else {
                o.count = int(v["count"].get<int64_t>());
            }
        }
        if (v.contains("spacing")) ok = Vector(v["spacing"], path + ".spacing", o.spacing, 100.0f) && ok;
        if (v.contains("rotationAxis")) {
            Vector3 axis{0.0f};
            if (Vector(v["rotationAxis"], path + ".rotationAxis", axis, 10.0f)) {
                o.rotationAxis = axis;
            } else {
                ok = false;
            }
        }
        ok = ReadPoints(v, path, o) && ok;
        ok = ReadTuning(v, path, o) && ok;
        if (!ok) return false;
        // Resolved only once the settings have passed, so the centre line is asked only for a
        // distance between 0 and its length.
        o.placement = line_.PlacementAt(o.along, o.across, o.height, o.yaw);
        return true;
    }

    bool ReadKind(const json& v, const std::string& path, TrackObstacleData& o) {
        if (!v.contains("kind") || !v["kind"].is_string()) {
            Error(path + ".kind", "missing: one of fullyRotating, semiRotating, shutOpen, moving, bouncing, "
                                  "static, roller, pathBall, prop");
            return false;
        }
        const std::string name = v["kind"].get<std::string>();
        // The comparison is exact, including case: "pathball" is unknown.
        for (auto [n, kind] : kKinds)
            if (name == n) {
                o.kind = kind;
                return true;
            }
        Error(path + ".kind", "unknown kind \"" + name + "\"");
        return false;
    }

    bool ReadPoints(const json& v, const std::string& path, TrackObstacleData& o) {
        const auto [lo, hi] = PointCount(o.kind);
        if (!v.contains("points")) {
            // Kinds with a minimum of 0 may leave the key out; the others are told how many points
            // they need.
            if (lo == 0) return true;
            Error(path + ".points", "missing: a " + std::string(KindName(o.kind)) + " obstacle needs " +
                                        std::to_string(lo) + (lo == hi ? "" : " or more") + " points");
            return false;
        }
        const json& list = v["points"];
        if (!list.is_array() || list.size() < lo || list.size() > hi) {
            Error(path + ".points", "expected " + std::to_string(lo) + (lo == hi ? "" : " to " + std::to_string(hi)) +
                                        " offsets [x, y, z]");
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < list.size(); ++i) {
            Vector3 p{0.0f};
            ok = Vector(list[i], path + ".points[" + std::to_string(i) + "]", p, 500.0f) && ok;
            // Pushed even when a component was bad, which does no harm: the false result makes
            // Read fail and the whole entry is dropped.
            o.points.push_back(p);
        }
        return ok;
    }

    bool ReadTuning(const json& v, const std::string& path, TrackObstacleData& o) {
        bool ok = true;
        // Only keys present in the entry are stored, so whoever reads the record through Number or
        // Flag can tell a setting left out and supply a fallback.
        for (const auto& [key, range] : NumbersOf(o.kind)) {
            if (!v.contains(key)) continue;
            float value = 0.0f;
            if (Number(v[key], path + "." + key, value, range.lo, range.hi)) {
                o.numbers[key] = value;
            } else {
                ok = false;
            }
        }
        for (const std::string& key : FlagsOf(o.kind)) {
            if (!v.contains(key)) continue;
            if (!v[key].is_boolean()) {
                Error(path + "." + key, "expected true or false");
                ok = false;
            } else {
                o.flags[key] = v[key].get<bool>();
            }
        }
        // Missing angles count as -45 and 45, so a lone minAngleToRotate of 50 fails against 45.
        // Kinds without these settings compare -45 with 45 and pass.
        if (o.Number("minAngleToRotate", -45.0f) >= o.Number("maxAngleToRotate", 45.0f)) {
            Error(path, "minAngleToRotate must be below maxAngleToRotate");
            ok = false;
        }
        // The range only limits the value to -1 to 1; this turns down what lies between, such as 0
        // or 0.5. count() comes first because operator[] would insert a 0 for a missing key.
        if (o.numbers.count("rotateDirection") && std::fabs(o.numbers["rotateDirection"]) != 1.0f) {
            Error(path + ".rotateDirection", "must be 1 or -1");
            ok = false;
        }
        return ok;
    }

    const TrackCenterLine& line_;
    std::string_view source_;
    std::vector<std::string>& errors_;
};

}  // namespace

std::string_view KindName(TrackObstacleKind kind) {
    // The returned view points at a string literal, so it stays valid for the whole run of the
    // program.
    for (auto [n, k] : kKinds)
        if (k == kind) return n;
    return "unknown";
}

void ReadTrackObstacles(const json& root, const TrackCenterLine& line, std::string_view source,
                        std::vector<std::string>& errors, std::vector<TrackObstacleData>& out) {
    // The parser lives for this one statement, so the references it holds cannot outlast the
    // arguments.
    ObstacleParser(line, source, errors).ReadAll(root, out);
}

}  // namespace TorvaneArcadeRacing::Content
