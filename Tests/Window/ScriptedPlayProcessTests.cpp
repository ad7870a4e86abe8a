// Scripted play as a bug report or a test uses it: the real game run from the command line with a
// script, a fixed step, a trace and shots; and everything wrong on that command line refused
// before a window opens.

#include "3D/ImageDecode.h"
#include "Support/GameRun.h"
#include "Support/LevelOneScript.h"
#include "Support/Sanitizer.h"
#include "Support/TempFolder.h"
#include "Support/TestWindow.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // Mean colour of the rectangle of fractions [x0, x1) x [y0, y1) of the picture, rows from the top.
    Rgba MeanOf(float x0, float y0, float x1, float y1) const
    {
        long sum[3] = {0, 0, 0};
        long count = 0;
        for (int y = int(y0 * float(height)); y < int(y1 * float(height)); y++) {
            for (int x = int(x0 * float(width)); x < int(x1 * float(width)); x++) {
                for (int c = 0; c < 3; c++)
                    sum[c] += rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)];
                count++;
            }
        }
        count = count ? count : 1;
        return {uint8_t(sum[0] / count), uint8_t(sum[1] / count), uint8_t(sum[2] / count), 255};
    }
};

// Pixels of the rectangle of fractions [x0, x1) x [y0, y1) for which `test` holds.
template <typename Test>
int CountWhere(const Picture& picture, float x0, float y0, float x1, float y1, Test test)
{
    int count = 0;
    for (int y = int(y0 * float(picture.height)); y < int(y1 * float(picture.height)); y++)
        for (int x = int(x0 * float(picture.width)); x < int(x1 * float(picture.width)); x++) {
            const uint8_t* p = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            count += test(int(p[0]), int(p[1]), int(p[2]));
        }
    return count;
}

bool LoadPicture(const std::filesystem::path& path, Picture* picture)
{
    std::string bytes = ReadWholeFile(path);
    const char* reason = nullptr;
    uint8_t* pixels = DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), 4,
                                  8192, &picture->width, &picture->height, &reason);
    if (!pixels)
        return false;
    picture->rgba.assign(pixels, pixels + size_t(picture->width) * size_t(picture->height) * 4);
    FreeDecodedImage(pixels);
    return true;
}

class ScriptedPlayProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directory_symlink(QUORVEL_BINARY_DIR "/Data", folder.Path() / "Data");
    }

    void NeedDisplay()
    {
        if (!HasDisplayForWindowTests())
            GTEST_SKIP() << "no display";
    }

    TempFolder folder;
};

TEST_F(ScriptedPlayProcessTest, BadScriptsAndSwitchesAreRefusedBeforeAnythingOpens)
{
    WriteFile(folder.Path() / "unknown.txt", "0 left 1\n# a comment\n12 barrel-roll 1\n");
    WriteFile(folder.Path() / "backwards.txt", "30 left 1\n10 right 1\n");
    WriteFile(folder.Path() / "number.txt", "0 left 1\n5 right 2.5\n");
    WriteFile(folder.Path() / "player.txt", "0 1 left 1\n");
    struct Case
    {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--level", "level1", "--script", "unknown.txt"}, "unknown.txt: line 3: unknown need 'barrel-roll'"},
        {{"--level", "level1", "--script", "backwards.txt"}, "line 2: frame 10 comes after frame 30"},
        {{"--level", "level1", "--script", "number.txt"}, "line 2: bad value '2.5' (0 to 1)"},
        {{"--level", "level1", "--script", "player.txt"}, "player 1 in a game of 1 player"},
        {{"--level", "level1", "--script", "missing.txt"}, "cannot read the script \"missing.txt\""},
        {{"--level", "level9"},
         "unknown level \"level9\"; the levels are level1, level2, level3, race1, race2"},
        {{"--level", "race1", "--mode", "rally"}, "unknown mode \"rally\""},
        {{"--players", "3"}, "--players wants 1 or 2"},
        {{"--frames", "-5"}, "--frames wants a positive whole number"},
        {{"--frames", "2.5"}, "--frames wants a positive whole number"},
        {{"--step", "0"}, "--step wants seconds"},
        {{"--step", "1e400"}, "--step wants seconds"},
        {{"--shot", "abc"}, "--shot wants FRAME:OUT.png"},
        {{"--shot", "5:"}, "--shot wants FRAME:OUT.png"},
        {{"--timedemo", "--level", "level1"},
         "the time demo takes no other switches than --frames, --soak, --shot, --detail and --pane-scale"},
        {{"--soak", "0"}, "--soak wants minutes as a positive whole number"},
        {{"--timedemo", "--detail", "low"}, "--detail wants full, reduced or auto, not \"low\""},
        {{"--timedemo", "--pane-scale", "49"},
         "--pane-scale wants a whole percent from 50 to 100, not \"49\""},
        {{"--timedemo", "--pane-scale", "75", "--detail", "full"},
         "--pane-scale pins automatic detail: it takes no --detail but auto"},
        {{"--timedemo", "--shot", "12"}, "--shot wants FRAME:OUT.png"},
    };
    for (const Case& bad : cases) {
        GameRun run = RunGameProcess(folder.Path(), bad.arguments, 30);
        EXPECT_EQ(run.exitCode, 2) << bad.message;
        EXPECT_NE(run.err.find(bad.message), std::string::npos)
            << "expected: " << bad.message << "\ngot: " << run.err;
    }
}

