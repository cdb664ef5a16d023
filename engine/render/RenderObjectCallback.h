#pragma once

#include "engine/core/Component.h"

namespace Engine {

// A behaviour told each time a camera is about to draw a renderer of its object: `OnWillRenderObject` runs,
// while the behaviour is active and enabled, once per renderer of the object that the camera sees, with
// `Camera::current()` the camera. It may render other cameras from there. A subclass with a creation step of
// its own runs this one's first.
class RenderObjectCallback : public Behaviour {
  public:
    virtual void OnWillRenderObject() = 0;

  protected:
    void Awake() override;
    void OnDestroy() final;  // leaves the registry: subclasses cannot skip it
};

}  // namespace Engine
