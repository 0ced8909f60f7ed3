/*
 * Holds an exclusive flock through one file descriptor, which is the whole state: -1 means nothing
 * is held, and a move hands the descriptor on and leaves -1 behind. Acquire fills the returned
 * object only once the lock is taken, so after a failure its destructor has nothing to release.
 */
#include "platform/storage/ProfileLock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Engine {

ProfileLock::~ProfileLock() {
    Release();
}

ProfileLock::ProfileLock(ProfileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ProfileLock& ProfileLock::operator=(ProfileLock&& other) noexcept {
    if (this != &other) {
        // Dropped first, as overwriting fd_ would leave the old lock held with no owner.
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void ProfileLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

ProfileLock ProfileLock::Acquire(const std::filesystem::path& configFolder, bool& alreadyHeld, std::string& error) {
    alreadyHeld = false;
    ProfileLock lock;
    // An error here is not reported by itself: without the folder the open below fails and gives
    // the message.
    std::error_code folderError;
    std::filesystem::create_directories(configFolder, folderError);
    const std::filesystem::path file = configFolder / kFileName;
    // The file itself is never written or removed: removing it would let a third copy lock a
    // fresh file while the first still holds the old one.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = fmt::format("cannot open {}: {}", file.string(), std::strerror(errno));
        return lock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close(), which may overwrite errno.
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK)
            alreadyHeld = true;
        else
            error = fmt::format("cannot lock {}: {}", file.string(), std::strerror(code));
        return lock;
    }
    lock.fd_ = fd;
    return lock;
}

}  // namespace Engine
