// Unloading a sound bank while the audio thread mixes: the channels play the bank's blocks in
// place, so no slice may still read a block once UnloadSoundBank has freed it.

#include <atomic>
#include <chrono>
#include <thread>

#include "GameSoundTestSupport.h"

// Skipping the intro story unloads the narration while it plays. Here the mixer runs on a thread of
// its own without pause, the narration loops fast so that every slice reads the blocks all through,
// and the bank comes and goes: a slice still reading a freed block is a use after free that the
// address sanitizer stops on.
TEST_F(GameSoundTest, UnloadingABankWhileTheMixRunsLeavesNoSliceReadingItsBlocks)
{
    const std::filesystem::path bank =
        folder.Path() / "Data" / "Audio" / kSoundBankFolders[SOUND_BANK_NARRATION];
    for (int effect = EFFECT_STORY1; effect <= EFFECT_STORY7; effect++)
        WriteFileBytes(bank / (std::string(kEffectTable[effect].name) + ".aiff"),
                       BuildAIFF(TestTone(1, 22050, kTestEffectFrames, true)));

    std::atomic<bool> running{true};
    std::atomic<int> slices{0};
    std::thread audio([&] {
        std::vector<int16_t> out(cmixer::kSliceSamples);
        while (running.load()) {
            cmixer::MixOutput(out.data(), int(out.size()));
            slices++;
        }
    });

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < end) {
        LoadSoundBank(SOUND_BANK_NARRATION);
        for (int effect = EFFECT_STORY1; effect <= EFFECT_STORY7; effect++)
            EXPECT_GE(PlayEffect_Parms(int16_t(effect), kFullVolume, kFullVolume, kNormalRate * 48), 0);
        // A whole slice with the narration in it, so that the next one is reading the blocks.
        const int seen = slices.load();
        while (slices.load() < seen + 2)
            std::this_thread::yield();
        UnloadSoundBank(SOUND_BANK_NARRATION);
        rounds++;
    }
    running = false;
    audio.join();
    EXPECT_GT(rounds, 10);
}
