#pragma once
// One palette and one type scale for every screen: a widget asks here, so a change of colour
// is one edit. Bright, saturated colours on a deep navy, white text with dark outlines of
// panels, chunky rounded shapes (the art in assets/ui/sprites).

#include "platform/math/Math.h"

namespace Engine::UI::Theme {

inline Color Ink() { return Color::FromHex(0x161A3D); }          // darkest: outlines, dark text
inline Color Surface() { return Color::FromHex(0x23307A); }      // panels
inline Color SurfaceLight() { return Color::FromHex(0x3346A8); }  // inner panels, list rows
inline Color Dim() { return Color::FromHex(0x070A1F); }          // full-screen dimming (with alpha)
inline Color Text() { return Color::FromHex(0xFFFFFF); }
inline Color TextMuted() { return Color::FromHex(0xB9C3FF); }
inline Color Accent() { return Color::FromHex(0xFFC53D); }   // titles, highlights, cash
inline Color Go() { return Color::FromHex(0x2ED47A); }       // confirm, claim, resume
inline Color Stop() { return Color::FromHex(0xFF4D5E); }     // close, restart
inline Color Info() { return Color::FromHex(0x2EC5FF); }     // secondary buttons, diamonds
inline Color Special() { return Color::FromHex(0xA66BFF); }  // rewards, nitro

// Type scale in canvas units (the reference screen is 1080 wide in portrait).
inline constexpr float kTitleSize = 72.0f;
inline constexpr float kHeadingSize = 56.0f;
inline constexpr float kBodySize = 40.0f;
inline constexpr float kButtonSize = 48.0f;
inline constexpr float kSmallSize = 30.0f;

}  // namespace Engine::UI::Theme
