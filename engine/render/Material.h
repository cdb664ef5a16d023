#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"
#include "engine/render/Asset.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Engine {

// How a surface is drawn: one shader of the project's table, a render queue and blend mode (the shader's
// unless set), and named properties. Materials are shared: a change shows on every renderer that uses the
// material. Any property may be set, whether or not the shader reads it; reading one that was never set (or
// was set as another type) gives the shader's default, else 0, black, the identity or no texture.
class Material : public Asset {
  public:
    struct Property {
        std::string name;
        ShaderPropertyType type = ShaderPropertyType::Float;
        Vector4 value;  // a float in x, a colour as r, g, b, a
        Matrix4x4 matrix;
        std::shared_ptr<Texture> texture;
    };

    // An unknown shader name is logged as an error and gives the error shader.
    explicit Material(std::string_view shaderName);
    // A new material (its own instance id) with the source's name, shader, queue, blend mode and properties.
    Material(const Material& source);
    Material& operator=(const Material&) = delete;

    static std::shared_ptr<Material> Create(std::string_view shaderName) {
        return std::make_shared<Material>(shaderName);
    }
    static std::shared_ptr<Material> CopyOf(const Material& source) {
        return std::make_shared<Material>(source);
    }

    const Shader& shader() const { return *shader_; }
    // False (an error logged, nothing changed) for a name outside the table.
    bool SetShader(std::string_view shaderName);

    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
    // A negative queue goes back to the shader's.
    void SetRenderQueue(int queue);
    BlendMode blendMode() const { return hasBlendMode_ ? blendMode_ : shader_->blendMode(); }
    void SetBlendMode(BlendMode mode);
    bool isTransparent() const { return RenderQueue::IsTransparent(renderQueue()); }

    // Whether the shader reads a property of that name.
    bool HasProperty(std::string_view name) const { return shader_->FindProperty(name) != nullptr; }

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);
    Color GetColor(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& value);
    Vector4 GetVector(std::string_view name) const;
    void SetMatrix(std::string_view name, const Matrix4x4& value);
    Matrix4x4 GetMatrix(std::string_view name) const;
    // The material keeps the texture alive; a destroyed texture reads as none.
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    Texture* GetTexture(std::string_view name) const;

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    // The properties set so far, in the order they were first set.
    const std::vector<Property>& properties() const { return properties_; }
    // Changes on every edit (a backend uploads the material's values again only then).
    std::uint64_t version() const { return version_; }

  protected:
    void ReleaseData() override;

  private:
    Property& Slot(std::string_view name, ShaderPropertyType type);
    const Property* Find(std::string_view name, ShaderPropertyType type) const;
    Vector4 DefaultValue(std::string_view name, ShaderPropertyType type) const;

    const Shader* shader_;
    int renderQueue_ = -1;
    BlendMode blendMode_ = BlendMode::Opaque;
    bool hasBlendMode_ = false;
    std::vector<Property> properties_;
    std::uint64_t version_ = 1;
};

}  // namespace Engine
