/*
 * Reads a track from JSON into TrackData and collects a list of messages about what is wrong with
 * it. LoadTrackData reads the file and passes its text to ParseTrackData, which parses the JSON
 * and runs TrackParser over the tree. Anchors come first, because a centre line sampled from them
 * is needed to resolve positions given in metres along the track. Most problems are recorded and
 * reading goes on, so one attempt can report several mistakes, but a track is returned only if the
 * error list stays empty. SplinePointDatas and BandHalfWidth then serve the code that samples and
 * extrudes the track.
 */
#include "content/track/TrackData.h"

#include "content/track/TrackCenterLine.h"
#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace TorvaneArcadeRacing::Content {

using Engine::Quaternion;
using Engine::Vector3;
using Gameplay::Spline::Placement;
using Gameplay::Spline::SplinePointData;
using nlohmann::json;
namespace Math = Engine::Math;

namespace {

// A file may leave out its format number. One that states a number must match this value exactly.
constexpr int kFormatVersion = 1;
// Tracks are a few kilometres across; anything beyond this is a typo, and much larger values
// would stall the samplers.
constexpr float kCoordinateLimit = 100000.0f;
// The error message for anchors that lie too close spells out 0.5 m as text, so the two must be
// changed together.
constexpr float kMinAnchorSpacing = 0.5f;
// The samplers build a point about every metre of curve, so the curve's length bounds their
// memory and time; a real track is a few kilometres long.
constexpr double kMaxTrackLength = 100000.0;
// Spacing of the probes that look for a gap under a ramp.
constexpr float kGapProbeSpacing = 0.5f;
// Applies to anchors without a halfWidth of their own when the file sets no defaultHalfWidth
// either.
constexpr float kDefaultHalfWidth = 8.0f;

// An anchor as written in the file. The handles are offsets from the position, not world points,
// and stay empty when absent so that ResolveHandles can tell a missing handle from one of zero
// length.
struct RawAnchor {
    Vector3 position{0.0f};
    std::optional<Vector3> in, out;
};

// Reads one file's JSON tree, recording every problem with the field it concerns.
class TrackParser {
public:
    // The source name is kept as a view and the errors as a reference, so both must outlive the
    // parser.
    TrackParser(std::string_view source, std::vector<std::string>& errors)
        : source_(source), errors_(errors) {}

    // Works in stages: a bad root, bad anchors or excessive length ends the parse at once, since
    // the later stages need a usable centre line. From there on problems are just collected, and
    // the final check on errors_ decides whether the track is returned.
    std::optional<TrackData> Parse(const json& root) {
        if (!root.is_object()) {
            Error("", "the file must hold one JSON object");
            return std::nullopt;
        }
        // A wrong format number does not stop the parse here, but the recorded error rejects the
        // track at the end.
        CheckFormat(root);
        TrackData track;
        // A missing name, or one that is not a string, is no error. It stays empty here, and
        // LoadTrackData then uses the file's name.
        track.name = root.contains("name") && root["name"].is_string() ? root["name"].get<std::string>() : "";
        // The length must be checked before the centre line is built, since the line's memory and
        // time grow with it.
        if (!ReadAnchors(root, track) || !CheckLength(track)) return std::nullopt;

        const TrackCenterLine line(track.SplinePointDatas(), 1.0f);
        // The readers below reach the centre line through this pointer. It refers to a local
        // variable, so it is cleared again before Parse returns.
        line_ = &line;
        // The last two arguments are the minimum and the exact number of entries. An exact count
        // of 0 means that any number from the minimum upwards will do.
        ReadPlacementList(root, "checkpoints", track.checkpoints, 1, 0);
        ReadPlacementList(root, "startSlots", track.startSlots, TrackData::kSlotCount, TrackData::kSlotCount);
        ReadPlacementList(root, "parkingSlots", track.parkingSlots, TrackData::kSlotCount,
                          TrackData::kSlotCount);
        ReadFinishLine(root, track);
        ReadRamps(root, track);
        // The same error list is passed on, so a problem recorded there rejects the track like
        // those found here.
        ReadTrackObstacles(root, line, source_, errors_, track.obstacles);
        line_ = nullptr;
        if (!errors_.empty()) return std::nullopt;
        return track;
    }

private:
    // --- messages ---------------------------------------------------------------------------
    void Error(const std::string& path, const std::string& message) {
        // Messages have the form "source: field: problem", for example "Track_1.json:
        // anchors[2].bank: expected a number". With an empty path the middle part is dropped.
        errors_.push_back(std::string(source_) + (path.empty() ? "" : ": " + path) + ": " + message);
    }

