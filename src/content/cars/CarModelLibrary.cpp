/*
 * Builds twenty car bodies, ten for the player and ten for bots, each from a hand-written function
 * that feeds numbers to a CarBodyBuilder and returns the finished CarModel. A design lays the hull
 * first, bolts on pieces, lights and axles, then consumes its builder with Build. Two tables list
 * the designs in car-number order; the lookups check a number or parse a resource path, then run
 * the function at index number - 1. No model is kept between calls, so each lookup builds a fresh
 * one that the caller owns.
 */
#include "content/cars/CarModelLibrary.h"

#include "content/cars/CarBodyBuilder.h"
#include "content/meshes/Primitives.h"
#include "platform/log/Log.h"

#include <charconv>

namespace Content::Cars {

namespace Math = Engine::Math;
namespace M = CarMaterials;
using Engine::Color;

namespace {

// Keeps the section tables short. The arguments follow the field order of HullSection and are all
// plain floats, so the compiler can't catch two that are swapped. Example from the hatch: S(-0.2,
// 0.28, 0.9, 1.46, 0.86, 0.68) is a slice at z = -0.2 with its floor at 0.28 and roof at 1.46,
// 1.72 m wide at the belt and 1.36 m at the roof.
HullSection S(float z, float bottom, float belt, float top, float halfWidth, float topHalfWidth) {
    return {z, bottom, belt, top, halfWidth, topHalfWidth};
}

// The rim is sized as a share of the tyre radius, so it scales with the wheel: radius 0.33 at the
// default share gives a rim of 0.33 * 0.64 = 0.211. A lower share leaves more rubber showing, as
// on the monster truck, where 0.55 * 0.5 = 0.275. trackHalf is measured to the middle of the tyre,
// so the outer face lies at trackHalf + width / 2.
Axle A(float z, float trackHalf, float radius, float width, int spokes = 5, float rimShare = 0.64f) {
    Axle a;
    a.z = z;
    a.trackHalf = trackHalf;
    a.wheel.radius = radius;
    a.wheel.width = width;
    a.wheel.rimRadius = radius * rimShare;
    a.wheel.spokes = spokes;
    return a;
}

// Tilt about the car's sideways axis, in degrees; used for blades, seat backs and the windscreen,
// which lean along the car.
Quaternion Pitch(float degrees) {
    return Math::Euler(degrees, 0.0f, 0.0f);
}
// Tilt about the car's lengthwise axis, in degrees, for parts that lean to one side.
Quaternion Roll(float degrees) {
    return Math::Euler(0.0f, 0.0f, degrees);
}
// Quarter turns for Cylinder, whose axis is the rotation's y axis: this one lays it along the car,
// the next one lays it across.
const Quaternion kAlongZ = Math::Euler(90.0f, 0.0f, 0.0f);
const Quaternion kAlongX = Math::Euler(0.0f, 0.0f, 90.0f);

// A wing on two struts; y is the underside of the blade.
void Wing(CarBodyBuilder& b, float z, float y, float span, float chord, float strutX, float strutHeight,
          std::string_view blade = M::Skin) {
    // The blade is 0.06 thick and centred 0.03 above y, which puts its underside at y. The tilt
    // turns it about its own centre, so that height is exact only at mid-chord.
    b.Box(blade, {0, y + 0.03f, z}, {span, 0.06f, chord}, 0.02f, false, Pitch(-6.0f));
    // End plates are 0.04 wide and centred 0.02 inside the tip, so their outer faces are flush
    // with the ends of the blade. They stay level while the blade is tilted, and are 0.06 longer
    // than the chord.
    b.Box(M::Trim, {span * 0.5f - 0.02f, y + 0.02f, z}, {0.04f, 0.2f, chord + 0.06f}, 0.0f, true);
    // Struts hang down from y by strutHeight, so the caller must choose a height that reaches the
    // bodywork. On the wedge supercar 1.1 - 0.24 = 0.86, just under the deck, which is about 0.87
    // high there.
    b.Box(M::Trim, {strutX, y - strutHeight * 0.5f, z + 0.02f}, {0.06f, strutHeight, chord * 0.6f}, 0.0f,
          true);
}

// Mudguard-like blister over a wheel, both sides.
void Fender(CarBodyBuilder& b, const Axle& a, float out, float height, float length,
            std::string_view m = M::Skin) {
    // The box centre is placed from the top of the tyre (twice the radius, as wheels stand on y =
    // 0), so 15% of the height shows above the tyre and 85% hangs down beside it. For the pickup,
    // 0.84 - 0.077 = 0.763 is the centre and 0.873 the top. The extra 0.08 of width overhangs the
    // tyre by 0.04 on each side; `out` then shifts the whole box sideways.
    b.Box(m, {a.trackHalf + out, a.wheel.radius * 2.0f - height * 0.35f, a.z},
          {a.wheel.width + 0.08f, height, length}, height * 0.4f, true);
}

// ---------------------------------------------------------------- player cars

CarModel Car1Hatch() {
    // The number given here must match the function's place in the design table, because lookups
    // go by table position while the model carries this number.
    CarBodyBuilder b(1, false, "compact hot hatch: tall glasshouse, chopped tail, roof spoiler, twin pipes",
                     Color::FromHex(0xFF7A1A), Color::FromHex(0xE8E8EE));
    // Sections run from tail to nose with z rising. The big steps in roof height make the windows:
    // 1.05 to 1.42 over the last 0.18 m is the steep tailgate, and 1.46 down to 0.96 ahead of z =
    // -0.2 is the windscreen slope.
    const HullSection hull[] = {
        S(-1.9f, 0.32f, 0.85f, 1.05f, 0.8f, 0.7f),  S(-1.72f, 0.28f, 0.88f, 1.42f, 0.86f, 0.66f),
        S(-0.2f, 0.28f, 0.9f, 1.46f, 0.86f, 0.68f), S(0.55f, 0.28f, 0.88f, 0.96f, 0.86f, 0.76f),
        S(1.7f, 0.3f, 0.78f, 0.84f, 0.84f, 0.74f),  S(1.92f, 0.36f, 0.66f, 0.72f, 0.78f, 0.7f)};
    // One entry per gap between neighbouring sections, so always one fewer than the sections: six
    // sections, five entries. Entry 0 glazes the sloping top of the tail (rear window), entry 1
    // only the cabin sides so the roof stays painted, entry 2 both the windscreen and the front
    // side windows. Adding or removing a section means doing the same here, or the glass moves to
    // the wrong panel.
    const uint8_t glass[] = {kGlassTop, kGlassSides, kGlassAll, kNoGlass, kNoGlass};
    b.Hull(hull, glass);
    // Must come after Hull, since a pillar follows the slope of the hull at its z. It should also
    // fall in a gap with glass sides; -0.65 lies in the one from -1.72 to -0.2.
    b.Pillars(-0.65f);
    b.SideMirrors({0.92f, 0.98f, 0.45f});
    b.Box(M::Skin, {0, 1.45f, -1.62f}, {1.34f, 0.06f, 0.36f}, 0.02f, false, Pitch(8.0f));  // roof spoiler
    b.Box(M::Trim, {0, 0.42f, 1.95f}, {1.7f, 0.22f, 0.16f}, 0.05f);
    b.Box(M::Trim, {0, 0.4f, -1.93f}, {1.66f, 0.2f, 0.14f}, 0.05f);
    b.Box(M::Trim, {0, 0.6f, 1.93f}, {0.8f, 0.1f, 0.06f});  // grille
    b.HeadLights({0.58f, 0.66f, 1.88f}, {0.3f, 0.1f, 0.08f});
    b.TailLights({0.62f, 0.86f, -1.9f}, {0.2f, 0.16f, 0.06f});
    b.Exhausts({0.3f, 0.3f, -2.0f}, 0.045f, 0.22f);
    b.Axles(A(1.25f, 0.78f, 0.33f, 0.26f, 5), A(-1.2f, 0.78f, 0.33f, 0.26f, 5));
    // Build can be called only on an rvalue, hence the move. It uses up the builder, so nothing
    // may be added to b after this.
    return std::move(b).Build();
}

CarModel Car2Muscle() {
    CarBodyBuilder b(2, false, "muscle car: long bonnet with scoop, fastback, ducktail, fat rear tyres",
                     Color::FromHex(0xD62828), Color::FromHex(0xDADADA));
    const HullSection hull[] = {
        S(-2.25f, 0.36f, 0.8f, 0.96f, 0.86f, 0.8f), S(-2.05f, 0.3f, 0.82f, 0.98f, 0.9f, 0.78f),
        S(-0.95f, 0.3f, 0.84f, 1.26f, 0.9f, 0.64f), S(-0.05f, 0.3f, 0.84f, 1.3f, 0.9f, 0.66f),
        S(0.6f, 0.3f, 0.84f, 0.9f, 0.9f, 0.8f),     S(2.05f, 0.32f, 0.8f, 0.84f, 0.9f, 0.82f),
        S(2.25f, 0.38f, 0.68f, 0.72f, 0.86f, 0.8f)};
    const uint8_t glass[] = {kNoGlass, kGlassTop, kGlassSides, kGlassAll, kNoGlass, kNoGlass};
    b.Hull(hull, glass);
    b.SideMirrors({0.96f, 0.94f, 0.5f});
    // Wedge takes the back height before the front one: 0.16 then 0.04, so the scoop rises towards
    // the windscreen.
    b.Wedge(M::Trim, {0, 0.86f, 1.25f}, 0.5f, 0.8f, 0.16f, 0.04f);  // bonnet scoop
    // A front height of zero lets the ducktail grow smoothly out of the deck to 0.1 at its rear
    // edge.
    b.Wedge(M::Skin, {0, 0.95f, -2.1f}, 1.6f, 0.3f, 0.1f, 0.0f);    // ducktail
    b.Box(M::Chrome, {0, 0.44f, 2.3f}, {1.76f, 0.1f, 0.1f}, 0.03f);
    b.Box(M::Chrome, {0, 0.42f, -2.28f}, {1.76f, 0.1f, 0.1f}, 0.03f);
    b.Box(M::Trim, {0, 0.56f, 2.25f}, {1.5f, 0.16f, 0.06f});  // full-width grille
    b.RoundHeadLights({0.62f, 0.58f, 2.27f}, 0.08f);
    b.TailLights({0.5f, 0.72f, -2.26f}, {0.5f, 0.1f, 0.05f});
    b.Exhausts({0.55f, 0.3f, -2.3f}, 0.05f, 0.3f);
    b.EnginePoint({0, 1.0f, 1.3f});
    // The rear track is narrower because the rear tyres are wider: the outer faces come to 0.8 +
    // 0.13 = 0.93 in front and 0.76 + 0.19 = 0.95 behind, nearly in line. Widening a tyre without
    // pulling in its track pushes it out of the body.
    b.Axles(A(1.45f, 0.8f, 0.34f, 0.26f, 6), A(-1.45f, 0.76f, 0.36f, 0.38f, 6));
    return std::move(b).Build();
}

CarModel Car3Wedge() {
    CarBodyBuilder b(3, false, "wedge supercar: knife-edge nose, cab-forward, side intakes, big rear wing",
                     Color::FromHex(0xFFD21F), Color::FromHex(0x26262B));
    // The knife-edge nose comes from the last section, only 0.2 high (0.24 to 0.44), against 0.54
    // at the tail.
    const HullSection hull[] = {
        S(-2.2f, 0.3f, 0.7f, 0.84f, 0.94f, 0.82f),   S(-1.6f, 0.28f, 0.74f, 0.92f, 0.96f, 0.8f),
        S(-0.6f, 0.26f, 0.74f, 1.1f, 0.96f, 0.6f),   S(0.05f, 0.26f, 0.72f, 1.1f, 0.94f, 0.6f),
        S(0.95f, 0.26f, 0.66f, 0.76f, 0.92f, 0.74f), S(2.2f, 0.24f, 0.4f, 0.44f, 0.86f, 0.76f)};
    const uint8_t glass[] = {kNoGlass, kGlassTop, kGlassSides, kGlassAll, kNoGlass};
    b.Hull(hull, glass);
    b.SideMirrors({0.99f, 0.8f, 0.8f});
    Wing(b, -2.0f, 1.1f, 1.86f, 0.36f, 0.55f, 0.24f);
    b.Wedge(M::Trim, {0.97f, 0.34f, -0.95f}, 0.06f, 0.8f, 0.36f, 0.08f, true);  // side intakes
    b.Box(M::Trim, {0, 0.3f, 2.22f}, {1.6f, 0.06f, 0.2f});                      // splitter
    b.Box(M::Trim, {0, 0.42f, -2.22f}, {1.5f, 0.2f, 0.06f});                    // diffuser face
    b.HeadLights({0.6f, 0.44f, 2.12f}, {0.36f, 0.05f, 0.14f});
    b.TailLights({0.6f, 0.66f, -2.21f}, {0.44f, 0.07f, 0.05f});
    b.Exhausts({0.18f, 0.36f, -2.26f}, 0.05f, 0.16f);
    b.EnginePoint({0, 1.0f, -1.2f});
    b.Axles(A(1.4f, 0.82f, 0.33f, 0.26f, 5), A(-1.35f, 0.82f, 0.35f, 0.32f, 5));
    return std::move(b).Build();
}

CarModel Car4Pickup() {
    CarBodyBuilder b(4, false, "pickup truck: tall cab, open bed with roll bar and light bar, chunky tyres",
                     Color::FromHex(0x2A6FDB), Color::FromHex(0xC8C8C8));
    // The hull stops at z = -0.6, behind the cab. Everything further back is an open bed made of
    // separate boxes, so it gets no hull glass and no hull shadow.
    const HullSection cab[] = {
        S(-0.6f, 0.55f, 1.15f, 1.78f, 0.9f, 0.8f), S(0.4f, 0.55f, 1.15f, 1.8f, 0.9f, 0.8f),
        S(0.95f, 0.55f, 1.14f, 1.22f, 0.9f, 0.84f), S(2.1f, 0.58f, 1.1f, 1.16f, 0.9f, 0.84f),
        S(2.26f, 0.64f, 1.0f, 1.06f, 0.88f, 0.82f)};
    const uint8_t glass[] = {kGlassSides, kGlassAll, kNoGlass, kNoGlass};
    b.Hull(cab, glass);
    b.Pillars(-0.05f);
    b.SideMirrors({0.97f, 1.28f, 0.85f});
    b.Box(M::Skin, {0, 0.66f, -1.45f}, {1.8f, 0.22f, 1.66f});                    // bed floor
    b.Box(M::Skin, {0.86f, 0.96f, -1.45f}, {0.08f, 0.42f, 1.66f}, 0.02f, true);  // bed sides
    // The tailgate fits inside the bed sides: it is 1.64 wide, or 0.82 to each side, and the inner
    // faces of the sides lie at 0.86 - 0.04 = 0.82. Its rear face, at -2.24 - 0.04 = -2.28, lines
    // up with the end of the bed floor. Resizing one of these boxes means resizing the others.
    b.Box(M::Skin, {0, 0.96f, -2.24f}, {1.64f, 0.42f, 0.08f}, 0.02f);            // tailgate
    // Same length, width and z centre as the bed floor, so the shadow covers the bed that the hull
    // leaves out. Move it along with the bed.
    b.ShadowBox({0, 0.95f, -1.45f}, {1.8f, 0.8f, 1.66f});
    b.Box(M::Trim, {0, 0.86f, -1.0f}, {1.6f, 0.04f, 0.7f});  // bed liner
    // The path goes up one side, across and down the other, so it is already symmetric and must
    // not be mirrored, which would draw the bar twice. Its top at 1.9 clears the cab roof at 1.8.
    const Vector3 bar[] = {
        {-0.8f, 1.15f, -0.72f}, {-0.7f, 1.9f, -0.78f}, {0.7f, 1.9f, -0.78f}, {0.8f, 1.15f, -0.72f}};
    b.Tube(M::Chrome, bar, 0.045f);
    b.Box(M::Trim, {0, 1.86f, 0.2f}, {1.2f, 0.08f, 0.12f});
    // Light calls add up: this pair on the roof and the pair on the nose below both stay on the
    // car.
    b.HeadLights({0.3f, 1.93f, 0.26f}, {0.16f, 0.1f, 0.04f});  // roof light bar
    b.Box(M::Chrome, {0, 0.72f, 2.3f}, {1.86f, 0.2f, 0.12f}, 0.04f);
    b.Box(M::Trim, {0, 0.68f, -2.32f}, {1.8f, 0.16f, 0.1f}, 0.03f);
    b.Box(M::Trim, {0, 0.98f, 2.27f}, {1.2f, 0.18f, 0.04f});  // grille
    b.HeadLights({0.7f, 1.0f, 2.26f}, {0.22f, 0.14f, 0.06f});
    b.TailLights({0.8f, 1.0f, -2.29f}, {0.1f, 0.3f, 0.05f});
    b.Exhausts({0.5f, 0.5f, -2.3f}, 0.05f, 0.25f);
    // Fender reads only the position, track, radius and width of the axle, so leaving out the
    // spokes and rim share makes no difference. The first four numbers must equal those passed to
    // Axles below, or the guards drift off the wheels.
    Fender(b, A(1.45f, 0.8f, 0.42f, 0.3f), 0.02f, 0.22f, 1.0f, M::Trim);
    Fender(b, A(-1.5f, 0.8f, 0.42f, 0.3f), 0.02f, 0.22f, 1.0f, M::Trim);
    b.Axles(A(1.45f, 0.8f, 0.42f, 0.3f, 6, 0.58f), A(-1.5f, 0.8f, 0.42f, 0.3f, 6, 0.58f));
    return std::move(b).Build();
}

CarModel Car5Buggy() {
    CarBodyBuilder b(5, false, "dune buggy: open tub, tube roll cage, exposed engine, big knobbly wheels",
                     Color::FromHex(0x7BD63A), Color::FromHex(0xFF8C1A));
    // The tub is at most 0.62 to each side. The inner faces of the tyres lie at 0.84 - 0.15 = 0.69
    // in front and 0.84 - 0.2 = 0.64 behind, so the wheels stand clear of it.
    const HullSection tub[] = {
        S(-1.55f, 0.45f, 0.8f, 0.86f, 0.56f, 0.5f), S(-0.9f, 0.4f, 0.76f, 0.8f, 0.62f, 0.56f),
        S(0.6f, 0.38f, 0.62f, 0.66f, 0.62f, 0.56f), S(1.6f, 0.45f, 0.62f, 0.68f, 0.5f, 0.45f),
        S(1.85f, 0.55f, 0.66f, 0.7f, 0.4f, 0.36f)};
    // An empty glass list leaves the whole hull in its own material; the open cars use it.
    b.Hull(tub, {});
    const Vector3 rear[] = {
        {-0.56f, 0.8f, -0.7f}, {-0.46f, 1.6f, -0.55f}, {0.46f, 1.6f, -0.55f}, {0.56f, 0.8f, -0.7f}};
    const Vector3 front[] = {
        {-0.56f, 0.64f, 0.5f}, {-0.42f, 1.4f, 0.05f}, {0.42f, 1.4f, 0.05f}, {0.56f, 0.64f, 0.5f}};
    // Only the right-hand rail and brace are listed and then mirrored, while the two hoops span
    // the full width and are not. The rail ends 0.02 inside the hoop corners (0.44 against 0.46,
    // 0.4 against 0.42), less than the tube radius, so the joints look closed.
    const Vector3 rail[] = {{0.44f, 1.6f, -0.55f}, {0.4f, 1.4f, 0.05f}};
    const Vector3 brace[] = {{0.46f, 1.55f, -0.58f}, {0.45f, 0.92f, -1.5f}};
    b.Tube(M::Trim, rear, 0.04f);
    b.Tube(M::Trim, front, 0.04f);
    b.Tube(M::Trim, rail, 0.035f, 6, true);
    b.Tube(M::Trim, brace, 0.035f, 6, true);
    b.Box(M::Trim, {0, 0.95f, -1.25f}, {0.7f, 0.34f, 0.5f}, 0.06f);  // engine
    b.Box(M::Chrome, {0, 1.16f, -1.25f}, {0.5f, 0.08f, 0.3f}, 0.02f);
    b.Box(M::Trim, {0, 0.95f, -0.35f}, {0.8f, 0.5f, 0.12f}, 0.04f, false, Pitch(-12.0f));  // seat back
    const Vector3 bumper[] = {
        {-0.5f, 0.55f, 1.85f}, {-0.3f, 0.55f, 2.0f}, {0.3f, 0.55f, 2.0f}, {0.5f, 0.55f, 1.85f}};
    b.Tube(M::Chrome, bumper, 0.04f);
    // These lamps sit up on the front hoop of the cage, whose top bar is at y = 1.4, z = 0.05, and
    // have to move with it.
    b.RoundHeadLights({0.28f, 1.44f, 0.1f}, 0.08f);
    b.TailLights({0.3f, 0.9f, -1.52f}, {0.12f, 0.08f, 0.05f});
    b.Exhausts({0.2f, 1.0f, -1.55f}, 0.05f, 0.2f);
    b.EnginePoint({0, 1.2f, -1.25f});
    b.Axles(A(1.25f, 0.84f, 0.38f, 0.3f, 4, 0.55f), A(-1.2f, 0.84f, 0.42f, 0.4f, 4, 0.55f));
    return std::move(b).Build();
}

CarModel Car6Rally() {
    CarBodyBuilder b(6, false,
                     "rally coupe: three-box shell, flared arches, bonnet light pod, roof scoop, wing",
                     Color::FromHex(0xF2F2F2), Color::FromHex(0xE0B030));
    const HullSection hull[] = {
        S(-2.05f, 0.32f, 0.85f, 0.95f, 0.84f, 0.8f), S(-1.5f, 0.3f, 0.87f, 1.0f, 0.86f, 0.78f),
        S(-0.95f, 0.3f, 0.88f, 1.4f, 0.86f, 0.66f),  S(0.05f, 0.3f, 0.88f, 1.42f, 0.86f, 0.66f),
        S(0.7f, 0.3f, 0.86f, 0.94f, 0.86f, 0.8f),    S(1.85f, 0.32f, 0.82f, 0.86f, 0.84f, 0.8f),
        S(2.05f, 0.36f, 0.7f, 0.76f, 0.8f, 0.76f)};
    const uint8_t glass[] = {kNoGlass, kGlassAll, kGlassSides, kGlassAll, kNoGlass, kNoGlass};
    b.Hull(hull, glass);
    b.Pillars(-0.45f);
    b.SideMirrors({0.92f, 0.96f, 0.6f});
    // The axles are named so that the arches and the wheels are built from the same values and
    // can't drift apart.
    const Axle front = A(1.3f, 0.84f, 0.35f, 0.28f, 6), rear = A(-1.3f, 0.84f, 0.35f, 0.28f, 6);
    // The negative offset pulls the arch in by 0.02: its outer face is at 0.82 + 0.18 = 1.0,
    // against 0.98 for the tyre.
    Fender(b, front, -0.02f, 0.2f, 0.95f);
    Fender(b, rear, -0.02f, 0.2f, 0.95f);
    Wing(b, -1.85f, 1.18f, 1.6f, 0.34f, 0.5f, 0.2f, M::Trim);
    // Taller in front (0.12) than behind (0.02), the reverse of a ducktail, so the scoop faces
    // forwards.
    b.Wedge(M::Skin, {0, 1.42f, -0.2f}, 0.4f, 0.6f, 0.02f, 0.12f);  // roof scoop
    b.Box(M::Trim, {0, 0.95f, 2.05f}, {1.2f, 0.1f, 0.08f});         // light pod bar
    // Each pass adds a mirrored pair, which makes four lamps across the bar.
    for (float x : {0.18f, 0.48f}) b.RoundHeadLights({x, 0.98f, 2.12f}, 0.09f);
    // The rear tyre ends at -1.3 - 0.35 = -1.65, so the flaps hang about 0.1 behind it.
    b.Box(M::Trim, {0.84f, 0.28f, -1.75f}, {0.3f, 0.3f, 0.03f}, 0.0f, true);  // mud flaps
    b.Box(M::Trim, {0, 0.42f, 2.08f}, {1.66f, 0.22f, 0.14f}, 0.05f);
    b.HeadLights({0.56f, 0.68f, 2.02f}, {0.26f, 0.09f, 0.06f});
    b.TailLights({0.6f, 0.86f, -2.05f}, {0.26f, 0.12f, 0.05f});
    b.Exhausts({0.0f, 0.3f, -2.1f}, 0.07f, 0.25f);
    b.Axles(front, rear);
    return std::move(b).Build();
}

CarModel Car7OpenWheeler() {
    CarBodyBuilder b(7, false, "open-wheel racer: needle nose, front and rear wings, side pods, airbox",
                     Color::FromHex(0x00B4D8), Color::FromHex(0xF5F5F5));
    const HullSection hull[] = {
        S(-2.0f, 0.3f, 0.55f, 0.62f, 0.22f, 0.18f),  S(-1.4f, 0.25f, 0.6f, 0.95f, 0.34f, 0.24f),
        S(-0.6f, 0.22f, 0.62f, 1.06f, 0.42f, 0.24f), S(-0.2f, 0.22f, 0.62f, 0.76f, 0.42f, 0.36f),
        S(0.5f, 0.22f, 0.6f, 0.66f, 0.36f, 0.3f),    S(1.8f, 0.25f, 0.45f, 0.5f, 0.18f, 0.15f),
        S(2.3f, 0.22f, 0.33f, 0.36f, 0.1f, 0.08f)};
    b.Hull(hull, {});
    b.Box(M::Skin, {0.58f, 0.42f, -0.55f}, {0.36f, 0.36f, 1.3f}, 0.1f, true);  // side pods
    b.Box(M::Trim, {0.58f, 0.42f, 0.12f}, {0.3f, 0.28f, 0.04f}, 0.0f, true);   // pod intakes
    b.Box(M::Trim, {0, 0.75f, 0.15f}, {0.5f, 0.04f, 0.6f});                    // cockpit opening
    b.Piece(M::Trim, Meshes::Sphere(0.16f, 10, 6), {0, 0.86f, 0.0f});          // helmet
    b.Box(M::Skin, {0, 0.16f, 2.15f}, {1.76f, 0.05f, 0.36f}, 0.02f);           // front wing
    // The plates are centred at 0.86 and 0.04 wide, which puts their outer faces at 0.88, flush
    // with the ends of the 1.76 wide front wing.
    b.Box(M::Trim, {0.86f, 0.22f, 2.15f}, {0.04f, 0.18f, 0.44f}, 0.0f, true);
    Wing(b, -2.05f, 0.95f, 1.5f, 0.42f, 0.1f, 0.36f);
    // Both ends of an arm are buried so that no gap shows: the front one starts at 0.2, inside the
    // nose (about 0.21 to each side there), and ends at 0.72, past the tyre's inner face at 0.78 -
    // 0.15 = 0.63. Check both ends again when changing the hull or the track.
    const Vector3 armF[] = {{0.2f, 0.42f, 1.55f}, {0.72f, 0.36f, 1.55f}};
    const Vector3 armR[] = {{0.3f, 0.42f, -1.45f}, {0.68f, 0.38f, -1.45f}};
    b.Tube(M::Trim, armF, 0.025f, 5, true);
    b.Tube(M::Trim, armR, 0.025f, 5, true);
    b.TailLights({0.0f, 0.42f, -2.02f}, {0.12f, 0.08f, 0.04f});
    b.Exhausts({0.0f, 0.62f, -1.98f}, 0.05f, 0.2f);
    b.EnginePoint({0, 0.95f, -1.0f});
    // Only this car and the monster truck set their own camera target; the value is optional in
    // the builder, and the other designs leave it unset.
    b.CameraPoint({0, 0.7f, 0.0f});
    b.Axles(A(1.55f, 0.78f, 0.33f, 0.3f, 5), A(-1.45f, 0.77f, 0.36f, 0.4f, 5));
    return std::move(b).Build();
}

CarModel Car8Roadster() {
    CarBodyBuilder b(8, false, "retro roadster: long rounded bonnet, open cockpit, separate wings, chrome",
                     Color::FromHex(0x7FD1B9), Color::FromHex(0xE6E6E6));
    const HullSection hull[] = {
        S(-2.1f, 0.42f, 0.7f, 0.76f, 0.66f, 0.6f), S(-1.7f, 0.35f, 0.78f, 0.84f, 0.72f, 0.66f),
        S(0.2f, 0.34f, 0.8f, 0.84f, 0.72f, 0.66f), S(1.6f, 0.38f, 0.76f, 0.8f, 0.6f, 0.54f),
        S(2.1f, 0.45f, 0.66f, 0.7f, 0.46f, 0.4f)};
    b.Hull(hull, {});
    // The rim share of 0.7 with twelve spokes gives a thin tyre around a wire-like wheel: 0.34 *
    // 0.7 = 0.238 of rim radius.
    const Axle front = A(1.35f, 0.76f, 0.34f, 0.22f, 12, 0.7f),
               rear = A(-1.3f, 0.76f, 0.34f, 0.22f, 12, 0.7f);
    Fender(b, front, 0.0f, 0.3f, 1.0f);
    Fender(b, rear, 0.0f, 0.3f, 1.0f);
    b.Box(M::Skin, {0.74f, 0.42f, 0.0f}, {0.2f, 0.05f, 1.6f}, 0.0f, true);  // running boards
    b.Box(M::Trim, {0, 0.85f, -0.45f}, {1.1f, 0.04f, 1.1f});                // cockpit
    b.Box(M::Trim, {0.25f, 0.98f, -0.75f}, {0.4f, 0.3f, 0.12f}, 0.05f, true, Pitch(-10.0f));  // seat backs
    // The hull here has no glass, so the windscreen is a thin tilted box in the glass material.
    b.Box(M::Glass, {0, 1.02f, 0.2f}, {1.1f, 0.34f, 0.03f}, 0.0f, false, Pitch(-20.0f));      // windscreen
    b.Box(M::Chrome, {0, 0.85f, 0.15f}, {1.16f, 0.04f, 0.06f});
    b.Box(M::Chrome, {0, 0.44f, 2.14f}, {1.5f, 0.06f, 0.08f}, 0.02f);
    b.Box(M::Chrome, {0, 0.48f, -2.14f}, {1.4f, 0.06f, 0.08f}, 0.02f);
    b.Box(M::Chrome, {0, 0.6f, 2.1f}, {0.44f, 0.2f, 0.04f});  // grille
    b.RoundHeadLights({0.5f, 0.72f, 1.95f}, 0.1f);
    b.TailLights({0.42f, 0.7f, -2.1f}, {0.1f, 0.1f, 0.04f});
    b.Exhausts({0.4f, 0.36f, -2.2f}, 0.04f, 0.3f);
    b.Axles(front, rear);
    return std::move(b).Build();
}

CarModel Car9Monster() {
    CarBodyBuilder b(9, false, "monster truck: short body high on a tube chassis, huge tyres, roof lights",
                     Color::FromHex(0x8E44AD), Color::FromHex(0xFFD23F));
    // The floor is at 0.95 or higher, which leaves room under the body for the frame rails (0.71
    // to 0.85) and the axle beams (0.5 to 0.7).
    const HullSection hull[] = {
        S(-1.9f, 1.0f, 1.45f, 1.55f, 0.8f, 0.74f), S(-1.2f, 0.95f, 1.5f, 2.08f, 0.82f, 0.68f),
        S(0.3f, 0.95f, 1.5f, 2.1f, 0.82f, 0.68f),  S(0.8f, 0.95f, 1.48f, 1.6f, 0.82f, 0.76f),
        S(1.75f, 1.0f, 1.42f, 1.5f, 0.8f, 0.76f),  S(1.95f, 1.05f, 1.32f, 1.4f, 0.76f, 0.72f)};
    const uint8_t glass[] = {kGlassTop, kGlassSides, kGlassAll, kNoGlass, kNoGlass};
    b.Hull(hull, glass);
    b.Pillars(-0.45f);
    b.SideMirrors({0.88f, 1.6f, 0.7f});
    b.Box(M::Trim, {0.45f, 0.78f, 0.0f}, {0.1f, 0.14f, 3.4f}, 0.0f, true);  // frame rails
    b.Box(M::Trim, {0, 0.6f, 1.35f}, {1.2f, 0.2f, 0.2f});                   // axles
    b.Box(M::Trim, {0, 0.6f, -1.35f}, {1.2f, 0.2f, 0.2f});
    // Each shock starts inside its axle beam at y = 0.62 and ends at 1.0, just above the floor of
    // the body there (about 0.97), so it seems to carry the body.
    const Vector3 shockF[] = {{0.5f, 0.62f, 1.35f}, {0.42f, 1.0f, 1.1f}};
    const Vector3 shockR[] = {{0.5f, 0.62f, -1.35f}, {0.42f, 1.0f, -1.1f}};
    b.Tube(M::Chrome, shockF, 0.05f, 6, true);
    b.Tube(M::Chrome, shockR, 0.05f, 6, true);
    b.Box(M::Trim, {0, 2.14f, 0.05f}, {1.3f, 0.08f, 0.14f});
    for (float x : {0.16f, 0.48f}) b.RoundHeadLights({x, 2.24f, 0.1f}, 0.07f);
    b.Box(M::Chrome, {0, 1.0f, 2.0f}, {1.5f, 0.16f, 0.12f}, 0.04f);
    b.Box(M::Trim, {0, 1.2f, 1.96f}, {1.1f, 0.18f, 0.04f});
    b.HeadLights({0.62f, 1.28f, 1.94f}, {0.16f, 0.12f, 0.06f});
    b.TailLights({0.66f, 1.32f, -1.9f}, {0.14f, 0.2f, 0.05f});
    // The exhaust tips sit at the top of the side stacks drawn below, which end at y = 1.9, so the
    // nitro flames come out up there. Moving the stacks means moving the tips too.
    b.Exhausts({0.82f, 1.92f, -1.0f}, 0.05f, 0.1f);
    // The temporary array lives until the end of this call, long enough for the span that Tube
    // receives.
    b.Tube(M::Chrome, std::array<Vector3, 2>{Vector3(0.82f, 1.05f, -0.95f), Vector3(0.82f, 1.9f, -0.95f)},
           0.05f, 6,
           true);  // stacks up the sides
    b.CameraPoint({0, 1.2f, 0.0f});
    b.Axles(A(1.35f, 0.78f, 0.55f, 0.44f, 5, 0.5f), A(-1.35f, 0.78f, 0.55f, 0.44f, 5, 0.5f));
    return std::move(b).Build();
}

CarModel Car10Hover() {
    CarBodyBuilder b(10, false,
                     "future racer: teardrop body, bubble canopy, wheel pods with light strips, fins",
                     Color::FromHex(0xFF2E88), Color::FromHex(0x22E5FF));
    const HullSection hull[] = {
        S(-2.2f, 0.38f, 0.6f, 0.7f, 0.5f, 0.4f),    S(-1.6f, 0.3f, 0.68f, 0.9f, 0.68f, 0.5f),
        S(-0.6f, 0.28f, 0.7f, 1.12f, 0.74f, 0.42f), S(0.4f, 0.28f, 0.68f, 1.06f, 0.72f, 0.4f),
        S(1.2f, 0.3f, 0.62f, 0.72f, 0.64f, 0.5f),   S(2.2f, 0.32f, 0.42f, 0.45f, 0.3f, 0.24f)};
    const uint8_t glass[] = {kNoGlass, kGlassTop, kGlassAll, kGlassAll, kNoGlass};
    b.Hull(hull, glass);
    const Axle front = A(1.35f, 0.84f, 0.32f, 0.2f, 3, 0.7f), rear = A(-1.35f, 0.84f, 0.32f, 0.2f, 3, 0.7f);
    Fender(b, front, 0.0f, 0.34f, 1.1f);
    Fender(b, rear, 0.0f, 0.34f, 1.1f);
    b.Box(M::Light, {0.96f, 0.5f, 1.35f}, {0.02f, 0.05f, 0.8f}, 0.0f, true);  // light strips
    b.Box(M::Light, {0.96f, 0.5f, -1.35f}, {0.02f, 0.05f, 0.8f}, 0.0f, true);
    // The spars run from z = -0.8 to 0.8, which is where the wheel pods begin: 1.35 minus half
    // their length of 1.1.
    b.Box(M::Skin, {0.5f, 0.52f, 0.0f}, {0.5f, 0.08f, 1.6f}, 0.02f, true);                  // pod spars
    b.Box(M::Skin, {0.3f, 1.0f, -1.9f}, {0.05f, 0.45f, 0.55f}, 0.02f, true, Roll(-12.0f));  // tail fins
    b.HeadLights({0.22f, 0.46f, 2.1f}, {0.2f, 0.04f, 0.1f});
    b.TailLights({0.0f, 0.62f, -2.2f}, {0.7f, 0.05f, 0.04f});
    b.Exhausts({0.32f, 0.5f, -2.25f}, 0.1f, 0.3f);
    b.EnginePoint({0, 0.95f, -1.6f});
    b.Axles(front, rear);
    return std::move(b).Build();
}

// ---------------------------------------------------------------- bot bodies

CarModel Bot1Sedan() {
    // Unlike the player cars, none of the bot designs calls Exhausts, so a bot's exhaust tip stays
    // unset in the builder.
    CarBodyBuilder b(1, true, "family saloon: three boxes, upright glass", Color::FromHex(0x3A86FF),
                     Color::FromHex(0xBFC3C9));
    const HullSection hull[] = {
        S(-2.2f, 0.32f, 0.86f, 0.98f, 0.84f, 0.78f), S(-1.6f, 0.3f, 0.88f, 1.02f, 0.86f, 0.78f),
        S(-1.0f, 0.3f, 0.9f, 1.46f, 0.86f, 0.7f),    S(0.4f, 0.3f, 0.9f, 1.48f, 0.86f, 0.7f),
        S(1.0f, 0.3f, 0.88f, 0.98f, 0.86f, 0.8f),    S(2.0f, 0.32f, 0.84f, 0.88f, 0.84f, 0.78f),
        S(2.2f, 0.36f, 0.74f, 0.78f, 0.8f, 0.74f)};
    const uint8_t glass[] = {kNoGlass, kGlassAll, kGlassSides, kGlassAll, kNoGlass, kNoGlass};
    b.Hull(hull, glass);
    b.Pillars(-0.3f);
    b.SideMirrors({0.92f, 1.0f, 0.9f});
    b.Box(M::Trim, {0, 0.44f, 2.24f}, {1.7f, 0.18f, 0.12f}, 0.04f);
    b.Box(M::Trim, {0, 0.44f, -2.24f}, {1.7f, 0.18f, 0.12f}, 0.04f);
    b.HeadLights({0.6f, 0.72f, 2.18f}, {0.3f, 0.12f, 0.06f});
    b.TailLights({0.62f, 0.86f, -2.2f}, {0.3f, 0.12f, 0.05f});
    b.Axles(A(1.4f, 0.78f, 0.33f, 0.24f, 6), A(-1.35f, 0.78f, 0.33f, 0.24f, 6));
    return std::move(b).Build();
}

CarModel Bot2Taxi() {
    CarBodyBuilder b(2, true, "city cab: tall square saloon, roof sign, chequer band",
                     Color::FromHex(0xFFC300), Color::FromHex(0x2B2B2B));
    const HullSection hull[] = {
        S(-2.1f, 0.34f, 0.92f, 1.02f, 0.86f, 0.82f), S(-1.7f, 0.32f, 0.94f, 1.58f, 0.86f, 0.76f),
        S(0.5f, 0.32f, 0.94f, 1.6f, 0.86f, 0.76f), S(0.9f, 0.32f, 0.92f, 1.02f, 0.86f, 0.82f),
        S(2.1f, 0.34f, 0.88f, 0.92f, 0.84f, 0.8f)};
    const uint8_t glass[] = {kGlassTop, kGlassSides, kGlassAll, kNoGlass};
    b.Hull(hull, glass);
    b.Pillars(-0.6f);
    b.SideMirrors({0.92f, 1.04f, 0.8f});
    b.Box(M::Trim, {0, 1.68f, -0.5f}, {0.6f, 0.16f, 0.22f}, 0.03f);  // roof sign
    // The lit box is 0.02 deeper than the dark one around it, so it stands out 0.01 at the front
    // and back, while its smaller width and height leave a dark frame.
    b.Box(M::Light, {0, 1.68f, -0.5f}, {0.5f, 0.1f, 0.24f});
    // Dark squares 0.2 long every 0.42 along the belt, from z = -1.6 to -1.6 + 0.42 * 7 = 1.34,
    // with paint showing in the 0.22 between them. Mirroring gives eight on each side.
    for (int i = 0; i < 8; ++i)
        b.Box(M::Trim, {0.87f, 0.78f, -1.6f + 0.42f * static_cast<float>(i)}, {0.02f, 0.08f, 0.2f}, 0.0f,
              true);
    b.Box(M::Chrome, {0, 0.46f, 2.14f}, {1.72f, 0.14f, 0.1f}, 0.03f);
    b.Box(M::Chrome, {0, 0.46f, -2.14f}, {1.72f, 0.14f, 0.1f}, 0.03f);
    b.RoundHeadLights({0.6f, 0.72f, 2.1f}, 0.1f);
    b.TailLights({0.68f, 0.8f, -2.1f}, {0.14f, 0.24f, 0.05f});
    b.Axles(A(1.35f, 0.78f, 0.34f, 0.24f, 0), A(-1.35f, 0.78f, 0.34f, 0.24f, 0));
    return std::move(b).Build();
}

CarModel Bot3Suv() {
    CarBodyBuilder b(3, true, "off-roader: tall box, roof rails, spare wheel on the tailgate",
                     Color::FromHex(0x2D6A4F), Color::FromHex(0xA0A4A8));
    const HullSection hull[] = {
        S(-2.05f, 0.5f, 1.12f, 1.78f, 0.88f, 0.8f), S(0.45f, 0.5f, 1.12f, 1.82f, 0.88f, 0.8f),
        S(0.95f, 0.5f, 1.1f, 1.2f, 0.88f, 0.84f), S(2.0f, 0.52f, 1.06f, 1.12f, 0.88f, 0.84f),
        S(2.15f, 0.58f, 0.98f, 1.04f, 0.86f, 0.82f)};
    const uint8_t glass[] = {kGlassSides, kGlassAll, kNoGlass, kNoGlass};
    b.Hull(hull, glass);
    // Two pillars split the long side glass, from -2.05 to 0.45, into three windows.
    b.Pillars(-0.2f);
    b.Pillars(-1.2f);
    b.SideMirrors({0.94f, 1.24f, 0.85f});
    b.Box(M::Trim, {0.62f, 1.88f, -0.8f}, {0.05f, 0.05f, 2.2f}, 0.0f, true);  // roof rails
    b.Cylinder(M::Tyre, {0, 1.05f, -2.18f}, 0.34f, 0.22f, kAlongZ, 12);       // spare wheel
    // The hub spans z = -2.32 to -2.28 and the tyre ends at -2.29, so the cap overlaps the tyre a
    // little and stands out 0.03 behind it.
    b.Cylinder(M::Chrome, {0, 1.05f, -2.3f}, 0.2f, 0.04f, kAlongZ, 12);
    b.Box(M::Trim, {0.88f, 0.62f, 0.0f}, {0.1f, 0.22f, 4.0f}, 0.03f, true);  // cladding
    b.Box(M::Trim, {0, 0.6f, 2.2f}, {1.8f, 0.26f, 0.14f}, 0.05f);
    b.Box(M::Trim, {0, 0.6f, -2.1f}, {1.8f, 0.26f, 0.14f}, 0.05f);
    b.HeadLights({0.6f, 0.9f, 2.15f}, {0.26f, 0.16f, 0.05f});
    b.TailLights({0.78f, 1.3f, -2.05f}, {0.1f, 0.4f, 0.05f});
    b.Axles(A(1.4f, 0.8f, 0.4f, 0.3f, 6, 0.58f), A(-1.35f, 0.8f, 0.4f, 0.3f, 6, 0.58f));
    return std::move(b).Build();
}

CarModel Bot4Van() {
    CarBodyBuilder b(4, true, "delivery van: one box, stubby nose, big side panel", Color::FromHex(0xF4A261),
                     Color::FromHex(0xDDDDDD));
    const HullSection hull[] = {
        S(-2.2f, 0.42f, 1.2f, 2.05f, 0.9f, 0.86f), S(0.9f, 0.42f, 1.2f, 2.08f, 0.9f, 0.86f),
        S(1.55f, 0.42f, 1.1f, 1.28f, 0.9f, 0.84f), S(2.2f, 0.46f, 0.98f, 1.06f, 0.88f, 0.82f)};
    // Only the gap from 0.9 to 1.55 is glazed, giving the windscreen and the cab side windows; the
    // cargo body behind stays closed.
    const uint8_t glass[] = {kNoGlass, kGlassAll, kNoGlass};
    b.Hull(hull, glass);
    b.SideMirrors({0.96f, 1.3f, 1.45f});
    b.Box(M::Trim, {0.9f, 0.9f, -0.6f}, {0.02f, 0.9f, 0.03f}, 0.0f, true);  // sliding door line
    b.Box(M::Trim, {0, 2.1f, -0.6f}, {1.4f, 0.05f, 2.4f});                  // roof rack
    b.Box(M::Trim, {0, 0.52f, 2.24f}, {1.8f, 0.2f, 0.12f}, 0.04f);
    b.Box(M::Trim, {0, 0.52f, -2.24f}, {1.8f, 0.2f, 0.12f}, 0.04f);
    b.Box(M::Trim, {0, 0.8f, -2.21f}, {0.02f, 1.1f, 0.02f});  // rear door split
    b.HeadLights({0.62f, 0.84f, 2.2f}, {0.24f, 0.14f, 0.05f});
    b.TailLights({0.82f, 1.0f, -2.2f}, {0.1f, 0.46f, 0.05f});
    b.Axles(A(1.5f, 0.8f, 0.35f, 0.26f, 6), A(-1.45f, 0.8f, 0.35f, 0.26f, 6));
    return std::move(b).Build();
}

CarModel Bot5HotRod() {
    CarBodyBuilder b(5, true, "hot rod: bare front wheels, blown engine poking through, chopped cab",
                     Color::FromHex(0x9D0208), Color::FromHex(0xE8E8E8));
    // The body is two hulls that meet at z = -0.3: a bonnet 0.5 to each side and a cab 0.82 to
    // each side. One run of sections would blend the widths, while two keep the sudden step.
    const HullSection hood[] = {S(-0.3f, 0.45f, 0.9f, 0.96f, 0.5f, 0.46f),
                                S(1.75f, 0.45f, 0.84f, 0.9f, 0.42f, 0.4f),
                                S(1.95f, 0.5f, 0.78f, 0.82f, 0.38f, 0.34f)};
    b.Hull(hood, {});
    const HullSection cab[] = {
        S(-2.0f, 0.4f, 0.92f, 1.0f, 0.8f, 0.74f), S(-1.7f, 0.36f, 0.95f, 1.34f, 0.82f, 0.72f),
        S(-0.5f, 0.36f, 0.95f, 1.36f, 0.82f, 0.72f), S(-0.3f, 0.36f, 0.94f, 1.0f, 0.82f, 0.76f)};
    const uint8_t glass[] = {kNoGlass, kGlassSides, kGlassAll};
    b.Hull(cab, glass);
    b.Box(M::Chrome, {0, 1.08f, 0.9f}, {0.4f, 0.26f, 0.5f}, 0.05f);  // blower
    b.Box(M::Trim, {0, 1.3f, 0.95f}, {0.34f, 0.18f, 0.24f}, 0.03f);
    b.Box(M::Chrome, {0, 0.7f, 1.98f}, {0.5f, 0.34f, 0.06f});  // grille shell
    // The bare front axle ends at 0.78, inside the tyres, whose inner faces are at 0.8 - 0.1 =
    // 0.7.
    const Vector3 axle[] = {{-0.78f, 0.32f, 1.5f}, {0.78f, 0.32f, 1.5f}};
    b.Tube(M::Chrome, axle, 0.035f);
    b.Box(M::Skin, {0.82f, 0.78f, -1.35f}, {0.34f, 0.12f, 0.9f}, 0.04f, true);  // rear fenders
    b.RoundHeadLights({0.5f, 0.9f, 1.7f}, 0.1f);
    b.TailLights({0.58f, 0.72f, -2.0f}, {0.12f, 0.12f, 0.05f});
    // The side pipes are plain chrome tubes and set no exhaust tip.
    const Vector3 pipe[] = {{0.55f, 0.5f, 0.9f}, {0.62f, 0.3f, 0.3f}, {0.66f, 0.3f, -1.8f}};
    b.Tube(M::Chrome, pipe, 0.045f, 6, true);
    b.EnginePoint({0, 1.3f, 0.9f});
    b.Axles(A(1.5f, 0.8f, 0.31f, 0.2f, 8), A(-1.35f, 0.8f, 0.4f, 0.36f, 5));
    return std::move(b).Build();
}

CarModel Bot6Bubble() {
    CarBodyBuilder b(6, true, "bubble microcar: egg body, tiny wheels, huge windows",
                     Color::FromHex(0xFF99C8), Color::FromHex(0xFFFFFF));
    // The egg shape comes from the half widths, which swell from 0.6 at the tail to 0.88 in the
    // middle and shrink back to 0.6 at the nose.
    const HullSection hull[] = {
        S(-1.7f, 0.4f, 0.7f, 0.9f, 0.6f, 0.5f),     S(-1.35f, 0.3f, 0.82f, 1.3f, 0.82f, 0.62f),
        S(-0.6f, 0.28f, 0.86f, 1.55f, 0.88f, 0.6f), S(0.3f, 0.28f, 0.86f, 1.5f, 0.88f, 0.62f),
        S(1.1f, 0.3f, 0.8f, 1.05f, 0.82f, 0.66f),   S(1.7f, 0.38f, 0.62f, 0.72f, 0.6f, 0.5f)};
    const uint8_t glass[] = {kNoGlass, kGlassAll, kGlassSides, kGlassAll, kNoGlass};
    b.Hull(hull, glass);
    b.Box(M::Chrome, {0, 0.38f, 1.72f}, {1.0f, 0.06f, 0.06f}, 0.02f);
    b.Box(M::Chrome, {0, 0.42f, -1.72f}, {1.0f, 0.06f, 0.06f}, 0.02f);
    b.RoundHeadLights({0.4f, 0.68f, 1.66f}, 0.09f);
    b.TailLights({0.36f, 0.76f, -1.68f}, {0.12f, 0.1f, 0.05f});
    b.Axles(A(1.05f, 0.78f, 0.28f, 0.2f, 0), A(-1.05f, 0.78f, 0.28f, 0.2f, 0));
    return std::move(b).Build();
}

CarModel Bot7StockCar() {
    CarBodyBuilder b(7, true, "stock-car racer: wide low coupe, flat rear spoiler, door roundels",
                     Color::FromHex(0xF72585), Color::FromHex(0x1A1A1A));
    const HullSection hull[] = {
        S(-2.3f, 0.26f, 0.8f, 0.9f, 0.92f, 0.86f),   S(-1.75f, 0.24f, 0.82f, 0.94f, 0.94f, 0.84f),
        S(-0.8f, 0.24f, 0.84f, 1.28f, 0.94f, 0.64f), S(0.25f, 0.24f, 0.84f, 1.3f, 0.94f, 0.64f),
        S(0.95f, 0.24f, 0.82f, 0.88f, 0.94f, 0.84f), S(2.1f, 0.24f, 0.74f, 0.78f, 0.92f, 0.84f),
        S(2.3f, 0.26f, 0.6f, 0.64f, 0.88f, 0.8f)};
    const uint8_t glass[] = {kNoGlass, kGlassAll, kGlassSides, kGlassAll, kNoGlass, kNoGlass};
    b.Hull(hull, glass);
    b.Pillars(-0.3f);
    b.Box(M::Trim, {0, 1.02f, -2.22f}, {1.8f, 0.22f, 0.04f}, 0.0f, false, Pitch(-30.0f));  // spoiler
    // Laid across the car, the disc becomes a flat roundel. It spans x = 0.94 to 0.96, so it rests
    // on the door, where the hull is 0.94 to each side.
    b.Cylinder(M::Chrome, {0.95f, 0.56f, -0.2f}, 0.22f, 0.02f, kAlongX, 12, true);         // roundels
    b.Box(M::Trim, {0, 0.3f, 2.32f}, {1.8f, 0.12f, 0.12f});
    b.Box(M::Trim, {0, 0.5f, 2.3f}, {1.2f, 0.12f, 0.04f});
    b.HeadLights({0.62f, 0.62f, 2.26f}, {0.3f, 0.08f, 0.06f});
    b.TailLights({0.58f, 0.74f, -2.3f}, {0.5f, 0.08f, 0.05f});
    b.Axles(A(1.5f, 0.82f, 0.34f, 0.28f, 5), A(-1.5f, 0.82f, 0.34f, 0.28f, 5));
    return std::move(b).Build();
}

CarModel Bot8Beetle() {
    CarBodyBuilder b(8, true, "round classic: humped roof, separate bulging wings, round lamps",
                     Color::FromHex(0x06D6A0), Color::FromHex(0xF0F0F0));
    const HullSection hull[] = {
        S(-2.0f, 0.4f, 0.72f, 0.8f, 0.72f, 0.62f),   S(-1.75f, 0.34f, 0.8f, 1.12f, 0.76f, 0.58f),
        S(-1.05f, 0.32f, 0.84f, 1.5f, 0.78f, 0.56f), S(-0.05f, 0.32f, 0.84f, 1.52f, 0.78f, 0.56f),
        S(0.55f, 0.32f, 0.82f, 1.0f, 0.76f, 0.62f),  S(1.7f, 0.36f, 0.7f, 0.78f, 0.68f, 0.56f),
        S(1.95f, 0.44f, 0.58f, 0.64f, 0.56f, 0.46f)};
    const uint8_t glass[] = {kNoGlass, kGlassTop, kGlassSides, kGlassAll, kNoGlass, kNoGlass};
    b.Hull(hull, glass);
    b.Pillars(-0.55f);
    b.SideMirrors({0.84f, 0.92f, 0.45f});
    const Axle front = A(1.3f, 0.76f, 0.33f, 0.22f, 0, 0.6f), rear = A(-1.25f, 0.76f, 0.33f, 0.22f, 0, 0.6f);
    Fender(b, front, 0.0f, 0.34f, 0.95f);
    Fender(b, rear, 0.0f, 0.36f, 1.0f);
    // The lamps stand on the wings and not on the narrower body: x = 0.72 lies within the front
    // wing, which covers 0.61 to 0.91. The tail lights at 0.74 follow the rear wings in the same
    // way.
    b.RoundHeadLights({0.72f, 0.72f, 1.72f}, 0.1f);
    b.Box(M::Chrome, {0, 0.4f, 1.98f}, {1.5f, 0.06f, 0.06f}, 0.02f);
    b.Box(M::Chrome, {0, 0.44f, -2.02f}, {1.5f, 0.06f, 0.06f}, 0.02f);
    b.TailLights({0.74f, 0.66f, -1.66f}, {0.1f, 0.16f, 0.06f});
    b.EnginePoint({0, 0.9f, -1.6f});
    b.Axles(front, rear);
    return std::move(b).Build();
}

CarModel Bot9Prototype() {
    CarBodyBuilder b(9, true,
                     "endurance prototype: long low tail, bubble cockpit, shark fin, full-width wing",
                     Color::FromHex(0x4361EE), Color::FromHex(0xE0E0E0));
    const HullSection hull[] = {
        S(-2.25f, 0.26f, 0.72f, 0.8f, 0.94f, 0.88f), S(-1.4f, 0.24f, 0.72f, 0.86f, 0.96f, 0.86f),
        S(-0.5f, 0.22f, 0.7f, 1.08f, 0.96f, 0.5f),   S(0.4f, 0.22f, 0.68f, 1.06f, 0.96f, 0.48f),
        S(1.1f, 0.22f, 0.62f, 0.7f, 0.96f, 0.8f),    S(2.2f, 0.22f, 0.42f, 0.46f, 0.9f, 0.78f)};
    const uint8_t glass[] = {kNoGlass, kGlassTop, kGlassAll, kGlassAll, kNoGlass};
    b.Hull(hull, glass);
    b.Box(M::Skin, {0, 1.0f, -1.2f}, {0.04f, 0.3f, 1.5f}, 0.0f);  // shark fin
    // A level blade with end plates but no struts, so it is built from boxes here and not by Wing.
    // The plates end at 0.95, flush with half the span of 1.9.
    b.Box(M::Skin, {0, 0.96f, -2.12f}, {1.9f, 0.05f, 0.34f}, 0.02f);
    b.Box(M::Trim, {0.93f, 0.92f, -2.12f}, {0.04f, 0.22f, 0.42f}, 0.0f, true);
    b.Box(M::Trim, {0, 0.26f, 2.22f}, {1.8f, 0.05f, 0.2f});
    b.HeadLights({0.66f, 0.48f, 2.1f}, {0.3f, 0.06f, 0.12f});
    b.TailLights({0.0f, 0.68f, -2.25f}, {1.5f, 0.05f, 0.04f});
    b.EnginePoint({0, 0.95f, -1.4f});
    b.Axles(A(1.5f, 0.82f, 0.34f, 0.28f, 5), A(-1.45f, 0.82f, 0.35f, 0.32f, 5));
    return std::move(b).Build();
}

CarModel Bot10Wagon() {
    CarBodyBuilder b(10, true, "estate wagon: long roof to the tail, roof box, wood-look side strip",
                     Color::FromHex(0xE76F51), Color::FromHex(0xC0C0C0));
    const HullSection hull[] = {
        S(-2.25f, 0.32f, 0.88f, 1.4f, 0.86f, 0.72f), S(0.35f, 0.3f, 0.9f, 1.46f, 0.86f, 0.7f),
        S(0.95f, 0.3f, 0.88f, 0.98f, 0.86f, 0.8f), S(2.05f, 0.32f, 0.84f, 0.88f, 0.84f, 0.78f),
        S(2.25f, 0.36f, 0.74f, 0.78f, 0.8f, 0.74f)};
    const uint8_t glass[] = {kGlassSides, kGlassAll, kNoGlass, kNoGlass};
    b.Hull(hull, glass);
    b.Pillars(-0.35f);
    b.Pillars(-1.3f);
    b.SideMirrors({0.92f, 0.98f, 0.85f});
    b.Box(M::Trim, {0, 1.62f, -0.6f}, {1.0f, 0.28f, 1.6f}, 0.1f);             // roof box
    b.Box(M::Chrome, {0.87f, 0.62f, 0.0f}, {0.02f, 0.2f, 3.6f}, 0.0f, true);  // side strip
    b.Box(M::Trim, {0, 0.44f, 2.3f}, {1.7f, 0.18f, 0.12f}, 0.04f);
    b.Box(M::Trim, {0, 0.44f, -2.3f}, {1.7f, 0.18f, 0.12f}, 0.04f);
    b.HeadLights({0.56f, 0.7f, 2.23f}, {0.32f, 0.12f, 0.06f});
    b.TailLights({0.74f, 1.0f, -2.25f}, {0.12f, 0.36f, 0.05f});
    b.Axles(A(1.45f, 0.78f, 0.33f, 0.24f, 6), A(-1.45f, 0.78f, 0.33f, 0.24f, 6));
    return std::move(b).Build();
}

using Design = CarModel (*)();
// Position decides the car number: index 0 is car 1. Inserting or reordering entries renumbers the
// cars, and the length must stay equal to the count constant that the lookups check against.
constexpr Design kPlayerDesigns[] = {Car1Hatch, Car2Muscle,      Car3Wedge,    Car4Pickup,  Car5Buggy,
                                     Car6Rally, Car7OpenWheeler, Car8Roadster, Car9Monster, Car10Hover};
// Same rule as the player table; BotDisplayName keeps a list of names in this order too.
constexpr Design kBotDesigns[] = {Bot1Sedan,  Bot2Taxi,     Bot3Suv,    Bot4Van,       Bot5HotRod,
                                  Bot6Bubble, Bot7StockCar, Bot8Beetle, Bot9Prototype, Bot10Wagon};

// Returns the number that follows the prefix, and only if it fills the rest of the path.
// "Cars/Car_3" gives 3, while "Cars/Car_3x", "Cars/Car_" and a number too big for int give
// nothing. A minus sign is accepted, so "Cars/Car_-3" gives -3 and the range check in the caller
// has to refuse it.
std::optional<int> NumberAfter(std::string_view path, std::string_view prefix) {
    if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
    // Can't throw: the prefix matched, so the path is at least that long.
    const std::string_view digits = path.substr(prefix.size());
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // from_chars stops at the first character that isn't a digit without reporting an error, so
    // the end pointer must be compared to catch trailing text.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return n;
}

}  // namespace

// Numbers start at 1. Anything out of range logs a warning and gives an empty result, so callers
// must test it before use.
std::optional<CarModel> CarModelLibrary::PlayerCar(int number) {
    if (number < 1 || number > kPlayerCarCount) {
        Engine::Log::Warning("No player car body number " + std::to_string(number) + " (there are 1 to 10)");
        return std::nullopt;
    }
    // The trailing parentheses run the design, so the whole body is built again on each call; keep
    // the result if it is needed more than once.
    return kPlayerDesigns[number - 1]();
}

std::optional<CarModel> CarModelLibrary::BotCar(int number) {
    if (number < 1 || number > kBotCarCount) {
        Engine::Log::Warning("No bot car body number " + std::to_string(number) + " (there are 1 to 10)");
        return std::nullopt;
    }
    return kBotDesigns[number - 1]();
}

// Turns a resource path into a body. The tests ask whether a number was found, not whether it is
// valid: "Cars/Car_12" goes to PlayerCar, which warns about the number, and only a path that fits
// neither pattern reaches the warning here. Either way one failed lookup logs one warning.
std::optional<CarModel> CarModelLibrary::ByResourcePath(std::string_view path) {
    if (auto n = NumberAfter(path, "Cars/Car_")) return PlayerCar(*n);
    if (auto n = NumberAfter(path, "Bots/BotCar_")) return BotCar(*n);
    Engine::Log::Warning("No car body at resource path '" + std::string(path) + "'");
    return std::nullopt;
}

// The name shown for a bot, matched by position with the bot design table. A number out of range
// gives an empty string and, unlike BotCar, logs nothing.
std::string CarModelLibrary::BotDisplayName(int number) {
    static const char* const kNames[] = {"Sedan",  "Taxi",      "SUV",    "Van",       "Hot Rod",
                                         "Bubble", "Stock Car", "Beetle", "Prototype", "Wagon"};
    if (number < 1 || number > kBotCarCount) return {};
    return kNames[number - 1];
}

// Builds all the bodies in a fixed order, players first: car n is at index n - 1 and bot n at
// index 9 + n. All the geometry is made anew on each call, so avoid calling it often.
std::vector<CarModel> CarModelLibrary::All() {
    std::vector<CarModel> all;
    for (Design d : kPlayerDesigns) all.push_back(d());
    for (Design d : kBotDesigns) all.push_back(d());
    return all;
}

}  // namespace Content::Cars
