/*
 * Holds the GLSL source of the lit, particle, sky, shadow-depth and post-processing passes and
 * turns it into linked GL programs with their uniform locations looked up. Build makes the
 * particle and sky programs up front; Lit, Post and Depth each link on the first request and
 * return the cached result afterwards. Every program goes through LinkShaderProgram, which puts
 * the version line and the variant's #defines before both sources. A program name of 0 means that
 * building failed, and Release returns everything to the unbuilt state. All of it needs a current
 * GL context.
 */
#include "platform/render/GLPrograms.h"

#include "platform/log/Log.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <vector>

namespace Engine {
namespace {

// The normal is not normalised here, since interpolation across the triangle would shorten it
// again; the fragment shader does that. The shadow position is passed on undivided and the
// division by w happens per pixel.
const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadowPos;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv;
    v_color = a_color;
    v_shadowPos = u_shadowMatrix * world;
    gl_Position = u_viewProj * world;
}
)";

// Sky gradient shared by the sky pass and the reflections.
const char* kSkyFunction = R"(
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyBottom;
vec3 SkyColor(vec3 dir) {
    float y = dir.y;
    if (y >= 0.0) return mix(u_skyHorizon, u_skyTop, pow(min(y, 1.0), 0.55));
    return mix(u_skyHorizon, u_skyBottom, pow(min(-y, 1.0), 0.4));
}
)";

// Must be linked with kSkyFunction placed in front: it calls SkyColor and reads the u_sky uniforms
// declared there. UNLIT skips everything but the texture, the tints and the fog. Roughness is held
// at 0.04 or more so the highlight's denominator cannot reach zero at full smoothness. A pixel
// outside the shadow map counts as lit. The depth bias grows from 0.0008 on a surface facing the
// sun to 0.0033 on one edge-on to it. At metallic 1 the diffuse weight is still 0.4.
const char* kLitFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadowPos;
uniform vec4 u_baseColor;
uniform sampler2D u_mainTex;
uniform float u_metallic;
uniform float u_smoothness;
uniform vec3 u_emission;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform float u_reflection;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;
uniform vec4 u_fogParams;  // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
uniform highp sampler2DShadow u_shadowMap;
uniform float u_shadowOn;
uniform float u_shadowStrength;
layout(location = 0) out vec4 o_color;

const float PI = 3.14159265;

float Shadow(vec3 n, vec3 l) {
#ifndef SHADOWS
    return 1.0;
#else
    if (u_shadowOn < 0.5) return 1.0;
    vec3 p = v_shadowPos.xyz / v_shadowPos.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.0025 * (1.0 - max(dot(n, l), 0.0));
    // One lookup: the map filters linearly with the depth compare on, so it is already a 2x2
    // filtered edge; four offset lookups looked the same and cost a tenth of the frame.
    float sum = texture(u_shadowMap, vec3(p.xy, p.z - bias));
    return mix(1.0, sum, u_shadowStrength);
#endif
}

vec3 ApplyFog(vec3 color) {
#ifndef FOG
    return color;
#else
    int mode = int(u_fogParams.x + 0.5);
    float d = distance(u_cameraPos, v_worldPos);
    float f;
    if (mode == 1) f = clamp((u_fogParams.w - d) / max(u_fogParams.w - u_fogParams.z, 0.001), 0.0, 1.0);
    else if (mode == 2) f = exp(-u_fogParams.y * d);
    else f = exp(-(u_fogParams.y * d) * (u_fogParams.y * d));
    return mix(u_fogColor.rgb, color, f);
#endif
}

