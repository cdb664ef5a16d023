#pragma once

#include <string>
#include <utility>

#include "engine/core/Object.h"

namespace Engine {

// A sound: a name and a length in seconds (never negative). Clips are engine objects owned by the resource
// table, so a `Ref<AudioClip>` reads as null once the table frees it.
class AudioClip : public Object {
  public:
    AudioClip(std::string name, float lengthSeconds)
        : name_(std::move(name)), length_(lengthSeconds > 0 ? lengthSeconds : 0.0f) {}

    const std::string& name() const { return name_; }
    float length() const { return length_; }

  private:
    std::string name_;
    float length_;
};

}  // namespace Engine
