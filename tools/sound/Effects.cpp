/*
 * Turns a JSON recipe into a mono sound. The layers are rendered one after another, adding into
 * one shared buffer and stopping at its end, and then drive, high-pass and reverb run over the
 * sum. The engine layer gets a seed of its own, while the others take the same random generator in
 * recipe order, so inserting or moving a layer can change the noise of those after it. The last
 * step either folds the extra tail into the head for a loop or fades the edges.
 */
#include "Synth.h"

namespace SoundSynth {
namespace {

// A key that is present but not a number counts as absent and silently gives the fallback.
double Num(const Json& j, const char* key, double fallback) {
    return j.contains(key) && j[key].is_number() ? j[key].get<double>() : fallback;
}
// A value or a [from, to] sweep, read at u in [0, 1].
double Sweep(const Json& j, const char* key, double fallback, double u, bool exponential = true) {
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    if (v.is_number()) return v.get<double>();
    const double a = v[0].get<double>(), b = v[1].get<double>();
    // Equal steps of u give equal ratios, which the ear hears as an even glide: from 200 to 800
    // the midpoint is 400, where the linear form gives 500. A zero or negative end has no usable
    // ratio, so it takes the linear path.
    if (exponential && a > 0 && b > 0) return a * std::pow(b / a, u);
    return a + (b - a) * u;
}

// Attack, then an exponential decay (or a hold); always faded out over the last 5 ms.
double Envelope(const Json& l, double t, double dur) {
    // t counts from the start of the layer. The default decay of 1e9 seconds is in effect a level
    // hold, so a layer without one sounds until its end fade.
    const double attack = Num(l, "attack", 0.003), decay = Num(l, "decay", 1e9), hold = Num(l, "hold", 0.0);
    double env = t < attack ? t / attack : (t < attack + hold ? 1.0 : ExpDecay(t - attack - hold, decay));
    // Halving the duration keeps the fade inside very short sounds: 4 ms gets a 2 ms fade.
    const double release = std::min(0.005, dur * 0.5);
    if (t > dur - release) env *= std::max(0.0, (dur - t) / release);
    if (l.contains("am")) {
        // am is [rate in Hz, depth]. The gain swings between 1 and 1 - depth, so a depth of 0.6
        // moves it between 1.0 and 0.4, starting from 0.7.
        const double rate = l["am"][0].get<double>(), depth = l["am"][1].get<double>();
        env *= 1.0 - depth * (0.5 + 0.5 * SinCycles(rate * t));
    }
    return env;
}

void Tone(const Json& l, std::vector<float>& out, int rate, Rng& rng) {
    const double start = Num(l, "start", 0.0), dur = Num(l, "dur", 0.3), gain = Num(l, "gain", 0.5);
    const std::string wave = l.value("wave", "sine");
    const bool expSweep = l.value("sweep", "exp") == "exp";
    double vibRate = 0, vibDepth = 0;
    // vibrato is [rate in Hz, depth in semitones]; a depth of 0.4 bends the pitch by about 2.3
    // percent each way.
    if (l.contains("vibrato")) vibRate = l["vibrato"][0].get<double>(), vibDepth = l["vibrato"][1].get<double>();
    const size_t at = size_t(start * rate), n = size_t(dur * rate);
    // A random starting phase keeps layers of the same pitch from always lining up.
    double ph = rng.Uniform();
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double t = double(i) / rate, u = t / dur;
        double f = Sweep(l, "freq", 440.0, u, expSweep);
        f *= std::pow(2.0, vibDepth * SinCycles(vibRate * t) / 12.0);
        const double dt = f / rate;
        // The phase is accumulated rather than computed as f times t, because f changes during
        // sweeps and vibrato and the product would then jump.
        ph += dt;
        ph -= std::floor(ph);
        double x;
        if (wave == "saw") x = Saw(ph, dt);
        else if (wave == "square") x = Pulse(ph, dt);
        else if (wave == "triangle") x = Triangle(ph);
        else x = SinCycles(ph);
        out[at + i] += float(gain * Envelope(l, t, dur) * x);
    }
}

void Noise(const Json& l, std::vector<float>& out, int rate, Rng& rng) {
    const double start = Num(l, "start", 0.0), dur = Num(l, "dur", 0.3), gain = Num(l, "gain", 0.5);
    const std::string color = l.value("color", "white"), filter = l.value("filter", "none");
    const double q = Num(l, "q", 0.9);
    const size_t at = size_t(start * rate), n = size_t(dur * rate);
    Biquad bq;
    double brown = 0.0, pink = 0.0;
    // Any filter name other than hp, bp and none ends up as a low-pass.
    const Biquad::Kind kind = filter == "hp" ? Biquad::HighPass : (filter == "bp" ? Biquad::BandPass : Biquad::LowPass);
    const double jitter = Num(l, "wobble", 0.0);
    double wob = 0.0;
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double t = double(i) / rate, u = t / dur;
        // The coefficients are refreshed every 64 samples, 2 ms at 32000 Hz, to spare the
        // trigonometry. wob is a random walk pulled back by 5 percent a step, so it stays within 4
        // either way, and a wobble of 0.1 shifts the cutoff by at most 40 percent.
        if (filter != "none" && (i & 63) == 0) {
            wob += (rng.Bipolar() * 0.2 - wob * 0.05);
            bq.Set(kind, Sweep(l, "cutoff", 1000.0, u) * (1.0 + jitter * wob), q, rate);
        }
        double x = rng.Bipolar();
        // Both colours are smoothed white noise: brown keeps 0.998 of its last value and pink 0.9,
        // so brown is the darker. The clamp bounds brown's wandering.
        if (color == "brown") x = brown = std::clamp(brown + 0.08 * x, -1.0, 1.0) * 0.998;
        if (color == "pink") x = pink = 0.9 * pink + 0.45 * x;
        if (filter != "none") x = bq.Process(x) * (filter == "bp" ? 2.0 : 1.0);
        out[at + i] += float(gain * Envelope(l, t, dur) * x);
    }
}

