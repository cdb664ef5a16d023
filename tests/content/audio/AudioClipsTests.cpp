// Registering the built-in clips from the build's lists: only listed, safe paths become files to read, and a
// broken clip is reported and left out.
#include "content/audio/AudioClips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

// Binary mode keeps the sound bytes from being changed by newline translation. The stream is a
// temporary, so the file is flushed and closed before the function returns and can be read at
// once.
void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(AudioClips, RegistersListedClipsAndRefusesWhatItCannotUse) {
    Engine::Testing::ScopedDataDirs dirs;
    dirs.UseTempBuiltin();
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    Engine::AudioClipData tone;
    tone.sampleRate = 8000;
    tone.samples = {0.0f, 0.5f, -0.5f, 0.0f};
    Write(dirs.builtin / "audio/Test/Tone.wav", Engine::Wav::Write(tone));
    Write(dirs.builtin / "audio/Test/Broken.wav", "RIFF....WAVEjunk");
    // A valid sound outside the audio folder: "../secret" would load if the path were followed, so
    // its refusal must come from the path and not from the content.
    Write(dirs.builtin / "secret.wav", Engine::Wav::Write(tone));
    Write(dirs.builtin / "audio/B.clips.json",
          R"(["Test/Tone", "Test/Broken", "Test/Missing", "../secret", "Test/Tone/"])");
    // A list of the wrong shape must not keep the clips of the other list from being registered.
    Write(dirs.builtin / "audio/A.clips.json", R"({"not": "a list"})");
    Write(dirs.builtin / "audio/notes.txt", "not a list either, and not read");

    Engine::LogCapture log;
    // Of the five listed entries only "Test/Tone" is usable; the other four must each log one
    // error.
    EXPECT_EQ(Game::Content::AudioClips::RegisterBuiltIn(), 1u);
    const Engine::AudioClip* clip = Engine::Resources::LoadAudioClip("Test/Tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), 4u);
    // Four frames at 8000 a second last 0.0005 s.
    EXPECT_FLOAT_EQ(clip->length(), 4.0f / 8000.0f);
    EXPECT_FALSE(Engine::Resources::Contains<Engine::AudioClip>("../secret"));
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "A.clips.json"), 1u);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "Test/Broken"), 1u);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "Test/Missing"), 1u);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "../secret"), 1u);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "Test/Tone/"), 1u);

    // Once done for a directory, again is free.
    log.Clear();
    // The broken files are still there, so a second reading would log their errors again. The same
    // count with an empty log shows that the first result is reused.
    EXPECT_EQ(Game::Content::AudioClips::RegisterBuiltIn(), 1u);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);
}

}  // namespace