    // --- scalar fields ----------------------------------------------------------------------
    bool ReadNumber(const json& value, const std::string& path, float& out, float lo, float hi) {
        // `out` is written only on success, so after a failure the caller still has its earlier
        // value. Both bounds are inclusive.
        if (!value.is_number()) {
            Error(path, "expected a number");
            return false;
        }
        const double v = value.get<double>();
        if (!std::isfinite(v)) {
            Error(path, "must be a finite number");
            return false;
        }
        // The range is tested on the double before it is narrowed, so a number far too large for a
        // float is refused here and never reaches the cast.
        if (v < lo || v > hi) {
            std::ostringstream s;
            s << "must lie in [" << lo << ", " << hi << "], got " << v;
            Error(path, s.str());
            return false;
        }
        out = static_cast<float>(v);
        return true;
    }
    // Optional number: keeps `out` (the default) when the key is absent.
    bool ReadOptionalNumber(const json& parent, const char* key, const std::string& path, float& out,
                            float lo, float hi) {
        // An absent key counts as success. A key that is present but wrong is an error and does
        // not fall back to the default.
        if (!parent.contains(key)) return true;
        return ReadNumber(parent[key], path + "." + key, out, lo, hi);
    }
    bool ReadOptionalBool(const json& parent, const char* key, const std::string& path, bool& out) {
        if (!parent.contains(key)) return true;
        // Only true and false are accepted, so a 0 or 1 in the file is reported.
        if (!parent[key].is_boolean()) {
            Error(path + "." + key, "expected true or false");
            return false;
        }
        out = parent[key].get<bool>();
        return true;
    }
    bool ReadVector(const json& value, const std::string& path, Vector3& out,
                    float limit = kCoordinateLimit) {
        if (!value.is_array() || value.size() != 3) {
            Error(path, "expected an array of three numbers [x, y, z]");
            return false;
        }
        bool ok = true;
        const char* axes[] = {"[0]", "[1]", "[2]"};
        // ReadNumber stands before `&& ok` so that it runs for all three axes even after one has
        // failed. For [1, "a", 3] the error names [1], the other two components are still stored
        // and the result is false.
        for (int i = 0; i < 3; ++i) ok = ReadNumber(value[i], path + axes[i], out[i], -limit, limit) && ok;
        return ok;
    }
    void CheckFormat(const json& root) {
        if (!root.contains("format")) return;
        // The type test comes first because get would throw on a string. A value written as 1.0 is
        // refused too, as it is not an integer in the JSON tree.
        if (!root["format"].is_number_integer() || root["format"].get<int64_t>() != kFormatVersion)
            Error("format", "unsupported format, this game reads format " + std::to_string(kFormatVersion));
    }

