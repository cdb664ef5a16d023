#pragma once

namespace Engine {

// A subsystem that takes part in the frame at fixed points (scene loading, input, rendering).
class IWorldSystem {
  public:
    virtual ~IWorldSystem() = default;
    virtual void OnSceneLoads() {}  // step 2
    virtual void OnInput() {}       // step 5
    virtual void OnEndOfFrame() {}  // step 9, after pending destructions
    virtual void OnRender() {}      // step 10
};

}  // namespace Engine
