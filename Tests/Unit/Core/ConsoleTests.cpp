// The console route and the command line: what reaches the console, when, and how often; which
// arguments the game takes and what it does with the rest.

#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Shell/GameShell.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Holds the lines the test sink received, each ending in a newline, and is cleared at each SetUp.
std::vector<std::string> gCaughtLines;

void CatchLine(LogLevel, const char* line)
{
    gCaughtLines.push_back(line);
}

class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCaughtLines.clear();
        // The sink takes the place of console output, so whole lines can be compared exactly.
        SetLogSinkForTesting(CatchLine);
        SetLogVerbose(false);
    }
    void TearDown() override
    {
        SetLogVerbose(false);
        // This undoes SDL-wide log settings a test may have changed, so they do not carry into
        // later tests.
        SDL_LogSetOutputFunction(nullptr, nullptr);
        SDL_LogResetPriorities();
        SetLogSinkForTesting(nullptr);
    }
};

} // namespace

TEST_F(ConsoleTest, DebugLinesShowOnlyInVerboseMode)
{
    LogLine(kLogDebug, "hidden %d", 1);
    LogLine(kLogInfo, "LoadLevelArt: %d ms", 12);
    SetLogVerbose(true);
    LogLine(kLogDebug, "shown %d", 2);

    // The debug line logged before verbose mode is dropped, while the info line passes either way.
    EXPECT_EQ(gCaughtLines, (std::vector<std::string>{"LoadLevelArt: 12 ms\n", "shown 2\n"}));
}

TEST_F(ConsoleTest, RepeatingFailureIsReportedOnceButInformationEveryTime)
{
    for (int i = 0; i < 3; i++) {
        LogLine(kLogWarning, "Couldn't open the audio device");
        LogLine(kLogInfo, "Wrote %s", "Preferences");
    }
    LogLine(kLogWarning, "Couldn't open the mixer");

    // The same warning three times shows once, while the info line shows all three times and a
    // different warning still shows.
    EXPECT_EQ(gCaughtLines, (std::vector<std::string>{"Couldn't open the audio device\n",
                                                      "Wrote Preferences\n", "Wrote Preferences\n",
                                                      "Wrote Preferences\n", "Couldn't open the mixer\n"}));
}

TEST_F(ConsoleTest, ErrorsSDLSetsStayOffTheConsoleUnlessVerboseAndThenShowOnce)
{
    RouteSDLLogToConsole();
    for (int i = 0; i < 5; i++)
        SDL_SetError("That operation is not supported");
    // With verbose off, none of the five errors reaches the sink.
    EXPECT_TRUE(gCaughtLines.empty());

    SetLogVerbose(true);
    for (int i = 0; i < 5; i++)
        SDL_SetError("That operation is not supported");
    SDL_Log("an application line");
    // Five identical errors give one line, and SDL lines carry the "SDL: " prefix.
    EXPECT_EQ(gCaughtLines, (std::vector<std::string>{"SDL: That operation is not supported\n",
                                                      "SDL: an application line\n"}));
}

TEST_F(ConsoleTest, LineReachesAPipeWithoutWaitingForTheBufferToFill)
{
    // Removing the sink sends LogLine to the real stdout, which is redirected into the pipe below.
    SetLogSinkForTesting(nullptr);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The read end does not block: a line still held in stdout's buffer makes read return at once
    // instead of hanging the test.
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    // Pending output is flushed before the swap, so earlier text does not land in the pipe.
    std::fflush(stdout);
    int savedStdout = dup(STDOUT_FILENO);
    dup2(ends[1], STDOUT_FILENO);

    LogLine(kLogInfo, "%s: %d ms", "LoadLevelArt", 480);

    char received[64] = {};
    // One byte is kept back so the received text stays zero-terminated.
    ssize_t count = read(ends[0], received, sizeof(received) - 1);
    std::fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    close(ends[0]);
    close(ends[1]);
    // A read of 0 or -1 compares as the empty string and fails.
    EXPECT_STREQ(count > 0 ? received : "", "LoadLevelArt: 480 ms\n");
}

