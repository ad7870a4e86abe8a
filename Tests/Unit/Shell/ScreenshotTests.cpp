// The screenshot key's files: where the desktop keeps pictures, names that never overwrite, a PNG
// that decodes the right way up, and a folder that cannot be made costing only a console line.

#include "3D/ImageDecode.h"
#include "Core/Bindings.h"
#include "Core/Log.h"
#include "Shell/Screenshot.h"
#include "Support/GameRun.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Holds every log line written during a test. CatchLine fills it once SetUp installs it as the
// sink, and SetUp clears it so the counts are per test.
std::vector<std::string> gLogLines;
void CatchLine(LogLevel, const char* line)
{
    gLogLines.push_back(line);
}

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnvironment
{
public:
    // The old value is kept before overwriting, and the optional lets the destructor tell an unset
    // variable from one set to an empty string.
    ScopedEnvironment(const char* name, const std::string& value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    // Copying is deleted so that two objects never both restore the same variable.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the caller's string must outlive the object; the fixture passes
    // string literals.
    const char* name;
    std::optional<std::string> previous;
};

// A frame of 8 x 4 pixels, black but for a red top row (the last row in the drawable's order).
FramePixels RedTopRowFrame()
{
    FramePixels frame;
    frame.width = 8;
    frame.height = 4;
    frame.rgb.assign(size_t(8 * 4 * 3), 0);
    for (int x = 0; x < 8; x++)
        frame.rgb[size_t((3 * 8 + x) * 3)] = 255;
    return frame;
}

std::tm NoonOfTheThirteenth()
{
    // Zeroed first so that the fields left unset hold defined values.
    std::tm local = {};
    // tm_year counts from 1900 and tm_mon from zero, as the expected file names in the tests
    // reflect.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 13;
    local.tm_hour = 12;
    local.tm_min = 5;
    local.tm_sec = 9;
    return local;
}

} // namespace

class ScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gLogLines.clear();
        SetLogSinkForTesting(CatchLine);
    }
    void TearDown() override { SetLogSinkForTesting(nullptr); }

    TempFolder home;
    // Members are built in order, so the temporary home exists before HOME and XDG_CONFIG_HOME
    // point into it. They are destroyed in reverse, so the variables are restored before the
    // folder goes.
    ScopedEnvironment homeVariable{"HOME", home.Path().string()};
    ScopedEnvironment configVariable{"XDG_CONFIG_HOME", (home.Path() / "config").string()};
    // Whatever value the test machine had for this variable is replaced by an empty one for the
    // test.
    ScopedEnvironment picturesVariable{"XDG_PICTURES_DIR", ""};
};

TEST_F(ScreenshotTest, PicturesFolderIsTheDesktopsOneElseHomePictures)
{
    // With no user-dirs.dirs under the config home, the result falls back to Pictures inside HOME.
    EXPECT_EQ(UserPicturesFolder(), home.Path() / "Pictures") << "without user-dirs.dirs";

    fs::create_directories(home.Path() / "config");
    auto writeDirs = [&](const std::string& text) {
        std::ofstream(home.Path() / "config" / "user-dirs.dirs") << text;
    };
    writeDirs(
        "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(UserPicturesFolder(), home.Path() / "Bilder");
    // An absolute quoted path is taken as written, space included.
    writeDirs("XDG_PICTURES_DIR=\"/srv/shared pictures\"\n");
    EXPECT_EQ(UserPicturesFolder(), fs::path("/srv/shared pictures"));
    // A relative path and an unquoted value are both skipped, which leaves the fallback.
    writeDirs("XDG_PICTURES_DIR=\"relative/pictures\"\nXDG_PICTURES_DIR=$HOME/unquoted\n");
    EXPECT_EQ(UserPicturesFolder(), home.Path() / "Pictures")
        << "values the desktop would not use are ignored";
}

TEST_F(ScreenshotTest, PicturesTakenInOneSecondNeverOverwriteAndDecodeTheRightWayUp)
{
    std::tm local = NoonOfTheThirteenth();
    // Two saves in the same second with the same frame: the second gets -2 before the extension
    // instead of replacing the first.
    fs::path first = SaveScreenshot(home.Path() / "Pictures", local, RedTopRowFrame());
    fs::path second = SaveScreenshot(home.Path() / "Pictures", local, RedTopRowFrame());
    EXPECT_EQ(first, home.Path() / "Pictures" / "Quorvel2" / "Quorvel2_2026-12-13_12-05-09.png");
    EXPECT_EQ(second, home.Path() / "Pictures" / "Quorvel2" / "Quorvel2_2026-12-13_12-05-09-2.png");
    // Each successful save writes one console line.
    ASSERT_EQ(gLogLines.size(), 2u);
    EXPECT_NE(gLogLines[1].find(second.string()), std::string::npos) << "the console line names the file";

    std::string bytes = ReadWholeFile(first);
    int width = 0, height = 0;
    const char* reason = nullptr;
    uint8_t* pixels = DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), 4,
                                  4096, &width, &height, &reason);
    ASSERT_NE(pixels, nullptr) << (reason ? reason : "");
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    // Decoded rows run top first, so the frame's red last row must be the PNG's first row, and
    // pixel 0's red byte must be 255.
    EXPECT_EQ(pixels[0], 255) << "the picture is upside down";
    // Offset 3 * 8 * 4 = 96 is the first pixel of the second row in 4-channel output, and it must
    // be black.
    EXPECT_EQ(pixels[size_t(3 * 8 * 4)], 0);
    FreeDecodedImage(pixels);
}

TEST_F(ScreenshotTest, AFolderThatCannotBeMadeCostsAConsoleLineNotACrash)
{
    fs::create_directories(home.Path() / "Pictures");
    // A plain file at the subfolder's path makes the folder impossible to create.
    std::ofstream(home.Path() / "Pictures" / "Quorvel2") << "a file where the folder should be";
    // An empty path is the failure result.
    EXPECT_TRUE(SaveScreenshot(home.Path() / "Pictures", NoonOfTheThirteenth(), RedTopRowFrame()).empty());
    ASSERT_EQ(gLogLines.size(), 1u);
    EXPECT_NE(gLogLines[0].find("Cannot save the screenshot"), std::string::npos) << gLogLines[0];
}

TEST(ScreenshotKey, IsNoDefaultBindingOfAnyNeed)
{
    // Each key of each default binding is compared with the screenshot scancode, so that key never
    // doubles as a default action.
    for (const InputBinding& binding : kDefaultInputBindings) {
        for (int16_t key : binding.key)
            EXPECT_NE(key, kScreenshotScancode);
    }
}
