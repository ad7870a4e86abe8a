// The shell's own behaviour around alerts, start-up data and quitting.

#include "Objects/ObjNode.h"
#include "Shell/Boot.h"
#include "Shell/GameShell.h"
#include "Shell/Quit.h"
#include "Support/AlertCapture.h"
#include "Support/TempFolder.h"
#include "Tarnet/Tarnet.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

TEST(Alerts, RecoverableAlertGoesToTheConsoleAndTheBoxThenReturns)
{
    // Alerts raised while capture is alive are recorded, so the test can read the message and its
    // fatal flag.
    ScopedAlertCapture capture;
    testing::internal::CaptureStdout();
    ShowAlert("Level %d is missing", 4);
    std::string console = testing::internal::GetCapturedStdout();

    // The console line carries the prefix; the captured message is the formatted text alone.
    EXPECT_EQ(console, "Quorvel 2 Alert: Level 4 is missing\n");
    ASSERT_EQ(capture.Alerts().size(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Level 4 is missing");
    EXPECT_FALSE(capture.Alerts()[0].isFatal);
}

TEST(Alerts, FatalAlertIsReportedAndEndsTheCaller)
{
    testing::internal::CaptureStdout();
    // FatalAlertMessageOf runs the lambda and returns the message the fatal alert carried.
    std::string message = FatalAlertMessageOf([] { ShowFatalAlert("bad %s", "thing"); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Quorvel 2 Fatal Alert: bad thing\n");
    EXPECT_EQ(message, "bad thing");
}

TEST(Alerts, OverlongMessageIsCutNotOverrun)
{
    ScopedAlertCapture capture;
    std::string longText(5000, 'x');
    testing::internal::CaptureStdout();
    ShowAlert("%s", longText.c_str());
    testing::internal::GetCapturedStdout();
    // A 5000-character message is cut to 1023 characters.
    EXPECT_EQ(capture.LastMessage().size(), 1023u);
}

TEST(Alerts, FailedAssertionNamesFunctionLineAndCondition)
{
    EXPECT_EQ(FatalAlertMessageOf([] { FatalAssertion("MoveThing", 12, "node != nullptr"); }),
              "MoveThing:12: node != nullptr");
}

TEST(StartUpData, MissingControllerMappingsWarnOnceAndStartUpGoesOn)
{
    TempFolder folder;
    // The controller subsystem is started before the load and quit at the end of the test.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    ScopedAlertCapture capture;

    // No Data/System folder exists here, so the mappings file is missing.
    LoadControllerMappings(folder.Path() / "Data");

    ASSERT_EQ(capture.Alerts().size(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Couldn't load gamecontrollerdb.txt!");
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(StartUpData, PresentControllerMappingsLoadSilently)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "Data" / "System");
    // A mappings file holding only a comment counts as present, and it loads with no alert.
    std::ofstream(folder.Path() / "Data" / "System" / "gamecontrollerdb.txt") << "# none\n";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    ScopedAlertCapture capture;

    LoadControllerMappings(folder.Path() / "Data");

    EXPECT_TRUE(capture.Alerts().empty());
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(StartUpData, DataFolderIsResolvedFromTheWorkingDirectory)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "Data" / "Skeletons");
    // The file layer is started before, and shut down after, the scope that changes the working
    // directory.
    Tarnet::Startup();
    {
        // The previous working directory comes back when inFolder leaves the inner scope.
        ScopedWorkingDirectory inFolder(folder.Path());
        std::filesystem::path data = FindDataFolder();
        // Canonical forms are compared because the found path and the temporary path may be
        // spelled differently.
        EXPECT_EQ(std::filesystem::canonical(data), std::filesystem::canonical(folder.Path() / "Data"));
        // The data folder spec names the Skeletons folder inside Data.
        EXPECT_STREQ(gDataFolderSpec.name, "Skeletons");
    }
    Tarnet::Shutdown();
}

class QuitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        savedConfigHome = old ? old : "";
        // Pointing the config home at a temporary folder keeps anything written there during the
        // test out of the real one.
        setenv("XDG_CONFIG_HOME", configFolder.Path().c_str(), 1);
        Tarnet::Startup();
        // The object pool is made and gQuitting cleared, so each test starts with no objects and
        // not quitting.
        InitObjectPool();
        gQuitting = false;
    }
    void TearDown() override
    {
        // Disposes of whatever a test left behind, including the node that survives the second
        // quit.
        DisposeAllObjects();
        gQuitting = false;
        Tarnet::Shutdown();
        if (savedConfigHome.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
    }

    // A minimal definition: an invisible node with a slot and a scale, enough for MakeNewObject to
    // link it into the object list.
    static ObjNode* MakeAnyNode()
    {
        ObjectDefinition def = {};
        def.genre = INVISIBLE_GENRE;
        def.slot = 100;
        def.scale = 1;
        return MakeNewObject(&def);
    }

    TempFolder configFolder;
    std::string savedConfigHome;
};

TEST_F(QuitTest, QuittingDisposesOnceAndAlwaysEndsInTheQuitRequest)
{
    MakeAnyNode();
    testing::internal::CaptureStdout();
    // The first QuitCleanly empties the object list, sets gQuitting and ends by throwing
    // QuitRequest.
    EXPECT_THROW(QuitCleanly(), Tarnet::QuitRequest);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gObjectListHead, nullptr);
    EXPECT_TRUE(gQuitting);

    // An alert raised during the clean-up quits again: nothing is disposed a second time.
    ObjNode* survivor = MakeAnyNode();
    // gQuitting is already set, so this call throws without disposing, and the node made after the
    // first quit stays at the head of the list.
    EXPECT_THROW(QuitCleanly(), Tarnet::QuitRequest);
    EXPECT_EQ(gObjectListHead, survivor);
}
