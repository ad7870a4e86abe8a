// The preferences file through real files in a temporary preferences folder.

#include "PrefsTestFixture.h"

#include "Core/Detail.h"
#include "Core/Prefs.h"
#include "Core/UserDataFiles.h"
#include "Support/AlertCapture.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>

// Every preferences file opens with these 17 characters and one more byte before the record, so a
// whole file is 17 + 1 + 382 = 400 bytes.
static const char* const kPrefsMagic = "Quorvel2 Prefs v0";

// Compares whole records byte by byte, so every field must match, binding arrays included.
static bool SamePrefs(const PrefsType& a, const PrefsType& b)
{
    return std::memcmp(&a, &b, sizeof(PrefsType)) == 0;
}

// The default record, leaving gPrefs as it was.
static PrefsType Defaults()
{
    // ResetPrefsToDefaults overwrites gPrefs, so the live record is copied out first and put back,
    // letting a test compare gPrefs with the defaults.
    PrefsType live = gPrefs;
    ResetPrefsToDefaults();
    PrefsType defaults = gPrefs;
    gPrefs = live;
    return defaults;
}

TEST_F(UserFileTest, PrefsRoundTripThroughTheFile)
{
    // With no file yet the read leaves the defaults, and changing two fields gives the write
    // something to save.
    ReadPrefsFile();
    gPrefs.hudScale = 150;
    gPrefs.bindings[kNeedFire].key[1] = SDL_SCANCODE_F;
    PrefsType written = gPrefs;

    testing::internal::CaptureStdout();
    WritePrefsFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wrote Preferences\n");
    // The 17 magic characters, one byte and the 382-byte record make 400 bytes, the size the
    // failed-write test also checks.
    EXPECT_EQ(std::filesystem::file_size(GameFile("Preferences")), std::strlen(kPrefsMagic) + 1 + 382);
    EXPECT_FALSE(std::filesystem::exists(GameFile("Preferences.new")));

    ResetPrefsToDefaults();
    ReadPrefsFile();
    EXPECT_TRUE(SamePrefs(gPrefs, written));
    // Both the live record and gPrefsAsSaved come back from the file exactly as written.
    EXPECT_TRUE(SamePrefs(gPrefsAsSaved, written));
}

TEST_F(UserFileTest, DetailChoiceSurvivesTheFileAndDefaultsToAutomatic)
{
    ReadPrefsFile();
    EXPECT_EQ(gPrefs.detail, kDetailAutomatic);
    for (uint8_t choice : {kDetailFull, kDetailReduced, kDetailAutomatic}) {
        gPrefs.detail = choice;
        testing::internal::CaptureStdout();
        WritePrefsFile();
        testing::internal::GetCapturedStdout();
        ResetPrefsToDefaults();
        ReadPrefsFile();
        EXPECT_EQ(gPrefs.detail, choice);
    }
}

// A file written before the detail row existed kept "reduced detail" as 0 or 1 in the same byte: it
// loads with every other setting kept, as Automatic or Reduced.
TEST_F(UserFileTest, FileFromBeforeTheDetailRowLoadsWithItsSettingsKept)
{
    // Two fields differ from the defaults, so the checks can see that they survive whatever the
    // detail byte holds.
    PrefsType stored = Defaults();
    stored.musicVolume = 20;
    stored.bindings[kNeedFire].key[1] = SDL_SCANCODE_F;
    std::string bytes = FileBytes(kPrefsMagic, stored);
    // Offset 17 + 1 = 18 is the byte past the magic and the byte after it, where the old
    // reduced-detail flag lay.
    size_t detailByte = std::strlen(kPrefsMagic) + 1;

    bytes[detailByte] = 0; // reduced detail off
    WriteWholeFile(GameFile("Preferences"), bytes);
    ReadPrefsFile();
    EXPECT_EQ(gPrefs.detail, kDetailAutomatic);
    EXPECT_EQ(gPrefs.musicVolume, 20);
    EXPECT_EQ(gPrefs.bindings[kNeedFire].key[1], SDL_SCANCODE_F);

    bytes[detailByte] = 1; // reduced detail on: the player's choice stays
    WriteWholeFile(GameFile("Preferences"), bytes);
    ReadPrefsFile();
    EXPECT_EQ(gPrefs.detail, kDetailReduced);
    EXPECT_EQ(gPrefs.musicVolume, 20);

    // A value that is neither old flag falls back to Automatic without discarding the rest of the
    // record.
    bytes[detailByte] = 9; // no choice of ours
    WriteWholeFile(GameFile("Preferences"), bytes);
    ReadPrefsFile();
    EXPECT_EQ(gPrefs.detail, kDetailAutomatic);
    EXPECT_EQ(gPrefs.musicVolume, 20);
}

