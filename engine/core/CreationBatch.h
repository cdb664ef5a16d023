#pragma once

namespace Engine {

class World;

// A creation batch on the current world for the scope's lifetime: creation steps of components made
// meanwhile run, in creation order, when the outermost batch closes.
class CreationBatch {
  public:
    CreationBatch();
    ~CreationBatch();
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

  private:
    World& world_;
};

}  // namespace Engine
