/*
 * Stores a material's shader, its overrides and a list of named properties searched from front to
 * back. Setters write through Slot, which finds or adds the entry and raises the version; getters
 * read through Find, and where it gives null fall back to the shader's default or a fixed value.
 * The shader pointer is never null: an unknown name gives the error shader in the constructor and
 * leaves the current one in SetShader.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace Engine {

Material::Material(std::string_view shaderName)
    : Asset(std::string(shaderName)), shader_(Shader::Find(shaderName)) {
    if (shader_ == nullptr) {
        Log::Error("Material: no shader named \"" + std::string(shaderName) + "\"");
        shader_ = &Shader::Error();
    }
}

// The version is not copied, so the copy starts at 1. Texture entries are shared pointers, so both
// materials hold the same textures.
Material::Material(const Material& source)
    : Asset(source),
      shader_(source.shader_),
      renderQueue_(source.renderQueue_),
      blendMode_(source.blendMode_),
      hasBlendMode_(source.hasBlendMode_),
      properties_(source.properties_) {}

bool Material::SetShader(std::string_view shaderName) {
    const Shader* found = Shader::Find(shaderName);
    if (found == nullptr) {
        Log::Error("Material: no shader named \"" + std::string(shaderName) + "\"");
        return false;
    }
    shader_ = found;
    ++version_;
    return true;
}

void Material::SetRenderQueue(int queue) {
    // Every negative value is stored as -1, which renderQueue() reads as "use the shader's".
    renderQueue_ = queue < 0 ? -1 : queue;
    ++version_;
}

void Material::SetBlendMode(BlendMode mode) {
    blendMode_ = mode;
    // Opaque is a real mode as well as the field's initial value, so this flag is what tells a
    // chosen Opaque from none chosen.
    hasBlendMode_ = true;
    ++version_;
}

// The returned reference points into the vector, so write through it before another property is
// added.
Material::Property& Material::Slot(std::string_view name, ShaderPropertyType type) {
    ++version_;
    for (Property& p : properties_) {
        if (p.name == name) {
            if (p.type != type) {
                // A change of type resets the whole entry: a texture property set again as a float
                // lets go of its texture.
                p = Property{};
                p.name = std::string(name);
            }
            p.type = type;
            return p;
        }
    }
    Property& p = properties_.emplace_back();
    p.name = std::string(name);
    p.type = type;
    return p;
}

const Material::Property* Material::Find(std::string_view name, ShaderPropertyType type) const {
    for (const Property& p : properties_) {
        // Slot keeps names unique, so the first match settles the search even when its type
        // differs.
        if (p.name == name) return p.type == type ? &p : nullptr;
    }
    return nullptr;
}

Vector4 Material::DefaultValue(std::string_view name, ShaderPropertyType type) const {
    const ShaderProperty* declared = shader_->FindProperty(name);
    if (declared != nullptr && declared->type == type) return declared->defaultValue;
    return type == ShaderPropertyType::Color ? Vector4(0, 0, 0, 1) : Vector4::zero();
}

void Material::SetFloat(std::string_view name, float value) {
    Slot(name, ShaderPropertyType::Float).value = Vector4(value, 0, 0, 0);
}

float Material::GetFloat(std::string_view name) const {
    const Property* p = Find(name, ShaderPropertyType::Float);
    return p ? p->value.x : DefaultValue(name, ShaderPropertyType::Float).x;
}

void Material::SetColor(std::string_view name, const Color& value) {
    Slot(name, ShaderPropertyType::Color).value = Vector4(value.r, value.g, value.b, value.a);
}

Color Material::GetColor(std::string_view name) const {
    const Property* p = Find(name, ShaderPropertyType::Color);
    const Vector4 v = p ? p->value : DefaultValue(name, ShaderPropertyType::Color);
    return {v.x, v.y, v.z, v.w};
}

void Material::SetVector(std::string_view name, const Vector4& value) {
    Slot(name, ShaderPropertyType::Vector).value = value;
}

Vector4 Material::GetVector(std::string_view name) const {
    const Property* p = Find(name, ShaderPropertyType::Vector);
    return p ? p->value : DefaultValue(name, ShaderPropertyType::Vector);
}

void Material::SetMatrix(std::string_view name, const Matrix4x4& value) {
    Slot(name, ShaderPropertyType::Matrix).matrix = value;
}

Matrix4x4 Material::GetMatrix(std::string_view name) const {
    const Property* p = Find(name, ShaderPropertyType::Matrix);
    // Matrices skip DefaultValue, whose Vector4 cannot hold one.
    return p ? p->matrix : Matrix4x4::identity();
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    Slot(name, ShaderPropertyType::Texture).texture = std::move(texture);
}

Texture* Material::GetTexture(std::string_view name) const {
    const Property* p = Find(name, ShaderPropertyType::Texture);
    if (p == nullptr || !p->texture || !p->texture->IsAlive()) return nullptr;
    return p->texture.get();
}

void Material::ReleaseData() {
    // The shader, queue and blend mode stay, so later reads give defaults.
    properties_.clear();
    ++version_;
}

}  // namespace Engine
