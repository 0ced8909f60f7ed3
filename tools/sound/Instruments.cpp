/*
 * Plays single notes by instrument name. RenderNote picks a method for the name, with its settings
 * written in place: decaying sine partials, a plucked delay line, detuned oscillators through a
 * filter, or frequency modulation; other names go to the drums. All of them add into the caller's
 * buffer from the note's first sample and stop at its end, so notes overlap freely. The plucks,
 * the oscillator voices and many drums draw from the caller's generator, so the order of notes
 * affects the result.
 */
#include "Synth.h"

#include <array>
#include <map>

namespace SoundSynth {
namespace {

void AddPartials(std::vector<float>& out, int rate, size_t at, double freq, double vel,
                 std::initializer_list<std::array<double, 3>> partials, double attack, double length) {
    // {ratio, gain, decay seconds}
    const size_t n = size_t(length * rate);
    for (const auto& p : partials) {
        const double f = freq * p[0];
        // Drops partials that come too near half the rate. At 32000 Hz the limit is 14400, so a
        // partial at 9.2 times the note is silent for notes above about 1565 Hz.
        if (f > rate * 0.45) continue;
        Phasor osc(f, rate);
        const double fadeFrames = 0.01 * rate;
        // The decay as a running product: one multiply a sample instead of an exp.
        const double fall = std::exp(-1.0 / (std::max(p[2], 1e-4) * rate));
        double decay = 1.0;
        for (size_t i = 0; i < n && at + i < out.size(); ++i) {
            const double t = double(i) / rate;
            // Stops at -80 dB, about 9.2 time constants in, so a partial with a decay of 0.1 s
            // costs no more than 0.92 s of work however long the note is.
            if (decay < 1e-4) break;
            const double env = std::min(1.0, t / attack) * decay * std::min(1.0, double(n - i) / fadeFrames);
            decay *= fall;
            out[at + i] += float(vel * p[1] * env * osc.Next());
        }
    }
}

void Pluck(std::vector<float>& out, int rate, size_t at, double freq, double vel, double decay, double brightness,
           double length, Rng& rng) {
    // The delay line holds one period in whole samples, at least two. 32000 / 440 gives 72, and
    // the averaging below adds half a sample, so the note sounds near 441 Hz.
    const size_t period = std::max<size_t>(2, size_t(rate / freq));
    std::vector<double> line(period);
    // The pick's noise, darkened in proportion to the note: a bright burst on a bass string
    // is a hiss at every note, not a pluck.
    OnePole shape, shape2;
    shape.SetCutoff(freq * (3.0 + 16.0 * brightness), rate);
    shape2.SetCutoff(freq * (3.0 + 16.0 * brightness), rate);
    // Lets the two filters settle on discarded noise; started from zero, they would make the first
    // samples of the line too quiet.
    for (int warm = 0; warm < 64; ++warm) shape2.LowPass(shape.LowPass(rng.Bipolar()));
    double mean = 0.0;
    for (double& v : line) mean += (v = shape2.LowPass(shape.LowPass(rng.Bipolar())));
    // The averaging in the loop does not weaken a constant offset, which would linger under the
    // note, so the mean is taken out before the start.
    mean /= double(line.size());
    double peak = 1e-9;
    // Scaling to a peak of 1 makes loudness depend on vel and not on how much the filters removed.
    // The tiny starting peak avoids a division by zero.
    for (double& v : line) peak = std::max(peak, std::abs(v -= mean));
    for (double& v : line) v /= peak;
    // The line is passed once per period, so decay * freq passes must multiply to 0.001: at 440 Hz
    // and 0.9 s that is 396 passes of about 0.983.
    const double feedback = std::pow(0.001, 1.0 / (decay * freq));  // -60 dB after `decay`
    const size_t n = size_t(length * rate);
    size_t j = 0;
    double last = 0.0;
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double cur = line[j];
        // Averaging neighbours is a gentle low-pass on every pass, so the highs fade before the
        // lows, as on a real string.
        const double next = 0.5 * (cur + last);
        last = cur;
        line[j] = next * feedback;
        if (++j == period) j = 0;
        const double fadeIn = std::min(1.0, double(i) / (0.002 * rate));
        out[at + i] += float(vel * cur * fadeIn);
    }
}

// Settings for one oscillator voice. RenderNote fills them by position, so reordering or inserting
// a field changes the meaning of every such list. detune and vibrato are fractions of the pitch,
// and envCutoff is the number of Hz added to cutoff when the envelope is at 1.
struct Synthy {
    int voices;
    double detune;
    int wave;  // 0 saw, 1 square, 2 triangle, 3 sine
    double a, d, s, r;
    double cutoff, envCutoff, q;
    double vibrato;
};

void Subtractive(std::vector<float>& out, int rate, size_t at, double freq, double dur, double vel, const Synthy& p,
                 Rng& rng) {
    const double length = dur + p.r;
    const size_t n = size_t(length * rate);
    std::vector<double> phases(size_t(p.voices));
    // Random phases keep the detuned voices from starting in step, which would give each note the
    // same hard peak.
    for (double& ph : phases) ph = rng.Uniform();
    Biquad lp;
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double t = double(i) / rate;
        const double env = Adsr(t, dur, p.a, p.d, p.s, p.r);
        // The filter follows the envelope in steps of 128 samples, 4 ms at 32000 Hz, since new
        // coefficients are costly. The step at i = 0 sets it before the first sample.
        if ((i & 127) == 0) lp.Set(Biquad::LowPass, p.cutoff + p.envCutoff * env, p.q, rate);
        // The vibrato grows in over the first 0.3 s, so the attack is in tune.
        const double vib = 1.0 + p.vibrato * SinCycles(5.5 * t) * std::min(1.0, t / 0.3);
        double x = 0.0;
        for (int v = 0; v < p.voices; ++v) {
            // Spreads the voices evenly from -1 to 1: three sit at -1, 0 and 1. A single voice
            // stays at 0, which also avoids dividing by zero.
            const double spread = p.voices > 1 ? (double(v) / (p.voices - 1) - 0.5) * 2.0 : 0.0;
            const double f = freq * vib * (1.0 + p.detune * spread);
            const double dt = f / rate;
            double& ph = phases[size_t(v)];
            ph += dt;
            ph -= std::floor(ph);
            switch (p.wave) {
                case 0: x += Saw(ph, dt); break;
                case 1: x += Pulse(ph, dt); break;
                case 2: x += Triangle(ph); break;
                default: x += SinCycles(ph); break;
            }
        }
        out[at + i] += float(vel * env * lp.Process(x / std::sqrt(double(p.voices))));
    }
}

