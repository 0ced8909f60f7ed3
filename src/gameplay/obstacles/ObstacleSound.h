#pragma once
// An obstacle's own sound: a windmill's whoosh, a pendulum's creak, a roller's rumble. It plays
// where its object stands. A one-shot sound counts as playing for `clipLength` seconds after it
// starts; a looping one until it is stopped. With an audio source bound (`source`, with its
// clip: Content::Sounds::BindObstacleSound) it plays that, if sound effects are on, and the
// source's own state is the truth; without one it keeps its playing state and makes no noise.

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

class ObstacleSound : public Engine::Component {
public:
    bool loop = false;
    float clipLength = 1.0f;  // seconds, scaled game time
    Engine::Ref<Engine::AudioSource> source;

    virtual void Play();
    virtual void Stop();
    virtual bool isPlaying() const;

    // How many times Play has been called; the obstacles' tests count on it.
    int playCount() const { return playCount_; }

private:
    bool playing_ = false;
    double startedAt_ = 0.0;
    int playCount_ = 0;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
