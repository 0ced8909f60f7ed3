#include "TrackDescription.h"

#include "content/track/TrackData.h"
#include "content/track/TrackValidator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

namespace TrackGen {

namespace {

using ordered_json = nlohmann::ordered_json;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
// Anchors closer than the centre line's sampling step leave holes in the line, so every piece
// the tool emits is at least this long.
constexpr double kMinPiece = 6.0;
// Long straights and hills are cut into pieces so the road's slope follows a smooth profile.
constexpr double kMaxStraightPiece = 100.0;
// Curves are cut into pieces of at most this turn, which keeps each Bezier close to its arc.
constexpr double kMaxTurnPiece = 22.5;
constexpr double kDefaultRadius = 80.0;
constexpr double kDefaultHalfWidth = 8.0;
// The grid: six slots in staggered pairs on the opening straight, the player's at the back.
constexpr double kGridAlong[] = {45, 41, 35, 31, 25, 21};
constexpr double kGridAcross = 4.0;
// Parking after the finish, three rows of two; index = final position.
constexpr double kParkingAlong[] = {45, 45, 57, 57, 69, 69};
constexpr double kParkingAcross = 4.5;
// A car put back on a checkpoint starts from rest: it needs this much road to be fast enough
// to clear the next gap.
constexpr double kRunUpToGap = 140.0;

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Length(Vec a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// Heading `yaw` degrees from +z towards +x (a right turn adds), climbing at `pitch` degrees.
Vec Direction(double yaw, double pitch) {
    return {std::sin(yaw * kDeg) * std::cos(pitch * kDeg), std::sin(pitch * kDeg),
            std::cos(yaw * kDeg) * std::cos(pitch * kDeg)};
}

double Round(double v, double step) {
    // Dividing by the whole number of steps per metre keeps 2805.2 from printing as 2805.2000000000003.
    const double perMetre = std::round(1.0 / step);
    const double r = std::round(v * perMetre) / perMetre;
    return r == 0.0 ? 0.0 : r;  // no "-0.0" in the file
}

struct Anchor {
    Vec position;
    double yaw = 0, pitch = 0;
    double halfWidth = kDefaultHalfWidth;
    double bank = 0;
    bool fromAir = false, gap = false, barriers = false;
    double inLength = 0, outLength = 0;  // handle lengths of the pieces either side
    int line = 0;                        // the description line that made it
};

struct Ramp {
    double along = 0, length = 10, height = 2, halfWidth = 4, across = 0;
};

// A point of interest placed along the turtle's path, resolved to the curve's arc length once
// every anchor is known.
struct Marker {
    enum class Kind { Checkpoint, Finish, Ramp, Obstacle } kind;
    int piece = 0;        // anchor the stretch starts from
    double offset = 0.0;  // turtle metres past that anchor
    Ramp ramp;
    ordered_json obstacle;
    int line = 0;
};

struct Options {
    std::map<std::string, double> values;
    double Get(const std::string& key, double fallback) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    bool Has(const std::string& key) const { return values.count(key) != 0; }
};

std::optional<double> Number(const std::string& token) {
    if (token.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    if (end != token.c_str() + token.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

class Generator {
public:
    explicit Generator(std::string_view source) : source_(source) {}

    GenerateResult Run(std::string_view text) {
        anchors_.push_back(Anchor{{}, 0, 0, halfWidth_, 0, false, false, false, 0, 0, 1});
        std::istringstream lines{std::string(text)};
        std::string line;
        while (std::getline(lines, line)) {
            ++lineNumber_;
            Command(line);
        }
        GenerateResult result;
        if (errors_.empty()) Finish();
        if (errors_.empty()) result.json = Write();
        if (errors_.empty()) CheckWithGame(result.json);
        result.errors = errors_;
        if (!result.ok()) result.json.clear();
        return result;
    }

private:
    // --- messages ---------------------------------------------------------------------------
    void Error(const std::string& message, int line = -1) {
        const int at = line < 0 ? lineNumber_ : line;
        std::string text(source_);
        if (at > 0) text.append(":").append(std::to_string(at));
        text.append(": ").append(message);
        errors_.push_back(std::move(text));
    }

    // --- reading ----------------------------------------------------------------------------
    static std::vector<std::string> Split(const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) tokens.push_back(t);
        return tokens;
    }

    // "key value" pairs after the command's own arguments; a key followed by another key or
    // by nothing is a flag worth 1.
    bool ReadOptions(const std::vector<std::string>& tokens, size_t from,
                     std::initializer_list<const char*> allowed, Options& out) {
        for (size_t i = from; i < tokens.size(); ++i) {
            const std::string& key = tokens[i];
            if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) ==
                allowed.end()) {
                std::string list;
                for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
                Error("'" + tokens[0] + "' takes no '" + key + "'" +
                      (list.empty() ? "" : " (it takes: " + list + ")"));
                return false;
            }
            double value = 1.0;
            if (i + 1 < tokens.size())
                if (auto n = Number(tokens[i + 1])) {
                    value = *n;
                    ++i;
                }
            out.values[key] = value;
        }
        return true;
    }

    std::optional<double> Argument(const std::vector<std::string>& tokens, const char* what, double lo,
                                   double hi) {
        if (tokens.size() < 2) {
            Error("'" + tokens[0] + "' needs " + what);
            return std::nullopt;
        }
        auto n = Number(tokens[1]);
        if (!n || *n < lo || *n > hi) {
            std::ostringstream s;
            s << "'" << tokens[0] << "' needs " << what << " from " << lo << " to " << hi << ", got '"
              << tokens[1] << "'";
            Error(s.str());
            return std::nullopt;
        }
        return n;
    }

    bool InRange(const Options& o, const char* key, double lo, double hi) {
        if (!o.Has(key)) return true;
        const double v = o.Get(key, 0);
        if (v >= lo && v <= hi) return true;
        std::ostringstream s;
        s << "'" << key << "' must lie in [" << lo << ", " << hi << "], got " << v;
        Error(s.str());
        return false;
    }

    void Command(const std::string& raw) {
        std::string line = raw;
        const bool isObstacle = Split(raw).size() > 0 && Split(raw)[0] == "obstacle";
        if (!isObstacle)
            if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        const std::vector<std::string> t = Split(line);
        if (t.empty() || t[0][0] == '#') return;
        if (finished_ && t[0] != "straight" && t[0] != "obstacle" && t[0] != "width" && t[0] != "barriers") {
            Error("after 'finish' only the run-out may follow (straight, width, barriers, obstacle)");
            return;
        }
        const std::string& c = t[0];
        if (c == "name") return Name(line);
        if (c == "width") return Width(t);
        if (c == "straight") return Straight(t);
        if (c == "left" || c == "right") return Curve(t, c == "right" ? 1.0 : -1.0);
        if (c == "kicker") return Kicker(t);
        if (c == "ramp") return RampCommand(t);
        if (c == "jump") return Jump(t);
        if (c == "checkpoint") return CheckpointCommand(t);
        if (c == "checkpoints") return CheckpointsEvery(t);
        if (c == "finish") return FinishCommand(t);
        if (c == "barriers") return Barriers(t);
        if (c == "obstacle") return ObstacleCommand(line);
        Error("unknown command '" + c + "'");
    }

    // --- the turtle -------------------------------------------------------------------------
    const Anchor& Last() const { return anchors_.back(); }
    int LastIndex() const { return static_cast<int>(anchors_.size()) - 1; }

    // Appends the anchor at the end of a piece whose handles are `handle` long at both ends.
    bool Emit(Anchor a, double handle) {
        const double chord = Length(a.position - Last().position);
        if (chord < kMinPiece) {
            std::ostringstream s;
            s << "this piece is only " << Round(chord, 0.1) << " m long; anchors must be at least "
              << kMinPiece << " m apart (make it longer or the radius larger)";
            Error(s.str());
            return false;
        }
        a.line = lineNumber_;
        a.barriers = barriers_;
        anchors_.back().outLength = handle;
        a.inLength = handle;
        pieceLength_.push_back(turtlePiece_);
        if (std::getenv("TRACKGEN_DEBUG"))
            std::fprintf(stderr, "line %d: anchor %zu, chord %.1f\n", lineNumber_, anchors_.size(), chord);
        anchors_.push_back(a);
        return true;
    }

    Anchor Next(Vec position, double yaw, double pitch) const {
        Anchor a;
        a.position = position;
        a.yaw = yaw;
        a.pitch = pitch;
        a.halfWidth = halfWidth_;
        return a;
    }

    // A smooth climb of `rise` over `length`: height follows smoothstep, so the road leaves and
    // joins the flat without a kink.
    static double RiseAt(double u, double rise) { return rise * u * u * (3.0 - 2.0 * u); }
    static double SlopeAt(double u, double rise, double length) {
        return std::atan(rise * 6.0 * u * (1.0 - u) / length) / kDeg;
    }

    void Name(const std::string& line) {
        const size_t open = line.find('"'), close = line.rfind('"');
        if (open == std::string::npos || close == open) {
            Error("'name' needs a quoted name: name \"Block Alley\"");
            return;
        }
        name_ = line.substr(open + 1, close - open - 1);
    }

    void Width(const std::vector<std::string>& t) {
        auto w = Argument(t, "a half-width in metres", 0.5, 500);
        Options o;
        if (!w || !ReadOptions(t, 2, {"over"}, o) || !InRange(o, "over", kMinPiece, 2000)) return;
        halfWidth_ = *w;
        if (anchors_.size() == 1) anchors_[0].halfWidth = *w;
        if (o.Has("over")) StraightPieces(o.Get("over", 0), 0.0, false);
    }

    void Straight(const std::vector<std::string>& t) {
        auto length = Argument(t, "a length in metres", kMinPiece, 5000);
        Options o;
        if (!length || !ReadOptions(t, 2, {"rise", "air"}, o) || !InRange(o, "rise", -200, 200)) return;
        StraightPieces(*length, o.Get("rise", 0), o.Has("air"));
    }

    // A height profile along a piece of path: a cubic from (h0, slope s0) to (h1, slope s1).
    struct Profile {
        double h0 = 0, s0 = 0, h1 = 0, s1 = 0;
        double HeightAt(double u, double length) const {
            const double u2 = u * u, u3 = u2 * u;
            return h0 * (2 * u3 - 3 * u2 + 1) + s0 * length * (u3 - 2 * u2 + u) + h1 * (-2 * u3 + 3 * u2) +
                   s1 * length * (u3 - u2);
        }
        double PitchAt(double u, double length) const {
            const double u2 = u * u;
            const double dh = h0 * (6 * u2 - 6 * u) / length + s0 * (3 * u2 - 4 * u + 1) +
                              h1 * (-6 * u2 + 6 * u) / length + s1 * (3 * u2 - 2 * u);
            return std::atan(dh) / kDeg;
        }
        static Profile Rise(double rise) { return {0, 0, rise, 0}; }
    };

    // How a path is cut into pieces. The centre line's sampler carries its last step's
    // overshoot into the next segment as a fraction of that segment, so a piece much longer
    // than the one before it opens a hole; pieces therefore grow by at most kGrowth each.
    static constexpr double kGrowth = 1.25;
    std::vector<double> Cuts(double length, double maxPiece, int minPieces) const {
        maxPiece = std::min(maxPiece, length / minPieces);
        std::vector<double> pieces;
        double previous = lastPiece_, remaining = length;
        while (remaining > 1e-9) {
            const double cap = std::min(previous * kGrowth, maxPiece);
            if (remaining <= cap + 1e-9) {
                pieces.push_back(remaining);
                break;
            }
            if (cap >= maxPiece - 1e-9) {  // grown: share the rest evenly
                const int rest = static_cast<int>(std::ceil(remaining / maxPiece - 1e-9));
                for (int k = 0; k < rest; ++k) pieces.push_back(remaining / rest);
                break;
            }
            if (remaining - cap < kMinPiece) {  // no sliver at the end
                pieces.push_back(remaining / 2);
                pieces.push_back(remaining / 2);
                break;
            }
            pieces.push_back(cap);
            remaining -= cap;
            previous = cap;
        }
        std::vector<double> cuts;
        double done = 0;
        for (double piece : pieces) cuts.push_back((done += piece) / length);
        cuts.back() = 1.0;
        return cuts;
    }

    // Walks `length` metres from the last anchor: straight ahead when `radius` is 0, else round
    // an arc of `turn` degrees (positive right), following `profile` in height. Inner anchors of
    // a curve take `bank`; `air` marks every anchor's stretch as entered from a jump, `gap` as
    // having no road.
    struct Path {
        double length = 0, radius = 0, turn = 0, bank = 0, maxPiece = kMaxStraightPiece;
        int minPieces = 1;
        Profile profile;
        bool air = false, airAtEnd = false, gap = false;
    };

    bool Walk(const Path& path) {
        const Anchor start = Last();
        const Vec forward = Direction(start.yaw, 0), right = Direction(start.yaw + 90.0, 0);
        const double side = path.turn < 0 ? -1.0 : 1.0;
        const std::vector<double> cuts = Cuts(path.length, path.maxPiece, path.minPieces);
        double previous = 0.0;
        for (size_t i = 0; i < cuts.size(); ++i) {
            const double u = cuts[i];
            Vec p;
            double yaw = start.yaw;
            if (path.radius > 0) {
                const double turned = std::abs(path.turn) * u * kDeg;
                p = start.position + forward * (path.radius * std::sin(turned)) +
                    right * (side * path.radius * (1.0 - std::cos(turned)));
                yaw += path.turn * u;
            } else {
                p = start.position + forward * (path.length * u);
            }
            p.y = start.position.y + path.profile.HeightAt(u, path.length);
            Anchor a = Next(p, yaw, path.profile.PitchAt(u, path.length));
            const bool last = i + 1 == cuts.size();
            // Positive bank raises the right-hand edge, which leans the road into a left turn.
            if (!last) a.bank = -side * path.bank;
            a.fromAir = path.air || (path.airAtEnd && last);
            a.gap = path.gap;
            const Vec chord = p - Last().position;
            double handle = Length(chord) / 3.0;
            if (path.radius > 0) {
                const double pieceTurn = std::abs(path.turn) * (u - previous) * kDeg;
                const double flat = std::hypot(chord.x, chord.z);
                handle = 4.0 / 3.0 * std::tan(pieceTurn / 4.0) * path.radius * Length(chord) /
                         std::max(flat, 1e-9);
            }
            turtlePiece_ = path.length * (u - previous);
            if (!Emit(a, handle)) return false;
            lastPiece_ = Length(chord);
            previous = u;
        }
        return true;
    }

    void StraightPieces(double length, double rise, bool air) {
        Path path;
        path.length = length;
        path.profile = Profile::Rise(rise);
        path.airAtEnd = air;
        Walk(path);
    }

    void Curve(const std::vector<std::string>& t, double side) {
        auto angle = Argument(t, "an angle in degrees", 1, 720);
        Options o;
        if (!angle || !ReadOptions(t, 2, {"radius", "bank", "rise"}, o) || !InRange(o, "radius", 10, 5000) ||
            !InRange(o, "bank", 0, 45) || !InRange(o, "rise", -200, 200))
            return;
        Path path;
        path.radius = o.Get("radius", kDefaultRadius);
        path.turn = side * *angle;
        path.bank = o.Get("bank", 0);
        path.length = path.radius * *angle * kDeg;
        path.maxPiece = path.radius * kMaxTurnPiece * kDeg;
        path.minPieces = path.bank > 0 ? 2 : 1;  // a banked anchor inside the curve, level ends
        path.profile = Profile::Rise(o.Get("rise", 0));
        Walk(path);
    }

    void RampCommand(const std::vector<std::string>& t) {
        Options o;
        if (!ReadOptions(t, 1, {"ahead", "length", "height", "halfwidth", "across"}, o) ||
            !InRange(o, "ahead", 0, 1000))
            return;
        AddRamp(o, o.Get("ahead", 0));
    }

    void AddRamp(const Options& o, double ahead) {
        Marker m{Marker::Kind::Ramp};
        m.ramp.length = o.Get("length", 10);
        m.ramp.height = o.Get("height", 2);
        m.ramp.halfWidth = o.Get("halfwidth", 4);
        m.ramp.across = o.Get("across", 0);
        if (!InRange(o, "length", 1, 100) || !InRange(o, "height", 0.1, 20) ||
            !InRange(o, "halfwidth", 0.5, 500) || !InRange(o, "across", -500, 500))
            return;
        AddMarker(m, ahead);
    }

    void Kicker(const std::vector<std::string>& t) {
        Options o;
        if (!ReadOptions(t, 1, {"length", "height", "halfwidth", "across", "run"}, o)) return;
        if (o.values.count("halfwidth") == 0) o.values["halfwidth"] = 4.5;
        if (o.values.count("length") == 0) o.values["length"] = 12;
        const double run = o.Get("run", 70);
        if (run < o.Get("length", 12) + kMinPiece) {
            Error("'kicker' needs a run at least 6 m longer than the ramp");
            return;
        }
        AddRamp(o, 0.0);
        StraightPieces(run, 0.0, true);
    }

    // Lip, gap and landing: the road climbs to a lip pitched up by `angle`, stops for `gap`
    // metres (two anchors in the air), and resumes on a slope that brings it back down.
    void Jump(const std::vector<std::string>& t) {
        auto gap = Argument(t, "the gap's length in metres", 2 * kMinPiece, 200);
        Options o;
        if (!gap || !ReadOptions(t, 2, {"lip", "lipLength", "angle", "land"}, o) ||
            !InRange(o, "lip", 0, 50) || !InRange(o, "lipLength", 20, 500) || !InRange(o, "angle", 0, 30) ||
            !InRange(o, "land", 20, 500))
            return;
        const double lip = o.Get("lip", 6), angle = std::tan(o.Get("angle", 10) * kDeg);
        Path up;
        up.length = o.Get("lipLength", 50);
        up.profile = {0, 0, lip, angle};
        Path air;
        air.length = *gap;
        air.minPieces = 2;
        air.maxPiece = *gap / 2;
        air.profile = {0, angle, 0, -angle};
        air.air = air.gap = true;
        Path down;
        down.length = o.Get("land", 70);
        down.profile = {0, -angle, -lip, 0};
        down.air = true;
        if (!Walk(up)) return;
        // Each walk starts from the last anchor's height; the profiles are relative to it.
        if (!Walk(air)) return;
        Walk(down);
    }

    void Barriers(const std::vector<std::string>& t) {
        if (t.size() != 2 || (t[1] != "on" && t[1] != "off")) {
            Error("'barriers' takes 'on' or 'off'");
            return;
        }
        barriers_ = t[1] == "on";
    }

    void CheckpointCommand(const std::vector<std::string>& t) {
        Options o;
        if (!ReadOptions(t, 1, {"ahead"}, o) || !InRange(o, "ahead", 0, 1000)) return;
        AddMarker(Marker{Marker::Kind::Checkpoint}, o.Get("ahead", 0));
    }

    // checkpoints every N: checkpoints are added wherever N metres of road pass without one, at
    // anchors on the road with room to speed up before the next gap.
    void CheckpointsEvery(const std::vector<std::string>& t) {
        if (t.size() != 3 || t[1] != "every" || !Number(t[2]) || *Number(t[2]) < 100 ||
            *Number(t[2]) > 5000) {
            Error("'checkpoints' takes 'every' and a distance from 100 to 5000 metres");
            return;
        }
        autoCheckpointEvery_ = *Number(t[2]);
    }

    // Where an added checkpoint may go: an anchor on the road (not in a gap's air, not at the end
    // of a landing), clear of the grid, the finish and any ramp, with a run-up to the next gap.
    std::vector<double> AutoCheckpoints(const std::vector<double>& given, double finish,
                                        const std::vector<double>& rampsAt) const {
        std::vector<double> gapStarts;
        for (size_t i = 0; i + 1 < anchors_.size(); ++i)
            if (anchors_[i + 1].gap && !anchors_[i].gap) gapStarts.push_back(curveAt_[i]);
        std::vector<double> all = given;
        std::vector<double> added;
        double last = 0.0;
        for (size_t i = 1; i + 1 < anchors_.size(); ++i) {
            const double at = curveAt_[i];
            for (double g : given)
                if (g <= at) last = std::max(last, g);
            if (at - last < autoCheckpointEvery_ || at < kGridAlong[0] + 40 || at > finish - 60) continue;
            if (anchors_[i].gap || anchors_[i].fromAir) continue;
            bool clear = true;
            for (double r : rampsAt) clear &= !(r > at - 30 && r < at + 20);
            for (double g : gapStarts) clear &= !(g > at - 1.0 && g - at < kRunUpToGap);
            // Not just short of a checkpoint the description places itself.
            for (double g : given) clear &= !(g > at && g - at < autoCheckpointEvery_ * 0.5);
            if (!clear) continue;
            added.push_back(at);
            last = at;
        }
        all.insert(all.end(), added.begin(), added.end());
        std::sort(all.begin(), all.end());
        return all;
    }

    void FinishCommand(const std::vector<std::string>& t) {
        if (t.size() > 1) {
            Error("'finish' takes nothing");
            return;
        }
        if (finished_) {
            Error("a track has one finish");
            return;
        }
        finished_ = true;
        finishWidth_ = halfWidth_;
        AddMarker(Marker{Marker::Kind::Finish}, 0.0);
    }

    // obstacle [ahead N] {json}: the object goes to the file's "obstacles" list as written,
    // with "along" filled in when it gives none.
    void ObstacleCommand(const std::string& line) {
        const size_t brace = line.find('{');
        if (brace == std::string::npos) {
            Error("'obstacle' needs a JSON object: obstacle ahead 20 {\"kind\": \"...\"}");
            return;
        }
        std::vector<std::string> head = Split(line.substr(0, brace));
        Options o;
        if (!ReadOptions(head, 1, {"ahead"}, o) || !InRange(o, "ahead", 0, 1000)) return;
        ordered_json object = ordered_json::parse(line.substr(brace), nullptr, false);
        if (object.is_discarded() || !object.is_object()) {
            Error("'obstacle' needs one JSON object after its options");
            return;
        }
        Marker m{Marker::Kind::Obstacle};
        m.obstacle = std::move(object);
        AddMarker(m, o.Get("ahead", 0));
    }

    // Markers are placed `ahead` metres past the turtle, which stands on the last anchor.
    void AddMarker(Marker m, double ahead) {
        m.piece = LastIndex();
        m.offset = ahead;
        m.line = lineNumber_;
        markers_.push_back(std::move(m));
    }

    // --- resolving --------------------------------------------------------------------------
    void Finish() {
        if (!finished_) Error("the track has no 'finish'", 0);
        if (anchors_.size() < 2) Error("the track has no road: describe at least one piece", 0);
        if (!errors_.empty()) return;
        RoundAnchors();
        MeasureCurve();
    }

    void RoundAnchors() {
        for (Anchor& a : anchors_) {
            a.position = {Round(a.position.x, 0.01), Round(a.position.y, 0.01), Round(a.position.z, 0.01)};
            a.inLength = Round(a.inLength, 0.01);
            a.outLength = Round(a.outLength, 0.01);
        }
        // The ends mirror their one handle.
        anchors_.front().inLength = anchors_.front().outLength;
        anchors_.back().outLength = anchors_.back().inLength;
    }

    Vec HandleOut(const Anchor& a) const { return Round3(Direction(a.yaw, a.pitch) * a.outLength); }
    Vec HandleIn(const Anchor& a) const { return Round3(Direction(a.yaw, a.pitch) * -a.inLength); }
    static Vec Round3(Vec v) { return {Round(v.x, 0.01), Round(v.y, 0.01), Round(v.z, 0.01)}; }

    // Arc length of the Bezier curve at every anchor, the way the game measures placements.
    void MeasureCurve() {
        curveAt_.assign(anchors_.size(), 0.0);
        for (size_t i = 0; i + 1 < anchors_.size(); ++i) {
            const Vec p0 = anchors_[i].position, p1 = p0 + HandleOut(anchors_[i]);
            const Vec p3 = anchors_[i + 1].position, p2 = p3 + HandleIn(anchors_[i + 1]);
            constexpr int kSteps = 256;
            double length = 0;
            Vec prev = p0;
            for (int k = 1; k <= kSteps; ++k) {
                const double t = double(k) / kSteps, u = 1 - t;
                const Vec p =
                    p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
                length += Length(p - prev);
                prev = p;
            }
            curveAt_[i + 1] = curveAt_[i] + length;
        }
    }

    // A marker `offset` turtle metres past anchor `piece`, on the curve: the turtle's length of
    // each piece is scaled to the curve's.
    double Along(int piece, double offset) const {
        size_t k = static_cast<size_t>(piece);
        while (k + 1 < anchors_.size() && offset > pieceLength_[k]) offset -= pieceLength_[k++];
        if (k + 1 >= anchors_.size()) return curveAt_.back();
        return curveAt_[k] + offset * (curveAt_[k + 1] - curveAt_[k]) / pieceLength_[k];
    }

    // --- writing ----------------------------------------------------------------------------
    static std::string Inline(const ordered_json& j) {
        if (j.is_object()) {
            std::string s = "{";
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                s += (first ? "" : ", ") + ordered_json(it.key()).dump() + ": " + Inline(it.value());
                first = false;
            }
            return s + "}";
        }
        if (j.is_array()) {
            std::string s = "[";
            for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + Inline(j[i]);
            return s + "]";
        }
        return j.dump();
    }

    static ordered_json Vector(Vec v) { return ordered_json::array({v.x, v.y, v.z}); }
    static double Metres(double v) { return Round(v, 0.1); }

    ordered_json AnchorJson(const Anchor& a) const {
        ordered_json j;
        j["position"] = Vector(a.position);
        j["in"] = Vector(HandleIn(a));
        j["out"] = Vector(HandleOut(a));
        j["halfWidth"] = Round(a.halfWidth, 0.01);
        if (a.bank != 0) j["bank"] = Round(a.bank, 0.01);
        if (a.fromAir) j["fromAir"] = true;
        if (a.gap) j["gap"] = true;
        if (a.barriers) j["barriers"] = true;
        return j;
    }

    static ordered_json Slot(double along, double across) {
        ordered_json j;
        j["along"] = Metres(along);
        j["across"] = across;
        return j;
    }
    static ordered_json AlongOnly(double along) {
        ordered_json j;
        j["along"] = Metres(along);
        return j;
    }

    std::string Write() {
        ordered_json checkpoints = ordered_json::array(), ramps = ordered_json::array(),
                     obstacles = ordered_json::array();
        std::vector<double> checkpointsAt, rampsAt;
        double finish = 0;
        for (const Marker& m : markers_) {
            const double along = Along(m.piece, m.offset);
            switch (m.kind) {
                case Marker::Kind::Checkpoint:
                    checkpointsAt.push_back(along);
                    break;
                case Marker::Kind::Finish:
                    finish = along;
                    break;
                case Marker::Kind::Ramp: {
                    ordered_json r;
                    r["along"] = Metres(along);
                    rampsAt.push_back(along);
                    r["length"] = m.ramp.length;
                    r["height"] = m.ramp.height;
                    r["halfWidth"] = m.ramp.halfWidth;
                    if (m.ramp.across != 0) r["across"] = m.ramp.across;
                    ramps.push_back(r);
                    break;
                }
                case Marker::Kind::Obstacle: {
                    ordered_json o = m.obstacle;
                    if (!o.contains("along")) o["along"] = Metres(along);
                    obstacles.push_back(o);
                    break;
                }
            }
        }
        if (autoCheckpointEvery_ > 0) checkpointsAt = AutoCheckpoints(checkpointsAt, finish, rampsAt);
        for (double along : checkpointsAt) checkpoints.push_back(AlongOnly(along));
        ordered_json startSlots = ordered_json::array(), parkingSlots = ordered_json::array();
        for (int i = 0; i < 6; ++i)
            startSlots.push_back(Slot(kGridAlong[i], i % 2 ? kGridAcross : -kGridAcross));
        for (int i = 0; i < 6; ++i)
            parkingSlots.push_back(Slot(finish + kParkingAlong[i], i % 2 ? kParkingAcross : -kParkingAcross));

        ordered_json finishLine;
        finishLine["along"] = Metres(finish);
        finishLine["size"] = ordered_json::array({Round(finishWidth_ * 2 + 8, 0.1), 10, 2});
        ordered_json camera;
        camera["distanceChecker"] = AlongOnly(finish - 60);
        ordered_json camStart = AlongOnly(finish + 30), camEnd = AlongOnly(finish + 12);
        camStart["across"] = 12;
        camStart["height"] = 8;
        camStart["yaw"] = 180;
        camEnd["across"] = -6;
        camEnd["height"] = 3;
        camEnd["yaw"] = 160;
        camera["camStartPos"] = camStart;
        camera["camEndPos"] = camEnd;

        std::string out = "{\n";
        out += "  \"format\": 1,\n";
        out += "  \"name\": " + ordered_json(name_).dump() + ",\n";
        out +=
            "  \"defaultHalfWidth\": " + ordered_json(Round(anchors_.front().halfWidth, 0.01)).dump() + ",\n";
        auto list = [&](const char* key, const ordered_json& items, bool last = false) {
            out += std::string("  \"") + key + "\": [";
            for (size_t i = 0; i < items.size(); ++i)
                out += std::string(i ? ",\n    " : "\n    ") + Inline(items[i]);
            out += items.empty() ? "]" : "\n  ]";
            out += last ? "\n" : ",\n";
        };
        ordered_json anchors = ordered_json::array();
        for (const Anchor& a : anchors_) anchors.push_back(AnchorJson(a));
        list("anchors", anchors);
        list("checkpoints", checkpoints);
        list("startSlots", startSlots);
        list("parkingSlots", parkingSlots);
        out += "  \"finishLine\": " + Inline(finishLine) + ",\n";
        out += "  \"finishCamera\": " + Inline(camera) + ",\n";
        list("ramps", ramps, obstacles.empty());
        if (!obstacles.empty()) list("obstacles", obstacles, true);
        out += "}\n";
        return out;
    }

    // The game's loader and validator read the result; their messages name anchors, so each is
    // followed by the line that made the anchor.
    void CheckWithGame(const std::string& json) {
        auto loaded = TorvaneArcadeRacing::Content::ParseTrackData(json, source_);
        std::vector<std::string> problems = loaded.errors;
        if (loaded.ok()) {
            const auto report =
                TorvaneArcadeRacing::Content::TrackValidator::Validate(*loaded.track, source_);
            problems.insert(problems.end(), report.errors.begin(), report.errors.end());
        }
        for (std::string& p : problems) {
            const size_t at = p.find("anchors[");
            if (at != std::string::npos) {
                const size_t index = std::strtoul(p.c_str() + at + 8, nullptr, 10);
                if (index < anchors_.size())
                    p += " (anchor made by line " + std::to_string(anchors_[index].line) + ")";
            }
            errors_.push_back(p);
        }
    }

    std::string_view source_;
    std::vector<std::string> errors_;
    int lineNumber_ = 0;
    std::string name_ = "Track";
    double halfWidth_ = kDefaultHalfWidth;
    double finishWidth_ = kDefaultHalfWidth;
    bool barriers_ = false;
    bool finished_ = false;
    double turtlePiece_ = 0;
    double lastPiece_ = 1e9;
    double autoCheckpointEvery_ = 0;  // 0: only the checkpoints the description places  // chord of the last
                                      // piece emitted; none yet: no limit
    std::vector<Anchor> anchors_;
    std::vector<double> pieceLength_;  // turtle length of the piece after each anchor
    std::vector<double> curveAt_;      // curve arc length at each anchor
    std::vector<Marker> markers_;
};

}  // namespace

GenerateResult Generate(std::string_view description, std::string_view sourceName) {
    try {
        return Generator(sourceName).Run(description);
    } catch (const std::exception& e) {
        GenerateResult r;
        r.errors.push_back(std::string(sourceName) + ": " + e.what());
        return r;
    }
}

}  // namespace TrackGen
