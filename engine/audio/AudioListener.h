#pragma once

#include "engine/core/Component.h"

namespace Engine {

// Where the game hears from: 3D sources are placed relative to the most recently enabled active listener
// (without one they play flat). The global pause belongs to the current world's audio, listener or not.
class AudioListener : public Behaviour {
  public:
    // The global pause: while on, every source is silent and every play position and delayed-start
    // countdown holds; `isPlaying` keeps its value.
    static bool pause();
    static void SetPause(bool paused);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
