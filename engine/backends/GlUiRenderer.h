#pragma once

#include <epoxy/gl.h>

#include "engine/backends/GlProgram.h"

namespace Engine {

class GlTextureCache;
class UIDrawList;

// Draws a UI draw list over what the frame holds: screen pixels, blended by alpha, no depth.
class GlUiRenderer {
  public:
    explicit GlUiRenderer(GlProgram& program);
    ~GlUiRenderer();
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    // Into the framebuffer bound now, of width x height pixels. Returns the draw calls made.
    int Draw(const UIDrawList& list, int width, int height, GlTextureCache& textures);

  private:
    GlProgram& program_;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLsizeiptr vertexCapacity_ = 0;
    GLsizeiptr indexCapacity_ = 0;
};

}  // namespace Engine
