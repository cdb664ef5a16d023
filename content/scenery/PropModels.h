#pragma once

#include <span>

#include "content/scenery/MeshBuilder.h"
#include "content/scenery/ModelFrame.h"
#include "content/scenery/SceneryRandom.h"
#include "content/scenery/SceneryStyle.h"

namespace Game::Content {

// One model to build: its kind, its size (width across its footprint and height, metres) and its colours:
// `colors` are its rule's palette (a model takes its main colour from it, and some a second one), `glow`
// what its windows and lights shine with.
struct PropSpec {
    PropModel Model = PropModel::Boulder;
    float Width = 1.0f;
    float Height = 1.0f;
    std::span<const Engine::Color32> Colors;
    Engine::Color32 Glow;
    float GlowShare = 1.0f;
};

// Builds the model standing on the frame's origin, its front (its door, its lamp's arm) along the frame's
// forward axis, which the scenery turns towards the road; what reaches far (a crane's boom) reaches back.
// The model's own details (stacks, windows, jagged rock) come from `random`.
void BuildProp(const PropSpec& spec, const ModelFrame& frame, SceneryRandom& random, MeshBuilder& out);

// The radius around the frame's origin of the ground the model stands on, seen from above; what reaches out
// high above it (a crane's boom) may reach farther.
float PropRadius(const PropSpec& spec);

}  // namespace Game::Content
