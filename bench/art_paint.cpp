// Start-up painting of the built-in sprite list: reading it, painting every sprite and frame, packing them
// and composing the atlas texture, as SpriteAtlas::RegisterBuiltIn does before the first screen. Target: a
// few milliseconds. Each sprite's own painting is listed too, to show where the time goes.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "content/art/SpriteAtlas.h"
#include "content/art/SpriteListReader.h"
#include "engine/platform/Paths.h"

namespace {

std::optional<std::string> ListText() {
    return Engine::ReadFile(Engine::Paths::BuiltinDataDir() / Game::Content::kSpriteListFile);
}

void BM_ArtAtlasBuild(benchmark::State& state) {
    const std::optional<std::string> text = ListText();
    if (!text) {
        state.SkipWithError("the built-in sprite list cannot be read: is the data copied?");
        return;
    }
    std::size_t sprites = 0;
    for (auto _ : state) {
        const Game::Content::SpriteList list = Game::Content::SpriteListReader::Read(*text);
        const std::optional<Game::Content::SpriteAtlas> atlas =
            Game::Content::SpriteAtlas::Build(list, nullptr, static_cast<unsigned>(state.range(0)));
        sprites = atlas ? atlas->Entries().size() : 0;
        benchmark::DoNotOptimize(atlas);
    }
    if (sprites == 0) state.SkipWithError("nothing was painted");
    state.counters["sprites"] = static_cast<double>(sprites);
}

void BM_ArtListRead(benchmark::State& state) {
    const std::optional<std::string> text = ListText();
    if (!text) {
        state.SkipWithError("the built-in sprite list cannot be read: is the data copied?");
        return;
    }
    for (auto _ : state) {
        Game::Content::SpriteList list = Game::Content::SpriteListReader::Read(*text);
        benchmark::DoNotOptimize(list);
    }
}

void BM_ArtPaintSprite(benchmark::State& state, const Game::Content::SpriteEntry& item) {
    for (auto _ : state) {
        for (int f = 0; f < item.frames; ++f) {
            Game::Content::Bitmap b = Game::Content::SpriteAtlas::PaintSprite(item, f);
            benchmark::DoNotOptimize(b);
        }
    }
    state.counters["pixels"] = static_cast<double>(item.width * item.height * item.frames);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // On one thread, and on the eight that start-up uses (where the machine has them).
    benchmark::RegisterBenchmark("BM_ArtAtlasBuild", BM_ArtAtlasBuild)
        ->ArgName("threads")
        ->Arg(1)
        ->Arg(8)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ArtListRead", BM_ArtListRead)->Unit(benchmark::kMicrosecond);
    static Game::Content::SpriteList list;
    if (const std::optional<std::string> text = ListText())
        list = Game::Content::SpriteListReader::Read(*text);
    for (const Game::Content::SpriteEntry& item : list.sprites) {
        benchmark::RegisterBenchmark(("BM_ArtPaintSprite/" + item.path).c_str(), BM_ArtPaintSprite, item)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
