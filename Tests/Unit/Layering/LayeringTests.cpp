// The layers of the code, checked on its includes: a file may include headers of its own layer and
// of the layers below it, never of one above. The folder says the layer; from the bottom:
//   host    Tarnet/ (its own library; the build also refuses game headers there)
//   core    Core/: alerts, memory blocks, readers, the console, the program state, files,
//           preferences, frame timing, the window
//   input   Input/: needs, bindings, the poll, controllers, mouse capture, rumble
//   the engine, itself four layers, each calling only those below it:
//     render    3D/: math, OpenGL, models, sprites, the overlay projection, the picking primitives
//     objects   Objects/: object nodes, their moves and drawing, nodes made of sprites, text and quads,
//               object picking
//     skeleton  Skeleton/: skeleton nodes, which register with the objects how to move, draw and pick them
//     terrain   Terrain/: supertiles, fences, water, shadows, spline items, world picking
//   the game, three layers:
//     sound      Sound/: the game's sounds and songs
//     gameplay   Gameplay/: play, which shows its HUD pop-ups through routines the HUD registers
//     interface  Interface/: the HUD, the menus' machinery, fades, languages
//   screens Screens/: the title, story, level intro and main menu screens and the menu tables
//   shell   Shell/ and the program's entry: boot, main routine, level cycle, scripted play

#include <gtest/gtest.h>

#include "TestPaths.h"
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum Layer
{
    kHost,
    kCore,
    kInput,
    kRender,
    kObjects,
    kSkeleton,
    kTerrain,
    kSound,
    kGameplay,
    kInterface,
    kScreens,
    kShell,
    kUnplaced // a folder the table does not know: every new folder must be given its layer
};

const char* const kLayerNames[] = {"host",     "core",    "input",   "render",   "objects",
                                   "skeleton", "terrain", "sound",   "gameplay", "interface",
                                   "screens",  "shell",   "unplaced"};
static_assert(sizeof(kLayerNames) / sizeof(kLayerNames[0]) == kUnplaced + 1, "a name for every layer");

struct FolderLayer
{
    const char* prefix; // relative to the repository; the longest matching prefix wins
    Layer layer;
};

const FolderLayer kFolderLayers[] = {
    {"Tarnet/", kHost},
    {"Source/Core/", kCore},
    {"Source/Input/", kInput},
    {"Source/3D/", kRender},
    {"Source/Objects/", kObjects},
    {"Source/Skeleton/", kSkeleton},
    {"Source/Terrain/", kTerrain},
    {"Source/Sound/", kSound},
    {"Source/Gameplay/", kGameplay},
    {"Source/Interface/", kInterface},
    {"Source/Screens/", kScreens},
    {"Source/Shell/", kShell},
    {"Source/Main.cpp", kShell},
};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The layer of a path relative to the repository ("Source/3D/Math3D.h", "Tarnet/Tarnet.h").
Layer LayerOf(const std::string& path)
{
    Layer layer = kUnplaced;
    size_t longest = 0;
    for (const FolderLayer& entry : kFolderLayers) {
        size_t length = std::string(entry.prefix).size();
        if (length > longest && StartsWith(path, entry.prefix)) {
            layer = entry.layer;
            longest = length;
        }
    }
    return layer;
}

struct Include
{
    std::string file; // relative to the repository
    int line;
    std::string target; // as written between the quotes or brackets
    bool quoted;
};

std::vector<Include> IncludesUnder(const char* folder)
{
    const fs::path root = QUORVEL_SOURCE_DIR;
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".c"))
            continue;
        std::ifstream in(entry.path());
        std::string text;
        int lineNumber = 0;
        while (std::getline(in, text)) {
            lineNumber++;
            std::smatch match;
            if (std::regex_search(text, match, kInclude))
                includes.push_back({fs::relative(entry.path(), root).generic_string(), lineNumber,
                                    match[2].str(), match[1].str() == "\""});
        }
    }
    return includes;
}

