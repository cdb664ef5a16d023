// Reading a sheet copy: about 1 MiB of rows as a spreadsheet export gives them (an array of objects with
// eight columns, numbers often written as texts), parsed into the tree and mapped onto records. The parse
// alone, and the tree library's own parser, are measured beside it to show where the time goes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace {

// The numeric members are filled from mixed input: SheetText quotes Difficulty, InitSpeed and
// MaxProgress but writes MinProgress as a bare number, so the mapping has to take both forms.
struct RaceRow {
    std::string RaceId;
    std::string Scene;
    std::string Circuit;
    std::string Pattern;
    int Difficulty = 0;
    float InitSpeed = 0;
    int MinProgress = 0;
    int MaxProgress = 0;
};

}  // namespace

// Ties each JSON key to the member it fills; the keys must match those SheetText writes. A
// specialization cannot be declared inside the unnamed namespace, which is therefore closed before
// it and reopened after, and it has to precede the first use with RaceRow.
template <>
struct Engine::JsonFields<RaceRow> {
    static constexpr auto fields = std::make_tuple(
        JsonField("RaceId", &RaceRow::RaceId), JsonField("Scene", &RaceRow::Scene),
        JsonField("Circuit", &RaceRow::Circuit), JsonField("Pattern", &RaceRow::Pattern),
        JsonField("Difficulty", &RaceRow::Difficulty), JsonField("InitSpeed", &RaceRow::InitSpeed),
        JsonField("MinProgress", &RaceRow::MinProgress), JsonField("MaxProgress", &RaceRow::MaxProgress));
};

namespace {

const std::string& SheetText() {
    // Built on the first call and kept until the program ends, so all the benchmarks read the same
    // text. They fetch it before their loops, which leaves its making untimed.
    static const std::string text = [] {
        std::string s = "[";
        // The size is tested before each row, so the text passes 1 MiB by no more than one row and
        // the closing bracket.
        for (int i = 0; s.size() < (1u << 20); ++i) {
            if (i > 0) s += ",";
            const std::string n = std::to_string(i);
            // The remainders vary the values from row to row. Row 57 gets Circuit_1,
            // CIRCUIT_5_LONG_NAME, PATTERN_2, Difficulty "0", InitSpeed "67.7", MinProgress 57 and
            // MaxProgress "157".
            s += "{\"RaceId\":\"RACE_" + n + "\",\"Scene\":\"Circuit_" + std::to_string(i % 7) +
                 "\",\"Circuit\":\"CIRCUIT_" + std::to_string(i % 13) +
                 "_LONG_NAME\",\"Pattern\":\"PATTERN_" + std::to_string(i % 5) + "\",\"Difficulty\":\"" +
                 std::to_string(i % 3) + "\",\"InitSpeed\":\"" + std::to_string(50 + i % 40) + "." +
                 std::to_string(i % 10) + "\",\"MinProgress\":" + std::to_string(i % 100) +
                 ",\"MaxProgress\":\"" + std::to_string(100 + i % 100) + "\"}";
        }
        s += "]";
        return s;
    }();
    return text;
}

// The whole path in one call, from text to records. The rows are local to the iteration, so
// freeing them is timed as well.
void BM_DeserializeRows(benchmark::State& state) {
    const std::string& text = SheetText();
    for (auto _ : state) {
        auto rows = Engine::Json::Deserialize<std::vector<RaceRow>>(text);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DeserializeRows)->Unit(benchmark::kMillisecond);

void BM_ParseAndMapRows(benchmark::State& state) {
    const std::string& text = SheetText();
    for (auto _ : state) {
        std::vector<RaceRow> rows;
        // The same job in two explicit steps; the tree is a temporary, freed at the end of this
        // statement and so within the timing.
        Engine::Json::FromJson(Engine::Json::Parse(text), rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseAndMapRows)->Unit(benchmark::kMillisecond);

// Stops at the tree, whose destruction at the end of each iteration is part of the time.
void BM_ParseOnly(benchmark::State& state) {
    const std::string& text = SheetText();
    for (auto _ : state) {
        Engine::JsonValue tree = Engine::Json::Parse(text);
        benchmark::DoNotOptimize(&tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_MapOnly(benchmark::State& state) {
    const std::string& text = SheetText();
    // Parsed once outside the loop and const, so each iteration maps the same unchanged tree into
    // an empty vector.
    const Engine::JsonValue tree = Engine::Json::Parse(text);
    for (auto _ : state) {
        std::vector<RaceRow> rows;
        Engine::Json::FromJson(tree, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    // Counts the bytes of the source text although only the tree is read, so that the rate
    // compares directly with the other benchmarks'.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_MapOnly)->Unit(benchmark::kMillisecond);

// Reference: the tree library's own parser on the same text.
void BM_TreeLibraryParse(benchmark::State& state) {
    const std::string& text = SheetText();
    for (auto _ : state) {
        // Yields the same tree type as BM_ParseOnly, so the two differ only in the parser called.
        Engine::JsonValue tree = Engine::JsonValue::parse(text);
        benchmark::DoNotOptimize(&tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TreeLibraryParse)->Unit(benchmark::kMillisecond);

}  // namespace
