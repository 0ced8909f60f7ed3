/*
 * Collects a folder of SVG sprites, packs them into one texture and has a helper process draw
 * them. Load reads only names, sizes and borders and makes a first packing without pixels;
 * Rasterise packs again at the wanted scale and fills the pixels. Each packing rewrites the
 * sprites' texture coordinates and raises the revision, by which a renderer knows to upload again.
 * Name lookups hold pointers into the sprite deque, so its elements must stay where they are.
 */
#include "platform/ui/SpriteAtlas.h"

#include "platform/log/Log.h"
#include "platform/ui/UIAssets.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

// Handed to the art tool, so it runs with the game's own environment.
extern char** environ;

namespace Engine::UI {

namespace {
// Empty pixels on each side of a sprite, so two neighbours are at least four apart.
constexpr int kPadding = 2;
constexpr int kAtlasWidth = 2048;
constexpr int kWhiteSize = 4;

// A number of pixels: digits with an optional fraction and an optional "px"; anything else
// (percentages, ems, an empty value) is not a size.
bool ParsePixels(const std::string& text, float& out) {
    size_t used = 0;
    float v = 0.0f;
    // stof throws when the text has no number or one out of range; both mean "not a size" here.
    try {
        v = std::stof(text, &used);
    } catch (...) {
        return false;
    }
    const std::string rest = text.substr(used);
    // "96" and "96px" pass, "50%" leaves "%" and fails. The negated comparison also turns away
    // NaN, which stof can read, as it can infinity.
    if (!(rest.empty() || rest == "px") || !(v > 0.0f) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The art tool (tools/art): $VX_ART_TOOL, else beside the game's binary, else where the
// build made it.
std::string ArtToolPath() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("VX_ART_TOOL"); env && *env) return env;
    std::error_code ec;
    const auto beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "braxel-art";
    if (!ec && std::filesystem::exists(beside, ec)) return beside.string();
    // This is the macro fixed at build time, not the environment variable of the same name.
    return VX_ART_TOOL;
}

// One sprite to draw. `out` points into the atlas's pixels, which must not be resized until the
// drawing is over.
struct Job {
    int w = 0, h = 0;
    std::filesystem::path file;
    uint8_t* out = nullptr;  // w x h x 4 bytes, rows top first, `stride` bytes apart
    size_t stride = 0;
};

// Draws the jobs with the art tool in a process of its own, so that librsvg and what it pulls
// in (cairo, pango, libxml2: some 11 MB resident) never load into the game. False, with a log
// line, if the tool cannot run; jobs it did not finish stay transparent.
bool DrawWithArtTool(const std::vector<Job>& jobs) {
    if (jobs.empty()) return true;
    const std::string tool = ArtToolPath();
    int in[2], out[2];
    // A socket for the jobs, so that a tool that dies early cannot take the game with SIGPIPE.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates on stdin and stdout lose the close-on-exec flag, while the original
    // descriptors keep it. The tool therefore holds no copy of the game's ends and can see its
    // input end.
    posix_spawn_file_actions_adddup2(&actions, in[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(tool.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[1]);
    // If the game kept this write end open, the reads below would never see the end of the output
    // after the tool exits.
    close(out[1]);
    if (spawned != 0) {
        close(in[0]), close(out[0]);
        // posix_spawn returns the error number itself, so the message uses that and not errno.
        Log::Error(fmt::format("UI art: the art tool {} does not start ({}); the interface draws flat shapes",
                               tool, std::strerror(spawned)));
        return false;
    }
    std::ostringstream list;
    for (const Job& j : jobs) list << j.w << ' ' << j.h << ' ' << j.file.string() << '\n';
    const std::string text = list.str();
    // send may take only part of the text, so it goes on from where it stopped. MSG_NOSIGNAL turns
    // a vanished reader into an error return, and the loss then shows up as missing rows below.
    for (size_t sent = 0; sent < text.size();) {
        const ssize_t n = send(in[0], text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += size_t(n);
    }
    // Closing the socket tells the tool that the list is complete.
    close(in[0]);
    bool complete = true;
    std::vector<uint8_t> row;
    // The output has no headers: raw rows in the order of the jobs, w x 4 bytes each, so a sprite
    // 96 pixels wide sends 384 bytes per row. Sizes and order must match the list sent above.
    for (const Job& j : jobs) {
        row.resize(size_t(j.w) * 4);
        for (int y = 0; y < j.h && complete; ++y) {
            for (size_t got = 0; got < row.size();) {
                const ssize_t n = read(out[0], row.data() + got, row.size() - got);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    complete = false;
                    break;
                }
                got += size_t(n);
            }
            // Rows are copied only when whole, so an interrupted one leaves no half-drawn line in
            // the atlas.
            if (complete) std::copy(row.begin(), row.end(), j.out + size_t(y) * j.stride);
        }
    }
    // Closed before the wait: a tool still writing then gets an error instead of blocking on a
    // full pipe while the game waits for it.
    close(out[0]);
    int status = 0;
    // Collects the exit status, so no zombie process remains; a signal only restarts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Error(fmt::format("UI art: the art tool {} {}; some art is missing", tool,
                               WIFEXITED(status) ? fmt::format("ended with code {}", WEXITSTATUS(status))
                                                 : std::string("was stopped")));
        return false;
    }
    return true;
}

}  // namespace

