// Feeds arbitrary bytes to the readers of the player's own files: the input is written as the saved
// game in slot A and as the preferences file (each reader checks its own magic), in a scratch folder
// that stands in for the user's preferences folder. What the readers accept is then used as the game
// uses it: the load menu describes the slot and the game takes the record over; the controls pages
// name every binding. An accepted preferences record must need no further mending, an accepted saved
// game must name a level the game has; anything else must end in a refusal, never a crash or a leak.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Core/Alerts.h"
#include "Core/LevelGlobals.h"
#include "Core/Log.h"
#include "Core/Prefs.h"
#include "Gameplay/SaveSlots.h"
#include "Interface/Menu.h"
#include "Screens/MenuTables.h"
#include "Tarnet/Tarnet.h"

namespace {

void QuietPresenter(const char*, bool) {}
void QuietLog(LogLevel, const char*) {}

// The game's folder inside the stand-in preferences folder.
std::filesystem::path GameFolder()
{
    static std::filesystem::path folder = [] {
        std::filesystem::path configHome =
            std::filesystem::temp_directory_path() / ("quorvel-fuzz-userfiles-" + std::to_string(getpid()));
        std::filesystem::create_directories(configHome / "Quorvel2");
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        Tarnet::Startup();
        SetAlertPresenter(QuietPresenter);
        SetLogSinkForTesting(QuietLog);
        return configHome / "Quorvel2";
    }();
    return folder;
}

void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void UseSaveSlot()
{
    SavedGameRecord record;
    if (!ReadSaveSlot(0, &record))
        return;
    if (record.levelIndex >= NUM_ADVENTURE_LEVELS)
        std::abort();
    char text[256];
    if (!DescribeSaveSlot(0, text, sizeof(text)))
        std::abort(); // the slot just read must describe itself
    ApplySavedGame(record);
}

void UsePrefs()
{
    ReadPrefsFile();
    PrefsType copy = gPrefs;
    if (SanitizePrefs(&copy))
        std::abort(); // a field out of range got through
    char text[256];
    for (const InputBinding& binding : gPrefs.bindings) {
        for (int i = 0; i < 4; i++) {
            GetKeyBindingName(binding.key[i], text, sizeof(text));
            GetPadBindingName(binding.pad[i].type, binding.pad[i].id, text, sizeof(text));
        }
        GetMouseBindingName(binding.mouseButton, text, sizeof(text));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::filesystem::path folder = GameFolder();
    WriteBytes(folder / "FileA", data, size);
    WriteBytes(folder / "Preferences", data, size);
    try {
        UseSaveSlot();
        UsePrefs();
    } catch (const FatalAlertError&) {
        std::abort(); // a damaged file is refused quietly, never fatally
    }
    return 0;
}
