// soundsynth: makes the game's clips from the recipes in assets/sounds.
//   soundsynth RECIPES_DIR OUT_DIR
// Each clip is remade only when its recipe or this tool has changed (a hash beside the clip),
// and clips are made in parallel, so a build with nothing new costs next to nothing.
// Loudness targets, EBU R128, peaks at most -1 dBFS:
//   music -18 LUFS integrated; engines -16 LUFS integrated; loops (drift, nitro, rolling) -18
//   LUFS integrated; impacts -12 LUFS, jingles -17 LUFS and interface sounds -18 LUFS on their
//   loudest 400 ms.

#include "Output.h"

#include <ebur128.h>
#include "Synth.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace SoundSynth;

namespace {

// Turns the JSON recipes into a list of jobs, renders and levels the clips on a pool of threads,
// and writes them out. The list is built in full before the first thread starts and is then just
// read, so the workers share it without a lock. They share an atomic index that hands out jobs,
// two counters and a lock for printing. A job that throws is counted as failed while the others go
// on. A separate mode measures the loudness of an existing WAV and needs no recipes.
struct Target {
    double lufs;
    bool momentary;
};

// An unknown category is not an error: it falls through to the last line, which is also how "ui"
// gets its target.
Target TargetFor(const std::string& category) {
    if (category == "music") return {-18.0, false};
    if (category == "engine") return {-16.0, false};
    if (category == "loop") return {-18.0, false};
    if (category == "impact") return {-12.0, true};
    if (category == "jingle") return {-17.0, true};
    return {-18.0, true};  // interface sounds and the rest
}

struct Job {
    std::string name;      // "car/crash", "music/toyhouse_1"
    std::string kind;      // effect, engine, equip, music
    Json recipe;
    std::string category;  // loudness target
};

// Mixes in one byte at a time, wrapping at 64 bits. Passing an earlier hash as h chains the two,
// which is how Run ties a recipe to the tool's hash.
uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Hashes the bytes of the running executable, so a rebuild that changes them, for instance with a
// new loudness target, makes the stored hashes stale.
uint64_t ToolHash() {
    std::ifstream self("/proc/self/exe", std::ios::binary);
    std::stringstream bytes;
    bytes << self.rdbuf();
    const std::string s = bytes.str();
    return Fnv(s.data(), s.size());
}

Json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // The last two arguments make bad JSON throw and let recipes contain comments.
    return Json::parse(in, nullptr, true, true);
}

// The seed comes from the name alone, so a clip gets the same one on each run, and renaming it
// changes the seed.
uint64_t SeedOf(const std::string& name) { return Fnv(name.data(), name.size()) & 0xFFFFFFFF; }

// The equip sound of a car: a quick blip of its engine, revved up and let down.
Json EquipRecipe(const Json& engine) {
    // The engine's recipe is embedded whole, so editing an engine changes this recipe's hash too
    // and its equip sound is remade.
    return Json{{"duration", 1.1},
                {"layers",
                 {{{"type", "engine"}, {"engine", engine}, {"dur", 1.05}, {"gain", 0.8},
                   {"rpm", {{0.0, 0.5}, {0.12, 0.55}, {0.35, 1.05}, {0.55, 0.95}, {1.05, 0.5}}}},
                  {{"type", "tone"}, {"freq", {1400, 2100}}, {"dur", 0.12}, {"decay", 0.05}, {"gain", 0.12}}}}};
}

std::vector<Job> CollectJobs(const fs::path& dir) {
    std::vector<Job> jobs;
    const Json engines = ReadJson(dir / "engines.json");
    for (auto& [name, e] : engines["engines"].items()) {
        jobs.push_back({"engine/" + name, "engine", e, "engine"});
        // Tests for a prefix: "car_taxi" gives "engine/car_taxi" and also "ui/equip_taxi".
        if (name.rfind("car_", 0) == 0)
            jobs.push_back({"ui/equip_" + name.substr(4), "effect", EquipRecipe(e), "ui"});
    }
    const Json effects = ReadJson(dir / "effects.json");
    for (auto& [name, e] : effects["effects"].items()) {
        // Variants share a recipe: "car/drift_{1..10}" with a per-variant pitch.
        if (e.contains("variants")) {
            const auto shifts = e["variants"].get<std::vector<double>>();
            for (size_t v = 0; v < shifts.size(); ++v) {
                // Each variant starts from a fresh copy; otherwise the shifts would multiply up
                // from one variant to the next.
                Json r = e;
                // With the list gone, a variant's hash depends on its own shift, so adding or
                // changing one variant leaves the others up to date.
                r.erase("variants");
                for (Json& layer : r["layers"])
                    for (const char* key : {"freq", "cutoff"})
                        if (layer.contains(key)) {
                            // Shifts are factors: with 1.1, a freq of 400 becomes 440 and [400,
                            // 300] becomes [440, 330]. An element that is not a number throws and
                            // ends the run.
                            if (layer[key].is_number()) layer[key] = layer[key].get<double>() * shifts[v];
                            else for (Json& x : layer[key]) x = x.get<double>() * shifts[v];
                        }
                jobs.push_back({name + "_" + std::to_string(v + 1), "effect", r, e.value("loudness", "ui")});
            }
            continue;
        }
        jobs.push_back({name, "effect", e, e.value("loudness", "ui")});
    }
    const Json music = ReadJson(dir / "music.json");
    for (auto& [name, t] : music["tracks"].items()) jobs.push_back({"music/" + name, "music", t, "music"});
    return jobs;
}