// The repository path a quoted game include names: "Tarnet/..." as it is, the rest under Source/.
std::string RepositoryPathOf(const std::string& target)
{
    return StartsWith(target, "Tarnet/") ? target : "Source/" + target;
}

// Every quoted include that reaches above its file's layer, and every file or header whose
// folder has no layer, one line each.
std::vector<std::string> LayeringFaults(const std::vector<Include>& includes)
{
    std::vector<std::string> faults;
    for (const Include& include : includes) {
        if (!include.quoted)
            continue;
        Layer from = LayerOf(include.file);
        Layer to = LayerOf(RepositoryPathOf(include.target));
        if (from == kUnplaced || to == kUnplaced || to > from)
            faults.push_back(include.file + ":" + std::to_string(include.line) + " (" + kLayerNames[from] +
                             ") includes " + include.target + " (" + kLayerNames[to] + ")");
    }
    return faults;
}

} // namespace

TEST(Layering, NoGameFileIncludesAHeaderOfAHigherLayer)
{
    std::vector<std::string> faults = LayeringFaults(IncludesUnder("Source"));
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(Layering, TheCheckCatchesASingleUpwardInclude)
{
    // A core file reaching the shell, among includes that are all allowed.
    std::vector<Include> includes = {
        {"Source/Core/Alerts.cpp", 3, "Core/Log.h", true},
        {"Source/Core/Alerts.cpp", 4, "Tarnet/Tarnet.h", true},
        {"Source/Gameplay/Camera.cpp", 5, "Input/Input.h", true},
        {"Source/Shell/LevelLoop.cpp", 6, "Screens/Screens.h", true},
        {"Source/Core/Alerts.cpp", 7, "Shell/GameShell.h", true},
        {"Source/Core/Alerts.cpp", 8, "SDL.h", false},
    };
    std::vector<std::string> faults = LayeringFaults(includes);
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_EQ(faults[0], "Source/Core/Alerts.cpp:7 (core) includes Shell/GameShell.h (shell)");
}

TEST(Layering, TheCheckCatchesAScreenReachingTheShell)
{
    // The shell runs the screens; a screen that reached back into it would tie the two in a circle.
    std::vector<Include> includes = {
        {"Source/Shell/GameShell.cpp", 21, "Screens/Screens.h", true},
        {"Source/Screens/ScreenTitle.cpp", 12, "Interface/Fades.h", true},
        {"Source/Screens/ScreenLevelIntro.cpp", 28, "Shell/Level.h", true},
    };
    std::vector<std::string> faults = LayeringFaults(includes);
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_EQ(faults[0], "Source/Screens/ScreenLevelIntro.cpp:28 (screens) includes Shell/Level.h (shell)");
}

TEST(Layering, TheCheckCatchesAnEngineFolderReachingAFolderAboveIt)
{
    // The renderer draws object nodes only through what the objects hand it, the objects move skeleton
    // nodes only through the routines the skeletons register: either reaching up would close a circle.
    std::vector<Include> includes = {
        {"Source/Objects/ObjNode.h", 12, "3D/Math3D.h", true},
        {"Source/Skeleton/Skeleton.h", 17, "Objects/ObjNode.h", true},
        {"Source/Terrain/SplineObjects.cpp", 9, "Skeleton/Skeleton.h", true},
        {"Source/3D/PickingPrimitives.cpp", 6, "Objects/ObjNode.h", true},
        {"Source/Objects/ObjectHooks.cpp", 4, "Skeleton/Skeleton.h", true},
        {"Source/Skeleton/SkeletonSkin.cpp", 10, "Terrain/Terrain.h", true},
        {"Source/3D/OGL_DrawScene.cpp", 9, "Input/Input.h", true},
    };
    std::vector<std::string> faults = LayeringFaults(includes);
    std::vector<std::string> expected = {
        "Source/3D/PickingPrimitives.cpp:6 (render) includes Objects/ObjNode.h (objects)",
        "Source/Objects/ObjectHooks.cpp:4 (objects) includes Skeleton/Skeleton.h (skeleton)",
        "Source/Skeleton/SkeletonSkin.cpp:10 (skeleton) includes Terrain/Terrain.h (terrain)",
    };
    EXPECT_EQ(faults, expected);
}

TEST(Layering, TheCheckCatchesPlayReachingTheHud)
{
    // The HUD reads the players and shows play's pop-ups through routines it registers; play that
    // included the HUD would tie the two folders in a circle again.
    std::vector<Include> includes = {
        {"Source/Interface/Infobar.cpp", 13, "Gameplay/Player.h", true},
        {"Source/Gameplay/PlayerRace.cpp", 8, "Interface/Infobar.h", true},
        {"Source/Gameplay/Shots.cpp", 9, "Sound/GameSound.h", true},
        {"Source/Sound/GameSound.cpp", 4, "Gameplay/Player.h", true},
    };
    std::vector<std::string> faults = LayeringFaults(includes);
    std::vector<std::string> expected = {
        "Source/Gameplay/PlayerRace.cpp:8 (gameplay) includes Interface/Infobar.h (interface)",
        "Source/Sound/GameSound.cpp:4 (sound) includes Gameplay/Player.h (gameplay)",
    };
    EXPECT_EQ(faults, expected);
}

TEST(Layering, TheCheckCatchesAnIncludeFromCoreToInput)
{
    std::vector<Include> includes = {{"Source/Core/Prefs.h", 11, "Input/Input.h", true}};
    EXPECT_EQ(LayeringFaults(includes).size(), 1u);
}

TEST(Layering, AFolderWithoutALayerIsAFault)
{
    // A new folder under Source/ must be placed in the table, or nothing would be checked in it.
    std::vector<Include> includes = {{"Source/Network/Lobby.cpp", 2, "Core/Alerts.h", true},
                                     {"Source/Core/Alerts.cpp", 2, "System/Log.h", true}};
    EXPECT_EQ(LayeringFaults(includes).size(), 2u);
}

TEST(Layering, EveryFolderUnderSourceHasALayer)
{
    std::vector<std::string> unplaced;
    for (const auto& entry : fs::directory_iterator(fs::path(QUORVEL_SOURCE_DIR) / "Source")) {
        std::string path = "Source/" + entry.path().filename().string() + (entry.is_directory() ? "/" : "");
        if (LayerOf(path) == kUnplaced)
            unplaced.push_back(path);
    }
    EXPECT_TRUE(unplaced.empty()) << ::testing::PrintToString(unplaced);
}

TEST(Layering, HostLayerIncludesNothingOfTheGameEvenByARelativePath)
{
    std::vector<std::string> foreign;
    for (const Include& include : IncludesUnder("Tarnet")) {
        if (include.quoted && !StartsWith(include.target, "Tarnet/"))
            foreign.push_back(include.file + ":" + std::to_string(include.line) + " includes " +
                              include.target);
    }
    EXPECT_TRUE(foreign.empty()) << ::testing::PrintToString(foreign);
}

TEST(Layering, PosixOnlyCallsStayInTheHostLayersFileCode)
{
    const std::set<std::string> kPosixHeaders = {"unistd.h", "fcntl.h", "dirent.h", "pwd.h", "dlfcn.h"};
    std::vector<std::string> outside;
    for (const char* folder : {"Source", "Tarnet"}) {
        for (const Include& include : IncludesUnder(folder)) {
            bool isPosix = !include.quoted &&
                           (kPosixHeaders.count(include.target) || StartsWith(include.target, "sys/"));
            if (isPosix && !StartsWith(include.file, "Tarnet/Files/"))
                outside.push_back(include.file + ":" + std::to_string(include.line) + " includes <" +
                                  include.target + ">");
        }
    }
    EXPECT_TRUE(outside.empty()) << ::testing::PrintToString(outside);
}
