#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace Engine {

class RenderTexture;
class Texture;

// The window backend's GPU copies of the model's textures, by instance id: a Texture2D is uploaded at its
// first use and again only when its version changes; a RenderTexture is a framebuffer (a colour texture,
// and a depth buffer when it asks for depth bits) made at its first use and remade when its size changes.
// Copies unused for a while are deleted.
class GlTextureCache {
  public:
    struct Target {
        GLuint framebuffer = 0;
        GLuint color = 0;
        GLuint depth = 0;
        int width = 0;
        int height = 0;
    };

    GlTextureCache();
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The GL texture that samples as `texture`: white for none, or for an empty or destroyed one.
    GLuint Sample(const Texture* texture);
    // The framebuffer a camera with this target draws into.
    const Target& TargetOf(const RenderTexture& texture);
    GLuint white() const { return white_; }
    GLuint black() const { return black_; }

    // Once a frame: copies not used for kKeepFrames frames go.
    void EndFrame();
    std::size_t size() const { return entries_.size(); }
    static constexpr std::uint64_t kKeepFrames = 600;

  private:
    struct Entry {
        GLuint texture = 0;
        Target target;
        int width = 0;
        int height = 0;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
        GLint wrap = 0;
        GLint filter = 0;
    };
    static void Release(Entry& e);
    static void ApplySampling(Entry& e, const Texture& texture);

    std::unordered_map<int, Entry> entries_;
    std::uint64_t frame_ = 0;
    GLuint white_ = 0;
    GLuint black_ = 0;
};

}  // namespace Engine