void main() {
    vec4 albedo = u_baseColor * v_color * texture(u_mainTex, v_uv);
#ifdef UNLIT
    o_color = vec4(ApplyFog(albedo.rgb), albedo.a);
#else
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_cameraPos - v_worldPos);
    vec3 l = u_sunDir;
    vec3 h = normalize(l + v);
    float nl = max(dot(n, l), 0.0);
    float nv = max(dot(n, v), 1e-3);
    float nh = max(dot(n, h), 0.0);
    float vh = max(dot(v, h), 0.0);
    float metallic = clamp(u_metallic, 0.0, 1.0);
    float rough = clamp(1.0 - u_smoothness, 0.04, 1.0);
    float a = rough * rough;
    float a2 = a * a;
    float dd = nh * nh * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * dd * dd);
    float k = (rough + 1.0) * (rough + 1.0) / 8.0;
    float G = (nv / (nv * (1.0 - k) + k)) * (nl / (nl * (1.0 - k) + k));
    vec3 F0 = mix(vec3(0.04), albedo.rgb, metallic);
    vec3 F = F0 + (1.0 - F0) * pow(1.0 - vh, 5.0);
    vec3 specular = D * G * F / (4.0 * nv * max(nl, 1e-3) + 1e-4);
    // Painted metal keeps part of its base colour as diffuse (a lacquer under the flakes), so
    // metallic car paint stays bright and saturated instead of going dark between highlights.
    float diffuseWeight = 1.0 - metallic * 0.6;
    vec3 kd = (1.0 - F) * diffuseWeight;
    float shadow = Shadow(n, l);
    // Diffuse is kept in "albedo x light" units (no 1/pi) so artists' colours read as authored.
    vec3 direct = (kd * albedo.rgb + specular * PI) * u_sunColor * nl * shadow;
    vec3 ambient = albedo.rgb * diffuseWeight * mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    vec3 r = reflect(-v, n);
    vec3 average = (u_skyTop + u_skyHorizon * 2.0 + u_skyBottom) * 0.25;
    vec3 env = mix(SkyColor(r), average, rough * rough);
    vec3 Fenv = F0 + (max(vec3(1.0 - rough), F0) - F0) * pow(1.0 - nv, 5.0);
    // Metal is dark without something to reflect: the sky gives painted metal its sheen.
    vec3 reflection = env * Fenv * u_reflection * mix(0.6, 1.0, shadow);
    vec3 color = direct + ambient + reflection + u_emission;
    o_color = vec4(ApplyFog(color), albedo.a);
#endif
}
)";

// Positions must arrive already in world space, because there is no model matrix, only the
// view-projection.
const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// Texture, vertex colour and tint multiply in all four channels, so an alpha of zero in any one of
// them gives zero alpha. Neither light nor fog is applied.
const char* kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_mainTex;
uniform vec4 u_tint;
layout(location = 0) out vec4 o_color;
void main() {
    o_color = texture(u_mainTex, v_uv) * v_color * u_tint;
}
)";

// Needs a draw of three vertices and no attributes. Ids 0, 1 and 2 give p = (0,0), (2,0) and
// (0,2), hence clip corners (-1,-1), (3,-1) and (-1,3). The visible square is the part where v_uv
// runs from 0 to 1.
const char* kFullscreenVertex = R"(
out vec2 v_uv;
void main() {
    // One triangle covering the screen, from the vertex id alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// With z equal to w the sky lands on depth 1.0, the far plane. Against a depth buffer cleared to
// 1.0, a depth test passes it only if equality counts, and nearer geometry then hides it. The ray
// is the far point minus the near point, so no camera position is needed.
const char* kSkyVertex = R"(
uniform mat4 u_invViewProj;
out vec3 v_dir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // Far-plane points are linear across the screen, so the per-vertex view ray interpolates
    // exactly and the pixels only normalise it.
    vec4 farPoint = u_invViewProj * vec4(p, 1.0, 1.0);
    vec4 nearPoint = u_invViewProj * vec4(p, -1.0, 1.0);
    v_dir = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Needs kSkyFunction in front for SkyColor. The power of 900 draws the small disc and the power of
// 12 the wide glow around it; u_sunDisc scales both, so 0 leaves the bare gradient. u_sunDir must
// be a unit vector pointing towards the sun, or the powers change the size and brightness of the
// disc.
const char* kSkyFragment = R"(
in vec3 v_dir;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform float u_sunDisc;
layout(location = 0) out vec4 o_color;
void main() {
    vec3 dir = normalize(v_dir);
    vec3 color = SkyColor(dir);
    float s = max(dot(dir, u_sunDir), 0.0);
    color += u_sunDisc * u_sunColor * (pow(s, 900.0) * 1.5 + pow(s, 12.0) * 0.18);
    o_color = vec4(color, 1.0);
}
)";

// Reads only location 0, the same slot the lit shader uses for positions, so a mesh's vertex
// layout serves both passes.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_mvp;
void main() { gl_Position = u_mvp * vec4(a_position, 1.0); }
)";

