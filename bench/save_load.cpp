// One save of a full player record (JSON text, key derivation, encipherment and the durable write of the
// settings store) and one load (read, key derivation, decipherment and mapping onto the record), as the user
// manager does them. Target: under 2 ms each. The cipher-only and store-only figures show how much of that
// the disk's sync takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/TempDataDir.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/SettingsStore.h"
#include "framework/core/Utils/StringEncryption.h"
#include "game/data/CarClass.h"
#include "game/data/DocumentManager.h"
#include "game/data/User.h"
#include "game/data/UserRecordStore.h"

namespace {

using Game::Documents::User;
using Game::Documents::UserRecordStore;
using TessaroPlatform::Utils::StringEncryption;

// A player far into the game: every car owned with every upgrade at its top level, all tournaments won.
class FullRecord {
  public:
    FullRecord() {
        Engine::Log::SetEcho(false);
        Game::Managers::DocumentManager* documents = Game::Managers::DocumentManager::Create();
        user = User::GetNewDefaultUser();
        for (const auto& carClass : documents->CarClassesList()) {
            auto car = std::make_shared<Game::Documents::CarInstance>(carClass, user.UserGuid);
            for (auto& [name, level] : car->UpgradesLevels)
                level = carClass->GetUpgradeMaxLevel(name);
            user.BoughtCars.Set(carClass->ClassId, car);
        }
        for (const auto& tournament : documents->TournamentsList())
            user.TournamentsCompletedSteps.push_back(static_cast<int>(tournament->RacesList.size()));
        user.LastRefillDate = user.LastRefillDate.AddTicks(1234567);
        user.RaceCounter = 250;
        user.CurrentTutorial = User::TutorialStep::NONE;
        Engine::Log::SetEcho(true);
    }

    Bench::EmptyDataDir dir;
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    User user;
};

}  // namespace

static void BM_SaveFullRecord(benchmark::State& state) {
    FullRecord record;
    UserRecordStore store;
    for (auto _ : state) {
        if (!store.Save(record.user)) state.SkipWithError("the record was not stored");
    }
    state.counters["json_bytes"] = static_cast<double>(UserRecordStore::ToJson(record.user).size());
}
BENCHMARK(BM_SaveFullRecord)->Unit(benchmark::kMillisecond);

static void BM_LoadFullRecord(benchmark::State& state) {
    FullRecord record;
    UserRecordStore store;
    store.Save(record.user);
    for (auto _ : state) {
        UserRecordStore::LoadResult loaded = store.Load();
        if (loaded.Outcome != UserRecordStore::LoadOutcome::Loaded || !(*loaded.Record == record.user))
            state.SkipWithError("the record did not load back equal");
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadFullRecord)->Unit(benchmark::kMillisecond);

static void BM_EncipherFullRecord(benchmark::State& state) {
    FullRecord record;
    const std::string phrase = Engine::GameConfig::Get(UserRecordStore::kPassPhraseSetting);
    for (auto _ : state)
        benchmark::DoNotOptimize(StringEncryption::Encrypt(UserRecordStore::ToJson(record.user), phrase));
}
BENCHMARK(BM_EncipherFullRecord)->Unit(benchmark::kMillisecond);

static void BM_DecipherFullRecord(benchmark::State& state) {
    FullRecord record;
    const std::string phrase = Engine::GameConfig::Get(UserRecordStore::kPassPhraseSetting);
    const std::string stored = StringEncryption::Encrypt(UserRecordStore::ToJson(record.user), phrase);
    for (auto _ : state)
        benchmark::DoNotOptimize(UserRecordStore::FromJson(StringEncryption::Decrypt(stored, phrase)));
}
BENCHMARK(BM_DecipherFullRecord)->Unit(benchmark::kMillisecond);

// The settings store's durable write of the enciphered text alone (one transaction, synced to disk). Every
// save's text differs (fresh salt and IV), so two texts take turns: an unchanged value would write nothing.
static void BM_StoreEncipheredRecord(benchmark::State& state) {
    FullRecord record;
    const std::string phrase = Engine::GameConfig::Get(UserRecordStore::kPassPhraseSetting);
    const std::string texts[2] = {StringEncryption::Encrypt(UserRecordStore::ToJson(record.user), phrase),
                                  StringEncryption::Encrypt(UserRecordStore::ToJson(record.user), phrase)};
    Engine::SettingsStore& settings = Engine::SettingsStore::Instance();
    std::size_t turn = 0;
    for (auto _ : state) {
        if (!settings.SetString(UserRecordStore::kKey, texts[turn++ % 2]))
            state.SkipWithError("the store refused the write");
    }
}
BENCHMARK(BM_StoreEncipheredRecord)->Unit(benchmark::kMillisecond);