// A data folder like the built one, without the files of one level's terrain.
static void MakeDataWithoutTerrain(const std::filesystem::path& data, const std::string& level)
{
    namespace fs = std::filesystem;
    fs::create_directory(data);
    for (const fs::directory_entry& entry : fs::directory_iterator(QUORVEL_BINARY_DIR "/Data")) {
        if (entry.path().filename() != "Terrain") {
            fs::create_directory_symlink(entry.path(), data / entry.path().filename());
            continue;
        }
        fs::create_directory(data / "Terrain");
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path())) {
            if (file.path().filename().string().rfind(level + ".ter", 0) != 0)
                fs::create_symlink(file.path(), data / "Terrain" / file.path().filename());
        }
    }
}

// The run's exit code is all a script or a test sees of it: a fatal alert is a failure, and nobody is
// there to dismiss a message box.
TEST_F(ScriptedPlayProcessTest, AFatalAlertEndsTheScriptedRunWithExitCodeOneAndNoBoxToWaitFor)
{
    NeedDisplay();
    std::filesystem::remove(folder.Path() / "Data");
    MakeDataWithoutTerrain(folder.Path() / "Data", "level1");
    WriteFile(folder.Path() / "glide.txt", "0 left 0.3\n");
    GameRun run =
        RunGameProcess(folder.Path(), {"--level", "level1", "--script", "glide.txt", "--frames", "30"}, 60);
    ASSERT_FALSE(run.timedOut) << "the run waited for a click on the alert";
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("Fatal Alert: LoadPlayfield"), std::string::npos)
        << run.out << run.err;
}

TEST_F(ScriptedPlayProcessTest, AFixedStepRunRepeatsExactlyAndTracesEveryFrame)
{
    NeedDisplay();
    WriteFile(folder.Path() / "turn.txt", "0 right 1\n20 right 0\n20 down 0.6\n40 0 boost 1\n");
    std::vector<std::string> traces;
    for (int run = 0; run < 2; run++) {
        std::string trace = "trace" + std::to_string(run) + ".csv";
        GameRun game = RunGameProcess(folder.Path(),
                                      {"--level", "level1", "--script", "turn.txt", "--frames", "60",
                                       "--step", "0.02", "--trace", trace},
                                      240);
        ASSERT_EQ(game.exitCode, 0) << game.err;
        traces.push_back(ReadWholeFile(folder.Path() / trace));
    }
    EXPECT_EQ(traces[0], traces[1]) << "the same script and step give the same flight";

    std::istringstream rows(traces[0]);
    std::string header, row, last;
    std::getline(rows, header);
    EXPECT_EQ(header.rfind(
                  "frame,player,x,y,z,pitch,heading,roll,speed,speed_cap,health,fuel,shield,lives,anim,", 0),
              0u);
    int count = 0;
    while (std::getline(rows, row)) {
        count++;
        last = row;
    }
    EXPECT_EQ(count, 60);
    EXPECT_EQ(last.rfind("59,0,", 0), 0u);
}