    // --- anchors ----------------------------------------------------------------------------
    bool ReadAnchors(const json& root, TrackData& track) {
        float defaultHalfWidth = kDefaultHalfWidth;
        // The result can be ignored: a bad value is already in errors_ and will reject the track,
        // while the anchors are still read with the built-in default so their own problems show up
        // too.
        ReadOptionalNumber(root, "defaultHalfWidth", "", defaultHalfWidth, 0.5f, 500.0f);
        if (!root.contains("anchors") || !root["anchors"].is_array()) {
            Error("anchors", "missing: expected an array of at least two anchors");
            return false;
        }
        const json& list = root["anchors"];
        if (list.size() < 2) {
            Error("anchors", "a track needs at least two anchors, found " + std::to_string(list.size()));
            return false;
        }
        // `raw` runs parallel to track.anchors. All positions have to be read before any handle is
        // resolved, because a missing handle depends on the anchors on both sides.
        std::vector<RawAnchor> raw(list.size());
        track.anchors.resize(list.size());
        bool ok = true;
        for (size_t i = 0; i < list.size(); ++i)
            ok = ReadAnchor(list[i], i, defaultHalfWidth, raw[i], track.anchors[i]) && ok;
        if (!ok) return false;
        // Each anchor is compared with the one before it, so two anchors further apart in the list
        // may share a place, as where a track crosses itself.
        for (size_t i = 1; i < raw.size(); ++i) {
            if (Math::Distance(raw[i].position, raw[i - 1].position) < kMinAnchorSpacing) {
                Error(AnchorPath(i) + ".position", "coincides with anchors[" + std::to_string(i - 1) +
                                                       "]; consecutive anchors must be at least 0.5 m apart");
                ok = false;
            }
        }
        if (!ok) return false;
        ResolveHandles(raw, track.anchors);
        return true;
    }

    // The control polygon is never shorter than the curve it shapes.
    bool CheckLength(const TrackData& track) {
        // Adds up the three legs of each segment's control polygon: anchor to handle, handle to
        // handle, handle to anchor. Two anchors 90 metres apart with straight default handles give
        // 30 + 30 + 30. Very long handles can push the sum over the limit although the curve
        // itself is shorter.
        double polygon = 0.0;
        for (size_t i = 0; i + 1 < track.anchors.size(); ++i) {
            const SplinePointData& from = track.anchors[i].spline;
            const SplinePointData& to = track.anchors[i + 1].spline;
            polygon += Math::Distance(from.point.position, from.forwardPoint.position) +
                       Math::Distance(from.forwardPoint.position, to.backwardPoint.position) +
                       Math::Distance(to.backwardPoint.position, to.point.position);
        }
        if (polygon <= kMaxTrackLength) return true;
        std::ostringstream s;
        s << "the track is too long: its anchors and handles span " << std::lround(polygon / 1000.0)
          << " km of curve, at most " << kMaxTrackLength / 1000.0 << " km are allowed";
        Error("anchors", s.str());
        return false;
    }

    static std::string AnchorPath(size_t i) { return "anchors[" + std::to_string(i) + "]"; }

    bool ReadAnchor(const json& value, size_t i, float defaultHalfWidth, RawAnchor& raw,
                    TrackAnchorData& anchor) {
        const std::string path = AnchorPath(i);
        if (!value.is_object()) {
            Error(path, "expected an object");
            return false;
        }
        // `ok` gathers the outcome of every field instead of stopping at the first failure, so one
        // pass lists all the problems of an anchor.
        bool ok = true;
        if (!value.contains("position")) {
            Error(path + ".position", "missing");
            ok = false;
        } else {
            ok = ReadVector(value["position"], path + ".position", raw.position) && ok;
        }
        for (const char* key : {"in", "out"}) {
            if (!value.contains(key)) continue;
            Vector3 handle{0.0f};
            // A handle is stored only if all three of its components are good. An unreadable one
            // fails the anchor and is not treated as missing.
            if (ReadVector(value[key], path + "." + key, handle)) {
                (std::string_view(key) == "in" ? raw.in : raw.out) = handle;
            } else {
                ok = false;
            }
        }
        // The default goes in first and is kept when halfWidth is absent. This field is what
        // BandHalfWidth later returns for the stretch that ends at this anchor.
        anchor.spline.offsetDistance = defaultHalfWidth;
        ok = ReadOptionalNumber(value, "halfWidth", path, anchor.spline.offsetDistance, 0.5f, 500.0f) && ok;
        ok = ReadOptionalNumber(value, "bank", path, anchor.bank, -60.0f, 60.0f) && ok;
        ok = ReadOptionalBool(value, "fromAir", path, anchor.spline.fromAir) && ok;
        ok = ReadOptionalBool(value, "gap", path, anchor.gap) && ok;
        ok = ReadOptionalBool(value, "barriers", path, anchor.barriers) && ok;
        // A gap removes the stretch leading up to its anchor, so a gap on anchor 3 lies between
        // anchors 2 and 3. The first anchor has no such stretch.
        if (i == 0 && anchor.gap) {
            Error(path + ".gap", "no stretch leads to the first anchor");
            ok = false;
        }
        return ok;
    }