// Returns an empty string when the clip is up to date, otherwise a line to print, and throws on
// failure. It runs on several threads at once, and its paths come from job.name, so jobs running
// together must not share a name.
std::string Run(const Job& job, const fs::path& out, uint64_t toolHash) {
    const fs::path file = out / (job.name + (job.kind == "music" ? ".ogg" : ".wav"));
    const fs::path hashFile = out / (job.name + ".hash");
    // The kind is hashed too because it picks the renderer and the file type.
    const std::string dumped = job.recipe.dump() + job.category + job.kind;
    const std::string hash = std::to_string(Fnv(dumped.data(), dumped.size(), toolHash));
    {
        std::ifstream in(hashFile);
        std::string old;
        // A missing hash file makes the read fail, and a deleted clip is remade even if its hash
        // still matches.
        if (in >> old && old == hash && fs::exists(file)) return {};
    }
    fs::create_directories(file.parent_path());
    const Target target = TargetFor(job.category);
    const double ceiling = DbToGain(-1.0);
    // Written beside the final file and renamed once complete, so an interrupted write does not
    // leave half a clip under the real name.
    const fs::path temp = file.string() + ".tmp";
    char line[256];
    if (job.kind == "music") {
        Stereo m = RenderMusic(job.recipe, kMusicRate);
        // Normalise takes interleaved samples, left then right: frame 3 sits at 6 and 7. The
        // levelled samples are copied back for WriteOgg.
        std::vector<float> inter(m.l.size() * 2);
        for (size_t i = 0; i < m.l.size(); ++i) inter[2 * i] = m.l[i], inter[2 * i + 1] = m.r[i];
        const Loudness l = Normalise(inter, 2, m.rate, target.lufs, false, ceiling);
        for (size_t i = 0; i < m.l.size(); ++i) m.l[i] = inter[2 * i], m.r[i] = inter[2 * i + 1];
        if (!WriteOgg(temp, m, 0.3f)) throw std::runtime_error("cannot write " + temp.string());
        std::snprintf(line, sizeof line, "%-22s %6.1f s  %6.1f LUFS  peak %5.1f dBFS", job.name.c_str(),
                      double(m.l.size()) / m.rate, l.integrated, 20 * std::log10(std::max(l.peak, 1e-9)));
    } else {
        // Equip sounds arrive with the kind "effect", so they take the second branch.
        Mono m = job.kind == "engine" ? RenderEngineLoop(job.recipe, kEffectRate, SeedOf(job.name))
                                      : RenderEffect(job.recipe, kEffectRate, SeedOf(job.name));
        const Loudness l = Normalise(m.s, 1, m.rate, target.lufs, target.momentary, ceiling);
        if (!WriteWav(temp, m.s, 1, m.rate)) throw std::runtime_error("cannot write " + temp.string());
        std::snprintf(line, sizeof line, "%-22s %6.2f s  %6.1f LUFS%s  peak %5.1f dBFS", job.name.c_str(),
                      double(m.s.size()) / m.rate, target.momentary ? l.maxMomentary : l.integrated,
                      target.momentary ? " (max 400 ms)" : "", 20 * std::log10(std::max(l.peak, 1e-9)));
    }
    // The clip must be in place before its hash is written. A stop between the two just means
    // remaking it, while the other order could mark an old clip as current.
    fs::rename(temp, file);
    std::ofstream(hashFile) << hash << "\n";
    return line;
}

}  // namespace

