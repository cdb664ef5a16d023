#pragma once

#include <epoxy/gl.h>

#include <array>
#include <string>
#include <string_view>

namespace Engine {

// The uniforms the window backend's programs read (each program uses some of them).
enum class GlUniform {
    Mvp,
    Model,
    NormalMatrix,
    ProjMatrix,
    Color,
    UseVertexColor,
    Opacity,
    MainTex,
    ReflectionTex,
    ReflectionStrength,
    LightDirection,
    LightColor,
    Ambient,
    Eye,
    HasNormals,
    PerPixel,
    InverseViewProjection,
    Top,
    Horizon,
    Bottom,
    Viewport,
    LensPos,
    LensAlpha,
    ScreenSize,
    Count
};

// One linked GLSL program of the window backend, with the location of every uniform it uses found once, at
// link time.
class GlProgram {
  public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // Compiles and links; false with the driver's log in `error`.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
               std::string& error);
    GLuint id() const { return program_; }
    // -1 for a uniform the program does not use (setting it does nothing).
    GLint operator[](GlUniform uniform) const { return locations_[static_cast<std::size_t>(uniform)]; }

  private:
    GLuint program_ = 0;
    std::array<GLint, static_cast<std::size_t>(GlUniform::Count)> locations_{};
};

}  // namespace Engine