void Partials(const Json& l, std::vector<float>& out, int rate, Rng& rng) {
    const double start = Num(l, "start", 0.0), base = Num(l, "freq", 600.0), gain = Num(l, "gain", 0.5);
    // ratios and decays are required. decays and gains are reused in turn when shorter than
    // ratios: with two decays, the third partial takes the first again.
    const auto ratios = l["ratios"].get<std::vector<double>>();
    const auto decays = l["decays"].get<std::vector<double>>();
    std::vector<double> gains(ratios.size(), 1.0);
    if (l.contains("gains")) gains = l["gains"].get<std::vector<double>>();
    const double length = Num(l, "dur", 1.5);
    const size_t at = size_t(start * rate), n = size_t(length * rate);
    for (size_t k = 0; k < ratios.size(); ++k) {
        const double f = base * ratios[k] * (1.0 + 0.002 * rng.Bipolar());
        // Leaves out partials too near half the rate, above 14400 Hz at 32000, which could fold
        // back as false tones.
        if (f > rate * 0.45) continue;
        Phasor osc(f, rate, rng.Uniform() * kTwoPi);
        const double fall = std::exp(-1.0 / (std::max(decays[k % decays.size()], 1e-4) * rate));
        double decay = 1.0;
        for (size_t i = 0; i < n && at + i < out.size(); ++i) {
            const double t = double(i) / rate;
            // Three factors: a 1.5 ms rise against a click at the start, the running decay, and a
            // 10 ms fade that brings a still ringing partial down at the end.
            const double env = std::min(1.0, t / 0.0015) * decay * std::min(1.0, double(n - i) / (0.01 * rate));
            decay *= fall;
            out[at + i] += float(gain * gains[k % gains.size()] * env * osc.Next());
        }
    }
}

