/*
 * Unit tests for the localized string table. Each test writes a strings.csv into the fixture's
 * data folder, loads it for one language, and checks what GetLocalizedString and
 * FormatLocalizedString return. A test that writes no file sees the not-loaded state. Language
 * detection is tested separately, through SDL's preferred-locales hint, which the SystemLanguage
 * fixture sets for each case and resets afterwards.
 */
#include "Interface/LocalizedStrings.h"
#include "Support/DataFolderFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

class LocalizedStrings : public DataFolderTest
{
protected:
    // Disposing the table after every test means each test starts unloaded. Without it, a test
    // that loads nothing, such as MissingFileLeavesEveryLookupNotLoaded, could see strings left by
    // the previous test.
    void TearDown() override
    {
        DisposeLocalizedStrings();
        DataFolderTest::TearDown();
    }
};

TEST_F(LocalizedStrings, EmptyColumnFallsBackToFirstTextOfTheLine)
{
    WriteSystemFile("strings.csv", "Hello,Bonjour,,Hola\n,,,,,,Alleen\n");
    LoadLocalizedStrings(kLanguageGerman);
    EXPECT_STREQ(GetLocalizedString(1), "Hello");
    EXPECT_STREQ(GetLocalizedString(2), "Alleen");
    LoadLocalizedStrings(kLanguageFrench);
    EXPECT_STREQ(GetLocalizedString(1), "Bonjour");
    LoadLocalizedStrings(kLanguageDutch);
    EXPECT_STREQ(GetLocalizedString(2), "Alleen");
}

TEST_F(LocalizedStrings, LineOfEmptyFieldsTakesNoID)
{
    // Lines with no text get no ID. That covers commas only, a blank line, and quoted empty
    // fields. So the three texts take IDs 1 to 3, and the last line is read even though it has no
    // trailing newline.
    WriteSystemFile("strings.csv", "one\n,,,,,,\n\ntwo\n\"\",\"\"\nthree");
    LoadLocalizedStrings(kLanguageEnglish);
    EXPECT_STREQ(GetLocalizedString(1), "one");
    EXPECT_STREQ(GetLocalizedString(2), "two");
    EXPECT_STREQ(GetLocalizedString(3), "three");
    EXPECT_STREQ(GetLocalizedString(4), "") << "an ID the file does not reach is empty";
}

TEST_F(LocalizedStrings, IDZeroAndIDsOutsideTheTable)
{
    WriteSystemFile("strings.csv", "one\n");
    LoadLocalizedStrings(kLanguageEnglish);
    // The first line is ID 1, and ID 0 has its own placeholder. Valid IDs run from 1 to 187, so
    // 188 and -1 are illegal. 187 is still legal and is simply empty because the one-line file
    // never reaches it.
    EXPECT_STREQ(GetLocalizedString(0), "???");
    EXPECT_STREQ(GetLocalizedString(187), "");
    EXPECT_STREQ(GetLocalizedString(188), "ILLEGAL STRING ID");
    EXPECT_STREQ(GetLocalizedString(-1), "ILLEGAL STRING ID");
}

TEST_F(LocalizedStrings, MissingFileLeavesEveryLookupNotLoaded)
{
    LoadLocalizedStrings(kLanguageEnglish);
    EXPECT_STREQ(GetLocalizedString(0), "STRINGS NOT LOADED");
    EXPECT_STREQ(GetLocalizedString(5), "STRINGS NOT LOADED");
    EXPECT_STREQ(GetLocalizedString(500), "STRINGS NOT LOADED");
}

TEST_F(LocalizedStrings, LinesBeyondTheLastIDAreNotStoredPastTheTable)
{
    std::string text;
    // 300 lines overrun the table. The test checks that ID 187 still holds its own line and that
    // the extra lines never make 188 legal.
    for (int line = 1; line <= 300; line++)
        text += "line " + std::to_string(line) + "\n";
    WriteSystemFile("strings.csv", text);
    LoadLocalizedStrings(kLanguageEnglish);
    EXPECT_STREQ(GetLocalizedString(187), "line 187");
    EXPECT_STREQ(GetLocalizedString(188), "ILLEGAL STRING ID");
}

TEST_F(LocalizedStrings, ColumnsBeyondTheLanguagesAreIgnored)
{
    // Only the first seven columns name languages, and Dutch is the seventh. The two extra fields
    // are ignored and do not shift the next line's ID.
    WriteSystemFile("strings.csv", "en,fr,de,es,it,sv,nl,extra,more\nnext\n");
    LoadLocalizedStrings(kLanguageDutch);
    EXPECT_STREQ(GetLocalizedString(1), "nl");
    EXPECT_STREQ(GetLocalizedString(2), "next");
}

TEST_F(LocalizedStrings, BadLanguageOrMalformedFileIsFatal)
{
    WriteSystemFile("strings.csv", "one\n");
    // NUM_LANGUAGES and -1 lie just outside the language range. Each one stops with a fatal alert
    // whose text names the function or the failed check.
    EXPECT_NE(FatalAlertMessageOf([] { LoadLocalizedStrings(NUM_LANGUAGES); }).find("LoadLocalizedStrings:"),
              std::string::npos);
    EXPECT_NE(FatalAlertMessageOf([] { LoadLocalizedStrings(-1); }).find("languageID >= 0"),
              std::string::npos);
    WriteSystemFile("strings.csv", "fine\n\"quoted\"oops\n");
    EXPECT_EQ(FatalAlertMessageOf([] { LoadLocalizedStrings(kLanguageEnglish); }),
              "unexpected token in CSV file");
}