TEST_F(ScriptedPlayProcessTest, TenSecondsOverTheForestShowSkyAboveTheChasedPlayerAndTwoRacePanes)
{
    NeedDisplay();
#ifdef QUORVEL_UNDER_SANITIZER
    // Pictures at full size are judged once; this build plays the same levels in the whole-game run
    // and the first delivery of level 1.
    GTEST_SKIP() << "the full-size pictures are judged in the release build";
#endif
    WriteFile(folder.Path() / "glide.txt", "0 left 0.3\n200 left 0\n300 down 0.4\n400 down 0\n");
    // The pictures are judged at the size a player sees them.
    GameRun forest = RunGameProcess(folder.Path(),
                                    {"--level", "level1", "--script", "glide.txt", "--frames", "600",
                                     "--step", "0.0166667", "--shot", "599:forest.png"},
                                    400, {.fullWindow = true});
    ASSERT_EQ(forest.exitCode, 0) << forest.err;
    Picture picture;
    ASSERT_TRUE(LoadPicture(folder.Path() / "forest.png", &picture));
    Rgba top = picture.MeanOf(0.1f, 0.02f, 0.9f, 0.15f);
    Rgba ground = picture.MeanOf(0.1f, 0.8f, 0.9f, 0.98f);
    EXPECT_GT(int(top.b), int(top.r)) << "a blue sky at the top";
    EXPECT_GT(int(top.b), 120);
    EXPECT_GT(int(ground.g), int(ground.b)) << "green forest ground at the bottom";
    EXPECT_GT(int(ground.g), 40);
    // The software centres' screenshots (Packaging/*.metainfo.xml) are these two pictures.
    KeepScreenshotFile(folder.Path() / "forest.png");

    WriteFile(folder.Path() / "race.txt", "0 0 right 0.5\n0 1 left 0.5\n");
    GameRun race = RunGameProcess(folder.Path(),
                                  {"--level", "race1", "--script", "race.txt", "--frames", "120", "--step",
                                   "0.0166667", "--shot", "119:race.png"},
                                  400, {.fullWindow = true});
    ASSERT_EQ(race.exitCode, 0) << race.err;
    ASSERT_TRUE(LoadPicture(folder.Path() / "race.png", &picture));
    // Side-by-side panes (the default layout): each shows its own lit scene, neither is left black.
    Rgba left = picture.MeanOf(0.05f, 0.05f, 0.45f, 0.95f);
    Rgba right = picture.MeanOf(0.55f, 0.05f, 0.95f, 0.95f);
    EXPECT_GT(int(left.r) + int(left.g) + int(left.b), 90);
    EXPECT_GT(int(right.r) + int(right.g) + int(right.b), 90);
    KeepScreenshotFile(folder.Path() / "race.png");
}

// A trace's rows after its header, one a frame.
std::vector<std::string> TraceRows(const std::filesystem::path& path)
{
    std::istringstream text(ReadWholeFile(path));
    std::vector<std::string> rows;
    std::string row;
    std::getline(text, row);
    while (std::getline(text, row))
        rows.push_back(row);
    return rows;
}

// Where two traces part: the first row that differs in each ("(end)" past the shorter), or nothing
// when they are the same.
std::string WhereTracesPart(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (size_t i = 0; i < std::max(a.size(), b.size()); i++) {
        std::string rowA = i < a.size() ? a[i] : "(end)";
        std::string rowB = i < b.size() ? b[i] : "(end)";
        if (rowA != rowB)
            return "row " + std::to_string(i) + ":\n" + rowA + "\n" + rowB;
    }
    return "";
}

// Width and height from a PNG's header.
std::pair<int, int> PictureSize(const std::filesystem::path& path)
{
    std::string bytes = ReadWholeFile(path);
    if (bytes.size() < 24)
        return {0, 0};
    auto at = [&](size_t offset) {
        return int(uint8_t(bytes[offset])) << 24 | int(uint8_t(bytes[offset + 1])) << 16 |
               int(uint8_t(bytes[offset + 2])) << 8 | int(uint8_t(bytes[offset + 3]));
    };
    return {at(16), at(20)};
}