    // Missing handles are filled so the curve runs smoothly through the anchor: along the line
    // joining its neighbours, a third of the way to each (the mirror of the other handle when
    // only one is given).
    static void ResolveHandles(const std::vector<RawAnchor>& raw, std::vector<TrackAnchorData>& anchors) {
        const size_t n = raw.size();
        for (size_t i = 0; i < n; ++i) {
            const Vector3 p = raw[i].position;
            // The first and last anchors stand in for their own missing neighbour. The direction
            // then points along the one stretch they have, and the default handle on the outer
            // side gets length zero.
            const Vector3 prev = raw[i == 0 ? 0 : i - 1].position;
            const Vector3 next = raw[i + 1 < n ? i + 1 : i].position;
            const Vector3 through = Math::Normalize(next - prev);
            // An authored handle wins, then the mirror of the other one, then a third of the
            // distance to the neighbour. For anchors in a straight line at 0, 30 and 90 metres,
            // the middle one gets its forward handle at 50 and its backward handle at 20.
            Vector3 out =
                raw[i].out.value_or(raw[i].in ? -*raw[i].in : through * (Math::Distance(p, next) / 3.0f));
            Vector3 in =
                raw[i].in.value_or(raw[i].out ? -*raw[i].out : -through * (Math::Distance(p, prev) / 3.0f));
            SplinePointData& s = anchors[i].spline;
            s.forwardPoint = Placement::At(p + out);
            s.backwardPoint = Placement::At(p + in);
            Vector3 direction = out - in;
            // Handles that coincide give no direction to face, and normalising their difference
            // would be meaningless. The line between the neighbours is used instead. The threshold
            // is on the squared length, so it means less than 0.0001 metres.
            if (Math::SqrMagnitude(direction) < 1e-8f) direction = next - prev;
            s.point = Placement{p, BankedRotation(direction, anchors[i].bank)};
            s.forwardPoint.rotation = s.backwardPoint.rotation = s.point.rotation;
        }
    }

    static Quaternion BankedRotation(const Vector3& direction, float bankDegrees) {
        // Rolls the level frame about the forward axis, so banking never changes the direction of
        // travel. A positive angle lifts the right side: at 30 degrees the new right is about 0.87
        // right plus 0.5 up. The up vector is then rebuilt from forward and right so that the two
        // stay perpendicular.
        const Vector3 forward = Math::Normalize(direction);
        const Quaternion level = Math::LookRotation(forward, Math::Up);
        const Vector3 right = level * Math::Right;
        const Vector3 up = level * Math::Up;
        const float b = bankDegrees * Math::Deg2Rad;
        const Vector3 bankedRight = right * std::cos(b) + up * std::sin(b);
        return Math::LookRotation(forward, Math::Cross(forward, bankedRight));
    }

    // --- placements -------------------------------------------------------------------------
    std::optional<Placement> ReadPlacement(const json& value, const std::string& path) {
        if (!value.is_object()) {
            Error(path, "expected an object with \"position\" or \"along\"");
            return std::nullopt;
        }
        const bool hasPosition = value.contains("position"), hasAlong = value.contains("along");
        // The two flags being equal covers both mistakes at once, neither key given or both, and
        // the message is picked from either flag.
        if (hasPosition == hasAlong) {
            Error(path, hasPosition
                            ? "give either \"position\" or \"along\", not both"
                            : "missing \"position\" (world placement) or \"along\" (metres along the track)");
            return std::nullopt;
        }
        return hasPosition ? ReadWorldPlacement(value, path) : ReadTrackPlacement(value, path);
    }

