// "Quorvel2 --timedemo" run as a player or a benchmark script runs it: to its end under the real
// window, with its results and the frame-time report on standard output and no alert waiting for a
// click, and the same frames and object counts every run. It draws in the small window, which plays
// the same demo at fewer pixels: its frame times are not judged here.

#include "Support/GameRun.h"
#include "Support/Sanitizer.h"
#include "Support/TempFolder.h"
#include "Support/TestWindow.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct DemoRun
{
    int exitCode = -1;
    std::string output;
    std::map<std::string, std::string> report; // the report's lines, by label
};

// Runs the demo in a folder of its own with standard output in a file, so not a terminal. Gives up
// after `limitSeconds`.
static DemoRun RunTimeDemo(int limitSeconds, std::vector<std::string> switches = {})
{
    TempFolder folder;
    std::filesystem::create_directory_symlink(QUORVEL_BINARY_DIR "/Data", folder.Path() / "Data");
    switches.insert(switches.begin(), "--timedemo");
    GameRun game = RunGameProcess(folder.Path(), switches, limitSeconds);
    DemoRun run;
    EXPECT_FALSE(game.timedOut) << "the time demo did not end within " << limitSeconds << " s";
    run.exitCode = game.exitCode;
    run.output = game.out;

    // "  label     value" lines after "Time demo report".
    std::istringstream lines(
        run.output.substr(std::min(run.output.find("Time demo report"), run.output.size())));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() < 24 || line[0] != ' ')
            continue;
        size_t end = line.find_last_not_of(' ', 23);
        run.report[line.substr(2, end - 1)] = line.substr(line.find_first_not_of(' ', 24));
    }
    return run;
}

// Two whole demos are a benchmark's worth of frames: the demo runs to its end once, and its first
// 600 frames twice, which is where a run that depends on anything but its script parts.
TEST(TimeDemo, RunsToItsEndWithItsWholeReportAndNoAlert)
{
    if (!HasDisplayForWindowTests())
        GTEST_SKIP() << "no display";
#ifdef QUORVEL_UNDER_SANITIZER
    // A whole demo under the sanitizers would take most of an hour.
    GTEST_SKIP() << "the whole demo is left to the release build";
#endif
    DemoRun run = RunTimeDemo(900);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("ShowTimeDemoResults:\nFrames: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Quorvel 2 Alert:"), std::string::npos) << "no alert without a terminal";
    for (const char* label :
         {"frames", "wall seconds", "average fps", "frame time ms", "peak objects", "peak triangles/frame",
          "logic ms/frame", "detail", "object count digest", "play digest"})
        EXPECT_TRUE(run.report.count(label)) << label << " missing from:\n" << run.output;

    // 60 to 90 seconds of demo time at 40 frames a second.
    int frames = std::atoi(run.report["frames"].c_str());
    EXPECT_GE(frames, 60 * 40);
    EXPECT_LE(frames, 90 * 40 + 40);
    EXPECT_GT(std::atoi(run.report["peak triangles/frame"].c_str()), 0);
}

TEST(TimeDemo, ItsFirstSixHundredFramesGiveTheSameObjectCountsEveryRunWhateverTheDetail)
{
    if (!HasDisplayForWindowTests())
        GTEST_SKIP() << "no display";
#ifdef QUORVEL_UNDER_SANITIZER
    GTEST_SKIP() << "the demo's runs are left to the release build";
#endif
    // The first run draws its panes off-screen at half the window's size, the second at full detail:
    // how much is drawn, and at what scale, must not change what is played nor what the demo shows.
    // Automatic detail could stay at full scale on a quick machine; the pinned scale always takes the
    // off-screen path.
    DemoRun runs[2];
    const std::vector<std::string> switches[2] = {{"--pane-scale", "50"}, {"--detail", "full"}};
    const char* detail[2] = {"auto", "full"};
    for (int i = 0; i < 2; i++) {
        std::vector<std::string> run = {"--frames", "600"};
        run.insert(run.end(), switches[i].begin(), switches[i].end());
        runs[i] = RunTimeDemo(300, run);
        ASSERT_EQ(runs[i].exitCode, 0) << runs[i].output;
        EXPECT_TRUE(runs[i].report.count("object count digest")) << runs[i].output;
        EXPECT_TRUE(runs[i].report.count("play digest")) << runs[i].output;
        EXPECT_EQ(runs[i].report["detail"].substr(0, std::strlen(detail[i])), detail[i]);
        // The loading bar's draws, as many as the load's wall time allows, are no frames of play: the
        // frame count the demo shows and whose parity picks the meshes starts from nothing.
        EXPECT_EQ(runs[i].report["view frames before"], "0") << detail[i];
    }
    EXPECT_EQ(runs[0].report["frames"], "600");
    EXPECT_NE(runs[0].report["peak objects"], "0");
    for (const char* label :
         {"frames", "peak objects", "weapon events", "object count digest", "play digest"})
        EXPECT_EQ(runs[0].report[label], runs[1].report[label]) << label;
}

// A soak plays short demos one after another in one process; whatever a run leaks shows as a count
// that grows from one run's line to the next.
TEST(TimeDemo, ASoakOfShortRunsKeepsItsMemoryCountsSteady)
{
    if (!HasDisplayForWindowTests())
        GTEST_SKIP() << "no display";
#ifdef QUORVEL_UNDER_SANITIZER
    // The level-cycle test starts and ends every level three times in this build; a minute of soak
    // adds little to it.
    GTEST_SKIP() << "the soak is left to the release build";
#endif

    DemoRun run = RunTimeDemo(300, {"--frames", "20", "--soak", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.report["frames"], "20") << "the frame limit ends each run";

    // "Soak run N at M min: <counts>, resident R MB": the counts must not change from run to run.
    std::vector<std::string> counts;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        size_t colon = line.find(": live blocks ");
        if (line.rfind("Soak run ", 0) == 0 && colon != std::string::npos)
            counts.push_back(line.substr(colon, line.find(", resident") - colon));
    }
    ASSERT_GE(counts.size(), 2u) << run.output;
    for (const std::string& later : counts)
        EXPECT_EQ(later, counts[0]);
}

// The pictures that compare builds: a frame of the demo shot by its number, automatic detail held at
// its lowest scale whatever the frame times, and the report naming the frame with the most triangles.
TEST(TimeDemo, ShootsTheFrameAskedForAndHoldsAPinnedScale)
{
    if (!HasDisplayForWindowTests())
        GTEST_SKIP() << "no display";
#ifdef QUORVEL_UNDER_SANITIZER
    GTEST_SKIP() << "the demo's runs are left to the release build";
#endif
    TempFolder pictures;
    std::filesystem::path shot = pictures.Path() / "frame20.png";
    DemoRun run = RunTimeDemo(300, {"--frames", "20", "--pane-scale", "50", "--shot", "20:" + shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.report["detail"], "auto, pane scale 50 % .. 50 %, reduced in 0 frames");

    std::istringstream peak(run.report["peak triangles/frame"]);
    int triangles = 0, frame = 0;
    std::string at;
    peak >> triangles >> at >> at >> frame;
    EXPECT_GT(triangles, 0);
    EXPECT_GE(frame, 1) << run.report["peak triangles/frame"];
    EXPECT_LE(frame, 20) << run.report["peak triangles/frame"];

    ASSERT_TRUE(std::filesystem::exists(shot)) << run.output;
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}
