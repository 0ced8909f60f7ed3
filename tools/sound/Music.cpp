/*
 * Turns a JSON track description into a stereo recording. RenderMusic lays the form out as
 * sections with a start bar, a repeat count and a transposition, then takes the parts one by one.
 * Melody, Chords and Bass append events timed in beats, which become seconds only when the notes
 * are rendered; drums go from DrumBar's hits straight to rendering. Each part has its own mono
 * buffer, which Place mixes into the shared left, right and reverb-send buffers. Reverb and fades
 * come last, over the sum. The random generators are seeded from the track, so the order of draws
 * shapes the result.
 */
#include "Synth.h"

#include <map>

namespace SoundSynth {
namespace {

// Semitones above the key for each scale degree. Every scale here has seven entries, and the
// composing code relies on it: it adds 7 to a degree to rise an octave.
const std::map<std::string, std::vector<int>> kScales = {
    {"major", {0, 2, 4, 5, 7, 9, 11}},  {"minor", {0, 2, 3, 5, 7, 8, 10}},   {"dorian", {0, 2, 3, 5, 7, 9, 10}},
    {"mixolydian", {0, 2, 4, 5, 7, 9, 10}}, {"lydian", {0, 2, 4, 6, 7, 9, 11}}, {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
    {"harmonicminor", {0, 2, 3, 5, 7, 8, 11}}};

// A breath of silence before the first note, so a track starts as cleanly as it ends.
constexpr double kLeadIn = 0.1;

// The beat is still unswung and the pitch lacks the part's own transposition; RenderMusic applies
// both while rendering.
struct Event {
    double beat;   // from the start of the track
    double length; // beats
    double midi;
    double velocity;
};

struct Song {
    double bpm = 110, swing = 0.0;
    int key = 60;
    std::vector<int> scale;
    uint64_t seed = 1;
    std::string style;
    struct Section {
        std::string name;
        int bars;
        // Counted from 0 over the whole track; times 4 it gives the section's first beat.
        int firstBar;
        int occurrence;  // how many times this section has come before
        int transpose;   // semitones: the last chorus lifts a whole tone, and the ending with it
    };
    std::vector<Section> form;
    std::map<std::string, std::vector<int>> progressions;  // per section letter, chord degree per bar
    int totalBars = 0;

    double MidiIn(const Section& s, int degree, int octave) const { return s.transpose + Midi(degree, octave); }
    // Degrees count scale steps and may lie outside one octave either way. Integer division rounds
    // toward zero, so negative degrees need the second form to round down: in a seven-note scale,
    // degree -1 gives oct -1 and idx 6, the top step of the octave below. With key 60, major and
    // octave 5, degree 9 gives 60 + 12 + 12 + 4 = 88. The scale must not be empty.
    double Midi(int degree, int octave) const {
        const int n = int(scale.size());
        const int oct = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
        const int idx = degree - oct * n;
        return key + 12 * (octave - 4) + 12 * oct + scale[size_t(idx)];
    }
    // The chord degree (0-based) of a bar of a section.
    int Chord(const Section& s, int barInSection) const {
        // The first letter picks the progression, and intro and outro borrow A's. An unlisted
        // letter falls back to the first progression in key order, so there must be at least one,
        // and it must not be empty.
        std::string letter = s.name.substr(0, 1);
        if (s.name == "intro" || s.name == "outro") letter = "A";
        auto it = progressions.find(letter);
        if (it == progressions.end()) it = progressions.begin();
        const auto& prog = it->second;
        if (s.name == "outro" && barInSection >= s.bars - 2) return 0;  // home at the end
        // Progressions count chords from 1 and repeat when the section is longer: with {1, 5, 6,
        // 4}, barInSection 5 reads index 1 and gives degree 4.
        return prog[size_t(barInSection) % prog.size()] - 1;
    }
    double Swung(double beat) const {
        // Off-beat eighths land late by `swing` of an eighth.
        const double frac = beat - std::floor(beat);
        // Only beats ending in .5 move: at swing 0.4, beat 2.5 becomes 2.6, while 2.0 and 2.25
        // stay put. The tolerance absorbs rounding in the summed beats.
        return std::abs(frac - 0.5) < 1e-6 ? beat + swing * 0.25 : beat;
    }
};

// A part without "in" plays everywhere. With it, an entry matches the whole section name or just
// its first letter, so "B" also covers a section called "B2". An empty list keeps the part out of
// every section.
bool PartPlays(const Json& part, const std::string& section) {
    if (!part.contains("in")) return true;
    for (const auto& s : part["in"])
        if (s.get<std::string>() == section || s.get<std::string>() == section.substr(0, 1)) return true;
    return false;
}

// Stacks every other scale step on the root. These are degrees, not semitones, so the place in the
// scale decides whether the chord comes out major or minor. Values past the top of the scale are
// fine, as Midi carries them into the next octave.
std::vector<int> ChordTones(int root, bool seventh) {
    std::vector<int> t = {root, root + 2, root + 4};
    if (seventh) t.push_back(root + 6);
    return t;
}

// ---- melody ---------------------------------------------------------------------------------

const std::vector<std::vector<double>> kRhythms = {
    {1, 1, 1, 1}, {0.5, 0.5, 1, 2}, {1.5, 0.5, 1, 1}, {0.5, 0.5, 0.5, 0.5, 2}, {2, 1, 1},
    {0.75, 0.25, 1, 2}, {1, 0.5, 0.5, 2}, {0.5, 1, 0.5, 2}, {1, 1, 2}, {0.5, 0.5, 1, 1, 1}};

struct Motif {
    std::vector<std::pair<double, double>> notes;  // (beat in two bars, length)
    // Runs parallel to `notes`, one entry for each. The steps are relative, so one motif can be
    // laid over different chords.
    std::vector<int> steps;                        // melodic motion per note
};

// Draws two rhythms first and then one step per note. Melody draws its answer from the same
// generator straight after the motif, so an extra draw here changes both.
Motif MakeMotif(Rng& rng, bool busy) {
    Motif m;
    double beat = 0;
    for (int bar = 0; bar < 2; ++bar) {
        // Each rhythm adds up to 4 beats, so the second bar starts exactly at beat 4, and Melody
        // can find the bar by dividing by 4. A part that is not busy chooses among the first six
        // only.
        const auto& r = kRhythms[size_t(rng.Int(busy ? 10 : 6))];
        for (double len : r) {
            m.notes.push_back({beat, len});
            beat += len;
        }
    }
    for (size_t i = 0; i < m.notes.size(); ++i) m.steps.push_back(rng.Int(5) - 2);
    return m;
}

void Melody(const Song& song, const Song::Section& s, const Json& part, std::vector<Event>& out) {
    const int octave = part.value("octave", 5);
    const bool seventh = song.style == "jazzy";
    // The seed takes in the section's letter but not its occurrence, so a returning section gets
    // the same motif and answer. The generator for the details below does include the occurrence,
    // which lets each return differ.
    Rng motifRng(song.seed * 31 + uint64_t(s.name[0]));
    const Motif motif = MakeMotif(motifRng, part.value("busy", false));
    const Motif answer = MakeMotif(motifRng, part.value("busy", false));
    Rng rng(song.seed * 131 + uint64_t(s.name[0]) * 7 + uint64_t(s.occurrence) * 977);
    // Degree 7 is the root one octave above the part's `octave`. The degree then carries over from
    // note to note through the whole section.
    int degree = 7 + rng.Int(3);
    const double restChance = part.value("rests", 0.12);
    for (int pair = 0; pair * 2 < s.bars; ++pair) {
        const Motif& m = (pair % 2 == 1) ? answer : motif;
        // Eight bars make four pairs: motif, answer, motif, answer, with the cadence in the
        // fourth.
        const bool cadence = (pair + 1) * 2 >= s.bars;
        for (size_t i = 0; i < m.notes.size(); ++i) {
            const double beatInPair = m.notes[i].first;
            const int bar = pair * 2 + int(beatInPair / 4.0);
            // With an odd number of bars the last pair stops after its first bar.
            if (bar >= s.bars) break;
            const int chord = song.Chord(s, bar);
            const auto tones = ChordTones(chord, seventh);
            // True on the first and third beat of each bar.
            const bool strong = std::fmod(beatInPair, 2.0) < 1e-6;
            int step = m.steps[i];
            if (s.occurrence > 0 && rng.Chance(0.25)) step += rng.Int(3) - 1;  // the same tune, told again
            degree += step;
            if (strong) {
                // Pull onto the nearest chord tone on strong beats.
                int best = degree, bestDist = 99;
                for (int t : tones)
                    for (int o = -14; o <= 14; o += 7) {
                        const int cand = t + o + 7;
                        // Strictly nearer wins, so a tie keeps the earlier candidate. At degree 8
                        // over tones 0, 2 and 4, both 7 and 9 are one step away, and 7 stays
                        // because the root is tried first.
                        if (std::abs(cand - degree) < bestDist) bestDist = std::abs(cand - degree), best = cand;
                    }
                degree = best;
            }
            // The steps add up, so without this limit the tune could drift out of range. It comes
            // after the pull, so the range outranks the chord.
            degree = std::clamp(degree, 3, 13);
            const bool last = cadence && i + 1 == m.notes.size();
            // The closing note lands on the root of its bar's chord, whatever the motif's steps
            // led to: chord 3 gives degree 10.
            if (last) degree = 7 + (chord % 7);
            // Only weak notes before the closing one may drop out. The degree has already moved,
            // so the tune goes on as if the rest had been played.
            if (!last && !strong && rng.Chance(restChance)) continue;
            const double len = m.notes[i].second * (last ? 1.0 : 0.9);
            out.push_back({double(s.firstBar) * 4 + pair * 8 + beatInPair, len, song.MidiIn(s, degree, octave),
                           (strong ? 0.95 : 0.8) * (0.9 + 0.1 * rng.Uniform())});
        }
    }
}

// ---- accompaniment --------------------------------------------------------------------------

void Chords(const Song& song, const Song::Section& s, const Json& part, std::vector<Event>& out) {
    // The pattern decides the timing within each bar; a name that matches no branch adds no notes.
    const std::string pattern = part.value("pattern", "sustain");
    const int octave = part.value("octave", 4);
    const bool seventh = song.style == "jazzy" || part.value("sevenths", false);
    for (int bar = 0; bar < s.bars; ++bar) {
        const double b0 = double(s.firstBar + bar) * 4;
        const int chord = song.Chord(s, bar);
        const auto tones = ChordTones(chord, seventh);
        // `beat` counts from the start of the bar. `spread` delays each higher tone by that many
        // beats, so a strummed triad at 0.012 starts its tones at 0, 0.012 and 0.024.
        auto chordAt = [&](double beat, double len, double vel, double spread) {
            for (size_t k = 0; k < tones.size(); ++k)
                out.push_back({b0 + beat + spread * double(k), len, song.MidiIn(s, tones[k], octave), vel});
        };
        if (pattern == "sustain") {
            chordAt(0, 4, 0.7, 0);
        } else if (pattern == "arp8" || pattern == "arp16") {
            const double step = pattern == "arp8" ? 0.5 : 0.25;
            const int order[] = {0, 1, 2, 3, 2, 1};
            int k = 0;
            for (double beat = 0; beat < 4 - 1e-9; beat += step, ++k) {
                // A triad has three tones, so the modulus is 4 and index 3 is left for the root an
                // octave up. With a seventh there are four tones and index 3 is the seventh
                // itself. Either way, eight notes run 0, 1, 2, 3, 2, 1, 0, 1.
                const int idx = order[k % 6] % int(tones.size() + (seventh ? 0 : 1));
                const int deg = idx < int(tones.size()) ? tones[size_t(idx)] : tones[0] + 7;
                // Each note lasts 1.6 steps and so rings into the next.
                out.push_back({b0 + beat, step * 1.6, song.MidiIn(s, deg, octave), k % 2 ? 0.6 : 0.75});
            }
        } else if (pattern == "stabs") {
            chordAt(1, 0.4, 0.7, 0);
            chordAt(3, 0.4, 0.7, 0);
        } else if (pattern == "offbeat") {
            for (double beat = 0.5; beat < 4; beat += 1) chordAt(beat, 0.3, 0.6, 0);
        } else if (pattern == "strum") {
            for (double beat : {0.0, 1.5, 2.0, 3.0}) chordAt(beat, 0.9, beat == 0 ? 0.8 : 0.6, 0.012);
        } else if (pattern == "comp") {
            chordAt(0, 1.2, 0.65, 0.008);
            chordAt(1.5, 0.4, 0.55, 0.008);
            chordAt(3.5, 0.4, 0.6, 0.008);
        }
    }
}

void Bass(const Song& song, const Song::Section& s, const Json& part, std::vector<Event>& out, Rng& rng) {
    const std::string pattern = part.value("pattern", "root4");
    const int octave = part.value("octave", 2);
    for (int bar = 0; bar < s.bars; ++bar) {
        const double b0 = double(s.firstBar + bar) * 4;
        const int root = song.Chord(s, bar);
        // The fifth is four scale steps up, so it follows the scale, while `oct` is a plain 12
        // semitones.
        const double r = song.MidiIn(s, root, octave), fifth = song.MidiIn(s, root + 4, octave), oct = r + 12;
        auto at = [&](double beat, double len, double midi, double vel) { out.push_back({b0 + beat, len, midi, vel}); };
        if (pattern == "root4") {
            for (int b = 0; b < 4; ++b) at(b, 0.9, b == 2 ? fifth : r, b == 0 ? 0.95 : 0.8);
        } else if (pattern == "root8" || pattern == "pulse8") {
            for (int k = 0; k < 8; ++k) at(k * 0.5, 0.4, (pattern == "pulse8" && k % 4 == 3) ? oct : r, k % 2 ? 0.7 : 0.9);
        } else if (pattern == "bounce") {
            at(0, 0.9, r, 0.95), at(1, 0.5, fifth, 0.7), at(2, 0.9, r, 0.9), at(3, 0.5, fifth, 0.7);
        } else if (pattern == "gallop") {
            at(0, 0.7, r, 0.95), at(1.5, 0.4, r, 0.7), at(2, 0.7, fifth, 0.9), at(3.5, 0.4, fifth - 12 + 12, 0.7);
        } else if (pattern == "walk") {
            // The walk leads into the coming bar's chord. The last bar aims at the section's own
            // first chord, not at the next section.
            const int next = song.Chord(s, bar + 1 < s.bars ? bar + 1 : 0);
            const double target = song.MidiIn(s, next, octave);
            at(0, 0.9, r, 0.9);
            at(1, 0.9, song.MidiIn(s, root + 2, octave), 0.75);
            at(2, 0.9, fifth, 0.8);
            // Here the offset is in semitones, so the last beat sits right beside the next root,
            // above or below, and may leave the scale.
            at(3, 0.9, target + (rng.Chance(0.5) ? 1 : -1), 0.75);
        } else if (pattern == "funk") {
            for (double beat : {0.0, 0.75, 1.5, 2.0, 2.75, 3.5})
                at(beat, 0.3, (beat == 1.5 || beat == 3.5) ? oct : r, beat == 0 ? 1.0 : 0.75);
        } else if (pattern == "sub") {
            at(0, 3.8, r, 0.9);
        }
    }
}

// `kind` is handed to RenderNote as the instrument name, and it points at string literals, so
// nothing needs freeing.
struct Hit {
    double beat;
    const char* kind;
    double vel;
};

// Builds one bar, with beats counted from its start and in no particular order. A sparse bar keeps
// just the running pulse. An unknown style gives an empty bar.
std::vector<Hit> DrumBar(const std::string& style, bool sparse, Rng& rng) {
    std::vector<Hit> h;
    auto eighths = [&](const char* kind, double vel, bool offOnly) {
        for (int k = 0; k < 8; ++k)
            if (!offOnly || k % 2) h.push_back({k * 0.5, kind, vel * (k % 2 ? 0.8 : 1.0)});
    };
    if (style == "toy") {
        eighths("shaker", 0.5, false);
        if (!sparse) h.insert(h.end(), {{0, "softkick", 0.8}, {2, "softkick", 0.7}, {1, "rim", 0.5}, {3, "rim", 0.5}});
    } else if (style == "synthwave") {
        eighths("hat", 0.45, true);
        if (!sparse) h.insert(h.end(), {{0, "kick", 0.9}, {1, "snare", 0.8}, {2, "kick", 0.9}, {2.5, "kick", 0.5}, {3, "snare", 0.8}});
    } else if (style == "airy") {
        eighths("shaker", 0.3, false);
        if (!sparse) h.insert(h.end(), {{0, "softkick", 0.6}, {2.5, "softkick", 0.4}, {3, "rim", 0.3}});
    } else if (style == "industrial") {
        for (int k = 0; k < 16; ++k) h.push_back({k * 0.25, "hat", k % 4 == 2 ? 0.45 : 0.25});
        if (!sparse) {
            h.insert(h.end(), {{0, "kick", 1.0}, {0.75, "kick", 0.6}, {2, "kick", 1.0}, {2.5, "kick", 0.7},
                               {1, "anvil", 0.7}, {3, "anvil", 0.7}});
            if (rng.Chance(0.5)) h.push_back({3.75, "clank", 0.5});
        }
    } else if (style == "jazzy") {
        for (double b : {0.0, 1.0, 1.5, 2.0, 3.0, 3.5}) h.push_back({b, "hat", 0.35});
        if (!sparse) h.insert(h.end(), {{0, "softkick", 0.6}, {2.5, "softkick", 0.45}, {1, "snare", 0.45}, {3, "snare", 0.5},
                                        {1.75, "snare", 0.15}, {3.25, "snare", 0.12}});
    } else if (style == "western") {
        eighths("woodblock", 0.35, false);
        if (!sparse) h.insert(h.end(), {{0, "kick", 0.75}, {2, "kick", 0.7}, {1, "brush", 0.6}, {3, "brush", 0.6}});
    } else if (style == "space") {
        eighths("hat", 0.25, true);
        if (!sparse) h.insert(h.end(), {{0, "808", 0.9}, {2.75, "808", 0.6}, {1, "clap", 0.45}, {3, "clap", 0.45}});
    }
    return h;
}

// ---- rendering ------------------------------------------------------------------------------

void Place(std::vector<float>& l, std::vector<float>& r, std::vector<float>& send, const std::vector<float>& mono,
           double gain, double pan, double reverb) {
    // Constant-power panning: the squares of the two gains add up to gain squared. Pan -1 is fully
    // left, 1 fully right, and 0 gives each side about 0.707 of the gain. The send ignores pan.
    // All three targets must be at least as long as `mono`.
    const double gl = gain * std::cos((pan + 1) * kPi / 4), gr = gain * std::sin((pan + 1) * kPi / 4);
    for (size_t i = 0; i < mono.size(); ++i) {
        l[i] += float(gl * mono[i]);
        r[i] += float(gr * mono[i]);
        send[i] += float(gain * reverb * mono[i]);
    }
}

}  // namespace

// The description must hold "progressions", "form" and "parts"; the other settings read here have
// defaults.
Stereo RenderMusic(const Json& t, int rate) {
    Song song;
    song.bpm = t.value("bpm", 110.0);
    song.swing = t.value("swing", 0.0);
    song.key = t.value("key", 60);
    song.seed = t.value("seed", 1);
    song.style = t.value("style", "toy");
    // at() throws on a scale name that is not in the table.
    song.scale = kScales.at(t.value("scale", "major"));
    for (auto& [name, prog] : t["progressions"].items()) song.progressions[name] = prog.get<std::vector<int>>();
    std::map<std::string, int> seen;
    int lift = 0;
    for (const Json& f : t["form"]) {
        const std::string name = f[0].get<std::string>();
        const int bars = f[1].get<int>();
        // Counted by first letter, before this section is added: the form A, B, A, A gives 0, 0,
        // 1, 2.
        const int occurrence = seen[name.substr(0, 1)]++;
        // The third A raises the lift, and it is never reset, so all later sections keep it too.
        if (name == "A" && occurrence == 2 && t.value("lift", true)) lift = 2;
        song.form.push_back({name, bars, song.totalBars, occurrence, lift});
        song.totalBars += bars;
    }
    const double beatSec = 60.0 / song.bpm;
    // Four beats to the bar, plus 4 seconds for the lead-in and for notes still ringing. Sixteen
    // bars at 120 bpm take 32 + 4 = 36 seconds.
    const double seconds = song.totalBars * 4 * beatSec + 4.0;
    const size_t frames = size_t(seconds * rate);
    Stereo out;
    out.rate = rate;
    out.l.assign(frames, 0.0f);
    out.r.assign(frames, 0.0f);
    std::vector<float> send(frames, 0.0f);
    // Used by the bass alone, and kept outside the section loop so its draws run on from section
    // to section.
    Rng rng(song.seed);

    for (auto& [role, part] : t["parts"].items()) {
        const std::string instrument = part.value("instrument", "musicbox");
        std::vector<Event> events;
        for (const auto& s : song.form) {
            if (!PartPlays(part, s.name)) continue;
            if (role == "lead" || role == "counter") Melody(song, s, part, events);
            else if (role == "chords" || role == "pad") Chords(song, s, part, events);
            else if (role == "bass") Bass(song, s, part, events, rng);
        }
        std::vector<float> mono(frames, 0.0f);
        // Seeded by role, so adding or removing another part does not disturb this one's notes.
        Rng noteRng(song.seed * 17 + std::hash<std::string>{}(role));
        const double transpose = part.value("transpose", 0.0);
        for (const Event& e : events) {
            // Swing needs the position in beats, so it must come before the conversion to seconds.
            // It moves the start but not the length.
            const double start = kLeadIn + song.Swung(e.beat) * beatSec;
            RenderNote(instrument, mono, rate, start, MidiToHz(e.midi + transpose), e.length * beatSec, e.velocity, noteRng);
        }
        if (role == "drums") {
            const std::string style = part.value("pattern", song.style);
            for (const auto& s : song.form) {
                if (!PartPlays(part, s.name)) continue;
                const bool sparse = s.name == "intro" || s.name == "outro" || s.name[0] == 'C';
                for (int bar = 0; bar < s.bars; ++bar) {
                    const double b0 = double(s.firstBar + bar) * 4;
                    auto hits = DrumBar(style, sparse, noteRng);
                    // The fill is laid over the bar's normal hits: snare at 3.0 and 3.25, tom at
                    // 3.5 and 3.75, with velocity rising from 0.35 to 0.65.
                    if (bar == s.bars - 1 && !sparse && s.name != "outro")  // a fill into the next section
                        for (double b = 3.0; b < 4.0; b += 0.25) hits.push_back({b, b < 3.5 ? "snare" : "tom", 0.35 + 0.4 * (b - 3.0)});
                    for (const Hit& h : hits)
                        RenderNote(h.kind, mono, rate, kLeadIn + song.Swung(b0 + h.beat) * beatSec, 0, 0, h.vel, noteRng);
                }
            }
        }
        // A slapback echo for leads that want one.
        if (part.contains("echo")) {
            // "echo" holds the delay in beats and the feedback. At 120 bpm and a rate of 32000,
            // 0.75 beats is 12000 samples.
            const size_t delay = size_t(part["echo"][0].get<double>() * beatSec * rate);
            const double fb = part["echo"][1].get<double>();
            // Running forward in place makes each echo feed the next: a feedback of 0.4 gives
            // repeats at 0.4, 0.16 and 0.064. It must stay below 1 for them to die away.
            for (size_t i = delay; i < mono.size(); ++i) mono[i] += float(fb * mono[i - delay]);
        }
        Place(out.l, out.r, send, mono, part.value("gain", 0.7), part.value("pan", 0.0), part.value("reverb", 0.2));
    }
    // One reverb serves the whole track, fed by the sum of the parts' sends, so it must wait until
    // every part has been placed.
    Reverb reverb(rate, t.value("room", 0.6), 0.45);
    for (size_t i = 0; i < frames; ++i) {
        double wl, wr;
        reverb.Process(send[i], send[i], wl, wr);
        out.l[i] += float(wl);
        out.r[i] += float(wr);
    }
    // Starts from silence and dies away to silence: the track repeats without a click.
    FadeEdges(out.l, size_t(0.005 * rate), size_t(2.5 * rate));
    FadeEdges(out.r, size_t(0.005 * rate), size_t(2.5 * rate));
    return out;
}

}  // namespace SoundSynth
