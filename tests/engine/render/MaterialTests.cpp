/*
 * Checks the shader table and the materials that build on it: how a property read finds its value,
 * how copies separate from their source, and when a renderer takes a material of its own. A
 * material looks its shader up by name and falls back to that shader's defaults for values nobody
 * has set. The last test needs a World to hold its renderers; the others work on bare materials.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace Engine;

namespace {

TEST(ShaderTableTest, NamesAreUniqueAndTheCodeSetPropertiesAreDeclared) {
    std::set<std::string_view> names;
    for (const Shader& s : Shader::All())
        EXPECT_TRUE(names.insert(s.name()).second) << s.name();

    struct Case {
        std::string_view shader;
        std::string_view property;
        ShaderPropertyType type;
    };
    // Properties are looked up by name and a wrong name just reads as a default, so a property
    // missing from a shader's table would go unnoticed without this check.
    for (const Case& c : {
             Case{Shader::kTransparentOpacity, "_Opacity", ShaderPropertyType::Float},
             Case{Shader::kFloorReflection, "_ReflectionTex", ShaderPropertyType::Texture},
             Case{Shader::kFloorReflection, "_ProjMatrix", ShaderPropertyType::Matrix},
             Case{Shader::kLensDirt, "_LensPos4", ShaderPropertyType::Vector},
             Case{Shader::kLensDirt, "_LensAlpha1", ShaderPropertyType::Float},
             Case{Shader::kAdditive, "_Color", ShaderPropertyType::Color},
             Case{Shader::kSkyboxGradient, "_HorizonColor", ShaderPropertyType::Color},
         }) {
        const Shader* s = Shader::Find(c.shader);
        ASSERT_NE(s, nullptr) << c.shader;
        const ShaderProperty* p = s->FindProperty(c.property);
        ASSERT_NE(p, nullptr) << c.shader << " " << c.property;
        EXPECT_EQ(p->type, c.type);
    }
    EXPECT_EQ(Shader::Find(Shader::kLitDirectional)->lighting(), ShaderLighting::DirectionalAndAmbient);
    EXPECT_EQ(Shader::Find("Custom/Unknown"), nullptr);
}

TEST(MaterialTest, PropertiesReadTheirShadersDefaultsUntilSet) {
    LogCapture log;
    Material lane(Shader::kTransparentOpacity);
    EXPECT_TRUE(lane.isTransparent());
    EXPECT_EQ(lane.blendMode(), BlendMode::AlphaBlend);
    EXPECT_TRUE(lane.HasProperty("_Opacity"));
    EXPECT_FALSE(lane.HasProperty("_ReflectionTex"));
    EXPECT_EQ(lane.GetFloat("_Opacity"), 1.0f);
    EXPECT_EQ(lane.color(), Color::white());
    EXPECT_EQ(lane.GetFloat("_Unknown"), 0.0f);
    EXPECT_EQ(lane.GetMatrix("_Anything"), Matrix4x4::identity());

    const auto version = lane.version();
    lane.SetFloat("_Opacity", 0.7f);
    lane.SetVector("_LensPos1", Vector4(1, 2, 3, 0));  // not read by this shader, but kept
    EXPECT_GT(lane.version(), version);
    EXPECT_EQ(lane.GetFloat("_Opacity"), 0.7f);
    EXPECT_EQ(lane.GetVector("_LensPos1"), Vector4(1, 2, 3, 0));
    EXPECT_EQ(lane.GetColor("_Opacity"), Color(0, 0, 0, 1));  // another type reads as unset
    lane.SetColor("_Opacity", Color::red());                  // and setting it as one replaces it
    // A name holds one value of one type. The colour displaced the float 0.7, so the float reads
    // as the shader's default of 1 again.
    EXPECT_EQ(lane.GetFloat("_Opacity"), 1.0f);

    // Transparency follows the queue, not the blend mode: 1500 makes this alpha-blended material
    // count as opaque. Setting -1 drops the override and brings the shader's own queue back.
    lane.SetRenderQueue(1500);
    EXPECT_FALSE(lane.isTransparent());
    lane.SetRenderQueue(-1);
    EXPECT_EQ(lane.renderQueue(), RenderQueue::kTransparent);

    Material broken("Custom/Unknown");
    EXPECT_EQ(&broken.shader(), &Shader::Error());
    // One error, from the unknown shader: the earlier reads of unknown names and of the wrong type
    // logged none.
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_FALSE(lane.SetShader("Nope"));
    EXPECT_EQ(lane.shader().name(), Shader::kTransparentOpacity);
}

TEST(MaterialTest, CopiesAreIndependentAndTexturesReadAsGoneOnceDestroyed) {
    auto source = Material::Create(Shader::kFloorReflection);
    auto texture = std::make_shared<Texture2D>(2, 2);
    source->SetTexture("_ReflectionTex", texture);
    source->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    source->SetName("Floor");

    auto copy = Material::CopyOf(*source);
    EXPECT_NE(copy->GetInstanceID(), source->GetInstanceID());
    EXPECT_EQ(copy->name(), "Floor");
    EXPECT_EQ(copy->GetTexture("_ReflectionTex"), texture.get());
    copy->SetColor(Color::red());
    EXPECT_EQ(source->color(), Color(0.5f, 0.5f, 0.5f, 1));

    // The local shared_ptr still keeps the memory, so the materials must notice the destruction
    // itself rather than the end of the object's storage.
    DestroyImmediate(texture.get());
    EXPECT_EQ(source->GetTexture("_ReflectionTex"), nullptr);
    EXPECT_EQ(copy->GetTexture("_ReflectionTex"), nullptr);
}

TEST(MaterialTest, RendererInstanceIsTakenOnceAndSharedMaterialsStayShared) {
    World world;
    auto shared = Material::Create(Shader::kUnlitVertexColor);
    MeshRenderer* a = Testing::MakeRenderer("A", Vector3::zero(), shared);
    MeshRenderer* b = Testing::MakeRenderer("B", Vector3::zero(), shared);
    shared->SetColor(Color::blue());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::blue());  // a shared change shows everywhere

    // The first material() call gives A its own copy and later calls return that same one, so B
    // and the shared material stay blue when the copy turns green.
    const std::shared_ptr<Material> own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);
    own->SetColor(Color::green());
    EXPECT_EQ(shared->color(), Color::blue());
    EXPECT_EQ(b->sharedMaterial(), shared);

    // Putting the shared material back makes the next material() a fresh copy.
    a->SetSharedMaterial(shared);
    // own keeps the old copy alive, so the new one cannot reuse its address and the comparison
    // means something.
    EXPECT_NE(a->material(), own);
}

}  // namespace
