/*
 * Defines the fixed table of built-in shaders and the lookups into it. Each entry ties a name to
 * its material properties with their defaults, a render queue, a blend mode and a lighting mode.
 * The queue feeds the draw order and the properties describe what a material can set. The table is
 * constant and lives as long as the program, so the pointers and references that the lookups
 * return stay valid.
 */
#include "engine/render/Shader.h"

#include <array>

namespace Engine {

namespace {

constexpr Vector4 kWhite{1, 1, 1, 1};
constexpr Vector4 kZero{0, 0, 0, 0};

// Shared by the property lists below, so their colour starts as white, which leaves whatever it
// multiplies unchanged.
constexpr ShaderProperty kColor{"_Color", ShaderPropertyType::Color, kWhite};
constexpr ShaderProperty kMainTex{"_MainTex", ShaderPropertyType::Texture, kZero};

constexpr std::array kUnlitProps{kColor, kMainTex};
// Every default is a four-component vector, whatever the type; a Float's value sits in the first
// component, here an opacity of 1.
constexpr std::array kTransparentProps{kColor, kMainTex,
                                       ShaderProperty{"_Opacity", ShaderPropertyType::Float, {1, 0, 0, 0}}};
constexpr std::array kFloorProps{
    kColor, kMainTex, ShaderProperty{"_ReflectionTex", ShaderPropertyType::Texture, kZero},
    ShaderProperty{"_ProjMatrix", ShaderPropertyType::Matrix, kZero},
    ShaderProperty{"_ReflectionStrength", ShaderPropertyType::Float, {0.5f, 0, 0, 0}}};
// All four positions and alphas start at zero, so they have to be set to take other values.
constexpr std::array kLensDirtProps{kColor,
                                    kMainTex,
                                    ShaderProperty{"_LensPos1", ShaderPropertyType::Vector, kZero},
                                    ShaderProperty{"_LensPos2", ShaderPropertyType::Vector, kZero},
                                    ShaderProperty{"_LensPos3", ShaderPropertyType::Vector, kZero},
                                    ShaderProperty{"_LensPos4", ShaderPropertyType::Vector, kZero},
                                    ShaderProperty{"_LensAlpha1", ShaderPropertyType::Float, kZero},
                                    ShaderProperty{"_LensAlpha2", ShaderPropertyType::Float, kZero},
                                    ShaderProperty{"_LensAlpha3", ShaderPropertyType::Float, kZero},
                                    ShaderProperty{"_LensAlpha4", ShaderPropertyType::Float, kZero}};
constexpr std::array kSkyProps{
    ShaderProperty{"_TopColor", ShaderPropertyType::Color, {0.32f, 0.55f, 0.85f, 1}},
    ShaderProperty{"_HorizonColor", ShaderPropertyType::Color, {0.75f, 0.82f, 0.9f, 1}},
    ShaderProperty{"_BottomColor", ShaderPropertyType::Color, {0.3f, 0.3f, 0.32f, 1}}};
constexpr std::span<const ShaderProperty> kNoProps;

// The error shader must stay last, because Error() returns the final entry; put new shaders before
// it.
const std::array kShaders{
    Shader(Shader::kUnlitVertexColor, kUnlitProps, RenderQueue::kGeometry, BlendMode::Opaque,
           ShaderLighting::None),
    Shader(Shader::kLitDirectional, kUnlitProps, RenderQueue::kGeometry, BlendMode::Opaque,
           ShaderLighting::DirectionalAndAmbient),
    Shader(Shader::kTransparentOpacity, kTransparentProps, RenderQueue::kTransparent, BlendMode::AlphaBlend,
           ShaderLighting::None),
    Shader(Shader::kAdditive, kUnlitProps, RenderQueue::kTransparent, BlendMode::Additive,
           ShaderLighting::None),
    Shader(Shader::kFloorReflection, kFloorProps, RenderQueue::kGeometry, BlendMode::Opaque,
           ShaderLighting::DirectionalAndAmbient),
    Shader(Shader::kLensDirt, kLensDirtProps, RenderQueue::kOverlay, BlendMode::Additive,
           ShaderLighting::None),
    Shader(Shader::kSkyboxGradient, kSkyProps, RenderQueue::kBackground, BlendMode::Opaque,
           ShaderLighting::None),
    Shader(Shader::kUI, kUnlitProps, RenderQueue::kTransparent, BlendMode::AlphaBlend, ShaderLighting::None),
    Shader(Shader::kError, kNoProps, RenderQueue::kGeometry, BlendMode::Opaque, ShaderLighting::None),
};

}  // namespace

// A linear search by exact, case-sensitive name; null means that the shader does not declare the
// property.
const ShaderProperty* Shader::FindProperty(std::string_view name) const {
    for (const ShaderProperty& p : properties_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// An unknown name gives null, not the error shader, so the caller must choose the fallback.
const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : kShaders) {
        if (s.name() == name) return &s;
    }
    return nullptr;
}

const Shader& Shader::Error() {
    return kShaders.back();
}

std::span<const Shader> Shader::All() {
    return kShaders;
}

}  // namespace Engine
