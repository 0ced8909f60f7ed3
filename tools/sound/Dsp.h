/*
 * Provides the per-sample building blocks that a renderer combines: a phase in cycles goes into an
 * oscillator, the result through a filter that keeps its memory in the object, and an envelope
 * computed from time alone scales it. The filters, the reverb and the rotating sine carry state
 * from call to call, so a signal needs its own object and one call per sample, in order. The
 * buffer helpers at the end work on a whole finished signal, to close a loop or silence its edges.
 */
#pragma once
// The small signal kit the sound recipes are built from: oscillators, noise, filters,
// envelopes, a reverb and a few helpers. Everything is deterministic for a given seed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace SoundSynth {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// Xorshift generator: a draw advances the single state, so adding or dropping one shifts the
// values after it. Zero would map to zero for good, and the added constant keeps seed 0 from
// starting there.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // The top 53 bits times 2^-53 fit a double exactly, giving a value in [0, 1) that never
    // reaches 1.
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Bipolar() { return Uniform() * 2.0 - 1.0; }
    // Yields 0 to n - 1; for n of zero or less it returns 0 without using up a draw.
    int Int(int n) { return n > 0 ? int(Next() % uint64_t(n)) : 0; }
    bool Chance(double p) { return Uniform() < p; }
};

// sin(2π·cycles) from a table: accurate to about 1e-6 with linear steps, many times cheaper
// than std::sin in the inner loops.
inline double SinCycles(double cycles) {
    constexpr int kSize = 8192;
    // Built once, on first use. The extra last entry lets the interpolation read i + 1 when i is
    // 8191.
    static const std::vector<double> table = [] {
        std::vector<double> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) t[size_t(i)] = std::sin(kTwoPi * i / kSize);
        return t;
    }();
    // Only the fractional part counts, so a phase may grow or be negative: -0.25 becomes 0.75,
    // entry 6144, which is -1.
    double p = cycles - std::floor(cycles);
    p *= kSize;
    const int i = int(p);
    const double f = p - i;
    return table[size_t(i)] + (table[size_t(i) + 1] - table[size_t(i)]) * f;
}

