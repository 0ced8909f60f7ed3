#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <system_error>
#include <vector>

namespace Engine {
namespace {

FileResult Failure(std::string_view action, const std::filesystem::path& path, int error) {
    return {FileStatus::Failed, fmt::format("cannot {} {}: {}", action, path.string(), std::strerror(error))};
}

FileResult Failure(std::string_view action, const std::filesystem::path& path, const std::error_code& error) {
    return {FileStatus::Failed, fmt::format("cannot {} {}: {}", action, path.string(), error.message())};
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    // A bare name such as "save.json" has no parent part; "." stands for the current folder.
    return folder.empty() ? std::filesystem::path(".") : folder;
}

int gFailWrites = 0;
int gFailWritesError = 0;
int gFailKeepAsideError = 0;

bool WriteAll(int fd, std::string_view contents) {
    if (gFailWrites > 0) {
        --gFailWrites;
        errno = gFailWritesError;
        return false;
    }
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// mkstemp gives the temporary file a unique name in the target's folder, so the rename stays
// on one filesystem and two writers never share a temporary.
int CreateTemporary(const std::filesystem::path& path, std::string& tempPath) {
    std::string pattern = path.string() + ".tmp.XXXXXX";
    // mkstemp overwrites the X's in place, so it needs a writable buffer ending in a null byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd >= 0) {
        tempPath.assign(buffer.data());
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return fd;
}

// A replaced file keeps its permissions; a new one keeps mkstemp's owner-only mode, which suits
// a player's private data.
void CopyModeFrom(const std::filesystem::path& path, int fd) {
    struct stat info {};
    // The mask keeps the permission, set-id and sticky bits and drops the file type that st_mode
    // also carries. When there is no file at the path, stat fails and the mode stays.
    if (::stat(path.c_str(), &info) == 0) ::fchmod(fd, info.st_mode & 07777);
}

// The file a write should replace: `path` itself, or for a symlink (a file kept in a dotfiles
// folder) the file the link points at, followed through every link.
std::filesystem::path WriteTarget(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(target, error)) return target;
        std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) return target;
        target = next.is_absolute() ? next : FolderOf(target) / next;
    }
    return target;
}

// The owner's write bit, not access(2): the game may run as root, for whom access() says yes
// to every file, and a player who took the write bit away meant the file to stay as it is.
bool IsReadOnly(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

// The number of a kept-aside name: `<file><suffix>` is 0, `<file><suffix>.N` is N.
std::optional<int> AsideNumber(const std::string& name, const std::string& base) {
    if (name == base) return 0;
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return std::nullopt;
    int number = 0;
    for (size_t i = base.size() + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || number > 100000000) return std::nullopt;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// Renames without ever replacing an existing file: renameat2's RENAME_NOREPLACE where the
// filesystem has it, else link() then unlink(), which fails the same way on a taken name.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

}  // namespace

void AtomicFile::FailNextWritesForTests(int count, int error) {
    gFailWrites = count;
    gFailWritesError = error;
}

void AtomicFile::FailNextKeepAsideForTests(int error) {
    gFailKeepAsideError = error;
}

FileResult AtomicFile::SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failure("open the folder", folder, errno);
    int result = ::fsync(fd);
    int error = errno;
    ::close(fd);
    // Some filesystems cannot sync a folder; the rename has happened, so that is no failure.
    if (result != 0 && error != EINVAL && error != EROFS) return Failure("sync the folder", folder, error);
    return {};
}

FileResult AtomicFile::Write(const std::filesystem::path& requested, std::string_view contents) {
    if (requested.empty() || !requested.has_filename())
        return {FileStatus::Failed, "cannot write a file without a name"};
    const std::filesystem::path path = WriteTarget(requested);
    if (IsReadOnly(path))
        return {FileStatus::ReadOnly, fmt::format("{} is read-only; it is left as it is", path.string())};
    const std::filesystem::path folder = FolderOf(path);
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) return Failure("create the folder", folder, folderError);

    std::string tempPath;
    int fd = CreateTemporary(path, tempPath);
    if (fd < 0) return Failure("create a temporary file in", folder, errno);
    CopyModeFrom(path, fd);

    auto abandon = [&](std::string_view action, int error) {
        ::unlink(tempPath.c_str());
        return Failure(action, path, error);
    };
    if (!WriteAll(fd, contents)) {
        int error = errno;
        ::close(fd);
        return abandon("write", error);
    }
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        return abandon("flush", error);
    }
    if (::close(fd) != 0) return abandon("close", errno);
    if (::rename(tempPath.c_str(), path.c_str()) != 0) return abandon("replace", errno);
    return SyncFolder(folder);
}

