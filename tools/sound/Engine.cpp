/*
 * Synthesises an engine sound sample by sample from JSON parameters. RpmAt turns the time into a
 * speed factor, which drives the phases of the pulses, harmonics and whine; their sum passes a
 * low-pass, a soft clipper and a final high-pass. The phases and filters carry over between
 * samples, so the loop must run in order from the start. The looping variant renders a little
 * extra at constant speed and folds it back into the beginning.
 */
#include "Synth.h"

namespace SoundSynth {
namespace {

double Param(const Json& j, const char* key, double fallback) {
    return j.contains(key) && j[key].is_number() ? j[key].get<double>() : fallback;
}

// Points are [time, factor] in rising time order. The factor multiplies the engine's base
// frequency, so no curve means 1.0, and times outside the curve hold the nearest end.
double RpmAt(const Json* rpm, double t) {
    if (!rpm || !rpm->is_array() || rpm->empty()) return 1.0;
    const Json& points = *rpm;
    if (t <= points.front()[0].get<double>()) return points.front()[1].get<double>();
    for (size_t i = 1; i < points.size(); ++i) {
        const double t1 = points[i][0].get<double>();
        if (t <= t1) {
            const double t0 = points[i - 1][0].get<double>();
            const double a = points[i - 1][1].get<double>(), b = points[i][1].get<double>();
            const double u = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0;
            // Cosine easing makes the speed leave and reach each point without a kink: between [0,
            // 1] and [2, 3], t = 0.5 gives u = 0.25 and a factor of about 1.29, not 1.5.
            return a + (b - a) * (0.5 - 0.5 * std::cos(u * kPi));
        }
    }
    return points.back()[1].get<double>();
}

}  // namespace

// The model: a train of exhaust pulses at the firing rate, each cylinder with its own strength
// (a V8's lope, a boxer's beat), rung through two body resonances; harmonics for tone, intake
// noise that breathes with the firing, an optional whine (supercharger, gears) or turbo
// whistle, and a drive stage for grit. An electric body swaps the pulses for a chord of hums.
Mono RenderEngine(const Json& e, int rate, double seconds, const Json* rpm, uint64_t seed) {
    Mono out;
    out.rate = rate;
    out.s.assign(size_t(seconds * rate), 0.0f);
    Rng rng(seed);
    const double f0 = Param(e, "freq", 150.0);
    const double pulseWidth = Param(e, "pulseWidth", 0.35);
    const double pulseGain = Param(e, "pulse", 1.0);
    const double harmonics = Param(e, "harmonics", 0.3);
    const double tilt = Param(e, "tilt", 1.2);
    const double noiseGain = Param(e, "noise", 0.15);
    const double jitter = Param(e, "jitter", 0.02);
    const double drive = Param(e, "drive", 1.5);
    const double whine = Param(e, "whine", 0.0);
    const double whineRatio = Param(e, "whineRatio", 6.0);
    const double turbo = Param(e, "turbo", 0.0);
    const double turboHz = Param(e, "turboHz", 3200.0);
    const double electric = Param(e, "electric", 0.0);
    std::vector<double> pattern = {1.0};
    // Strengths of successive firings, taken in turn; the list must not be empty, since its first
    // entry is read at once.
    if (e.contains("pattern")) pattern = e["pattern"].get<std::vector<double>>();
    Biquad f1 = Biquad::Make(Biquad::BandPass, Param(e, "formant1", 500.0), Param(e, "q1", 2.0), rate);
    Biquad f2 = Biquad::Make(Biquad::BandPass, Param(e, "formant2", 1400.0), Param(e, "q2", 3.0), rate);
    Biquad body = Biquad::Make(Biquad::LowPass, Param(e, "lowpass", 5000.0), 0.7, rate);
    Biquad noiseBand = Biquad::Make(Biquad::BandPass, Param(e, "noiseHz", 2500.0), 0.8, rate);
    OnePole dc;
    dc.SetCutoff(25.0, rate);
    const double g1 = Param(e, "formant1Gain", 1.0), g2 = Param(e, "formant2Gain", 0.6);

    std::vector<double> weights(7);
    // Worked out once to keep pow out of the sample loop. Entry 0 is unused so that the index
    // equals the harmonic number; with a tilt of 1.2 the second harmonic weighs about 0.44.
    for (int k = 1; k <= 6; ++k) weights[size_t(k)] = 1.0 / std::pow(double(k), tilt);
    double phase = 0.0, hPhase = 0.0, wPhase = 0.0, tPhase = 0.0;
    size_t cylinder = 0;
    double amp = pattern[0], cycleJitter = 0.0;
    for (size_t i = 0; i < out.s.size(); ++i) {
        const double t = double(i) / rate;
        const double factor = RpmAt(rpm, t);
        const double f = f0 * factor * (1.0 + cycleJitter);
        phase += f / rate;
        // Strength and speed jitter change only when a new firing begins, so a pulse keeps its
        // shape. A jitter of 0.02 varies the speed by up to 2 percent and the strength by up to 6.
        if (phase >= 1.0) {
            phase -= 1.0;
            cylinder = (cylinder + 1) % pattern.size();
            amp = pattern[cylinder] * (1.0 + jitter * 3.0 * rng.Bipolar());
            cycleJitter = jitter * rng.Bipolar();
        }
        hPhase += f / rate;
        hPhase -= std::floor(hPhase);
        double pulse = 0.0;
        if (phase < pulseWidth) {
            // Half a sine, squared, over the first pulseWidth of the cycle: it starts and ends
            // flat, without a click. At width 0.35 the peak, equal to amp, comes at phase 0.175.
            const double u = SinCycles(0.5 * phase / pulseWidth);
            pulse = amp * u * u;
        }
        double x = pulseGain * (g1 * f1.Process(pulse) * 4.0 + g2 * f2.Process(pulse) * 4.0 + pulse * 0.6);
        double h = 0.0;
        for (int k = 1; k <= 6; ++k) h += SinCycles(k * hPhase) * weights[size_t(k)];
        x += harmonics * h * (0.6 + 0.4 * amp);
        const double breath = phase < 0.5 ? 1.0 : 0.4;
        x += noiseGain * noiseBand.Process(rng.Bipolar()) * breath * 3.0;
        if (whine > 0) {
            wPhase += whineRatio * f / rate;
            wPhase -= std::floor(wPhase);
            x += whine * SinCycles(wPhase);
        }
        if (turbo > 0) {
            // The whistle follows the speed only in part: at a factor of 2 it rises to 1.3 times
            // turboHz, from 3200 to 4160 Hz, while the whine above doubles.
            tPhase += turboHz * (0.7 + 0.3 * factor) * (1.0 + 0.004 * SinCycles(5.0 * t)) / rate;
            tPhase -= std::floor(tPhase);
            x += turbo * SinCycles(tPhase);
        }
        if (electric > 0) {
            const double hum = SinCycles(hPhase) + 0.5 * SinCycles(1.5 * f * t) +
                               0.35 * SinCycles(2.0 * hPhase) + 0.25 * SinCycles(3.01 * f * t);
            x += electric * hum * (0.8 + 0.2 * SinCycles(7.0 * t));
        }
        // The floor of 0.1 keeps the division sane for a drive near zero. The pulses never go
        // below zero for positive strengths, so the sum carries an offset, which the 25 Hz
        // high-pass removes.
        x = SoftClip(drive * body.Process(x)) / std::max(SoftClip(drive), 0.1);
        out.s[i] = float(dc.HighPass(x));
    }
    return out;
}

Mono RenderEngineLoop(const Json& e, int rate, uint64_t seed) {
    const double loop = Param(e, "loopSeconds", 2.0), fade = 0.3;
    // Without a speed curve the pitch is the same at both ends, as the seam needs. By default 2.3
    // s are rendered and 2.0 kept.
    Mono m = RenderEngine(e, rate, loop + fade, nullptr, seed);
    CrossfadeLoop(m.s, size_t(loop * rate), size_t(fade * rate));
    return m;
}

}  // namespace SoundSynth