inline double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Band-limited sawtooth and pulse (PolyBLEP).
inline double PolyBlep(double t, double dt) {
    // dt is the phase step per sample. The correction rises from -1 to 0 just after the jump and
    // from 0 to 1 just before it, so Saw meets itself at 0 at the wrap. With dt 0.01 and phase
    // 0.005 it is -0.25, and the saw reads -0.74 instead of -0.99.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
inline double Saw(double phase, double dt) { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }
inline double Pulse(double phase, double dt, double width = 0.5) {
    double v = phase < width ? 1.0 : -1.0;
    v += PolyBlep(phase, dt);
    // Measures the phase from the falling edge, wrapped into range, so the same correction serves
    // there with its sign turned: phase 0.3 with width 0.5 gives 0.8.
    double p2 = phase - width;
    if (p2 < 0.0) p2 += 1.0;
    v -= PolyBlep(p2, dt);
    return v;
}
inline double Triangle(double phase) { return 1.0 - 4.0 * std::abs(phase - 0.5); }

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    enum Kind { LowPass, HighPass, BandPass };
    static Biquad Make(Kind kind, double freq, double q, double rate) {
        Biquad f;
        f.Set(kind, freq, q, rate);
        return f;
    }
    // Replaces the coefficients but leaves z1 and z2 alone, so a cutoff can be swept while the
    // sound runs. The clamp keeps the frequency under half the rate, at most 14400 Hz for a rate
    // of 32000, and the floor on q keeps alpha finite.
    void Set(Kind kind, double freq, double q, double rate) {
        freq = std::clamp(freq, 10.0, rate * 0.45);
        const double w = kTwoPi * freq / rate, c = std::cos(w), s = std::sin(w), alpha = s / (2.0 * std::max(q, 0.05));
        const double a0 = 1.0 + alpha;
        switch (kind) {
            case LowPass: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
            case HighPass: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
            case BandPass: b0 = alpha, b1 = 0, b2 = -alpha; break;
        }
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    }
    double Process(double x) {
        const double y = b0 * x + z1;
        // z1 must take the old z2 before the next line overwrites it.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// LowPass and HighPass both advance z, so one object should serve just one of them, once per
// sample. A larger a makes the filter slower.
struct OnePole {
    double a = 0.0, z = 0.0;
    void SetCutoff(double freq, double rate) { a = std::exp(-kTwoPi * std::clamp(freq, 1.0, rate * 0.49) / rate); }
    double LowPass(double x) { return z = x + a * (z - x); }
    double HighPass(double x) { return x - LowPass(x); }
};

// Attack-decay-sustain-release, times in seconds; `Gate` is how long the note is held.
inline double Adsr(double t, double gate, double a, double d, double s, double r) {
    auto held = [&](double u) {
        if (u < a) return a > 0 ? u / a : 1.0;
        u -= a;
        if (u < d) return 1.0 - (1.0 - s) * (d > 0 ? u / d : 1.0);
        return s;
    };
    if (t < gate) return held(t);
    // The release starts from the level reached at the gate, not from the sustain level: with an
    // attack of 0.1 and a gate of 0.05 it falls from 0.5, without a jump.
    const double level = held(gate);
    const double u = t - gate;
    return r > 0 && u < r ? level * (1.0 - u / r) : 0.0;
}
inline double ExpDecay(double t, double tau) { return t < 0 ? 0.0 : std::exp(-t / std::max(tau, 1e-4)); }
inline double SoftClip(double x) { return std::tanh(x); }

// A compact stereo reverb: parallel combs into series all-passes, per channel.
class Reverb {
public:
    Reverb(double rate, double roomSize, double damping);
    void Process(double inL, double inR, double& outL, double& outR);

private:
    struct Comb {
        std::vector<double> buf;
        size_t i = 0;
        double store = 0;
        // Reads the oldest sample before overwriting it, so the delay equals the buffer length,
        // which must not be zero. store is a low-pass inside the feedback path: highs die sooner
        // than lows.
        double Run(double x, double feedback, double damp) {
            const double y = buf[i];
            store = y * (1 - damp) + store * damp;
            buf[i] = x + store * feedback;
            if (++i == buf.size()) i = 0;
            return y;
        }
    };
    struct AllPass {
        std::vector<double> buf;
        size_t i = 0;
        double Run(double x) {
            const double b = buf[i];
            buf[i] = x + b * 0.5;
            if (++i == buf.size()) i = 0;
            return b - x;
        }
    };
    Comb combs_[2][6];
    AllPass passes_[2][3];
    double feedback_, damp_;
};

inline Reverb::Reverb(double rate, double roomSize, double damping) {
    static const int combMs[6] = {1116, 1188, 1277, 1356, 1422, 1491};
    static const int passMs[3] = {556, 441, 341};
    // The delay lengths are sample counts at 44100 Hz, scaled to keep the same times at other
    // rates. The second channel's lines are 23 samples longer, so the two tails differ even for
    // equal inputs.
    const double scale = rate / 44100.0;
    for (int c = 0; c < 2; ++c) {
        const int spread = c ? 23 : 0;
        for (int k = 0; k < 6; ++k) combs_[c][k].buf.assign(size_t((combMs[k] + spread) * scale), 0.0);
        for (int k = 0; k < 3; ++k) passes_[c][k].buf.assign(size_t((passMs[k] + spread) * scale), 0.0);
    }
    // Feedback stays between 0.7 and 0.98, below 1, so the tail dies away; a room size of 0.5
    // gives 0.84.
    feedback_ = 0.7 + 0.28 * std::clamp(roomSize, 0.0, 1.0);
    damp_ = std::clamp(damping, 0.0, 1.0) * 0.4;
}

inline void Reverb::Process(double inL, double inR, double& outL, double& outR) {
    const double in[2] = {inL, inR};
    double out[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        // Offsets the build-up in the six combs: at feedback 0.84 each settles at 6.25 times a
        // steady input, together 37.5, which this brings to about 0.56. Only the wet signal comes
        // out; the caller adds the dry one.
        const double x = in[c] * 0.015;
        for (auto& comb : combs_[c]) out[c] += comb.Run(x, feedback_, damp_);
        for (auto& pass : passes_[c]) out[c] = pass.Run(out[c]);
    }
    outL = out[0];
    outR = out[1];
}

// A sine by rotation: far cheaper than std::sin per sample, renormalised now and then.
struct Phasor {
    double x = 1.0, y = 0.0, c = 1.0, s = 0.0;
    int count = 0;
    Phasor(double freq, double rate, double phase = 0.0)
        : x(std::cos(phase)), y(std::sin(phase)), c(std::cos(kTwoPi * freq / rate)), s(std::sin(kTwoPi * freq / rate)) {}
    double Next() {
        const double out = y;
        const double nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
        // Rounding makes the length of (x, y) drift from 1, and with it the loudness, so it is
        // pulled back every 4096 samples.
        if (++count == 4096) {
            count = 0;
            const double k = 1.0 / std::sqrt(x * x + y * y);
            x *= k, y *= k;
        }
        return out;
    }
};

// A mono buffer with its rate.
struct Mono {
    int rate = 44100;
    std::vector<float> s;
};
struct Stereo {
    int rate = 32000;
    std::vector<float> l, r;
};

// Makes a loop seamless: the tail past `loopFrames` is faded into the head, so the last frame
// runs on into the first.
inline void CrossfadeLoop(std::vector<float>& s, size_t loopFrames, size_t fadeFrames) {
    // Limits the fade to the frames that exist past the loop point. At i = 0 the head is replaced
    // by s[loopFrames], the sample that followed the loop's last one.
    fadeFrames = std::min(fadeFrames, s.size() - std::min(s.size(), loopFrames));
    for (size_t i = 0; i < fadeFrames; ++i) {
        const double t = double(i) / double(fadeFrames);
        // Equal-power: noise layers keep their level through the seam.
        s[i] = float(s[i] * std::sin(t * kPi / 2) + s[loopFrames + i] * std::cos(t * kPi / 2));
    }
    s.resize(loopFrames);
}

inline void FadeEdges(std::vector<float>& s, size_t inFrames, size_t outFrames) {
    // The first and last samples become exactly 0. A length of zero skips its loop, so nothing is
    // divided by it.
    for (size_t i = 0; i < std::min(inFrames, s.size()); ++i) s[i] *= float(double(i) / double(inFrames));
    for (size_t i = 0; i < std::min(outFrames, s.size()); ++i) s[s.size() - 1 - i] *= float(double(i) / double(outFrames));
}

}  // namespace SoundSynth
