// Saved-game slots through real files in a temporary preferences folder.

#include "PrefsTestFixture.h"

#include "Core/LevelGlobals.h"
#include "Gameplay/SaveSlots.h"

#include <cmath>

// These 16 characters and one more byte precede the 32-byte record, so a save file is 17 + 32 = 49
// bytes.
static const char* const kSaveMagic = "Quorvel2 Save v0";

static SavedGameRecord ValidRecord()
{
    // Every field lies within the ranges the reader accepts, and the invalid-value test changes
    // one field at a time from here.
    SavedGameRecord record = {};
    record.timeStamp = 1700000000;
    record.levelIndex = 1;
    record.lives = 2;
    record.ammo[0] = 10;
    record.health = 0.5f;
    record.jetFuel = 0.75f;
    record.shieldTimer = 2.0f;
    return record;
}

TEST_F(UserFileTest, SlotsAreNamedFileAToFileE)
{
    char name[8];
    // The name is File followed by 'A' plus the slot: 0 gives A, 4 gives E, 7 gives H, while -1
    // and 26 would fall outside A to Z and are refused.
    ASSERT_TRUE(GetSaveSlotFileName(0, name));
    EXPECT_STREQ(name, "FileA");
    ASSERT_TRUE(GetSaveSlotFileName(4, name));
    EXPECT_STREQ(name, "FileE");
    ASSERT_TRUE(GetSaveSlotFileName(7, name)); // a load outcome's digit follows the same rule
    EXPECT_STREQ(name, "FileH");
    EXPECT_FALSE(GetSaveSlotFileName(-1, name));
    EXPECT_FALSE(GetSaveSlotFileName(26, name));
}

TEST_F(UserFileTest, SavedGameRoundTripsIntoTheNextSession)
{
    gLevelIndex = 2;
    // The fields go in order: lives, health, jet fuel, shield time and five ammo counts, matching
    // the checks after the read.
    gPlayerStock[0] = {300, 0.25f, 0.5f, 1.5f, {1, 2, 3, 4, 5}};

    testing::internal::CaptureStdout();
    ASSERT_TRUE(WriteSaveSlot(3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wrote FileD\n");
    EXPECT_EQ(std::filesystem::file_size(GameFile("FileD")), 17u + 32u);

    gLevelIndex = 0;
    gPlayerStock[0] = {};
    SavedGameRecord record;
    ASSERT_TRUE(ReadSaveSlot(3, &record));
    ApplySavedGame(record);
    EXPECT_EQ(gLevelIndex, 2);
    // A count of 300 does not fit the stored byte, and 300 & 0xFF comes back as 44.
    EXPECT_EQ(gPlayerStock[0].lives, 300 & 0xFF); // only the low byte is kept
    EXPECT_FLOAT_EQ(gPlayerStock[0].health, 0.25f);
    EXPECT_FLOAT_EQ(gPlayerStock[0].jetFuel, 0.5f);
    EXPECT_FLOAT_EQ(gPlayerStock[0].shieldTimer, 1.5f);
    EXPECT_EQ(gPlayerStock[0].ammo[4], 5);
    // The write stamps the record with a positive time.
    EXPECT_GT(record.timeStamp, 0);
}

TEST_F(UserFileTest, EmptyOrCorruptSlotIsNotOffered)
{
    SavedGameRecord record;
    // A slot with no file is refused, and one a byte too long is refused with the corrupt notice.
    EXPECT_FALSE(ReadSaveSlot(0, &record));

    testing::internal::CaptureStdout();
    WriteWholeFile(GameFile("FileA"), FileBytes(kSaveMagic, ValidRecord()) + "x");
    EXPECT_FALSE(ReadSaveSlot(0, &record));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File 'FileA' appears to be corrupt!\n");
}

TEST_F(UserFileTest, SlotWithAValueTheGameCannotPlayIsInvalid)
{
    SavedGameRecord record;
    WriteWholeFile(GameFile("FileB"), FileBytes(kSaveMagic, ValidRecord()));
    ASSERT_TRUE(ReadSaveSlot(1, &record));

    SavedGameRecord bad = ValidRecord();
    // Each bad copy differs from the valid record in one field: a level index of 50, negative
    // ammo, NaN health, infinite fuel or a negative shield time, and each one makes the slot
    // unreadable.
    bad.levelIndex = 50;
    WriteWholeFile(GameFile("FileB"), FileBytes(kSaveMagic, bad));
    EXPECT_FALSE(ReadSaveSlot(1, &record));

    bad = ValidRecord();
    bad.ammo[2] = -1;
    WriteWholeFile(GameFile("FileB"), FileBytes(kSaveMagic, bad));
    EXPECT_FALSE(ReadSaveSlot(1, &record));

    bad = ValidRecord();
    bad.health = std::nanf("");
    WriteWholeFile(GameFile("FileB"), FileBytes(kSaveMagic, bad));
    EXPECT_FALSE(ReadSaveSlot(1, &record));

    bad = ValidRecord();
    bad.jetFuel = INFINITY;
    WriteWholeFile(GameFile("FileB"), FileBytes(kSaveMagic, bad));
    EXPECT_FALSE(ReadSaveSlot(1, &record));

    bad = ValidRecord();
    bad.shieldTimer = -0.5f;
    WriteWholeFile(GameFile("FileB"), FileBytes(kSaveMagic, bad));
    EXPECT_FALSE(ReadSaveSlot(1, &record));
}

TEST_F(UserFileTest, DeletingASlotRemovesOnlyThatFile)
{
    WriteWholeFile(GameFile("FileA"), FileBytes(kSaveMagic, ValidRecord()));
    WriteWholeFile(GameFile("FileC"), FileBytes(kSaveMagic, ValidRecord()));
    EXPECT_TRUE(DeleteFileSlot(0));
    // The second delete reports false because the file is already gone, and the other slot's file
    // stays.
    EXPECT_FALSE(DeleteFileSlot(0));
    EXPECT_FALSE(std::filesystem::exists(GameFile("FileA")));
    EXPECT_TRUE(std::filesystem::exists(GameFile("FileC")));
}

TEST_F(UserFileTest, OverwritingASaveReplacesItWhole)
{
    gLevelIndex = 1;
    gPlayerStock[0] = {3, 1.0f, 1.0f, 3.0f, {0, 0, 0, 0, 0}};
    testing::internal::CaptureStdout();
    ASSERT_TRUE(WriteSaveSlot(0));
    gLevelIndex = 2;
    // The second write replaces the first whole, leaving level 2 and no FileA.new behind.
    ASSERT_TRUE(WriteSaveSlot(0));
    testing::internal::GetCapturedStdout();

    SavedGameRecord record;
    ASSERT_TRUE(ReadSaveSlot(0, &record));
    EXPECT_EQ(record.levelIndex, 2);
    EXPECT_FALSE(std::filesystem::exists(GameFile("FileA.new")));
}
