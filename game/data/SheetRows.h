#pragma once

#include <tuple>

#include "engine/core/Json.h"
#include "game/data/CarGameValues.h"
#include "game/data/Race.h"

// Field tables of the records that sheet rows are mapped onto by column name: a "Races" row onto a Race, a
// "TournamentRaces" row onto the opponent's CarAIParameters, a class sheet's row onto the level's
// CarGameValues. Columns without a field are ignored; fields without a column keep their defaults.

template <>
struct Engine::JsonFields<Game::Documents::Race> {
    using R = Game::Documents::Race;
    static constexpr auto fields =
        std::make_tuple(JsonField("RaceId", &R::RaceId), JsonField("Scene", &R::Scene),
                        JsonField("Circuit", &R::Circuit), JsonField("Pattern", &R::Pattern),
                        JsonField("Difficulty", &R::Difficulty), JsonField("InitSpeed", &R::InitSpeed),
                        JsonField("MinProgress", &R::MinProgress), JsonField("MaxProgress", &R::MaxProgress));
};

template <>
struct Engine::JsonFields<Game::Documents::CarAIParameters> {
    using R = Game::Documents::CarAIParameters;
    static constexpr auto fields = std::make_tuple(JsonField("TokenSuccesPercent", &R::TokenSuccesPercent),
                                                   JsonField("DriftSuccessPercent", &R::DriftSuccessPercent));
};

template <>
struct Engine::JsonFields<Game::Documents::CarGameValues> {
    using R = Game::Documents::CarGameValues;
    static constexpr auto fields =
        std::make_tuple(JsonField("BarWidth", &R::BarWidth), JsonField("Acceleration", &R::Acceleration),
                        JsonField("NitroSpeed", &R::NitroSpeed), JsonField("MaxSpeed", &R::MaxSpeed),
                        JsonField("Brake", &R::Brake), JsonField("SpeedInCurve", &R::SpeedInCurve),
                        JsonField("SpeedInDrift", &R::SpeedInDrift), JsonField("NitroAccum", &R::NitroAccum),
                        JsonField("NitroConver", &R::NitroConver));
};
