#pragma once

#include <span>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {

enum class ShaderPropertyType { Float, Color, Vector, Matrix, Texture };

// How a material's colour meets what is already drawn.
enum class BlendMode { Opaque, AlphaBlend, Additive };

// What a shader lights its surfaces with.
enum class ShaderLighting { None, DirectionalAndAmbient };

// Draw order of materials: lower queues draw first; up to kGeometryLast they are opaque (front to back),
// above it transparent (back to front).
struct RenderQueue {
    static constexpr int kBackground = 1000;
    static constexpr int kGeometry = 2000;
    static constexpr int kGeometryLast = 2500;
    static constexpr int kTransparent = 3000;
    static constexpr int kOverlay = 4000;
    static constexpr bool IsTransparent(int queue) { return queue > kGeometryLast; }
};

// One property a shader reads, with the value it reads while a material has not set it (a float in x, a
// colour as r, g, b, a; a matrix defaults to the identity, a texture to none, which samples as white).
struct ShaderProperty {
    std::string_view name;
    ShaderPropertyType type;
    Vector4 defaultValue;
};

// One of the project's shaders: a closed table, so content can name shaders (and the properties they read)
// before a backend compiles them. Every shader but the sky multiplies the vertex colours (white where a mesh
// has none) by "_Color" and by "_MainTex" where it reads them.
class Shader {
  public:
    // Vertex colour times "_Color" times "_MainTex", no lighting.
    static constexpr std::string_view kUnlitVertexColor = "Unlit/VertexColor";
    // The same lit by the first directional light and the ambient colour.
    static constexpr std::string_view kLitDirectional = "Lit/Directional";
    // Unlit, blended over the scene with alpha times "_Opacity" (pattern lanes and tokens).
    static constexpr std::string_view kTransparentOpacity = "Transparent/Opacity";
    // Added onto the scene (flares, particles).
    static constexpr std::string_view kAdditive = "Effects/Additive";
    // A lit floor mixing in "_ReflectionTex" sampled through "_ProjMatrix" by "_ReflectionStrength".
    static constexpr std::string_view kFloorReflection = "Effects/FloorReflection";
    // A screen overlay of "_MainTex" brightened around "_LensPos1".."_LensPos4" (viewport positions) by
    // "_LensAlpha1".."_LensAlpha4".
    static constexpr std::string_view kLensDirt = "Effects/LensDirt";
    // A vertical gradient from "_BottomColor" through "_HorizonColor" to "_TopColor".
    static constexpr std::string_view kSkyboxGradient = "Skybox/Gradient";
    // UI graphics: vertex colour times "_MainTex", blended.
    static constexpr std::string_view kUI = "UI/Default";
    // What a material with an unknown shader name draws with (nothing it reads; backends draw it magenta).
    static constexpr std::string_view kError = "Hidden/Error";

    std::string_view name() const { return name_; }
    std::span<const ShaderProperty> properties() const { return properties_; }
    int renderQueue() const { return renderQueue_; }
    BlendMode blendMode() const { return blendMode_; }
    ShaderLighting lighting() const { return lighting_; }
    // The property of that name it reads, or null.
    const ShaderProperty* FindProperty(std::string_view name) const;

    // The shader of that name in the table, or null.
    static const Shader* Find(std::string_view name);
    static const Shader& Error();
    static std::span<const Shader> All();

    constexpr Shader(std::string_view name, std::span<const ShaderProperty> properties, int renderQueue,
                     BlendMode blendMode, ShaderLighting lighting)
        : name_(name),
          properties_(properties),
          renderQueue_(renderQueue),
          blendMode_(blendMode),
          lighting_(lighting) {}

  private:
    std::string_view name_;
    std::span<const ShaderProperty> properties_;
    int renderQueue_;
    BlendMode blendMode_;
    ShaderLighting lighting_;
};

}  // namespace Engine
