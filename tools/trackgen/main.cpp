// trackgen: turns track descriptions into the track JSON the game loads.
//   trackgen FILE.track [-o FILE.json]   one description (the JSON goes beside it by default)
//   trackgen --all DIR                   every Track_*.track under DIR, each JSON beside it
//   trackgen --check DIR                 the same, but only reports JSON that differs
// Exits 1 when a description has errors or (--check) a JSON is out of date.

#include "TrackDescription.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool ReadText(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// 0 written or up to date, 1 failed or (checking) out of date.
int Process(const fs::path& description, const fs::path& output, bool checkOnly) {
    std::string text;
    if (!ReadText(description, text)) {
        std::fprintf(stderr, "trackgen: cannot read %s\n", description.string().c_str());
        return 1;
    }
    const TrackGen::GenerateResult result = TrackGen::Generate(text, description.string());
    for (const std::string& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!result.ok()) return 1;
    std::string current;
    const bool same = ReadText(output, current) && current == result.json;
    if (checkOnly) {
        if (!same)
            std::fprintf(stderr, "%s is out of date with %s\n", output.string().c_str(),
                         description.string().c_str());
        return same ? 0 : 1;
    }
    if (same) return 0;
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << result.json;
    if (!out.flush()) {
        std::fprintf(stderr, "trackgen: cannot write %s\n", output.string().c_str());
        return 1;
    }
    std::printf("wrote %s\n", output.string().c_str());
    return 0;
}

std::vector<fs::path> Descriptions(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".track") found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

int Usage() {
    std::fprintf(stderr, "usage: trackgen FILE.track [-o FILE.json] | --all DIR | --check DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && (args[0] == "--all" || args[0] == "--check")) {
        const auto files = Descriptions(args[1]);
        if (files.empty()) {
            std::fprintf(stderr, "trackgen: no .track files under %s\n", args[1].c_str());
            return 1;
        }
        int failed = 0;
        for (const fs::path& f : files)
            failed += Process(f, fs::path(f).replace_extension(".json"), args[0] == "--check");
        return failed ? 1 : 0;
    }
    if (args.size() == 1 && args[0][0] != '-')
        return Process(args[0], fs::path(args[0]).replace_extension(".json"), false);
    if (args.size() == 3 && args[1] == "-o") return Process(args[0], args[2], false);
    return Usage();
}