// Full screen is the default. On an X server without a window manager, as here, nobody acts on the
// request to fill the display: the game must size its window itself, and lay the frame out for the
// drawable it really has, so that the HUD stands in every corner of the picture and nothing of it is
// left black.
TEST_F(ScriptedPlayProcessTest, FullScreenWithoutAWindowManagerShowsTheHudInEveryCorner)
{
    NeedDisplay();
    WriteFile(folder.Path() / "glide.txt", "0 left 0\n");
    GameRun run = RunGameProcess(folder.Path(),
                                 {"--level", "level1", "--script", "glide.txt", "--frames", "120", "--step",
                                  "0.0166667", "--shot", "119:full.png"},
                                 300, {.fullWindow = true});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Picture picture;
    ASSERT_TRUE(LoadPicture(folder.Path() / "full.png", &picture));

    struct Corner
    {
        const char* what;
        float x0, y0;
        bool (*isHud)(int r, int g, int b);
    };
    const Corner corners[] = {
        {"the red health gauge, top left", 0, 0,
         [](int r, int g, int b) { return r > 170 && g < 90 && b < 90; }},
        {"the egg slots' navy outlines, top right", 0.8f, 0,
         [](int r, int g, int b) { return r < 50 && g < 50 && b < 100 && b >= r + 15; }},
        {"the gold rings of the lives, bottom left", 0, 0.8f,
         [](int r, int g, int b) { return r > 180 && g > 120 && b < 70; }},
        {"the map's teal ring, bottom right", 0.8f, 0.8f,
         [](int r, int g, int b) { return r < 90 && g > 140 && b > 160; }},
    };
    for (const Corner& corner : corners) {
        int hud = CountWhere(picture, corner.x0, corner.y0, corner.x0 + 0.2f, corner.y0 + 0.2f, corner.isHud);
        int black = CountWhere(picture, corner.x0, corner.y0, corner.x0 + 0.2f, corner.y0 + 0.2f,
                               [](int r, int g, int b) { return r + g + b < 15; });
        EXPECT_GT(hud, 200) << corner.what;
        EXPECT_LT(black, picture.width * picture.height / 2500)
            << "black, outside the drawn frame: " << corner.what;
    }
}

// The fixture script Tests/Scripts/level1-complete.txt, written by Tests/Pilot/LevelPilot, flies the
// whole first adventure level: every egg found and carried to a wormhole, the exit wormhole taken.
// After a change to flight, scenery or the level generator it may no longer fit: fly it again with
// the pilot (see its header). It is flown whole in the small window every other scripted run draws
// in, and its first third again at the size a player sees: what that window saves in pixels must
// change nothing in the play. A third holds the start, the first egg delivery and some two thousand
// frames of flight among the level's scenery and enemies, for a third of the full-size window's cost
// of drawing, which made this the longest test of the suite.
// The release build flies it; the sanitizer build flies its first delivery (below) and the whole
// level inside the whole-game run.
TEST_F(ScriptedPlayProcessTest, TheLevelOneScriptDeliversEveryEggAndTakesTheExitAlikeInTheSmallWindow)
{
    NeedDisplay();
#ifdef QUORVEL_UNDER_SANITIZER
    GTEST_SKIP()
        << "the sanitizer build flies the first delivery and the whole level inside the whole-game run";
#endif
    const int frameLimit = 7000;
    const int fullSizeFrames = kLevelOneLastFrame / 3;
    std::vector<std::string> traces[2];
    std::pair<int, int> sizes[2];
    for (int small = 0; small < 2; small++) {
        std::string name = small ? "small" : "full";
        int frames = small ? frameLimit : fullSizeFrames;
        GameRun run = RunGameProcess(folder.Path(),
                                     {"--level", "level1", "--script", kLevelOneScript, "--step", "0.05",
                                      "--frames", std::to_string(frames), "--trace", name + ".csv", "--shot",
                                      "10:" + name + ".png"},
                                     1200, {.fullWindow = small == 0});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        traces[small] = TraceRows(folder.Path() / (name + ".csv"));
        sizes[small] = PictureSize(folder.Path() / (name + ".png"));
    }

    // One row a frame: frame, player, ... lives (13), anim (14), on_ground, dead (16), ...
    std::vector<std::string> last;
    int fewestLives = 99;
    for (const std::string& row : traces[1]) {
        last.clear();
        std::stringstream cells(row);
        for (std::string cell; std::getline(cells, cell, ',');)
            last.push_back(cell);
        ASSERT_GE(last.size(), 17u) << row;
        fewestLives = std::min(fewestLives, std::stoi(last[13]));
    }
    // The level ends by itself, well before the script's frames run out, with the player alive and
    // being drawn into the exit wormhole (animation 9).
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(int(traces[1].size()), kLevelOneLastFrame + 1)
        << "the level did not end where the whole-game run expects";
    EXPECT_EQ(last[14], "9") << "not drawn into the exit wormhole at frame " << last[0];
    EXPECT_EQ(last[16], "0") << "dead at the end";
    EXPECT_GE(fewestLives, 1);

    // The small window is smaller, of exactly the same shape, and plays the same flight frame for frame.
    EXPECT_LT(sizes[1].first, sizes[0].first);
    EXPECT_GT(sizes[1].first, 0);
    EXPECT_EQ(long(sizes[1].first) * sizes[0].second, long(sizes[1].second) * sizes[0].first)
        << sizes[1].first << " x " << sizes[1].second << " against " << sizes[0].first << " x "
        << sizes[0].second;
    ASSERT_EQ(int(traces[0].size()), fullSizeFrames);
    ASSERT_GE(int(traces[1].size()), fullSizeFrames);
    std::vector<std::string> smallStart(traces[1].begin(), traces[1].begin() + fullSizeFrames);
    EXPECT_EQ(WhereTracesPart(traces[0], smallStart), "")
        << "the small window's flight parts from the full one's";
}

