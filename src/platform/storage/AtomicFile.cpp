/*
 * Reads, writes, deletes and renames whole files with POSIX calls, turning failures into a
 * FileResult with the action, path and system message. Write fills a temporary file, flushes it
 * and renames it over the target; an error before that rename removes the temporary and leaves the
 * target alone. Calls that change a folder's entries end in SyncFolder, because flushing a file
 * does not flush the entry that names it. errno is saved before any cleanup call that could
 * overwrite it.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// write may take fewer bytes than asked, so the loop goes on from where it stopped; a signal
// before any byte was written (EINTR) is a retry. On false, errno still holds the cause for the
// caller.
bool WriteAll(int fd, std::string_view contents) {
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

}  // namespace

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

FileResult AtomicFile::Write(const std::filesystem::path& path, std::string_view contents) {
    if (path.empty() || !path.has_filename())
        return {FileStatus::Failed, "cannot write a file without a name"};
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
    // The data must be on disk before the rename; otherwise a crash could leave the new name on an
    // empty or partial file.
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        return abandon("flush", error);
    }
    // close can still report a delayed write error, so the target is not replaced until it
    // succeeds.
    if (::close(fd) != 0) return abandon("close", errno);
    if (::rename(tempPath.c_str(), path.c_str()) != 0) return abandon("replace", errno);
    return SyncFolder(folder);
}

FileReadResult AtomicFile::Read(const std::filesystem::path& path) {
    FileReadResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        // Assigns only the status and error part of the result; contents is still empty here.
        static_cast<FileResult&>(result) = Failure("open", path, error);
        // ENOTDIR: a folder on the way is a file, so this file cannot exist either.
        if (error == ENOENT || error == ENOTDIR) result.status = FileStatus::NotFound;
        return result;
    }
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            static_cast<FileResult&>(result) = Failure("read", path, error);
            // Drop what was read so far, so a failed read never hands over part of a file.
            result.contents.clear();
            return result;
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

}  // namespace Engine
