// Regenerates the seeds of the saved-game and preferences fuzz target with the game's own writers.
// Disabled: run it by hand with
//   QuorvelUnitTests --gtest_also_run_disabled_tests --gtest_filter='*WriteUserFilesSeeds*'
// after changing either record, and commit the files it writes.

#include "PrefsTestFixture.h"

#include <cstring>

#include "Core/LevelGlobals.h"
#include "Core/Prefs.h"
#include "Gameplay/SaveSlots.h"
#include "TestPaths.h"

namespace {

std::filesystem::path SeedFolder()
{
    std::filesystem::path folder = std::filesystem::path(QUORVEL_SOURCE_DIR) / "Tests/Fuzz/Seeds/UserFiles";
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

TEST_F(UserFileTest, DISABLED_WriteUserFilesSeeds)
{
    gLevelIndex = 1;
    gPlayerStock[0] = {3, 0.5f, 0.75f, 2.0f, {10, 0, 5, 0, 1}};
    ASSERT_TRUE(WriteSaveSlot(0));
    std::filesystem::copy_file(GameFile("FileA"), SeedFolder() / "save-slot-level-2",
                               std::filesystem::copy_options::overwrite_existing);

    ResetPrefsToDefaults();
    std::memset(&gPrefsAsSaved, 0xFF, sizeof(gPrefsAsSaved)); // differs, so the write happens
    WritePrefsFile();
    std::filesystem::copy_file(GameFile("Preferences"), SeedFolder() / "preferences-defaults",
                               std::filesystem::copy_options::overwrite_existing);

    // Every kind of field the reader must mend: bytes out of range, keys, pad inputs, mouse inputs.
    gPrefs.hudScale = 250;
    gPrefs.language = 200;
    gPrefs.bindings[0].key[0] = 9999;
    gPrefs.bindings[1].pad[0] = {7, 1};
    gPrefs.bindings[2].pad[1] = {1, 200};
    gPrefs.bindings[3].mouseButton = 40;
    gPrefs.bindings[4].reserved = 1;
    WritePrefsFile();
    std::filesystem::copy_file(GameFile("Preferences"), SeedFolder() / "preferences-to-mend",
                               std::filesystem::copy_options::overwrite_existing);
}
