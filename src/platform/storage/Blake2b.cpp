/*
 * Turns a stream of bytes into a 32-byte digest by folding 128-byte blocks into eight 64-bit words
 * of state. Update compresses full blocks and buffers the rest; Finish pads and compresses the
 * last block, then reads the digest out of the state. Both add to totalBytes_ before they
 * compress, because Compress mixes that count into the block. Finish changes the state, so another
 * hash needs a new object.
 */
#include "platform/storage/Blake2b.h"

#include <algorithm>
#include <cstring>

namespace Engine {
namespace {

constexpr uint64_t kIv[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
                             0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

// Each row is one round's order of the sixteen message words; the last two rows repeat the first
// two.
constexpr uint8_t kSigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3}};

// n must lie in 1..63, since a shift by 64 is undefined.
constexpr uint64_t Rotr(uint64_t x, int n) {
    return (x >> n) | (x << (64 - n));
}

inline void Mix(uint64_t* v, int a, int b, int c, int d, uint64_t x, uint64_t y) {
    v[a] = v[a] + v[b] + x;
    v[d] = Rotr(v[d] ^ v[a], 32);
    v[c] = v[c] + v[d];
    v[b] = Rotr(v[b] ^ v[c], 24);
    v[a] = v[a] + v[b] + y;
    v[d] = Rotr(v[d] ^ v[a], 16);
    v[c] = v[c] + v[d];
    v[b] = Rotr(v[b] ^ v[c], 63);
}

}  // namespace

Blake2b::Blake2b() {
    std::copy(std::begin(kIv), std::end(kIv), state_.begin());
    // 0x01010000 ^ 32 is 0x01010020, which turns the low half of the first word from f3bcc908 into
    // f2bdc928.
    state_[0] ^= 0x01010000u ^ uint64_t(Digest().size());  // no key, 32-byte digest
}

void Blake2b::Compress(const uint8_t* block, bool last) {
    uint64_t m[16];
    for (int i = 0; i < 16; ++i) {
        uint64_t word = 0;
        // Assembles the word from little-endian bytes, highest first, so the result does not
        // depend on the machine's byte order.
        for (int b = 7; b >= 0; --b) word = (word << 8) | block[i * 8 + b];
        m[i] = word;
    }
    uint64_t v[16];
    for (int i = 0; i < 8; ++i) {
        v[i] = state_[size_t(i)];
        v[i + 8] = kIv[i];
    }
    v[12] ^= totalBytes_;  // the byte counter's high word stays zero below 2^64 bytes
    if (last) v[14] = ~v[14];
    for (const auto& s : kSigma) {
        Mix(v, 0, 4, 8, 12, m[s[0]], m[s[1]]);
        Mix(v, 1, 5, 9, 13, m[s[2]], m[s[3]]);
        Mix(v, 2, 6, 10, 14, m[s[4]], m[s[5]]);
        Mix(v, 3, 7, 11, 15, m[s[6]], m[s[7]]);
        Mix(v, 0, 5, 10, 15, m[s[8]], m[s[9]]);
        Mix(v, 1, 6, 11, 12, m[s[10]], m[s[11]]);
        Mix(v, 2, 7, 8, 13, m[s[12]], m[s[13]]);
        Mix(v, 3, 4, 9, 14, m[s[14]], m[s[15]]);
    }
    for (int i = 0; i < 8; ++i) state_[size_t(i)] ^= v[i] ^ v[i + 8];
}

void Blake2b::Update(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A full block is compressed only once more data follows: the last block is marked as such.
    while (size > 0) {
        if (pendingSize_ == pending_.size()) {
            totalBytes_ += pending_.size();
            Compress(pending_.data(), false);
            pendingSize_ = 0;
        }
        if (pendingSize_ == 0) {
            // Whole blocks skip the buffer. The test is > and not >=, so 256 bytes compress one
            // block here and leave 128 pending for Finish to mark as last.
            for (; size > pending_.size(); bytes += pending_.size(), size -= pending_.size()) {
                totalBytes_ += pending_.size();
                Compress(bytes, false);
            }
        }
        const size_t take = std::min(size, pending_.size() - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, bytes, take);
        pendingSize_ += take;
        bytes += take;
        size -= take;
    }
}

Blake2b::Digest Blake2b::Finish() {
    totalBytes_ += pendingSize_;
    // Clears bytes left from an earlier block; the padding is not counted in totalBytes_. Empty
    // input compresses one zero block with a count of 0.
    std::fill(pending_.begin() + std::ptrdiff_t(pendingSize_), pending_.end(), 0);
    Compress(pending_.data(), true);
    Digest out;
    // State words are read low byte first: digest byte 9 is bits 8 to 15 of state_[1].
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(state_[i / 8] >> (8 * (i % 8)));
    return out;
}

Blake2b::Digest Blake2b::Of(std::string_view bytes) {
    Blake2b h;
    h.Update(bytes);
    return h.Finish();
}

std::string Blake2b::Hex(const Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (uint8_t b : digest) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

}  // namespace Engine