    // The rotation is optional and starts as zero angles. Nothing ties this placement to the
    // centre line, so it may lie off the road.
    std::optional<Placement> ReadWorldPlacement(const json& value, const std::string& path) {
        Placement p;
        Vector3 euler{0.0f};
        bool ok = ReadVector(value["position"], path + ".position", p.position);
        if (value.contains("rotation"))
            ok = ReadVector(value["rotation"], path + ".rotation", euler, 3600.0f) && ok;
        if (!ok) return std::nullopt;
        p.rotation = Math::Euler(euler);
        return p;
    }

    std::optional<Placement> ReadTrackPlacement(const json& value, const std::string& path) {
        float along = 0.0f, across = 0.0f, height = 0.0f, yaw = 0.0f;
        // `along` is required and has to lie on the line, from 0 to its full length. It relies on
        // line_, so this can run only while Parse has that pointer set.
        bool ok = ReadNumber(value["along"], path + ".along", along, 0.0f, line_->length());
        ok = ReadOptionalNumber(value, "across", path, across, -500.0f, 500.0f) && ok;
        ok = ReadOptionalNumber(value, "height", path, height, -500.0f, 500.0f) && ok;
        ok = ReadOptionalNumber(value, "yaw", path, yaw, -360.0f, 360.0f) && ok;
        if (!ok) return std::nullopt;
        return line_->PlacementAt(along, across, height, yaw);
    }

    void ReadPlacementList(const json& root, const char* key, std::vector<Placement>& out, size_t minCount,
                           size_t exactCount) {
        if (!root.contains(key) || !root[key].is_array()) {
            Error(key, "missing: expected an array of placements");
            return;
        }
        const json& list = root[key];
        // A wrong exact count ends the list before its entries are read, so their own errors
        // appear only once the count is right.
        if (exactCount != 0 && list.size() != exactCount) {
            Error(key, "expected exactly " + std::to_string(exactCount) + " entries, found " +
                           std::to_string(list.size()));
            return;
        }
        if (list.size() < minCount) {
            // The text says that none were found, which is true for a minimum of 1. A higher
            // minimum would need a different message.
            Error(key, "expected at least " + std::to_string(minCount) + " entries, found none");
            return;
        }
        // A bad entry is left out and the rest are still checked. `out` can then be shorter than
        // the file's list, but the recorded error keeps such a track from being returned.
        for (size_t i = 0; i < list.size(); ++i)
            if (auto p = ReadPlacement(list[i], std::string(key) + "[" + std::to_string(i) + "]"))
                out.push_back(*p);
    }

    void ReadFinishLine(const json& root, TrackData& track) {
        if (!root.contains("finishLine")) {
            Error("finishLine", "missing");
            return;
        }
        const json& finish = root["finishLine"];
        auto placement = ReadPlacement(finish, "finishLine");
        // Without a valid finish line the camera points are not read at all, since their defaults
        // are measured from it.
        if (!placement) return;
        track.finishLine = *placement;
        if (finish.contains("size"))
            ReadVector(finish["size"], "finishLine.size", track.finishLineSize, 1000.0f);
        // This also checks the size that was already in the track when the file gives none. Each
        // side that is zero or negative adds an error of its own.
        for (int i = 0; i < 3; ++i)
            if (!(track.finishLineSize[i] > 0.0f)) Error("finishLine.size", "every side must be positive");
        // The defaults have to be set after the finish line is known and before the authored
        // points are read, which then replace them one by one. A file may give just camEndPos and
        // keep the other two defaults.
        DefaultFinishCamera(track);
        if (!root.contains("finishCamera")) return;
        const json& camera = root["finishCamera"];
        if (!camera.is_object()) {
            Error("finishCamera", "expected an object");
            return;
        }
        const std::pair<const char*, Placement*> points[] = {{"distanceChecker", &track.distanceChecker},
                                                             {"camStartPos", &track.camStartPos},
                                                             {"camEndPos", &track.camEndPos}};
        for (auto [key, target] : points)
            if (camera.contains(key))
                if (auto p = ReadPlacement(camera[key], std::string("finishCamera.") + key)) *target = *p;
    }

