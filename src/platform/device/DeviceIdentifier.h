#pragma once
// The device's stable identifier: 128 random bits as 32 lower-case hex digits, made on the first
// run and kept in `device_id` in the given folder. A missing, unreadable or malformed file gets
// a fresh identifier, written back so later runs reuse it.

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class DeviceIdentifier {
public:
    static constexpr const char* kFileName = "device_id";

    static std::string LoadOrCreate(const std::filesystem::path& folder);
    static std::string Generate();
    static bool IsWellFormed(std::string_view id);
};

}  // namespace Engine
