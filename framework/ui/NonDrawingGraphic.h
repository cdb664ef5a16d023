#pragma once

#include "engine/ui/Graphic.h"

namespace TessaroPlatform::UI {

// A graphic that draws nothing but still takes part in hit tests: the invisible hit area of a control.
class NonDrawingGraphic : public Engine::Graphic {
  public:
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}
    void OnPopulateMesh(Engine::UIMesh& mesh) const override { mesh.Clear(); }

  protected:
    void Awake() override;
};

}  // namespace TessaroPlatform::UI