TEST_F(UserFileTest, ChangingNothingWritesNothing)
{
    // Reading with no file and then writing the unchanged record prints nothing and creates no
    // file.
    ReadPrefsFile();
    testing::internal::CaptureStdout();
    WritePrefsFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(std::filesystem::exists(GameFile("Preferences")));
}

TEST_F(UserFileTest, FileOneByteTooLongIsCorruptAndGivesDefaults)
{
    PrefsType stored = Defaults();
    stored.musicVolume = 20;
    // At 401 bytes the size no longer matches exactly, and the whole record falls back to the
    // defaults.
    WriteWholeFile(GameFile("Preferences"), FileBytes(kPrefsMagic, stored) + "x");

    testing::internal::CaptureStdout();
    ReadPrefsFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File 'Preferences' appears to be corrupt!\n");
    EXPECT_TRUE(SamePrefs(gPrefs, Defaults()));
}

TEST_F(UserFileTest, WrongMagicOrShortFileIsCorrupt)
{
    PrefsType stored = Defaults();
    std::string bytes = FileBytes(kPrefsMagic, stored);
    bytes[0] = 'X';
    WriteWholeFile(GameFile("Preferences"), bytes);
    testing::internal::CaptureStdout();
    ReadPrefsFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File 'Preferences' appears to be corrupt!\n");

    WriteWholeFile(GameFile("Preferences"), FileBytes(kPrefsMagic, stored).substr(0, 100));
    testing::internal::CaptureStdout();
    ReadPrefsFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File 'Preferences' appears to be corrupt!\n");
}

TEST_F(UserFileTest, OutOfRangeFieldsTakeTheirDefaultsAndTheRestIsKept)
{
    // Each out-of-range field is judged on its own: split-screen 9 becomes 2, MSAA 7 becomes 0,
    // HUD 250 and rumble 101 become 100, key codes 9999 and -3 become Space and 0, pad button 200
    // becomes A, binding type 7 becomes a button, mouse button 31 becomes 0, while the valid
    // effects volume stays.
    PrefsType defaults = Defaults();
    PrefsType stored = defaults;
    stored.language = 200;
    stored.splitScreenMode = 9;
    stored.msaaLevel = 7;
    stored.hudScale = 250;
    stored.rumbleIntensity = 101;
    stored.bindings[kNeedFire].key[0] = 9999;
    stored.bindings[kNeedFire].key[1] = -3;
    stored.bindings[kNeedBoost].pad[0] = {kPadBindingButton, 200};
    stored.bindings[kNeedUp].pad[1] = {7, 0};
    stored.bindings[kNeedPause].mouseButton = 31;
    stored.effectsVolume = 30; // valid, kept
    WriteWholeFile(GameFile("Preferences"), FileBytes(kPrefsMagic, stored));

    ReadPrefsFile();
    EXPECT_EQ(gPrefs.language, defaults.language);
    EXPECT_EQ(gPrefs.splitScreenMode, 2);
    EXPECT_EQ(gPrefs.msaaLevel, 0);
    EXPECT_EQ(gPrefs.hudScale, 100);
    EXPECT_EQ(gPrefs.rumbleIntensity, 100);
    EXPECT_EQ(gPrefs.bindings[kNeedFire].key[0], SDL_SCANCODE_SPACE);
    EXPECT_EQ(gPrefs.bindings[kNeedFire].key[1], 0);
    EXPECT_EQ(gPrefs.bindings[kNeedBoost].pad[0].id, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(gPrefs.bindings[kNeedUp].pad[1].type, kPadBindingButton);
    EXPECT_EQ(gPrefs.bindings[kNeedPause].mouseButton, 0);
    EXPECT_EQ(gPrefs.effectsVolume, 30);
}

TEST_F(UserFileTest, WriteThatFailsHalfWayKeepsThePreviousFile)
{
    ReadPrefsFile();
    gPrefs.musicVolume = 10;
    testing::internal::CaptureStdout();
    WritePrefsFile();
    testing::internal::GetCapturedStdout();
    std::string previous = ReadWholeFile(GameFile("Preferences"));
    // The 400-byte file with music volume 10 that the failing write must leave untouched.
    ASSERT_EQ(previous.size(), 400u);

    // A disk that fills up after 100 bytes: the host refuses the rest of the write.
    struct rlimit saved;
    // RLIMIT_FSIZE caps every file this process writes at 100 bytes, and a write past it raises
    // SIGXFSZ, which would end the process unless ignored; the write then fails, and both settings
    // are restored straight after it.
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit tiny = saved;
    tiny.rlim_cur = 100;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    gPrefs.musicVolume = 90;
    WritePrefsFile();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The old file is intact, no temporary file is left, and a fresh read still gives volume 10.
    EXPECT_EQ(ReadWholeFile(GameFile("Preferences")), previous);
    EXPECT_FALSE(std::filesystem::exists(GameFile("Preferences.new")));
    ReadPrefsFile();
    EXPECT_EQ(gPrefs.musicVolume, 10);
}

TEST_F(UserFileTest, UnusablePrefsFolderWarnsAndTheGameGoesOn)
{
    // The preferences folder's path names a plain file.
    std::filesystem::path blocker = configHome.Path() / "not-a-folder";
    // Pointing XDG_CONFIG_HOME at a plain file means the preferences folder can be neither found
    // nor made.
    WriteWholeFile(blocker, "x");
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);

    ScopedAlertCapture capture;
    ReadPrefsFile();
    EXPECT_EQ(capture.LastMessage(), "Warning: Cannot locate the Preferences folder.");
    // The read warns and falls back to the default record.
    EXPECT_TRUE(SamePrefs(gPrefs, Defaults()));

    ReadPrefsFile();
    gPrefs.musicVolume = 5;
    size_t alertsBefore = capture.Alerts().size();
    WritePrefsFile();
    // Writing a changed record into the blocked folder raises at least one more alert, and the
    // folder still cannot be located.
    EXPECT_GT(capture.Alerts().size(), alertsBefore);
    EXPECT_FALSE(LocatePrefsFolder(true));
}