void Crackle(const Json& l, std::vector<float>& out, int rate, Rng& rng) {
    const double start = Num(l, "start", 0.0), dur = Num(l, "dur", 1.0), gain = Num(l, "gain", 0.5);
    const double density = Num(l, "density", 40.0), decay = Num(l, "spark", 0.004);
    Biquad bq = Biquad::Make(Biquad::HighPass, Num(l, "cutoff", 800.0), 0.7, rate);
    const size_t at = size_t(start * rate), n = size_t(dur * rate);
    double spark = 0.0;
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double t = double(i) / rate;
        // The chance per sample makes density the average number of sparks a second: 40 at 32000
        // Hz is 0.00125. A new spark replaces the old one at full height instead of adding to it,
        // so dense crackle does not pile up.
        if (rng.Chance(density / rate)) spark = rng.Bipolar() > 0 ? 1.0 : -1.0;
        spark *= std::exp(-1.0 / (decay * rate));
        out[at + i] += float(gain * Envelope(l, t, dur) * bq.Process(spark * (0.5 + 0.5 * rng.Uniform())));
    }
}

// A crowd: many voices, each a breath of noise through two vowel formants, swelling and
// falling on its own, with a few whistles on top.
void Crowd(const Json& l, std::vector<float>& out, int rate, Rng& rng) {
    const double start = Num(l, "start", 0.0), dur = Num(l, "dur", 3.0), gain = Num(l, "gain", 0.5);
    const int voices = int(Num(l, "voices", 24));
    const size_t at = size_t(start * rate), n = size_t(dur * rate);
    static const double vowels[][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {440, 1020}, {660, 1700}};
    for (int v = 0; v < voices; ++v) {
        const auto& vowel = vowels[rng.Int(6)];
        // Moves both formants of a voice together, by 0.85 to 1.25, so that voices on the same
        // vowel still differ.
        const double shift = 0.85 + 0.4 * rng.Uniform();
        Biquad f1 = Biquad::Make(Biquad::BandPass, vowel[0] * shift, 6.0, rate);
        Biquad f2 = Biquad::Make(Biquad::BandPass, vowel[1] * shift, 8.0, rate);
        const double pitch = 140.0 + 160.0 * rng.Uniform();
        const double onset = rng.Uniform() * 0.4, swell = 0.8 + 1.5 * rng.Uniform(), wobble = 2.0 + 4.0 * rng.Uniform();
        double ph = 0.0;
        for (size_t i = 0; i < n && at + i < out.size(); ++i) {
            const double t = double(i) / rate;
            if (t < onset) continue;
            ph += pitch * (1.0 + 0.03 * SinCycles(wobble * t)) / rate;
            ph -= std::floor(ph);
            const double src = 0.5 * Saw(ph, pitch / rate) + 0.6 * rng.Bipolar();
            const double env = std::min(1.0, (t - onset) / 0.25) * ExpDecay(t - onset, swell) *
                               (0.7 + 0.3 * SinCycles(wobble * 0.5 * t + v / kTwoPi));
            // Unrelated voices add in power, not amplitude, so dividing by the square root of
            // their number keeps the loudness about level: 24 voices are scaled by 0.204 each.
            out[at + i] += float(gain / std::sqrt(double(voices)) * env * (f1.Process(src) + 0.6 * f2.Process(src)) *
                                 Envelope(l, t, dur));
        }
    }
    const int whistles = int(Num(l, "whistles", 2));
    for (int w = 0; w < whistles; ++w) {
        // A whistle is an ordinary tone layer built on the fly, so Tone does the sweep and
        // vibrato. Braced lists are evaluated left to right, which keeps the random draws in a
        // fixed order.
        Json tone = {{"wave", "sine"}, {"start", start + 0.2 + rng.Uniform() * dur * 0.4}, {"dur", 0.5 + 0.4 * rng.Uniform()},
                     {"freq", {1800 + 600 * rng.Uniform(), 2600 + 800 * rng.Uniform()}}, {"attack", 0.03}, {"decay", 0.5},
                     {"gain", gain * 0.12}, {"vibrato", {7.0, 0.4}}};
        Tone(tone, out, rate, rng);
    }
}