FileReadResult AtomicFile::Read(const std::filesystem::path& path, size_t maxBytes) {
    FileReadResult result;
    auto fail = [&](FileResult failure) {
        static_cast<FileResult&>(result) = std::move(failure);
        result.contents.clear();
        return result;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int error = errno;
        FileResult failure = Failure("open", path, error);
        // ENOTDIR: a folder on the way is a file, so this file cannot exist either.
        if (error == ENOENT || error == ENOTDIR) failure.status = FileStatus::NotFound;
        return fail(std::move(failure));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        return fail(Failure("examine", path, error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail({FileStatus::Failed, fmt::format("cannot read {}: it is not a regular file", path.string())});
    }
    auto tooLarge = [&] {
        return FileResult{FileStatus::Failed,
                          fmt::format("cannot read {}: it is larger than {} bytes", path.string(), maxBytes)};
    };
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return fail(tooLarge());
    }
    result.contents.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            return fail(Failure("read", path, error));
        }
        // A file that grows while it is read still stops at the cap.
        if (result.contents.size() + static_cast<size_t>(count) > maxBytes) {
            ::close(fd);
            return fail(tooLarge());
        }
        result.contents.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return result;
}

FileResult AtomicFile::Remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) {
        // Nothing was removed, so there is no entry to sync.
        if (errno == ENOENT) return {};
        return Failure("delete", path, errno);
    }
    return SyncFolder(FolderOf(path));
}

FileResult AtomicFile::Move(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        int error = errno;
        FileResult failure = Failure("rename", from, error);
        if (error == ENOENT) failure.status = FileStatus::NotFound;
        return failure;
    }
    return SyncFolder(FolderOf(to));
}

std::vector<std::filesystem::path> AtomicFile::KeptAsideCopies(const std::filesystem::path& path,
                                                               std::string_view suffix) {
    const std::string base = path.filename().string() + std::string(suffix);
    std::vector<std::pair<int, std::filesystem::path>> found;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(FolderOf(path), error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (auto number = AsideNumber(it->path().filename().string(), base))
            found.emplace_back(*number, it->path());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> copies;
    for (auto& [number, copy] : found) copies.push_back(std::move(copy));
    return copies;
}

KeepAsideResult AtomicFile::KeepAside(const std::filesystem::path& requested, std::string_view suffix,
                                      AsideMode mode) {
    KeepAsideResult result;
    // A symlinked file is kept aside beside its target, and the link stays for the next write.
    const std::filesystem::path path = WriteTarget(requested);
    if (gFailKeepAsideError != 0) {
        static_cast<FileResult&>(result) = Failure("keep aside", path, std::exchange(gFailKeepAsideError, 0));
        return result;
    }
    const std::string base = path.string() + std::string(suffix);
    // Numbers only grow, so the newest copy is always the highest and pruning the lowest
    // removes the oldest.
    int next = 0;
    for (const auto& copy : KeptAsideCopies(path, suffix))
        next = std::max(next, AsideNumber(copy.filename().string(), path.filename().string() + std::string(suffix))
                                  .value_or(0) + 1);
    for (int attempt = 0; attempt < 1000; ++attempt, ++next) {
        const std::filesystem::path candidate = next == 0 ? base : base + "." + std::to_string(next);
        const int error = mode == AsideMode::Move       ? RenameNoReplace(path, candidate)
                          : ::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), 0) == 0 ? 0
                                                                          : errno;
        if (error == EEXIST) continue;  // another process took the name first
        if (error != 0) {
            static_cast<FileResult&>(result) = Failure("keep aside", path, error);
            if (error == ENOENT) result.status = FileStatus::NotFound;
            return result;
        }
        result.keptAs = candidate;
        static_cast<FileResult&>(result) = SyncFolder(FolderOf(path));
        std::vector<std::filesystem::path> copies = KeptAsideCopies(path, suffix);
        for (size_t i = 0; i + kKeptAsideCopies < copies.size(); ++i) ::unlink(copies[i].c_str());
        return result;
    }
    static_cast<FileResult&>(result) = {FileStatus::Failed,
                                        fmt::format("cannot keep {} aside: no free name", path.string())};
    return result;
}

int AtomicFile::RemoveLeftovers(const std::filesystem::path& path) {
    const std::filesystem::path target = WriteTarget(path);
    const std::string prefix = target.filename().string() + ".tmp.";
    int removed = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(FolderOf(target), error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // mkstemp's six characters, nothing else, so a player's own "prefs.json.tmp.backup" stays.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            it->is_regular_file(error) && ::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

}  // namespace Engine
