// The audio work of a race frame with six cars, the music and the effects: the end-of-frame
// update of the audio system (read-back, changes and levels for every source) on each output,
// and with the loopback output the mixing itself, which OpenAL's own thread does on a sound
// card (1/60 s of 44.1 kHz stereo per frame). Timed around the audio work only.

#include <benchmark/benchmark.h>

#include "content/visuals/RaceRun.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenALBackend.h"

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

enum Output { kOpenALDevice, kNull, kLoopback };

std::unique_ptr<Engine::AudioSystem> MakeAudio(Output output) {
    // The sound card of a bench machine is OpenAL's null output: real OpenAL calls, no speaker.
    setenv("ALSOFT_DRIVERS", "null", 0);
    return std::make_unique<Engine::AudioSystem>([output]() -> std::unique_ptr<Engine::AudioBackend> {
        std::string error;
        if (output == kNull) return std::make_unique<Engine::NullAudioBackend>();
        if (output == kLoopback) return Engine::OpenALBackend::OpenLoopback(44100, nullptr, error);
        return Engine::OpenALBackend::OpenDevice(error);
    });
}

int PlayingSources() {
    int n = 0;
    for (const Engine::AudioSource* s : Engine::AudioSource::All()) n += s->isPlaying();
    return n;
}

void BM_AudioFrameSixCars(benchmark::State& state) {
    const Output output = Output(state.range(0));
    auto audio = MakeAudio(output);
    Content::Visuals::RaceRunOptions options;
    options.startAt = 0.5;
    auto run = std::make_unique<Content::Visuals::RaceRun>(options, nullptr);
    run->Advance(5.0);
    int playing = 0;
    for (auto _ : state) {
        if (run->time() > 45.0) {
            run.reset();
            run = std::make_unique<Content::Visuals::RaceRun>(options, nullptr);
            run->Advance(5.0);
        }
        run->StepFrame();
        const auto start = std::chrono::steady_clock::now();
        audio->Update(1.0 / 60.0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        playing = std::max(playing, PlayingSources());
    }
    state.counters["sources"] = double(Engine::AudioSource::All().size());
    state.counters["playing"] = double(playing);
    state.SetLabel(std::string(audio->backend().name()));
}

}  // namespace

BENCHMARK(BM_AudioFrameSixCars)->Arg(kOpenALDevice)->Arg(kNull)->Arg(kLoopback)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
