#include "gameplay/obstacles/ObstacleSound.h"

#include "platform/time/Time.h"

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

void ObstacleSound::Play() {
    playing_ = true;
    startedAt_ = Engine::Time::timeAsDouble();
    ++playCount_;
}

void ObstacleSound::Stop() {
    playing_ = false;
}

bool ObstacleSound::isPlaying() const {
    if (!playing_) return false;
    return loop || Engine::Time::timeAsDouble() - startedAt_ < double(clipLength);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