void Fm(std::vector<float>& out, int rate, size_t at, double freq, double dur, double vel, double ratio, double index,
        double indexDecay, double ampDecay, double release) {
    const double length = dur + release;
    const size_t n = size_t(length * rate);
    const double ampFall = std::exp(-1.0 / (ampDecay * rate)), indexFall = std::exp(-1.0 / (indexDecay * rate));
    double amp = 1.0, idx = index;
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double t = double(i) / rate;
        // The release is a straight fall laid over the decay, which goes on after dur, so the
        // sound reaches zero even if the decay is slow.
        const double env = std::min(1.0, t / 0.003) * amp * (t < dur ? 1.0 : std::max(0.0, 1.0 - (t - dur) / release));
        amp *= ampFall;
        // idx is the phase swing in radians, turned into cycles below. It decays on its own clock,
        // so a note starts bright and mellows towards a plain sine.
        const double mod = idx * SinCycles(freq * ratio * t);
        idx *= indexFall;
        out[at + i] += float(vel * env * SinCycles(freq * t + mod / kTwoPi));
    }
}

void Drum(const std::string& kind, std::vector<float>& out, int rate, size_t at, double vel, Rng& rng) {
    // Calls sample once per frame, in order, so the lambdas below can keep a phase, a filter or
    // random draws between calls. vel is applied here and not in them.
    auto add = [&](double length, auto sample) {
        const size_t n = size_t(length * rate);
        for (size_t i = 0; i < n && at + i < out.size(); ++i) out[at + i] += float(vel * sample(double(i) / rate));
    };
    if (kind == "kick" || kind == "softkick" || kind == "808") {
        const double top = kind == "808" ? 90.0 : 150.0, bottom = kind == "808" ? 42.0 : 48.0;
        const double tau = kind == "808" ? 0.45 : (kind == "softkick" ? 0.16 : 0.25);
        double ph = 0.0;
        // Four time constants bring the body down to about 2 percent before it is cut. The phase
        // is summed because the pitch falls, from 150 to 48 Hz for a plain kick.
        add(tau * 4, [&](double t) {
            ph += (bottom + (top - bottom) * ExpDecay(t, 0.03)) / rate;
            const double click = kind == "softkick" ? 0.0 : 0.4 * ExpDecay(t, 0.003) * rng.Bipolar();
            return (SinCycles(ph) * ExpDecay(t, tau) + click) * 1.1;
        });
    } else if (kind == "snare" || kind == "clap") {
        Biquad hp = Biquad::Make(Biquad::HighPass, kind == "clap" ? 900.0 : 1200.0, 0.7, rate);
        add(0.35, [&](double t) {
            double env = ExpDecay(t, kind == "clap" ? 0.09 : 0.12);
            // Within the first 30 ms the gate opens for 4 ms of every 10, which gives three quick
            // bursts like several hands, and then a smooth tail.
            if (kind == "clap") env *= (t < 0.03 ? (std::fmod(t, 0.01) < 0.004 ? 1.0 : 0.3) : 1.0);
            const double tone = kind == "clap" ? 0.0 : 0.5 * SinCycles(190.0 * t) * ExpDecay(t, 0.06);
            return 0.8 * hp.Process(rng.Bipolar()) * env + tone;
        });
    } else if (kind == "hat" || kind == "openhat" || kind == "shaker") {
        Biquad hp = Biquad::Make(Biquad::HighPass, kind == "shaker" ? 5000.0 : 7000.0, 0.8, rate);
        const double tau = kind == "openhat" ? 0.18 : (kind == "shaker" ? 0.05 : 0.035);
        add(tau * 5, [&](double t) {
            const double attack = kind == "shaker" ? std::min(1.0, t / 0.015) : 1.0;
            return 0.45 * hp.Process(rng.Bipolar()) * ExpDecay(t, tau) * attack;
        });
    } else if (kind == "rim" || kind == "woodblock") {
        const double f = kind == "rim" ? 1700.0 : 900.0;
        add(0.12, [&](double t) { return 0.6 * SinCycles(f * t) * ExpDecay(t, 0.018); });
    } else if (kind == "tom") {
        double ph = 0.0;
        add(0.5, [&](double t) {
            ph += (110.0 + 90.0 * ExpDecay(t, 0.05)) / rate;
            return 0.8 * SinCycles(ph) * ExpDecay(t, 0.18);
        });
    } else if (kind == "anvil" || kind == "clank") {
        const double f = kind == "anvil" ? 820.0 : 430.0;
        // The uneven ratios make it sound like struck metal, and the 50 ms of filtered noise below
        // supplies the blow.
        AddPartials(out, rate, at, f, vel * 0.5, {{1.0, 0.6, 0.25}, {2.63, 0.4, 0.18}, {3.91, 0.3, 0.12}, {5.37, 0.2, 0.08}},
                    0.001, 0.8);
        Biquad bp = Biquad::Make(Biquad::BandPass, f * 3, 2.0, rate);
        add(0.05, [&](double t) { return 0.5 * bp.Process(rng.Bipolar()) * ExpDecay(t, 0.01); });
    } else if (kind == "brush") {
        Biquad lp = Biquad::Make(Biquad::LowPass, 5000.0, 0.7, rate);
        add(0.3, [&](double t) { return 0.35 * lp.Process(rng.Bipolar()) * std::min(1.0, t / 0.04) * ExpDecay(t, 0.08); });
    } else if (kind == "bell") {
        AddPartials(out, rate, at, 2200.0, vel * 0.3, {{1.0, 0.5, 0.5}, {2.4, 0.3, 0.3}}, 0.001, 1.5);
    }
}

}  // namespace

