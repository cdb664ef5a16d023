#pragma once

#include <memory>
#include <string_view>

#include "content/pattern/PatternLook.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace Engine {
class World;
}

namespace Game::Content {

// The materials of the pattern templates: the lane's eight, the token's skipped look, the cursor's bar and
// drift particles.
struct PatternMaterialSet {
    std::shared_ptr<Engine::Material> Drift;
    std::shared_ptr<Engine::Material> DriftUberMode;
    std::shared_ptr<Engine::Material> NitroTokens;
    std::shared_ptr<Engine::Material> NitroTokensUberMode;
    std::shared_ptr<Engine::Material> TapGuideNormal;
    std::shared_ptr<Engine::Material> TapGuideUberMode;
    std::shared_ptr<Engine::Material> TapGuideDriftNormal;
    std::shared_ptr<Engine::Material> TapGuideDriftUberMode;
    std::shared_ptr<Engine::Material> TokenSkipped;
    std::shared_ptr<Engine::Material> CursorBar;
    std::shared_ptr<Engine::Material> DriftParticles;
};

// The meshes the templates share (the token copies its own at creation to colour it).
struct PatternMeshSet {
    std::shared_ptr<Engine::Mesh> TokenChip;
    std::shared_ptr<Engine::Mesh> GuideArrowLeft;  // the left arrow, which points right at its token
    std::shared_ptr<Engine::Mesh> GuideArrowRight;
    std::shared_ptr<Engine::Mesh> CursorBar;
};

// The pattern templates' shared assets in one world: the look read from its data file, the materials and
// the meshes. Materials are shared assets, so every lane and token of a world shows the same ones: a lane's
// blinking or uber-nitro switch reaches the tokens that their template gave the same material. Made on first
// use; a look file that cannot be read is logged as an error and the look's defaults serve.
class PatternArt {
  public:
    // The built-in data table's name of the look file.
    static constexpr std::string_view kLookDataName = "Pattern/Look";

    explicit PatternArt(Engine::World& world);
    // The current world's.
    static PatternArt& Get();

    const PatternLook& Look() const { return look_; }
    const PatternMaterialSet& Materials() const { return materials_; }
    const PatternMeshSet& Meshes() const { return meshes_; }

  private:
    PatternLook look_;
    PatternMaterialSet materials_;
    PatternMeshSet meshes_;
};

}  // namespace Game::Content
