#pragma once
// SHA-256 (FIPS 180-4), for keys and checksums of files the game makes for itself: a name that
// changes whenever the data behind it does, and a check that what is read back is what was written.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;

    Sha256();
    void Update(const void* data, size_t size);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
    // The digest of everything given so far; the object is spent afterwards.
    Digest Finish();

    static Digest Of(std::string_view bytes);
    static std::string Hex(const Digest& digest);

private:
    void Block(const uint8_t* block);

    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> pending_{};
    size_t pendingSize_ = 0;
    uint64_t totalBytes_ = 0;
};

}  // namespace Engine
