#pragma once
// One copy of the game per profile. Two games writing one save would overwrite each other's
// progress, and two stores keeping the same damaged file aside would trip over each other, so
// the game holds an exclusive lock on a file in the config folder for as long as it runs. The
// lock is flock(2): the kernel drops it when the process ends, however it ends, so a crash never
// leaves a stale lock behind.

#include <filesystem>
#include <string>

namespace Engine {

class ProfileLock {
public:
    static constexpr const char* kFileName = "braxel-voltrix.lock";

    ProfileLock() = default;
    ~ProfileLock();
    ProfileLock(ProfileLock&& other) noexcept;
    ProfileLock& operator=(ProfileLock&& other) noexcept;
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // Takes the lock of `configFolder` without waiting. When another process holds it,
    // `alreadyHeld` is set; on any other failure `error` says why.
    static ProfileLock Acquire(const std::filesystem::path& configFolder, bool& alreadyHeld, std::string& error);

    bool held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};

}  // namespace Engine
