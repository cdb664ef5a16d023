#pragma once

#include <epoxy/gl.h>

namespace Engine {

// Where a frame is drawn before it reaches the window: a colour and depth buffer of the screen's size,
// multisampled when the driver offers it, resolved into a plain colour buffer that the window shows and
// screenshots read. Drawing off the window's own buffer means a frame reads back the same whether the
// window is shown, covered or hidden.
class GlFrameTarget {
  public:
    GlFrameTarget() = default;
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    // Makes the buffers for a size (again only when it changed); `samples` 0 or 1 draws without
    // multisampling, more is capped at what the driver offers.
    void Resize(int width, int height, int samples);
    GLuint drawFramebuffer() const { return samples_ > 1 ? multisampled_ : resolved_; }
    GLuint resolvedFramebuffer() const { return resolved_; }
    // Resolves the multisampled buffer into the plain one (nothing to do without multisampling).
    void Resolve() const;
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

  private:
    void Release();

    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    int requestedSamples_ = -1;
    GLuint multisampled_ = 0;
    GLuint multisampledColor_ = 0;
    GLuint multisampledDepth_ = 0;
    GLuint resolved_ = 0;
    GLuint resolvedColor_ = 0;
    GLuint resolvedDepth_ = 0;
};

}  // namespace Engine
