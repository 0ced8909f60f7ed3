// A sound that cannot be loaded is reported once, by name, and comes back empty; its source
// stays silent and everything else goes on.

#include <gtest/gtest.h>

#include "content/sounds/SoundLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Points the sound library at a temporary folder holding one unreadable file, asks for that clip
// twice and for a missing piece of music once, and inspects the captured log. The empty result
// then goes to an audio source, which must not be playing after ten frames. The environment
// variable and the library are process-wide, so both are put back at the end for later tests.
TEST(SoundLibrary, AClipThatCannotLoadIsReportedOnceAndPlaysSilently) {
    const auto dir = std::filesystem::temp_directory_path() / ("vx-nosounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "car");
    std::ofstream(dir / "car" / "crash.wav") << "not a sound at all";
    const char* before = std::getenv("VX_SOUNDS_DIR");
    // Copied because changing the variable may invalidate the pointer from getenv.
    const std::string saved = before ? before : "";
    setenv("VX_SOUNDS_DIR", dir.c_str(), 1);
    Content::SoundLibrary::Clear();
    std::string log;
    Engine::Log::SetCapture(&log);

    EXPECT_EQ(Content::SoundLibrary::Clip("car/crash"), nullptr);  // broken
    EXPECT_EQ(Content::SoundLibrary::Clip("car/crash"), nullptr);
    EXPECT_EQ(Content::SoundLibrary::Music("music/nowhere_1"), nullptr);  // missing
    // Capture ends before the log is inspected, and before the local string it writes to is gone.
    Engine::Log::SetCapture(nullptr);
    EXPECT_NE(log.find("car/crash"), std::string::npos) << log;
    // Equal first and last positions mean the phrase does not occur twice.
    EXPECT_EQ(log.find("Sound 'car/crash'"), log.rfind("Sound 'car/crash'")) << "reported once, not on every use";
    EXPECT_NE(log.find("music/nowhere_1"), std::string::npos);

    Engine::VirtualClock clock;
    Engine::Runtime rt(clock);
    auto* source = Engine::GameObject::Create("Crash")->AddComponent<Engine::AudioSource>();
    source->SetClip(Content::SoundLibrary::Clip("car/crash"));
    source->Play();
    rt.RunFrames(10);
    EXPECT_FALSE(source->isPlaying());

    if (before)
        setenv("VX_SOUNDS_DIR", saved.c_str(), 1);
    else
        unsetenv("VX_SOUNDS_DIR");
    Content::SoundLibrary::Clear();
    std::filesystem::remove_all(dir);
}

}  // namespace