// The colour is a constant; the depth value is written by the rasteriser, not by this shader.
const char* kDepthFragment = R"(
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// The steps run in a fixed order: edge smoothing, motion blur, vignette. Blur taps read the raw
// scene, so only the centre sample is smoothed. Motion is capped at 0.04 of the screen and skipped
// below about one texel. With 5 samples the loop adds 4 taps spread over -0.5 to 0.5 of the
// motion, then divides by 5. The vignette radius is 1 in the corners: with smoothness 0.4 the ramp
// runs from 0.6 to 1.2, so a corner gets about 0.74 of the intensity.
const char* kPostFragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
uniform highp sampler2D u_depth;
uniform mat4 u_invViewProj;
uniform mat4 u_prevViewProj;
uniform float u_blurAmount;
uniform int u_blurSamples;
uniform float u_vignetteIntensity;
uniform float u_vignetteSmoothness;
uniform vec3 u_vignetteColor;
uniform vec2 u_texel;
layout(location = 0) out vec4 o_color;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Edge smoothing in the style of FXAA 2: blend along the local edge direction, and fall back
// to the narrower blend where the wide one would pull in a colour from across the edge.
vec3 SmoothEdges(vec2 uv) {
    vec3 nw = texture(u_scene, uv + vec2(-1.0, -1.0) * u_texel).rgb;
    vec3 ne = texture(u_scene, uv + vec2( 1.0, -1.0) * u_texel).rgb;
    vec3 sw = texture(u_scene, uv + vec2(-1.0,  1.0) * u_texel).rgb;
    vec3 se = texture(u_scene, uv + vec2( 1.0,  1.0) * u_texel).rgb;
    vec3 m = texture(u_scene, uv).rgb;
    float lNW = Luma(nw), lNE = Luma(ne), lSW = Luma(sw), lSE = Luma(se), lM = Luma(m);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.05, lMax * 0.125)) return m;
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * u_texel;
    vec3 a = 0.5 * (texture(u_scene, uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(u_scene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(u_scene, uv - dir * 0.5).rgb + texture(u_scene, uv + dir * 0.5).rgb);
    float lB = Luma(b);
    return (lB < lMin || lB > lMax) ? a : b;
}

void main() {
#ifdef FXAA
    vec3 color = SmoothEdges(v_uv);
#else
    vec3 color = texture(u_scene, v_uv).rgb;
#endif
#ifdef MOTION_BLUR
    {
        // Where was this pixel's surface last frame? Blur along that screen motion.
        float d = texture(u_depth, v_uv).r;
        vec4 world = u_invViewProj * vec4(v_uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
        world /= world.w;
        vec4 prev = u_prevViewProj * world;
        vec2 prevUv = prev.xy / prev.w * 0.5 + 0.5;
        vec2 velocity = (v_uv - prevUv) * u_blurAmount;
        float len = length(velocity);
        if (len > 0.04) velocity *= 0.04 / len;
        if (len > u_texel.x) {
            vec3 sum = color;
            // A per-pixel offset of the taps turns the few samples' banding into fine noise.
            float jitter = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
            for (int i = 1; i < u_blurSamples; ++i) {
                float t = (float(i) - jitter) / float(u_blurSamples - 1) - 0.5;
                sum += texture(u_scene, v_uv + velocity * t).rgb;
            }
            color = sum / float(u_blurSamples);
        }
    }
#endif
#ifdef VIGNETTE
    vec2 c = v_uv - 0.5;
    float r = length(c) * 1.41421;
    float vig = smoothstep(1.0 - u_vignetteSmoothness, 1.0 + u_vignetteSmoothness * 0.5, r) * u_vignetteIntensity;
    color = mix(color, u_vignetteColor, clamp(vig, 0.0, 1.0));
#endif
    o_color = vec4(color, 1.0);
}
)";

// Returns the shader name, which the caller must delete, or 0 after logging the driver's message
// under `label`. The failed shader object is deleted here.
uint32_t Compile(GLenum type, const std::string& source, const char* label) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    // A null length array tells GL that the text ends at its zero byte. GL copies the text during
    // the call, so `source` need not outlive it.
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The driver may report a log length of 0; at least one zeroed byte keeps data() a valid,
        // empty string for the log line.
        std::vector<char> log(size_t(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Error(fmt::format("Shader '{}' does not compile: {}", label, log.data()));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Returns a program owned by the caller, or 0 once the reason is logged. `defines` must be whole
// lines, each ending in a newline, because the shader source follows directly.
uint32_t LinkShaderProgram(const std::string& vs, const std::string& fs, const char* label,
                           const std::string& defines) {
    // GLSL wants #version before anything else, so the defines can only come after the prefix.
    const std::string prefix = ShaderPrefix() + defines;
    GLuint v = Compile(GL_VERTEX_SHADER, prefix + vs, label);
    GLuint f = Compile(GL_FRAGMENT_SHADER, prefix + fs, label);
    // Both stages are compiled before this check, so one run logs the errors of both. Whichever
    // one did compile has to be deleted here, as no program takes it over.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Detached, the shader objects go now with their compiled code, instead of living on for
    // as long as the program they are attached to.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A longer message is cut to fit, with its terminating zero; the zeroed buffer prints as
        // empty if the driver writes nothing.
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(fmt::format("Shader '{}' does not link: {}", label, log));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

namespace {

// Gives -1 for a uniform the linked program does not use, including one a variant's #ifdef
// removed. GL ignores glUniform calls on location -1, so setting such a uniform does nothing.
int Loc(uint32_t program, const char* name) {
    return glGetUniformLocation(program, name);
}

}  // namespace

// The shaders keep to syntax common to both versions, and only this header differs. GLSL ES has no
// default float precision in fragment shaders, so the ES header must set one. The choice is read
// from the current context.
std::string ShaderPrefix() {
    if (!epoxy_is_desktop_gl()) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

namespace {

// Keeps the order of the list and skips flags that are off: UNLIT on, SHADOWS off and FOG on gives
// "#define UNLIT 1" and "#define FOG 1", each on its own line. With none on, the result is empty.
std::string Defines(std::initializer_list<std::pair<bool, const char*>> flags) {
    std::string out;
    for (auto [on, name] : flags)
        if (on) out += std::string("#define ") + name + " 1\n";
    return out;
}

// Call again after every new link, since locations belong to one linked program. In an UNLIT
// variant the lighting uniforms come back as -1. The u_sky names are declared in kSkyFunction, not
// in the lit source itself.
void LocateLit(LitProgram& lit) {
    const uint32_t l = lit.program;
    lit.model = Loc(l, "u_model");
    lit.normalMatrix = Loc(l, "u_normalMatrix");
    lit.viewProj = Loc(l, "u_viewProj");
    lit.shadowMatrix = Loc(l, "u_shadowMatrix");
    lit.baseColor = Loc(l, "u_baseColor");
    lit.mainTex = Loc(l, "u_mainTex");
    lit.metallic = Loc(l, "u_metallic");
    lit.smoothness = Loc(l, "u_smoothness");
    lit.emission = Loc(l, "u_emission");
    lit.sunDir = Loc(l, "u_sunDir");
    lit.sunColor = Loc(l, "u_sunColor");
    lit.ambientSky = Loc(l, "u_ambientSky");
    lit.ambientGround = Loc(l, "u_ambientGround");
    lit.skyTop = Loc(l, "u_skyTop");
    lit.skyHorizon = Loc(l, "u_skyHorizon");
    lit.skyBottom = Loc(l, "u_skyBottom");
    lit.reflection = Loc(l, "u_reflection");
    lit.cameraPos = Loc(l, "u_cameraPos");
    lit.fogColor = Loc(l, "u_fogColor");
    lit.fogParams = Loc(l, "u_fogParams");
    lit.shadowMap = Loc(l, "u_shadowMap");
    lit.shadowOn = Loc(l, "u_shadowOn");
    lit.shadowStrength = Loc(l, "u_shadowStrength");
}

// What is found depends on the variant: the depth and matrix uniforms are used only under
// MOTION_BLUR, while u_texel serves both MOTION_BLUR and FXAA.
void LocatePost(PostProgram& post) {
    const uint32_t p = post.program;
    post.scene = Loc(p, "u_scene");
    post.depth = Loc(p, "u_depth");
    post.invViewProj = Loc(p, "u_invViewProj");
    post.prevViewProj = Loc(p, "u_prevViewProj");
    post.blurAmount = Loc(p, "u_blurAmount");
    post.blurSamples = Loc(p, "u_blurSamples");
    post.vignetteIntensity = Loc(p, "u_vignetteIntensity");
    post.vignetteSmoothness = Loc(p, "u_vignetteSmoothness");
    post.vignetteColor = Loc(p, "u_vignetteColor");
    post.texel = Loc(p, "u_texel");
}

}  // namespace

// Links the variant on its first request, which makes that draw the slow one. The caller must
// check `program` for 0; the reference stays tied to this object's cache, and Release zeroes the
// program behind it.
const LitProgram& GLPrograms::Lit(bool unlit, bool shadows, bool fog) {
    // One bit per feature. Shadows are dropped for unlit, which never samples the map, so both
    // unlit requests share one program: unlit, shadows and fog give 4 + 0 + 1 = 5. Indices 6 and 7
    // are never produced.
    const size_t index = (unlit ? 4u : 0u) | (shadows && !unlit ? 2u : 0u) | (fog ? 1u : 0u);
    LitProgram& lit = lit_[index];
    if (!litTried_[index]) {
        // Set before linking, so a variant that fails is not compiled and logged again on every
        // draw.
        litTried_[index] = true;
        const std::string defines = Defines({{unlit, "UNLIT"}, {shadows && !unlit, "SHADOWS"}, {fog, "FOG"}});
        lit.program = LinkShaderProgram(kLitVertex, std::string(kSkyFunction) + kLitFragment, "Lit", defines);
        if (lit.program) LocateLit(lit);
    }
    return lit;
}

// Works like Lit, but the three flags are independent, so all eight combinations are separate
// programs: motion blur with vignette is 4 + 1 = 5.
const PostProgram& GLPrograms::Post(bool motionBlur, bool fxaa, bool vignette) {
    const size_t index = (motionBlur ? 4u : 0u) | (fxaa ? 2u : 0u) | (vignette ? 1u : 0u);
    PostProgram& post = post_[index];
    if (!postTried_[index]) {
        postTried_[index] = true;
        const std::string defines =
            Defines({{motionBlur, "MOTION_BLUR"}, {fxaa, "FXAA"}, {vignette, "VIGNETTE"}});
        post.program = LinkShaderProgram(kFullscreenVertex, kPostFragment, "PostProcess", defines);
        if (post.program) LocatePost(post);
    }
    return post;
}

// Returns false if either program fails; the one that did link stays held until Release. Run
// Release before building a second time, because the program names are overwritten without being
// deleted.
bool GLPrograms::Build() {
    // This local hides the member of the same name, hence the `this->sky` below.
    const std::string sky = kSkyFunction;
    particle.program = LinkShaderProgram(kParticleVertex, kParticleFragment, "Particles");
    this->sky.program = LinkShaderProgram(kSkyVertex, sky + kSkyFragment, "Sky");
    // Variants are built when first drawn with, not here: on a software renderer each one costs
    // a megabyte or more, and a run uses few of them. Every variant is compiled by the tests
    // (GLProgramsTest), so a broken one shows there rather than mid-race.
    if (!particle.program || !this->sky.program) return false;

    particle.viewProj = Loc(particle.program, "u_viewProj");
    particle.mainTex = Loc(particle.program, "u_mainTex");
    particle.tint = Loc(particle.program, "u_tint");

    const uint32_t s = this->sky.program;
    this->sky.invViewProj = Loc(s, "u_invViewProj");
    this->sky.skyTop = Loc(s, "u_skyTop");
    this->sky.skyHorizon = Loc(s, "u_skyHorizon");
    this->sky.skyBottom = Loc(s, "u_skyBottom");
    this->sky.sunDir = Loc(s, "u_sunDir");
    this->sky.sunColor = Loc(s, "u_sunColor");
    this->sky.sunDisc = Loc(s, "u_sunDisc");
    return true;
}

// Built on first use and tried once, like the variants, so a run that never asks for it never
// links it. After a failure `program` stays 0.
const DepthProgram& GLPrograms::Depth() {
    if (!depthTried_) {
        depthTried_ = true;
        depth_.program = LinkShaderProgram(kDepthVertex, kDepthFragment, "ShadowDepth");
        if (depth_.program) depth_.mvp = Loc(depth_.program, "u_mvp");
    }
    return depth_;
}

// Must run while the context that made the programs is current. Clearing the tried flags lets Lit,
// Post and Depth link again on demand, even those that failed before; the particle and sky
// programs return only through Build.
void GLPrograms::Release() {
    // Zeroing the name through the reference makes a second Release delete nothing. The uniform
    // locations keep their old values, so `program` is what tells whether they mean anything.
    auto release = [](uint32_t& program) {
        if (program) glDeleteProgram(program);
        program = 0;
    };
    for (auto& l : lit_) release(l.program);
    for (auto& p : post_) release(p.program);
    release(particle.program);
    release(sky.program);
    release(depth_.program);
    depthTried_ = false;
    litTried_.fill(false);
    postTried_.fill(false);
}

}  // namespace Engine
