#pragma once

namespace Engine {

// A subsystem that takes part in the frame at fixed points (scene loading, input, rendering).
class IWorldSystem {
  public:
    virtual ~IWorldSystem() = default;
    virtual void OnSceneLoads() {}  // step 2
    virtual void OnInput() {}       // step 5
    virtual void OnEndOfFrame() {}  // step 9, after pending destructions
    // Step 10. `stepFraction` (0..1) is how far the fixed-step accumulator's banked time goes into the next
    // step: motion made in fixed steps is drawn that far between its poses before and after the last step.
    virtual void OnRender(float /*stepFraction*/) {}
};

}  // namespace Engine