// The long flights are the release build's; the sanitizer build flies the stretch of level 1 to its
// first egg delivery, which must keep frame for frame to the release build's flight kept beside the
// script (Tests/Scripts/level1-first-delivery.csv, that build's trace). Both builds check it, so the
// kept trace is refreshed with the script.
TEST_F(ScriptedPlayProcessTest, TheFirstDeliveryOfLevelOneFliesFrameForFrameAsTheReleaseBuildFliesIt)
{
    NeedDisplay();
    std::vector<std::string> expected = TraceRows(kLevelOneFirstDeliveryTrace);
    ASSERT_GT(expected.size(), 100u) << kLevelOneFirstDeliveryTrace;
    GameRun run = RunGameProcess(folder.Path(),
                                 {"--level", "level1", "--script", kLevelOneScript, "--step", "0.05",
                                  "--frames", std::to_string(expected.size()), "--trace", "trace.csv"},
                                 1200);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> rows = TraceRows(folder.Path() / "trace.csv");
    EXPECT_EQ(WhereTracesPart(expected, rows), "") << "the flight parts from the release build's";
}

// The cells of a trace row.
std::vector<std::string> TraceCells(const std::string& row)
{
    std::vector<std::string> cells;
    std::stringstream text(row);
    for (std::string cell; std::getline(text, cell, ',');)
        cells.push_back(cell);
    return cells;
}

