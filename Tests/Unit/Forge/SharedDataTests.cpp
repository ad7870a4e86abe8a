// A build made with QUORVEL_SHARED_DATA plays from another build's Data folder instead of
// generating its own (the test command's sanitizer build takes the release build's). That is sound
// while this build's writers write the same bytes: every kind of file is made again here, by this
// build's writers (under the sanitizer, which is what catches a writer's memory faults), and
// compared with the folder the build plays from. A build that generated its own folder skips them.

#include "DataForge/Content/Audio.h"
#include "DataForge/Content/Levels.h"
#include "DataForge/Forge.h"
#include "DataForge/Writers/AudioWriters.h"
#include "Support/TempFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static const fs::path kPlayedData = QUORVEL_BINARY_DIR "/Data";

void ForgeParticleSprites(const fs::path& spritesFolder);
void ForgeMenuSprites(const fs::path& spritesFolder);

static std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file below `made` has the same bytes at the same place below the played folder; the count.
static int ExpectSameAsPlayed(const fs::path& made)
{
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(made)) {
        if (!entry.is_regular_file())
            continue;
        fs::path relative = fs::relative(entry.path(), made);
        EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(kPlayedData / relative)) << relative;
        files++;
    }
    return files;
}

class SharedDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QUORVEL_DATA_SHARED)
            GTEST_SKIP() << "this build generated its own Data folder";
    }
    TempFolder folder;
};

TEST_F(SharedDataTest, SystemFilesFontsAndTablesAreTheSharedBytes)
{
    ForgeSystemFiles(folder.Path());
    ForgeFonts(folder.Path());
    ForgeInterfaceTables(folder.Path());
    EXPECT_EQ(ExpectSameAsPlayed(folder.Path()), 10);
}

// Models and skeletons are sums of many floats, whose last bits follow the optimisation level: this
// build's writers make every one of them (the sanitizer watching) and each is there to play.
TEST_F(SharedDataTest, ModelsAndSkeletonsAreMadeHereAndEachIsInTheSharedFolder)
{
    ForgeModels(folder.Path());
    ForgeSkeletons(folder.Path());
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.Path())) {
        if (!entry.is_regular_file())
            continue;
        fs::path relative = fs::relative(entry.path(), folder.Path());
        EXPECT_GT(entry.file_size(), 0u) << relative;
        EXPECT_TRUE(fs::is_regular_file(kPlayedData / relative)) << relative;
        files++;
    }
    EXPECT_GT(files, 20);
}

TEST_F(SharedDataTest, ALevelsPlayfieldAndMiniMapAreTheSharedBytes)
{
    fs::create_directories(folder.Path() / "Terrain");
    fs::create_directories(folder.Path() / "Sprites" / "maps");
    ForgeLevel(kLevelInfos[6], folder.Path()); // one of the two smallest
    EXPECT_EQ(ExpectSameAsPlayed(folder.Path()), 3);
}

TEST_F(SharedDataTest, ParticleAndMenuSpritesAreTheSharedBytes)
{
    ForgeParticleSprites(folder.Path() / "Sprites");
    ForgeMenuSprites(folder.Path() / "Sprites");
    EXPECT_GT(ExpectSameAsPlayed(folder.Path()), 2);
}

TEST_F(SharedDataTest, AnEffectANarrationLineAndASongAreTheSharedBytes)
{
    EXPECT_TRUE(BuildAIFF(MakeMainBankEffect(0)) ==
                ReadAll(kPlayedData / "Audio" / "Main" / (std::string(MainBankEffectName(0)) + ".aiff")));
    EXPECT_TRUE(BuildAIFF(MakeNarration(1)) == ReadAll(kPlayedData / "Audio" / "Narration" / "STORY1.aiff"));
    EXPECT_TRUE(EncodeMP3(ComposeSong(0), kSongBitRate) == ReadAll(kPlayedData / "Audio" / SongFileName(0)));
}
