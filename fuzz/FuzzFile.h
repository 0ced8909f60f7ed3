#pragma once
// The stores read files, not text: each input is written to one scratch file in shared memory
// (or the temporary folder) that the target then opens.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline const std::filesystem::path& FuzzFile(const char* name) {
    static const std::filesystem::path file = [&] {
        std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        folder /= "voltrix-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(folder);
        return folder / name;
    }();
    return file;
}

inline void WriteFuzzFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::error_code ignored;
    std::filesystem::remove_all(file.parent_path(), ignored);
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
