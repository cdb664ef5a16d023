#pragma once

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"

namespace Game::Content::Testing {

// A particle system of the race draws its squares through a soft disc: opaque at the centre, clear at the
// corners, so they read as puffs and sparks rather than tiles.
inline void ExpectSoftParticles(const Engine::ParticleSystem& system) {
    ASSERT_NE(system.material(), nullptr) << system.gameObject()->name();
    const auto* disc = dynamic_cast<const Engine::Texture2D*>(system.material()->mainTexture());
    ASSERT_NE(disc, nullptr) << system.gameObject()->name() << " draws untextured squares";
    EXPECT_EQ(disc->GetPixel(0, 0).a, 0) << system.gameObject()->name();
    EXPECT_GT(disc->GetPixel(disc->width() / 2, disc->height() / 2).a, 200) << system.gameObject()->name();
}

}  // namespace Game::Content::Testing
