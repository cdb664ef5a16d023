#pragma once

#include "engine/core/Component.h"

namespace Engine {

// Marks a child that a layout group leaves alone.
class LayoutElement : public Behaviour {
  public:
    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool v) { ignoreLayout_ = v; }

  private:
    bool ignoreLayout_ = false;
};

}  // namespace Engine