void Notes(const Json& l, std::vector<float>& out, int rate, Rng& rng) {
    const std::string instrument = l.value("instrument", "bell");
    const double gain = Num(l, "gain", 0.5), transpose = Num(l, "transpose", 0.0);
    for (const Json& note : l["notes"]) {
        // [time, midi, duration, velocity]
        const double vel = note.size() > 3 ? note[3].get<double>() : 1.0;
        // Note times count from the start of the effect; this layer reads no start of its own.
        // transpose is in semitones: 12 turns note 69 from 440 into 880 Hz.
        RenderNote(instrument, out, rate, note[0].get<double>(), MidiToHz(note[1].get<double>() + transpose),
                   note[2].get<double>(), gain * vel, rng);
    }
}

void EngineLayer(const Json& l, std::vector<float>& out, int rate, uint64_t seed) {
    const double start = Num(l, "start", 0.0), dur = Num(l, "dur", 1.0), gain = Num(l, "gain", 0.5);
    // A null rpm tells RenderEngine to hold a constant speed.
    const Json* rpm = l.contains("rpm") ? &l["rpm"] : nullptr;
    Mono m = RenderEngine(l["engine"], rate, dur, rpm, seed);
    FadeEdges(m.s, size_t(0.01 * rate), size_t(0.08 * rate));
    const size_t at = size_t(start * rate);
    for (size_t i = 0; i < m.s.size() && at + i < out.size(); ++i) out[at + i] += float(gain * m.s[i] * Envelope(l, double(i) / rate, dur));
}

}  // namespace

Mono RenderEffect(const Json& r, int rate, uint64_t seed) {
    Rng rng(seed);
    const bool loop = r.value("loop", false);
    // A loop is rendered longer by the crossfade, and CrossfadeLoop later cuts it back to
    // duration.
    const double duration = Num(r, "duration", 1.0), fade = loop ? Num(r, "crossfade", 0.25) : 0.0;
    Mono m;
    m.rate = rate;
    m.s.assign(size_t((duration + fade) * rate), 0.0f);
    for (const Json& layer : r["layers"]) {
        const std::string type = layer.value("type", "tone");
        if (type == "tone") Tone(layer, m.s, rate, rng);
        else if (type == "noise") Noise(layer, m.s, rate, rng);
        else if (type == "partials") Partials(layer, m.s, rate, rng);
        else if (type == "crackle") Crackle(layer, m.s, rate, rng);
        else if (type == "crowd") Crowd(layer, m.s, rate, rng);
        else if (type == "notes") Notes(layer, m.s, rate, rng);
        else if (type == "engine") EngineLayer(layer, m.s, rate, seed + 7);
        else throw std::runtime_error("unknown layer type '" + type + "'");
    }
    // Dividing by SoftClip(drive) keeps an input of 1 at 1 while quieter parts come up: with a
    // drive of 3, 0.1 becomes about 0.29.
    if (const double drive = Num(r, "drive", 0.0); drive > 0)
        for (float& x : m.s) x = float(SoftClip(drive * x) / SoftClip(drive));
    if (r.contains("highpass")) {
        Biquad hp = Biquad::Make(Biquad::HighPass, r["highpass"].get<double>(), 0.7, rate);
        for (float& x : m.s) x = float(hp.Process(x));
    }
    if (r.contains("reverb")) {
        // Only the left output is used, over the full dry signal. The buffer is not extended, so
        // duration has to leave room for the tail.
        Reverb reverb(rate, Num(r["reverb"], "room", 0.5), 0.5);
        const double mix = Num(r["reverb"], "mix", 0.2);
        for (float& x : m.s) {
            double l, rr;
            reverb.Process(x, x, l, rr);
            x = float(x + mix * l);
        }
    }
    // Runs after the filters and the reverb, so that their ringing is carried across the seam, or
    // a cut-off tail is faded to zero.
    if (loop) {
        CrossfadeLoop(m.s, size_t(duration * rate), size_t(fade * rate));
    } else {
        FadeEdges(m.s, 16, size_t(0.01 * rate));
    }
    return m;
}

}  // namespace SoundSynth
