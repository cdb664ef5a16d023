#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/effects/ParticleDesign.h"

namespace Game::Content {

// The race's car effects as data/effects/RaceEffects.json describes them; the field names are the file's
// keys.

// One timed entry of a car effect: the system named `System` emits for `Duration` seconds, `StartDelay`
// seconds after the effect is played.
struct EffectEntry {
    std::string System;
    float StartDelay = 0.0f;
    float Duration = 0.0f;
};

// The effects template carried under each car's drift pivot: its systems (positions in the car's frame) and
// the six effects the race plays.
struct CarFXData {
    std::vector<ParticleDesign> Systems;
    std::vector<EffectEntry> NitroTokenGet;
    std::vector<EffectEntry> NitroTokenFail;
    std::vector<EffectEntry> NitroTokenGetInUber;
    std::vector<EffectEntry> NitroConversion;
    std::vector<EffectEntry> NitroStart;
    std::vector<EffectEntry> NitroStartSlow;
};

// The strip a skidding wheel leaves: its width, how often it lays a pair, how much it keeps, how long one
// repeat of its tread texture is, and its colour and opacity.
struct SkidMarkData {
    float Width = 0.4f;
    float VertexSpacing = 0.5f;
    float MaxDistance = 100.0f;
    float TilevPerUnit = 1.0f;
    std::string Colour = "#141414";
    float Opacity = 0.6f;
};

struct RaceEffectsData {
    // The smoke each skidding rear wheel gives off.
    ParticleDesign SkidSmoke;
    SkidMarkData SkidMark;
    // The effects on the pattern lane under every car (positions in the car's frame).
    std::vector<ParticleDesign> LaneNitro;
    std::vector<ParticleDesign> LaneUberNitro;
    CarFXData CarFX;

    // The data in the file's text, or nothing with the reason in `error`: every system sound
    // (ParticleDesign), unique system names in the car effects, every entry naming one of them with a delay
    // of 0 or more and a duration above 0, skid-mark sizes above 0 and an opacity within 0..1.
    static std::optional<RaceEffectsData> Read(std::string_view json, std::string& error);
};

}  // namespace Game::Content
