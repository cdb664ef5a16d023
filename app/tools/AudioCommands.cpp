// drift-tools: rendering the sound recipes.
#include "app/tools/ToolCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/audio/SoundBank.h"
#include "engine/platform/Paths.h"

namespace App::Tools {
namespace {

// Returns 2 for a malformed call, 1 when reading, rendering or writing fails, and 0 otherwise.
// Without --report a successful run prints nothing.
int AudioRender(const std::vector<std::string>& args) {
    // args: RECIPES.json DATADIR [--report]
    std::vector<std::string> files;
    bool report = false;
    for (const std::string& arg : args) {
        if (arg == "--report") {
            report = true;
        } else {
            files.push_back(arg);
        }
    }
    // Any word other than --report was counted as a file, so a mistyped option such as --reprot
    // makes three and is rejected here.
    if (files.size() != 2) return UsageError("audio render needs RECIPES.json and DATADIR");
    const std::optional<std::string> text = Engine::ReadFile(files[0]);
    if (!text) {
        std::fprintf(stderr, "drift-tools: cannot read %s\n", files[0].c_str());
        return 1;
    }
    std::string error;
    const auto clips = Game::Content::SoundBank::Render(*text, &error);
    // The recipe file's name without folder and extension names the clip list: "recipes/cars.json"
    // gives "cars".
    const std::string group = std::filesystem::path(files[0]).stem().string();
    // Write runs only when Render gave clips, and both report through the same error string, so
    // one message serves either failure.
    if (!clips || !Game::Content::SoundBank::Write(*clips, group, files[1], &error)) {
        std::fprintf(stderr, "drift-tools: %s: %s\n", files[0].c_str(), error.c_str());
        return 1;
    }
    for (const auto& clip : *clips) {
        if (!report) break;
        double peak = 0;
        double sum = 0;
        for (float s : clip.data.samples) {
            // The peak is the largest distance from zero, so negative swings count as much as
            // positive ones.
            peak = std::max(peak, static_cast<double>(std::fabs(s)));
            sum += static_cast<double>(s) * s;
        }
        const double rms = std::sqrt(sum / static_cast<double>(clip.data.samples.size()));
        // Levels are relative to a full scale of 1.0: a peak of 1.0 prints 0.00 dBFS, and 0.5
        // gives 20 * log10(0.5), about -6.02.
        std::printf("%-40s %6.3f s  %d ch  peak %6.2f dBFS  RMS %6.2f dBFS%s\n", clip.path.c_str(),
                    static_cast<double>(clip.data.frames()) / clip.data.sampleRate, clip.data.channels,
                    20 * std::log10(peak), 20 * std::log10(rms), clip.loop ? "  loop" : "");
    }
    return 0;
}

}  // namespace

void AddAudioCommands(std::vector<ToolCommand>& out) {
    out.push_back(
        {"audio", "render",
         "audio render RECIPES.json DATADIR [--report]\n"
         "    render every clip of a sound recipe file into DATADIR/audio (WAVE files and the list\n"
         "    audio/<name>.clips.json); --report prints each clip's length, peak and RMS\n",
         &AudioRender});
}

}  // namespace App::Tools
