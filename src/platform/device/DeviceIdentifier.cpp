/*
 * Yields a well-formed id even when storage fails. The stored text is trimmed and checked, and if
 * it does not pass, a random id is generated and written back for later runs. Failures to read or
 * write end in a warning, not an error for the caller.
 */
#include "platform/device/DeviceIdentifier.h"

#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"

#include <fmt/format.h>

#include <cstdint>
#include <random>

namespace Engine {
namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

bool DeviceIdentifier::IsWellFormed(std::string_view id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string DeviceIdentifier::Generate() {
    // random_device reads the kernel's generator on Linux; four 32-bit draws make the 128 bits.
    std::random_device source;
    std::string id;
    // The width of 8 keeps leading zeros: a draw of 0x1f becomes 0000001f. Without the padding a
    // small draw would shorten the id, and IsWellFormed would reject it on the next run.
    for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", static_cast<uint32_t>(source()));
    return id;
}

std::string DeviceIdentifier::LoadOrCreate(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    FileReadResult read = AtomicFile::Read(file);
    if (read.ok()) {
        const std::string_view stored = Trimmed(read.contents);
        if (IsWellFormed(stored)) return std::string(stored);
        Log::Warning(fmt::format("{} does not hold a device id; making a new one", file.string()));
    } else if (read.status == FileStatus::Failed) {
        Log::Warning(fmt::format("Device id unreadable ({}); making a new one", read.error));
    }
    // A read status other than ok or Failed arrives here without a warning.
    std::string id = Generate();
    if (FileResult written = AtomicFile::Write(file, id + "\n"); !written)
        Log::Warning(fmt::format("Device id not stored, it will change next run: {}", written.error));
    return id;
}

}  // namespace Engine
