#pragma once
// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file beside the
// target, is fsynced, renamed over the target and the folder fsynced, so after a crash or a full
// disk the target holds either the old contents or the new ones, never a torn mix.
// Errors come back as values; nothing here throws.

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

enum class FileStatus { Ok, NotFound, Failed };

struct FileResult {
    FileStatus status = FileStatus::Ok;
    std::string error;  // what went wrong and on which path; empty when Ok

    bool ok() const { return status == FileStatus::Ok; }
    explicit operator bool() const { return ok(); }
};

struct FileReadResult : FileResult {
    std::string contents;
};

class AtomicFile {
public:
    // Replace `path` with `contents`. The parent folder is created if missing. On failure the
    // old file is untouched and no temporary file is left behind.
    static FileResult Write(const std::filesystem::path& path, std::string_view contents);

    // The whole file. NotFound when it does not exist; Failed for every other error.
    static FileReadResult Read(const std::filesystem::path& path);

    // Delete `path` and make the deletion durable. A missing file is not an error.
    static FileResult Remove(const std::filesystem::path& path);

    // Rename `from` to `to` (replacing `to`) durably; used to keep a damaged file aside.
    static FileResult Move(const std::filesystem::path& from, const std::filesystem::path& to);

private:
    static FileResult SyncFolder(const std::filesystem::path& folder);
};

}  // namespace Engine