// A new account may have no preferences folder at all: reading makes nothing and warns of nothing,
// the first write makes the folder and the game's own, and the settings and a saved game stay.
TEST_F(UserFileTest, ANewAccountWithoutAPreferencesFolderKeepsItsSettingsAndSaves)
{
    // A folder path two levels deep that does not exist yet.
    std::filesystem::path missing = configHome.Path() / "home" / ".config";
    setenv("XDG_CONFIG_HOME", missing.c_str(), 1);

    ScopedAlertCapture capture;
    ReadPrefsFile();
    EXPECT_TRUE(SamePrefs(gPrefs, Defaults()));
    // Reading alone does not make the folder.
    EXPECT_FALSE(std::filesystem::exists(missing));

    gPrefs.musicVolume = 7;
    testing::internal::CaptureStdout();
    WritePrefsFile();
    const char record[4] = {1, 2, 3, 4};
    // The first preferences write and the first save both succeed, making the whole missing folder
    // chain on the way.
    EXPECT_EQ(SaveUserDataFile("FileA", "Quorvel2 Save v0", sizeof(record), record), Tarnet::noErr);
    testing::internal::GetCapturedStdout();
    // Neither step raised an alert, and the save lands in the game's own folder under the new
    // path.
    EXPECT_TRUE(capture.Alerts().empty()) << capture.LastMessage();
    EXPECT_TRUE(std::filesystem::exists(missing / "Quorvel2" / "FileA"));

    ResetPrefsToDefaults();
    ReadPrefsFile();
    // The saved volume comes back on the next read.
    EXPECT_EQ(gPrefs.musicVolume, 7);
}

// Sets the locale list SDL reads on this host for the lifetime of the object.
class ScopedLanguageList
{
public:
    // Remembers whether LANGUAGE was set, and to what, before overwriting it.
    explicit ScopedLanguageList(const char* languages)
    {
        if (const char* previous = std::getenv("LANGUAGE")) {
            saved = previous;
            hadValue = true;
        }
        setenv("LANGUAGE", languages, 1);
    }
    // Puts back the old value, or unsets the variable when there was none, so later tests see the
    // host's own list.
    ~ScopedLanguageList()
    {
        if (hadValue)
            setenv("LANGUAGE", saved.c_str(), 1);
        else
            unsetenv("LANGUAGE");
    }

private:
    std::string saved;
    // Tells an unset variable apart from one that was set, even to an empty value.
    bool hadValue = false;
};

TEST_F(UserFileTest, DefaultLanguageAndSubtitlesFollowTheSystemLocales)
{
    {
        // The list is taken in order: Japanese is passed over and Dutch, second, is the first the
        // game speaks.
        ScopedLanguageList languages("ja_JP:nl_NL:fr_FR");
        ResetPrefsToDefaults();
        EXPECT_EQ(gPrefs.language, kLanguageDutch); // the first the game speaks
        EXPECT_EQ(gPrefs.showSubtitles, 1);         // a Japanese player wants subtitles
    }
    {
        ScopedLanguageList languages("en_GB:de_DE");
        ResetPrefsToDefaults();
        EXPECT_EQ(gPrefs.language, kLanguageEnglish);
        EXPECT_EQ(gPrefs.showSubtitles, 0);
    }
    {
        // A single Swedish locale gives Swedish with subtitles on.
        ScopedLanguageList languages("sv_SE");
        ResetPrefsToDefaults();
        EXPECT_EQ(gPrefs.language, kLanguageSwedish);
        EXPECT_EQ(gPrefs.showSubtitles, 1);
    }
}