bool SpriteAtlas::SvgSizeFromText(std::string_view text, float& width, float& height) {
    const size_t open = text.find("<svg");
    if (open == std::string_view::npos) return false;
    const size_t close = text.find('>', open);
    if (close == std::string_view::npos) return false;
    // Only the opening tag is searched, so the width of a shape inside the drawing is not mistaken
    // for the image's.
    const std::string tag(text.substr(open, close - open));
    auto attribute = [&](const char* name, float& out) {
        // " width=" and not "stroke-width=": the name must start after a space.
        for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
            const size_t eq = at + std::strlen(name);
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1])) || eq + 1 >= tag.size() ||
                tag[eq] != '=' || (tag[eq + 1] != '"' && tag[eq + 1] != '\''))
                continue;
            // The value ends at the same kind of quote that opened it. The first matching
            // attribute decides: a width of "100%" fails here and no later one is tried.
            const size_t end = tag.find(tag[eq + 1], eq + 2);
            if (end == std::string::npos) return false;
            return ParsePixels(tag.substr(eq + 2, end - eq - 2), out);
        }
        return false;
    };
    return attribute("width", width) && attribute("height", height);
}

bool SpriteAtlas::SvgSize(const std::filesystem::path& file, float& width, float& height) {
    std::ifstream in(file, std::ios::binary);
    // Only the first 4096 bytes are read, so the opening tag must end within them. A file that
    // cannot be opened gives an empty text and so false.
    std::string head(4096, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    return SvgSizeFromText(head, width, height);
}

SpriteAtlas& SpriteAtlas::Shared() {
    // byName_ points into sprites_. Moving a deque keeps its elements in place, so returning `a`
    // by value keeps those pointers good; a copy would leave them pointing into the old atlas.
    static SpriteAtlas atlas = [] {
        SpriteAtlas a;
        a.Load(AssetsRoot() / "ui" / "sprites");
        return a;
    }();
    return atlas;
}

bool SpriteAtlas::Load(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Error(fmt::format("UI art folder {} is missing; the interface draws flat shapes", folder.string()));
        return false;
    }
    nlohmann::json slices = nlohmann::json::object();
    if (std::ifstream in(folder / "slices.json"); in) {
        // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
        slices = nlohmann::json::parse(in, nullptr, false);
        if (slices.is_discarded() || !slices.is_object()) {
            Log::Warning("UI art: slices.json is not a JSON object; no nine-slice borders");
            slices = nlohmann::json::object();
        }
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".svg") files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the same packing order for the same files.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        float w = 0, hgt = 0;
        if (!SvgSize(file, w, hgt)) {
            Log::Warning(fmt::format("UI art {}: no width and height in pixels; skipped", file.string()));
            continue;
        }
        // A deque's emplace_back leaves earlier elements where they are, which byName_ relies on;
        // a vector would move them as it grew.
        Sprite& s = sprites_.emplace_back();
        s.name = file.stem().string();
        s.size = {float(w), float(hgt)};
        s.file = file;
        // An entry that is not an array of four leaves the border at zero, and so does a single
        // value that is not a number for its own side.
        if (auto it = slices.find(s.name); it != slices.end() && it->is_array() && it->size() == 4) {
            for (int i = 0; i < 4; ++i)
                if ((*it)[i].is_number()) s.border[i] = (*it)[i].get<float>();
        }
        byName_[s.name] = &s;
    }
    // Gives every sprite texture coordinates at once. pixels_ stays empty, so a later Rasterise(1)
    // still draws.
    Pack(1.0f, false);
    return !sprites_.empty();
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

