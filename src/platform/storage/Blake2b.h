#pragma once
// BLAKE2b with a 32-byte digest (RFC 7693), for keys and checksums of files the game makes for
// itself: a name that changes whenever the data behind it does, and a check that what is read
// back is what was written. Chosen over SHA-256 for its speed in plain C++: hashing a track's
// road is then a small part of what the cached data saves.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class Blake2b {
public:
    using Digest = std::array<uint8_t, 32>;

    Blake2b();
    void Update(const void* data, size_t size);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
    // The digest of everything given so far; the object is spent afterwards.
    Digest Finish();

    static Digest Of(std::string_view bytes);
    static std::string Hex(const Digest& digest);

private:
    void Compress(const uint8_t* block, bool last);

    std::array<uint64_t, 8> state_;
    std::array<uint8_t, 128> pending_{};
    size_t pendingSize_ = 0;
    uint64_t totalBytes_ = 0;
};

}  // namespace Engine
