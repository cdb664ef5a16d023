/*
 * Ties a world's creation batch to a scope, closing where it opened.
 */
#include "engine/core/CreationBatch.h"

#include "engine/core/World.h"

namespace Engine {

CreationBatch::CreationBatch() : world_(World::Get()) {
    world_.BeginCreationBatch();
}

CreationBatch::~CreationBatch() {
    world_.EndCreationBatch();
}

}  // namespace Engine
