#pragma once
// Celebration pieces drawn over the interface: confetti raining from the top of its rectangle
// or firework bursts within it. A fixed pool of pieces, each a small quad of the sprite, so a
// celebration costs a few hundred vertices and allocates nothing once it runs.

#include "platform/ui/Graphic.h"

#include <cstdint>
#include <random>
#include <vector>

class UIParticles : public Engine::UI::Image {
public:
    enum class Style { Confetti, Fireworks };
    Style style = Style::Confetti;
    int pieces = 90;
    float pieceSize = 18.0f;
    // Seconds a celebration lasts before the pool runs dry.
    float duration = 4.0f;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }

    void Update() override;
    void Populate(Engine::UI::DrawList& list, Engine::UI::RectTransform& rt, float alpha) override;

private:
    struct Piece {
        Engine::Vector2 p, v;
        float life = 0, age = 0, spin = 0, angle = 0;
        uint32_t color = 0;
    };
    void Spawn(Piece& piece, const Engine::UI::Rect& r, Engine::Vector2 origin);

    std::vector<Piece> pool_;
    std::minstd_rand rng_{11};
    float elapsed_ = 0, burstClock_ = 0;
    bool playing_ = false;
};
