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

// The game logs every problem it finds in a file, which is most of what a fuzzer feeds it; that
// text would swamp the fuzzer's own output and slow it down. While the object lives the log's
// stderr goes nowhere, unless VX_FUZZ_VERBOSE is set (set it to see why a found input crashes:
// `VX_FUZZ_VERBOSE=1 build/fuzz/fuzz/fuzz_NAME build/fuzz/findings/NAME/crash-...`).
#include <fcntl.h>

class QuietLog {
public:
    QuietLog() {
        static const bool verbose = std::getenv("VX_FUZZ_VERBOSE") != nullptr;
        if (verbose) return;
        static const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        saved_ = ::dup(2);
        ::dup2(devNull, 2);
    }
    ~QuietLog() {
        if (saved_ < 0) return;
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    int saved_ = -1;
};