// `soundsynth --loudness FILE.wav`: momentary and short-term loudness every 100 ms, as CSV
// (seconds, LUFS, LUFS), then the integrated loudness and the peak; scripts/sound-report plots it.
int PrintLoudness(const fs::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // An unreadable file gives no bytes and stops here. The 44-byte minimum also keeps the fixed
    // header offsets below in range.
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF") {
        std::cerr << "soundsynth: " << wav << " is not a WAV file\n";
        return 1;
    }
    // Little-endian reads. The uint8_t casts stop a signed char from spreading its sign bit into
    // the upper byte.
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    const int channels = u16(22), rate = int(u32(24));
    size_t at = 12, data = 0, size = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t n = u32(at + 4);
        if (std::string(bytes.data() + at, 4) == "data") {
            // Clamped to the bytes present, in case the header claims more than the file holds.
            data = at + 8, size = std::min<size_t>(n, bytes.size() - at - 8);
            break;
        }
        // Chunks are padded to an even length: one of 5 bytes advances 8 + 5 + 1 = 14.
        at += 8 + n + (n & 1);
    }
    if (!data || u16(34) != 16 || channels < 1 || channels > 2) {
        std::cerr << "soundsynth: " << wav << ": 16-bit PCM WAV only\n";
        return 1;
    }
    std::vector<float> x(size / 2);
    for (size_t i = 0; i < x.size(); ++i) x[i] = int16_t(u16(data + 2 * i)) / 32768.0f;
    ebur128_state* st = ebur128_init(unsigned(channels), unsigned(rate), EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK);
    const size_t frames = x.size() / size_t(channels), step = size_t(rate / 10);
    std::cout << "seconds,momentary,shortterm\n";
    for (size_t f = 0; f < frames; f += step) {
        // Counts are in frames but the pointer moves in samples, hence the multiplication by
        // channels. The last step may be shorter.
        ebur128_add_frames_float(st, x.data() + f * size_t(channels), std::min(step, frames - f));
        double m = -70, s = -70;
        ebur128_loudness_momentary(st, &m);
        ebur128_loudness_shortterm(st, &s);
        // Each row is stamped with the end of its step, and silence, which the library reports as
        // minus infinity, prints as -70.
        std::printf("%.1f,%.1f,%.1f\n", double(f + step) / rate, std::max(m, -70.0), std::max(s, -70.0));
    }
    double integrated = -70, peak = 0;
    ebur128_loudness_global(st, &integrated);
    for (int c = 0; c < channels; ++c) {
        double p = 0;
        ebur128_sample_peak(st, unsigned(c), &p);
        peak = std::max(peak, p);
    }
    ebur128_destroy(&st);
    std::printf("# integrated %.1f LUFS, peak %.1f dBFS\n", integrated, 20 * std::log10(std::max(peak, 1e-9)));
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--loudness") return PrintLoudness(argv[2]);
    if (argc < 3) {
        std::cerr << "usage: soundsynth RECIPES_DIR OUT_DIR [NAME...]\n       soundsynth --loudness FILE.wav\n";
        return 2;
    }
    const fs::path recipes = argv[1], out = argv[2];
    std::vector<Job> jobs;
    try {
        jobs = CollectJobs(recipes);
    } catch (const std::exception& e) {
        std::cerr << "soundsynth: " << e.what() << "\n";
        return 1;
    }
    // Names must match a job's full name, such as "car/drift_3", not the recipe's key.
    if (argc > 3) {
        std::vector<Job> picked;
        for (int i = 3; i < argc; ++i)
            for (const Job& j : jobs)
                if (j.name == argv[i]) picked.push_back(j);
        jobs = picked;
    }
    const auto start = std::chrono::steady_clock::now();
    const uint64_t toolHash = ToolHash();
    // The longest jobs first, so the threads finish together.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return (a.kind == "music") > (b.kind == "music"); });
    std::atomic<size_t> next{0};
    std::atomic<int> made{0}, failed{0};
    std::mutex printLock;
    auto worker = [&] {
        // The atomic increment gives each index to one worker; a worker stops once its index
        // passes the end.
        for (size_t i; (i = next++) < jobs.size();) {
            // An exception leaving a thread's function would end the whole program, so it is
            // caught here.
            try {
                const std::string line = Run(jobs[i], out, toolHash);
                if (line.empty()) continue;
                ++made;
                std::lock_guard<std::mutex> lock(printLock);
                std::cout << "  " << line << "\n";
            } catch (const std::exception& e) {
                ++failed;
                std::lock_guard<std::mutex> lock(printLock);
                std::cerr << "soundsynth: " << jobs[i].name << ": " << e.what() << "\n";
            }
        }
    };
    // hardware_concurrency may return 0 when unknown, which still gives one thread; 32 cores give
    // 16.
    const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Skipped jobs are not counted as they pass but derived: 40 jobs with 3 made and 1 failed
    // leave 36 up to date.
    std::cout << "soundsynth: " << made << " made, " << (int(jobs.size()) - made - failed) << " up to date, " << failed
              << " failed, " << secs << " s on " << threads << " threads\n";
    return failed ? 1 : 0;
}
