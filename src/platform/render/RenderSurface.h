#pragma once
// What the renderer draws into: a current GL context with a default framebuffer of some size,
// and a way to show the finished frame. The game window and the offscreen context both are one.
//
// GPU objects remember the context generation they were made in. When a context goes away,
// everything made in it is gone too, so a mesh or texture that outlives it must neither delete
// its stale names nor draw with them; it uploads again into the next context.

#include <cstdint>

namespace Engine {

class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    // Shows the default framebuffer (swap buffers).
    virtual void Present() = 0;

    // 0 while no context is current; otherwise a number never reused within the process.
    static uint64_t contextGeneration();

    // On when the current context is the last one the process makes (the game's window): meshes
    // and textures then free their CPU-side copies once uploaded, since nothing will ask them to
    // upload again, and the geometry no longer costs twice. Off by default, for tests and tools
    // that open one context after another with meshes that outlive each.
    static void SetDropCpuCopiesAfterUpload(bool drop);
    static bool dropCpuCopiesAfterUpload();

protected:
    // Call right after the context is created and made current.
    static void BeginContext();
    // Call right before the context is destroyed.
    static void EndContext();
};

}  // namespace Engine