// A player who goes to another window mid-flight finds the game paused where it was left: the pause
// menu over the level, every player standing still for as long as the window is away and after it
// comes back, until the player closes the menu. One player and two.
TEST_F(ScriptedPlayProcessTest,
       LosingTheWindowFocusPausesBeforeAnythingMovesAndNothingMovesUntilThePlayerIsBack)
{
    NeedDisplay();
    WriteFile(folder.Path() / "away.txt", "0 boost 1\n0 right 0.4\n30 window:focus 0\n60 window:focus 1\n");
    for (const char* level : {"level1", "race1"}) {
        std::string name = level;
        GameRun run = RunGameProcess(folder.Path(),
                                     {"--level", level, "--script", "away.txt", "--frames", "90", "--step",
                                      "0.05", "--trace", name + ".csv", "--shot",
                                      "20:" + name + "-before.png", "--shot", "85:" + name + "-away.png"},
                                     400);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("The window lost the focus: the game is paused"), std::string::npos)
            << run.out;

        // Rows are frame-major: players 0 (and 1) of frame 0, then of frame 1...
        std::vector<std::string> rows = TraceRows(folder.Path() / (name + ".csv"));
        int players = name == "race1" ? 2 : 1;
        ASSERT_EQ(int(rows.size()), 90 * players);
        for (int player = 0; player < players; player++) {
            auto pose = [&](int frame) {
                std::vector<std::string> cells = TraceCells(rows[size_t(frame * players + player)]);
                return std::vector<std::string>(cells.begin() + 2, cells.begin() + 8); // x .. roll
            };
            EXPECT_NE(pose(0), pose(29)) << name << " player " << player << " never flew before going away";
            for (int frame = 30; frame < 90; frame++)
                ASSERT_EQ(pose(frame), pose(29))
                    << name << " player " << player << " moved at frame " << frame;
        }

        // The pause menu's dark panel lies over the middle of the frozen level.
        Picture before, away;
        ASSERT_TRUE(LoadPicture(folder.Path() / (name + "-before.png"), &before));
        ASSERT_TRUE(LoadPicture(folder.Path() / (name + "-away.png"), &away));
        Rgba middleBefore = before.MeanOf(0.12f, 0.38f, 0.25f, 0.62f);
        Rgba middleAway = away.MeanOf(0.12f, 0.38f, 0.25f, 0.62f);
        EXPECT_GT(middleBefore.r + middleBefore.g + middleBefore.b,
                  middleAway.r + middleAway.g + middleAway.b + 60)
            << name << ": no pause panel over the level";
    }
}

// F12 while playing: the frame as shown, HUD and all, lands as a PNG in the pictures folder the
// desktop names (here through user-dirs.dirs in the configuration folder), and the console says where.
TEST_F(ScriptedPlayProcessTest, TheScreenshotKeySavesTheFrameShownInTheDesktopsPicturesFolder)
{
    NeedDisplay();
    std::filesystem::path pictures = folder.Path() / "My Pictures";
    std::filesystem::create_directories(folder.Path() / "config");
    WriteFile(folder.Path() / "config" / "user-dirs.dirs",
              "XDG_PICTURES_DIR=\"" + pictures.string() + "\"\n");
    WriteFile(folder.Path() / "snap.txt", "0 boost 1\n20 key:F12 1\n22 key:F12 0\n");
    GameRun run = RunGameProcess(folder.Path(),
                                 {"--level", "level1", "--script", "snap.txt", "--frames", "30", "--step",
                                  "0.05", "--shot", "20:shown.png"},
                                 400);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::vector<std::filesystem::path> saved;
    if (std::filesystem::is_directory(pictures / "Quorvel2")) {
        for (const auto& entry : std::filesystem::directory_iterator(pictures / "Quorvel2"))
            saved.push_back(entry.path());
    }
    ASSERT_EQ(saved.size(), 1u) << "one press, one picture";
    EXPECT_EQ(saved[0].extension(), ".png");
    EXPECT_EQ(saved[0].filename().string().rfind("Quorvel2_", 0), 0u) << saved[0];
    EXPECT_NE(run.out.find("Screenshot saved to " + saved[0].string()), std::string::npos) << run.out;

    Picture screenshot, shown;
    ASSERT_TRUE(LoadPicture(saved[0], &screenshot)) << "the screenshot does not decode";
    ASSERT_TRUE(LoadPicture(folder.Path() / "shown.png", &shown));
    EXPECT_EQ(screenshot.width, shown.width) << "not the window's size";
    EXPECT_EQ(screenshot.height, shown.height);
    // The same frame: the picture and each corner, where the HUD stands, look alike.
    const float corners[][4] = {
        {0, 0, 1, 1}, {0, 0, 0.25f, 0.25f}, {0.75f, 0, 1, 0.25f}, {0, 0.75f, 0.25f, 1}, {0.75f, 0.75f, 1, 1}};
    for (const auto& c : corners) {
        Rgba a = screenshot.MeanOf(c[0], c[1], c[2], c[3]);
        Rgba b = shown.MeanOf(c[0], c[1], c[2], c[3]);
        EXPECT_NEAR(a.r + a.g + a.b, b.r + b.g + b.b, 12) << "region " << c[0] << "," << c[1];
    }
}

} // namespace
