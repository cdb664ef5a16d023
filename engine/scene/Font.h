#pragma once

#include <string>
#include <utility>

#include "engine/core/Object.h"

namespace Engine {

// A font known to the resource table, by name. Headless there are no glyphs; texts name their font.
class Font : public Object {
  public:
    explicit Font(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

}  // namespace Engine