void SpriteAtlas::Rasterise(float scale) {
    // Steps of an eighth keep small window changes from redrawing everything: 1.3 x 8 is 10.4,
    // rounded to 10, so the scale becomes 1.25.
    scale = std::clamp(std::round(scale * 8.0f) / 8.0f, 0.25f, 4.0f);
    // Released pixels count as present, since ReleasePixels leaves the packing and scale valid.
    if (scale == rasterScale_ && (!pixels_.empty() || released_)) return;
    Pack(scale, true);
}

void SpriteAtlas::ReleasePixels() {
    if (pixels_.empty()) return;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
    released_ = true;
}

void SpriteAtlas::Redraw() {
    if (rasterScale_ > 0.0f) Pack(rasterScale_, true);
}

void SpriteAtlas::Pack(float scale, bool drawPixels) {
    // The extra rectangle is the white block, marked by id -1 below.
    std::vector<stbrp_rect> rects(sprites_.size() + 1);
    for (size_t i = 0; i < sprites_.size(); ++i) {
        rects[i].id = int(i);
        // Rounded up so that the last partial pixel has room: 33 units at 1.25 are 41.25, so 42
        // pixels, 46 with padding.
        rects[i].w = int(std::ceil(sprites_[i].size.x * scale)) + kPadding * 2;
        rects[i].h = int(std::ceil(sprites_[i].size.y * scale)) + kPadding * 2;
    }
    rects.back().id = -1;
    rects.back().w = rects.back().h = kWhiteSize + kPadding * 2;
    int height = 256;
    for (;;) {
        // As many nodes as the atlas is wide, so stb_rect_pack need not round the widths.
        std::vector<stbrp_node> nodes(kAtlasWidth);
        stbrp_context ctx;
        stbrp_init_target(&ctx, kAtlasWidth, height, nodes.data(), int(nodes.size()));
        // Non-zero only when every rectangle found a place; otherwise the height doubles from 256
        // up to 8192 and packing starts over.
        if (stbrp_pack_rects(&ctx, rects.data(), int(rects.size()))) break;
        if (height >= 8192) {
            Log::Error("UI art does not fit an 8192-pixel atlas; lowering its resolution");
            scale *= 0.75f;
            // Starts again because every rectangle depends on the scale, 4 becoming 3 for example.
            // rasterScale_ then records the scale really used.
            return Pack(scale, drawPixels);
        }
        height *= 2;
    }
    width_ = kAtlasWidth;
    height_ = height;
    rasterScale_ = scale;
    const float iw = 1.0f / float(width_), ih = 1.0f / float(height_);
    if (drawPixels) {
        // Zero is fully transparent, which is what the padding and any undrawn sprite keep. It
        // must precede the jobs, which take pointers into this buffer.
        pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
        released_ = false;
    }
    std::vector<Job> jobs;
    for (const stbrp_rect& r : rects) {
        const int x = r.x + kPadding, y = r.y + kPadding;
        const int w = r.w - kPadding * 2, h = r.h - kPadding * 2;
        // Texture rows run top-down, canvas y runs up: v grows downwards in the image.
        const Vector2 uvMin(float(x) * iw, float(y + h) * ih), uvMax(float(x + w) * iw, float(y) * ih);
        if (r.id < 0) {
            // The middle of the block, so filtering there mixes only white texels.
            whiteUv_ = {(float(x) + kWhiteSize * 0.5f) * iw, (float(y) + kWhiteSize * 0.5f) * ih};
            // Fills one pixel beyond the block on each side, still inside its padding of two.
            if (drawPixels)
                for (int yy = y - 1; yy < y + h + 1; ++yy)
                    for (int xx = x - 1; xx < x + w + 1; ++xx)
                        std::fill_n(&pixels_[(size_t(yy) * width_ + xx) * 4], 4, uint8_t(255));
            continue;
        }
        Sprite& s = sprites_[size_t(r.id)];
        // Half a texel in, so bilinear filtering never reaches the neighbour.
        s.uvMin = uvMin + Vector2(0.5f * iw, -0.5f * ih);
        s.uvMax = uvMax + Vector2(-0.5f * iw, 0.5f * ih);
        if (drawPixels) jobs.push_back({w, h, s.file, &pixels_[(size_t(y) * width_ + size_t(x)) * 4], size_t(width_) * 4});
    }
    // The result may be ignored: after a failure the packing and coordinates still hold, and the
    // missing art is transparent. The call returns only when the tool has ended.
    DrawWithArtTool(jobs);
    // Counts packings without pixels too, since they move the texture coordinates.
    ++revision_;
}

}  // namespace Engine::UI