// Seconds a note may ring past its written length; unlisted names get 0.6. For the oscillator and
// FM voices the entry is at least as long as the release given in RenderNote, so a longer release
// there needs a longer tail here.
double NoteTail(const std::string& i) {
    static const std::map<std::string, double> tails = {
        {"musicbox", 1.2}, {"xylophone", 0.5}, {"glock", 1.5}, {"bell", 2.5}, {"fmbell", 3.0}, {"pluck", 1.5},
        {"guitar", 1.8}, {"pluckbass", 0.8}, {"pad", 1.2}, {"softpad", 1.5}, {"sawlead", 0.25}, {"squarelead", 0.15},
        {"epiano", 1.0}, {"organ", 0.1}, {"whistle", 0.2}, {"sawbass", 0.12}, {"subbass", 0.15}, {"distbass", 0.1},
        {"slapbass", 0.3}, {"brass", 0.2}, {"toypiano", 0.8}, {"synthpluck", 0.6}};
    auto it = tails.find(i);
    return it != tails.end() ? it->second : 0.6;
}

void RenderNote(const std::string& i, std::vector<float>& out, int rate, double start, double f, double dur,
                double vel, Rng& rng) {
    const size_t at = size_t(std::max(0.0, start) * rate);
    // A note that begins past the end returns before any random draw. A negative start was moved
    // to 0 above, so such a note plays whole.
    if (at >= out.size()) return;
    const double len = dur + NoteTail(i);
    if (i == "musicbox") {
        AddPartials(out, rate, at, f, vel * 0.5, {{1, 1.0, 0.8}, {2.0, 0.15, 0.3}, {5.42, 0.12, 0.1}}, 0.002, len);
    } else if (i == "toypiano") {
        AddPartials(out, rate, at, f, vel * 0.5, {{1, 1.0, 0.5}, {3.01, 0.35, 0.2}, {6.9, 0.15, 0.08}}, 0.002, len);
    } else if (i == "xylophone") {
        AddPartials(out, rate, at, f, vel * 0.55, {{1, 1.0, 0.22}, {3.93, 0.25, 0.06}, {9.2, 0.06, 0.02}}, 0.001, len);
    } else if (i == "glock") {
        AddPartials(out, rate, at, f * 2, vel * 0.35, {{1, 1.0, 0.9}, {2.76, 0.3, 0.35}, {5.4, 0.12, 0.15}}, 0.001, len);
    } else if (i == "bell") {
        AddPartials(out, rate, at, f, vel * 0.4, {{1, 1.0, 1.4}, {2.0, 0.5, 0.9}, {3.0, 0.25, 0.5}, {4.2, 0.2, 0.3}},
                    0.002, len);
    } else if (i == "fmbell") {
        Fm(out, rate, at, f, dur, vel * 0.4, 3.5, 3.0, 0.4, 1.2, 1.5);
    } else if (i == "epiano") {
        Fm(out, rate, at, f, dur, vel * 0.45, 1.0, 1.6, 0.25, 1.0, 0.4);
        // A faint second pair at 14 times the pitch, gone within a fraction of a second, adds the
        // tine's ping to the attack.
        Fm(out, rate, at, f, dur, vel * 0.08, 14.0, 0.5, 0.05, 0.08, 0.1);
    } else if (i == "pluck" || i == "guitar") {
        Pluck(out, rate, at, f, vel * 0.7, i == "guitar" ? 1.6 : 0.9, i == "guitar" ? 0.55 : 0.8, len, rng);
    } else if (i == "pluckbass") {
        Pluck(out, rate, at, f, vel * 0.9, 0.6, 0.3, len, rng);
    } else if (i == "sawlead") {
        Subtractive(out, rate, at, f, dur, vel * 0.35, {2, 0.006, 0, 0.01, 0.2, 0.8, 0.2, 1200, 3000, 1.2, 0.004}, rng);
    } else if (i == "squarelead") {
        Subtractive(out, rate, at, f, dur, vel * 0.25, {1, 0, 1, 0.005, 0.1, 0.7, 0.1, 2500, 2000, 0.8, 0.003}, rng);
    } else if (i == "brass") {
        Subtractive(out, rate, at, f, dur, vel * 0.3, {3, 0.004, 0, 0.04, 0.2, 0.8, 0.15, 600, 2500, 1.0, 0.002}, rng);
    } else if (i == "synthpluck") {
        // With a sustain of 0 the note dies in about 0.25 s however long it is held, while the
        // cutoff falls from near 4500 to 500 Hz.
        Subtractive(out, rate, at, f, dur, vel * 0.35, {2, 0.008, 0, 0.002, 0.25, 0.0, 0.3, 500, 4000, 2.0, 0.0}, rng);
    } else if (i == "pad") {
        Subtractive(out, rate, at, f, dur, vel * 0.25, {3, 0.01, 0, 0.4, 0.5, 0.8, 1.0, 900, 600, 0.7, 0.0}, rng);
    } else if (i == "softpad") {
        Subtractive(out, rate, at, f, dur, vel * 0.34, {2, 0.004, 2, 0.8, 0.5, 0.9, 1.4, 1800, 400, 0.7, 0.0}, rng);
    } else if (i == "organ") {
        // A decay of 99 s is in effect none, so the tone holds until the 10 ms end fade in
        // AddPartials.
        AddPartials(out, rate, at, f, vel * 0.25, {{1, 1.0, 99}, {2, 0.6, 99}, {3, 0.35, 99}, {4, 0.2, 99}}, 0.01,
                    dur + 0.01);
    } else if (i == "whistle") {
        Subtractive(out, rate, at, f * 2, dur, vel * 0.35, {1, 0, 3, 0.06, 0.1, 0.9, 0.15, 3000, 0, 0.7, 0.012}, rng);
    } else if (i == "sawbass") {
        Subtractive(out, rate, at, f, dur, vel * 0.55, {2, 0.004, 0, 0.005, 0.2, 0.6, 0.08, 300, 1200, 1.5, 0.0}, rng);
    } else if (i == "subbass") {
        AddPartials(out, rate, at, f, vel * 0.8, {{1, 1.0, 2.0}, {2, 0.2, 1.0}}, 0.01, dur + 0.1);
    } else if (i == "distbass") {
        // Rendered into a buffer of its own so that the clipper distorts this note and not what is
        // already in the mix. Velocity is applied after clipping, so soft notes are as gritty as
        // loud ones.
        std::vector<float> tmp(size_t((dur + 0.2) * rate));
        Subtractive(tmp, rate, 0, f, dur, 1.0, {2, 0.01, 0, 0.005, 0.2, 0.7, 0.08, 700, 800, 1.0, 0.0}, rng);
        for (size_t k = 0; k < tmp.size() && at + k < out.size(); ++k)
            out[at + k] += float(vel * 0.4 * SoftClip(3.0 * tmp[k]));
    } else if (i == "slapbass") {
        Fm(out, rate, at, f, dur, vel * 0.7, 1.0, 2.5, 0.05, 0.35, 0.1);
    } else {
        // Drums take neither pitch nor duration from the note. A name that Drum does not know
        // either adds nothing, without an error.
        Drum(i, out, rate, at, vel, rng);
    }
}

}  // namespace SoundSynth