TEST_F(LocalizedStrings, FormatReplacesTheHashWhenThePrefixFits)
{
    WriteSystemFile("strings.csv", "Level # complete\nNo mark\nÄrger # wird\n");
    LoadLocalizedStrings(kLanguageEnglish);
    char out[64];
    // The "#" is replaced by the formatted "2 of 3". That gives 6 + 6 + 9 = 21 bytes, which is the
    // returned length. A line without "#" is copied unchanged, with its 7 bytes returned.
    EXPECT_EQ(FormatLocalizedString(1, out, sizeof(out), "%d of %d", 2, 3), 21);
    EXPECT_STREQ(out, "Level 2 of 3 complete");
    EXPECT_EQ(FormatLocalizedString(2, out, sizeof(out), "%d", 9), 7);
    EXPECT_STREQ(out, "No mark");

    // The prefix "Level " needs 7 bytes: with 7 there is no room, so the whole string is cut to fit.
    char small[7];
    EXPECT_EQ(FormatLocalizedString(1, small, sizeof(small), "%d", 1), 6);
    EXPECT_STREQ(small, "Level ");
    // The formatted part and the suffix are cut, never written past the capacity.
    char tight[10];
    std::memset(tight, 'Z', sizeof(tight));
    // A capacity of 10 leaves 9 bytes of text. "Level " takes 6 and "123" fills the rest, so the
    // suffix is dropped and the return is the 9 bytes kept, not the untruncated length.
    EXPECT_EQ(FormatLocalizedString(1, tight, sizeof(tight), "%s", "12345678"), 9);
    EXPECT_STREQ(tight, "Level 123");
    // A cut never leaves half a character.
    char twoByte[2];
    // Two bytes would hold one byte of text plus the terminator, and that one byte would split the
    // first letter, so nothing is written. A capacity of 0 also returns 0.
    EXPECT_EQ(FormatLocalizedString(3, twoByte, sizeof(twoByte), "%d", 1), 0);
    EXPECT_STREQ(twoByte, "");
    EXPECT_EQ(FormatLocalizedString(3, out, 0, "%d", 1), 0);
}

TEST_F(LocalizedStrings, FormattingBeforeLoadingGivesTheNotLoadedText)
{
    char out[32];
    // Nothing was loaded in this test, so the not-loaded text is copied instead of a formatted
    // line.
    FormatLocalizedString(1, out, sizeof(out), "%d", 1);
    EXPECT_STREQ(out, "STRINGS NOT LOADED");
}

// The system's preferred locales come from SDL, which takes them from this hint when it is set.
class SystemLanguage : public ::testing::Test
{
protected:
    // Resetting the hint keeps one case's locale list from reaching later tests.
    void TearDown() override { SDL_ResetHint(SDL_HINT_PREFERRED_LOCALES); }
    void Prefer(const char* locales) { SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, locales); }
};

TEST_F(SystemLanguage, FirstLocaleOfAGameLanguageWins)
{
    // Locales are tried in order and only the language part counts: "de_CH" gives German. In the
    // second list, "pt_BR" and "ja" are skipped until "sv_SE" matches.
    Prefer("de_CH,fr_FR");
    EXPECT_EQ(DetectSystemLanguage(), kLanguageGerman);
    Prefer("pt_BR,ja,sv_SE,nl");
    EXPECT_EQ(DetectSystemLanguage(), kLanguageSwedish);
    Prefer("nl_BE");
    EXPECT_EQ(DetectSystemLanguage(), kLanguageDutch);
    Prefer("es_MX,en_US");
    EXPECT_EQ(DetectSystemLanguage(), kLanguageSpanish);
    Prefer("it");
    EXPECT_EQ(DetectSystemLanguage(), kLanguageItalian);
    Prefer("fr_CA");
    EXPECT_EQ(DetectSystemLanguage(), kLanguageFrench);
}

TEST_F(SystemLanguage, NoGameLanguageGivesEnglish)
{
    // No listed locale is a game language, so detection falls back to English.
    Prefer("ja_JP,zh_CN");
    EXPECT_EQ(DetectSystemLanguage(), kLanguageEnglish);
}

TEST_F(SystemLanguage, OnlyTheFirstLocaleDecidesWhetherTheSystemIsEnglish)
{
    // Unlike DetectSystemLanguage, only the first locale is looked at. "en_GB" first counts as
    // English, while "en_US" behind "fr_FR" does not.
    Prefer("en_GB,fr_FR");
    EXPECT_TRUE(IsSystemLocaleEnglish());
    Prefer("fr_FR,en_US");
    EXPECT_FALSE(IsSystemLocaleEnglish());
    Prefer("ja_JP");
    EXPECT_FALSE(IsSystemLocaleEnglish()) << "a language the game does not speak still turns subtitles on";
}
