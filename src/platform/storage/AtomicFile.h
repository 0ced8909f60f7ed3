#pragma once
// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file beside the
// target, is fsynced, renamed over the target and the folder fsynced, so after a crash or a full
// disk the target holds either the old contents or the new ones, never a torn mix.
// Errors come back as values; nothing here throws.
//
// The player's files are treated with care: a symlinked file is written through to its target
// (the temporary file sits beside the target, so the link survives); a file without write
// permission is never replaced (ReadOnly); only regular files of a bounded size are read, so a
// FIFO or a link to /dev/zero fails at once instead of blocking or filling memory.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class FileStatus { Ok, NotFound, Failed, ReadOnly };

struct FileResult {
    FileStatus status = FileStatus::Ok;
    std::string error;  // what went wrong and on which path; empty when Ok

    bool ok() const { return status == FileStatus::Ok; }
    explicit operator bool() const { return ok(); }
};

struct FileReadResult : FileResult {
    std::string contents;
};

struct KeepAsideResult : FileResult {
    std::filesystem::path keptAs;  // the name the file now has
};

class AtomicFile {
public:
    // Reads larger than this fail unless the caller states its own cap.
    static constexpr size_t kDefaultMaxReadBytes = 4u << 20;
    // Copies kept aside per file; older ones are removed when another is kept.
    static constexpr int kKeptAsideCopies = 10;

    // Replace `path` (or, for a symlink, its target) with `contents`. The parent folder is
    // created if missing. On failure the old file is untouched and no temporary file is left
    // behind. A file without write permission is left as it is (ReadOnly).
    static FileResult Write(const std::filesystem::path& path, std::string_view contents);

    // The whole file. NotFound when it does not exist; Failed for every other error, including
    // a file that is not a regular file or is larger than `maxBytes`.
    static FileReadResult Read(const std::filesystem::path& path, size_t maxBytes = kDefaultMaxReadBytes);

    // Delete `path` and make the deletion durable. A missing file is not an error.
    static FileResult Remove(const std::filesystem::path& path);

    // Rename `from` to `to` (replacing `to`) durably.
    static FileResult Move(const std::filesystem::path& from, const std::filesystem::path& to);

    // How a file is kept aside: moved away (the path is then free), or linked, so the file stays
    // where it is as well until the next write replaces it.
    enum class AsideMode { Move, Link };

    // Keep a damaged file aside under `<path><suffix>`, or `<suffix>.1`, `.2`, ... when taken.
    // No copy is made (so a full disk cannot stop it) and the name is claimed atomically, so two
    // processes never rename one another's copy away. The oldest copies beyond
    // kKeptAsideCopies are then removed.
    static KeepAsideResult KeepAside(const std::filesystem::path& path, std::string_view suffix = ".corrupt",
                                     AsideMode mode = AsideMode::Move);

    // The copies kept aside for `path`, oldest first.
    static std::vector<std::filesystem::path> KeptAsideCopies(const std::filesystem::path& path,
                                                              std::string_view suffix = ".corrupt");

    // Removes the temporary files a write cut short left beside `path` (`<name>.tmp.XXXXXX`).
    // Returns how many were removed.
    static int RemoveLeftovers(const std::filesystem::path& path);

    // Test hook: the next `count` writes of file contents fail with `error` (e.g. ENOSPC).
    static void FailNextWritesForTests(int count, int error);
    // Test hook: the next KeepAside fails with `error`, as on a filesystem that refuses it.
    static void FailNextKeepAsideForTests(int error);

private:
    static FileResult SyncFolder(const std::filesystem::path& folder);
};

}  // namespace Engine