    // Without authored camera points the finish shot starts 60 m before the line and is filmed
    // from beyond it, looking back at the arriving cars.
    static void DefaultFinishCamera(TrackData& track) {
        // Offsets are taken in the finish line's own frame, so the shot turns and tilts with it.
        // The camera moves from 30 metres beyond the line, 8 up and 12 to the right, to 12 beyond,
        // 3 up and 6 to the left. Both rotations look from the camera point back to the line.
        const Placement& f = track.finishLine;
        track.distanceChecker = Placement{f.position - f.forward() * 60.0f, f.rotation};
        const Vector3 start = f.position + f.forward() * 30.0f + f.up() * 8.0f + f.right() * 12.0f;
        const Vector3 end = f.position + f.forward() * 12.0f + f.up() * 3.0f - f.right() * 6.0f;
        track.camStartPos = Placement{start, Math::LookRotation(f.position - start, f.up())};
        track.camEndPos = Placement{end, Math::LookRotation(f.position - end, f.up())};
    }

    // --- ramps ------------------------------------------------------------------------------
    void ReadRamps(const json& root, TrackData& track) {
        // Ramps are optional, unlike the checkpoints and slots, so a missing key is no error.
        if (!root.contains("ramps")) return;
        if (!root["ramps"].is_array()) {
            Error("ramps", "expected an array");
            return;
        }
        const json& list = root["ramps"];
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = "ramps[" + std::to_string(i) + "]";
            if (!list[i].is_object() || !list[i].contains("along")) {
                Error(path, "expected an object with at least \"along\"");
                continue;
            }
            // Length, height, half-width and offset start from the struct's own defaults and
            // change only where the file names them.
            TrackRampData ramp;
            bool ok = ReadNumber(list[i]["along"], path + ".along", ramp.along, 0.0f, line_->length());
            ok = ReadOptionalNumber(list[i], "length", path, ramp.length, 1.0f, 100.0f) && ok;
            ok = ReadOptionalNumber(list[i], "height", path, ramp.height, 0.1f, 20.0f) && ok;
            ok = ReadOptionalNumber(list[i], "halfWidth", path, ramp.halfWidth, 0.5f, 500.0f) && ok;
            ok = ReadOptionalNumber(list[i], "across", path, ramp.across, -500.0f, 500.0f) && ok;
            if (!ok) continue;
            // Positions past the end are clamped to the line's last point, so a ramp running over
            // it would have its final slices squashed together there. On a 100 metre line, a ramp
            // at 95 with a length of 10 ends at 105 and is refused.
            if (ramp.along + ramp.length > line_->length()) {
                Error(path, "runs past the end of the track");
                continue;
            }
            if (OverGap(track, ramp)) {
                Error(path, "lies over a gap in the road");
                continue;
            }
            track.ramps.push_back(ramp);
        }
    }

    bool OverGap(const TrackData& track, const TrackRampData& ramp) const {
        // Counted probes: far along a long line, adding half a metre to a float stops advancing.
        const int probes = static_cast<int>(std::ceil(ramp.length / kGapProbeSpacing));
        const float end = ramp.along + ramp.length;
        for (int k = 0; k <= probes; ++k) {
            const float d = std::min(ramp.along + static_cast<float>(k) * kGapProbeSpacing, end);
            // The gap flag is on the anchor that ends the stretch, one past the segment's own
            // number.
            if (track.anchors[static_cast<size_t>(line_->At(d).segment) + 1].gap) return true;
        }
        return false;
    }