namespace {

std::vector<std::string> gApplied;

void ApplyLevel(const char* value)
{
    gApplied.push_back(std::string("level=") + value);
}

void ApplyQuiet(const char*)
{
    gApplied.push_back("quiet");
}

// Holds one option taking a NAME value and one bare switch, whose apply functions record into
// gApplied so their order can be checked.
const CommandLineOption kTestOptions[] = {
    {"--level", "NAME", "start this level", ApplyLevel},
    {"--quiet", nullptr, "say less", ApplyQuiet},
};

// Parses `arguments` (after a program name) with the test table; the error output is kept.
int Parse(std::vector<const char*> arguments, std::string* errors = nullptr)
{
    gApplied.clear();
    // The program name is put first because argv[0] is not parsed as an option.
    arguments.insert(arguments.begin(), "Quorvel2");
    ::testing::internal::CaptureStderr();
    int result = ParseCommandLine(int(arguments.size()), const_cast<char**>(arguments.data()), "Quorvel2",
                                  kTestOptions, 2);
    std::string captured = ::testing::internal::GetCapturedStderr();
    if (errors)
        *errors = captured;
    return result;
}

} // namespace

TEST(CommandLine, SwitchesAndValuesOfEitherSpellingApplyInOrder)
{
    // Separate and "=" spellings both apply, in argument order.
    EXPECT_EQ(Parse({"--quiet", "--level", "level2", "--level=race1"}), kCommandLineGoOn);
    EXPECT_EQ(gApplied, (std::vector<std::string>{"quiet", "level=level2", "level=race1"}));
    EXPECT_EQ(Parse({}), kCommandLineGoOn);
    EXPECT_TRUE(gApplied.empty());
}

TEST(CommandLine, UnknownArgumentIsRefusedWithTheUsageAndExitCodeTwo)
{
    std::string errors;
    // An unknown argument gives exit code 2, and stderr holds the message and a usage listing of
    // the table.
    EXPECT_EQ(Parse({"--quiet", "--bogus"}, &errors), 2);
    EXPECT_NE(errors.find("unknown argument \"--bogus\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("usage: Quorvel2 [OPTIONS]"), std::string::npos) << errors;
    EXPECT_NE(errors.find("--level NAME"), std::string::npos) << errors;

    EXPECT_EQ(Parse({"level1"}), 2) << "a bare word is not a level name without its switch";
    EXPECT_EQ(Parse({"--quietly"}), 2) << "a switch matches whole, not by its prefix";
}

TEST(CommandLine, MissingValueOrValueOnASwitchIsRefused)
{
    EXPECT_EQ(Parse({"--level"}), 2);
    EXPECT_EQ(Parse({"--quiet=yes"}), 2);
    // Parse clears gApplied, so this checks only that "--quiet=yes" applied nothing.
    EXPECT_TRUE(gApplied.empty());
}

TEST(CommandLine, HelpPrintsTheUsageToStandardOutputAndEndsWithZero)
{
    ::testing::internal::CaptureStdout();
    // --help returns 0 even with a bogus argument after it.
    EXPECT_EQ(Parse({"--help", "--bogus"}), 0);
    std::string usage = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(usage.find("--quiet"), std::string::npos) << usage;
    EXPECT_NE(usage.find("--help"), std::string::npos) << usage;
}

// The manual pages split each help line at its first two spaces (Packaging/ManPage.sh).
TEST(CommandLine, AHelpLineWiderThanItsColumnStillKeepsTwoSpacesBeforeItsText)
{
    // The switch and its value are wider than the usage column.
    const CommandLineOption wide[] = {{"--a-switch-of-some-length", "VALUE", "what it does", ApplyQuiet}};
    ::testing::internal::CaptureStdout();
    PrintCommandLineUsage(stdout, "Quorvel2", wide, 1);
    std::string usage = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(usage.find("\n  --a-switch-of-some-length VALUE  what it does\n"), std::string::npos) << usage;
}

TEST(CommandLine, GameRefusesAnUnknownArgumentBeforeStartingAnything)
{
    const char* arguments[] = {"Quorvel2", "--no-such-switch"};
    ::testing::internal::CaptureStderr();
    // The game's own option table is used: the usage names --verbose, and gGameWindow stays null,
    // so no window was opened.
    int result = RunProgram(2, const_cast<char**>(arguments));
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 2);
    EXPECT_NE(errors.find("--verbose"), std::string::npos) << errors;
    EXPECT_EQ(gGameWindow, nullptr);
}
