/*
 * Play fills the pool and resets the clocks, Update moves the pieces frame by frame, and Populate
 * turns the living ones into rotated, fading quads. A piece lives while its age is below its life;
 * a finished one keeps its slot until a firework burst takes it again. New pieces appear only
 * before `duration` has passed, and once the last one has aged out Update calls Stop.
 */
#include "ui/UIParticles.h"

#include "platform/ui/SpriteAtlas.h"
#include "platform/time/Time.h"
#include "platform/ui/Theme.h"

#include <cmath>

using Engine::Vector2;

namespace {
const Engine::Color kColours[] = {Engine::UI::Theme::Accent(), Engine::UI::Theme::Go(), Engine::UI::Theme::Stop(),
                                  Engine::UI::Theme::Info(), Engine::UI::Theme::Special(), Engine::UI::Theme::Text()};
constexpr float kGravity = -900.0f;
}  // namespace

void UIParticles::Play() {
    // Fresh pieces have life 0 and age 0, so they count as finished: firework slots wait for a
    // burst, while confetti is spawned just below.
    pool_.assign(size_t(std::max(0, pieces)), Piece{});
    elapsed_ = 0;
    burstClock_ = 0;
    playing_ = true;
    const Engine::UI::Rect r = rectTransform().rect();
    if (style == Style::Confetti)
        for (Piece& p : pool_) {
            Spawn(p, r, {});
            // Staggered, so the rain starts at once rather than in one sheet.
            p.p.y += std::uniform_real_distribution<float>(0.0f, r.height * 0.6f)(rng_);
        }
}

void UIParticles::Stop() {
    playing_ = false;
    pool_.clear();
}

void UIParticles::Spawn(Piece& piece, const Engine::UI::Rect& r, Vector2 origin) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // The factor below 6 keeps the index within the six colours: 0.5 gives 2, and even a draw of 1
    // gives 5.
    piece.color = Engine::UI::PackColor(kColours[size_t(u(rng_) * 5.999f)]);
    piece.age = 0;
    piece.angle = u(rng_) * 360.0f;
    piece.spin = (u(rng_) - 0.5f) * 720.0f;
    if (style == Style::Confetti) {
        piece.p = {r.x + u(rng_) * r.width, r.yMax() + pieceSize};
        piece.v = {(u(rng_) - 0.5f) * 160.0f, -180.0f - u(rng_) * 220.0f};
        piece.life = 3.0f + u(rng_);
    } else {
        const float a = u(rng_) * 6.2831853f, speed = 260.0f + u(rng_) * 320.0f;
        piece.p = origin;
        piece.v = {std::cos(a) * speed, std::sin(a) * speed};
        piece.life = 0.9f + u(rng_) * 0.5f;
    }
}

void UIParticles::Update() {
    if (!playing_ || pool_.empty()) return;
    const float dt = Engine::Time::deltaTime();
    elapsed_ += dt;
    const Engine::UI::Rect r = rectTransform().rect();
    const bool spawning = elapsed_ < duration;
    if (style == Style::Fireworks && spawning) {
        // Play leaves this clock at 0, so the first burst comes with the first update.
        burstClock_ -= dt;
        if (burstClock_ <= 0) {
            // A burst of a fifth of the pool from a random point of the upper half.
            burstClock_ = 0.45f;
            std::uniform_real_distribution<float> u(0.0f, 1.0f);
            const Vector2 origin{r.x + r.width * (0.15f + 0.7f * u(rng_)), r.y + r.height * (0.5f + 0.4f * u(rng_))};
            // 90 pieces give bursts of 18; a pool of fewer than five still throws one.
            int n = std::max(1, int(pool_.size()) / 5);
            for (Piece& p : pool_)
                if (p.life <= p.age && n-- > 0) Spawn(p, r, origin);
        }
    }
    bool any = false;
    for (Piece& p : pool_) {
        if (p.age >= p.life) continue;
        p.age += dt;
        const float drag = style == Style::Confetti ? 0.0f : 1.6f;
        p.v.y += (style == Style::Confetti ? kGravity * 0.15f : kGravity * 0.35f) * dt;
        // Clamped at zero, since a frame longer than 0.625 s would otherwise turn the firework
        // pieces round.
        p.v *= std::max(0.0f, 1.0f - drag * dt);
        p.p += p.v * dt;
        p.angle += p.spin * dt;
        if (style == Style::Confetti && p.p.y < r.y - pieceSize && spawning) Spawn(p, r, {});
        any = any || p.age < p.life;
    }
    if (!any && !spawning) Stop();
}

void UIParticles::Populate(Engine::UI::DrawList& list, Engine::UI::RectTransform& rt, float alpha) {
    if (!playing_ || alpha <= 0.0f) return;
    const auto& m = rt.localToCanvas();
    const Vector2 white = Engine::UI::SpriteAtlas::Shared().whiteUV();
    // Without a sprite both corners are the white texel, which leaves a plain coloured quad.
    const Vector2 lo = sprite ? sprite->uvMin : white, hi = sprite ? sprite->uvMax : white;
    const Vector2 uv[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const float h = pieceSize * 0.5f;
    for (const Piece& p : pool_) {
        if (p.age >= p.life) continue;
        // The last 0.4 s fade out: with 0.2 s left a piece is drawn at half strength.
        const float fade = std::clamp((p.life - p.age) / 0.4f, 0.0f, 1.0f) * alpha * color.a;
        uint32_t c = p.color;
        const uint32_t a = uint32_t(float(c >> 24) * fade);
        // Premultiplied: every channel scales with the alpha.
        const uint32_t r8 = uint32_t(float(c & 0xFF) * fade), g8 = uint32_t(float((c >> 8) & 0xFF) * fade),
                       b8 = uint32_t(float((c >> 16) & 0xFF) * fade);
        c = r8 | (g8 << 8) | (b8 << 16) | (a << 24);
        if (a == 0) continue;
        const float rad = p.angle * 0.0174533f;
        // The second half axis is 0.6 of the first, so a size of 18 gives a piece 18 by 10.8.
        const Vector2 ax(std::cos(rad) * h, std::sin(rad) * h), ay(-std::sin(rad) * h * 0.6f, std::cos(rad) * h * 0.6f);
        const Vector2 q[4] = {m.Apply(p.p - ax - ay), m.Apply(p.p + ax - ay), m.Apply(p.p + ax + ay), m.Apply(p.p - ax + ay)};
        list.AddQuad(q, uv, c, Engine::UI::DrawMode::Sprite);
    }
}