    std::string_view source_;
    std::vector<std::string>& errors_;
    // Set only while Parse reads placements and ramps, and null before and after.
    const TrackCenterLine* line_ = nullptr;
};

}  // namespace

// Returns the spline points in anchor order as copies, so the result does not depend on the track
// staying alive.
std::vector<SplinePointData> TrackData::SplinePointDatas() const {
    std::vector<SplinePointData> out;
    out.reserve(anchors.size());
    for (const auto& a : anchors) out.push_back(a.spline);
    return out;
}

float TrackData::BandHalfWidth(int segment) const {
    // Besides giving a width for an empty track, this keeps the clamp below from getting an upper
    // bound under its lower one.
    if (anchors.empty()) return 0.0f;
    // A stretch takes its width from the anchor that ends it. With three anchors, segment 0 reads
    // anchor 1 and segment 1 reads anchor 2. Numbers outside the track settle on the first or last
    // anchor.
    const size_t ahead =
        static_cast<size_t>(std::clamp(segment + 1, 0, static_cast<int>(anchors.size()) - 1));
    return anchors[ahead].spline.offsetDistance;
}

std::filesystem::path TrackData::PathFor(const std::filesystem::path& assetsRoot, std::string_view sceneName,
                                         int levelCount) {
    // For the scene name "Desert" and a count of 3 this gives tracks/Desert/Track_3.json below the
    // assets folder. The path is only put together, not checked for existence.
    return assetsRoot / "tracks" / std::string(sceneName) / ("Track_" + std::to_string(levelCount) + ".json");
}

// Exceptions from the parsing library do not leave this function as long as they derive from
// std::exception. They become messages in the result, so callers look at `track` and `errors` to
// learn the outcome.
TrackLoadResult ParseTrackData(std::string_view jsonText, std::string_view sourceName) {
    TrackLoadResult result;
    json root;
    bool parsed = false;
    try {
        root = json::parse(jsonText.begin(), jsonText.end());
        parsed = true;
    } catch (const json::exception& e) {
        // Bad syntax, and numbers beyond double range (1e400), which come as out_of_range.
        result.errors.push_back(std::string(sourceName) + ": not valid JSON (" + e.what() + ")");
    } catch (const std::exception& e) {
        result.errors.push_back(std::string(sourceName) + ": " + e.what());
    }
    try {
        // The parser writes straight into result.errors, so messages gathered before an exception
        // are kept.
        if (parsed) result.track = TrackParser(sourceName, result.errors).Parse(root);
    } catch (const std::exception& e) {
        // The parser checks every type before reading it; this only guards against a slip.
        result.track.reset();
        // The exception's text is added after the messages the parser had already recorded.
        result.errors.push_back(std::string(sourceName) + ": " + e.what());
    }
    if (!result.track && result.errors.empty())
        result.errors.push_back(std::string(sourceName) + ": unreadable track");
    // Errors are logged here once for both entry points. LoadTrackData logs for itself only when
    // the file cannot be opened, as it then never gets this far.
    for (const auto& e : result.errors) Engine::Log::Error("Track data: " + e);
    return result;
}

TrackLoadResult LoadTrackData(const std::filesystem::path& path) {
    // Binary mode hands the bytes to the JSON parser as they are, without line-ending translation.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        TrackLoadResult result;
        result.errors.push_back(path.string() + ": cannot open the file");
        Engine::Log::Error("Track data: " + result.errors.back());
        return result;
    }
    std::stringstream text;
    text << file.rdbuf();
    // The text and the path are temporaries passed as views. They live until the call is finished,
    // and the result keeps its own strings.
    TrackLoadResult result = ParseTrackData(text.str(), path.string());
    // A track without a name takes the file's name without its extension, so Track_3.json becomes
    // "Track_3". ParseTrackData alone leaves the name empty.
    if (result.track && result.track->name.empty()) result.track->name = path.stem().string();
    return result;
}

}  // namespace TorvaneArcadeRacing::Content
