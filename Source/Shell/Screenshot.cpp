// The screenshot key: the frame is read back after it is drawn and before it is presented, so the
// picture is exactly what the player sees, whatever the driver keeps in its buffers after a swap.

#include "Shell/Screenshot.h"

#include "3D/OGL_Support.h"
#include "Core/Log.h"
#include "Input/Input.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

static constexpr int kMaxNameCopies = 1000; // a thousand pictures in one second is a broken key

static fs::path HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::path();
}

// A value of user-dirs.dirs: "$HOME/..." or an absolute path, in double quotes; anything else is
// not a folder the desktop would use.
static fs::path FolderFromUserDirsValue(std::string value, const fs::path& home)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return {};
    value = value.substr(1, value.size() - 2);
    if (value == "$HOME")
        return home;
    if (value.compare(0, 6, "$HOME/") == 0)
        return home.empty() ? fs::path() : home / value.substr(6);
    return fs::path(value).is_absolute() ? fs::path(value) : fs::path();
}

fs::path UserPicturesFolder()
{
    fs::path home = HomeFolder();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    fs::path config = configHome && *configHome && fs::path(configHome).is_absolute() ? fs::path(configHome)
                      : home.empty()                                                  ? fs::path()
                                                                                      : home / ".config";
    if (!config.empty()) {
        std::ifstream dirs(config / "user-dirs.dirs");
        for (std::string line; std::getline(dirs, line);) {
            static const char kKey[] = "XDG_PICTURES_DIR=";
            if (line.compare(0, sizeof(kKey) - 1, kKey) != 0)
                continue;
            fs::path folder = FolderFromUserDirsValue(line.substr(sizeof(kKey) - 1), home);
            if (!folder.empty())
                return folder;
        }
    }
    const char* fromEnvironment = std::getenv("XDG_PICTURES_DIR");
    if (fromEnvironment && fs::path(fromEnvironment).is_absolute())
        return fromEnvironment;
    return home.empty() ? fs::path() : home / "Pictures";
}

static std::string ScreenshotName(const std::tm& local, int copy)
{
    char stamp[64];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d_%H-%M-%S", &local);
    std::string name = std::string("Quorvel2_") + stamp;
    if (copy > 1)
        name += "-" + std::to_string(copy);
    return name + ".png";
}

fs::path SaveScreenshot(const fs::path& folder, const std::tm& local, const FramePixels& frame)
{
    if (folder.empty()) {
        LogLine(kLogWarning, "Cannot save the screenshot: no home folder to put it in");
        return {};
    }
    fs::path target = folder / "Quorvel2";
    std::error_code error;
    fs::create_directories(target, error);
    if (error) {
        LogLine(kLogWarning, "Cannot save the screenshot: cannot make the folder %s (%s)", target.c_str(),
                error.message().c_str());
        return {};
    }

    // "x" opens only a file that does not exist yet, so a name taken meanwhile is never overwritten.
    for (int copy = 1; copy <= kMaxNameCopies; copy++) {
        fs::path path = target / ScreenshotName(local, copy);
        std::FILE* file = std::fopen(path.c_str(), "wbx");
        if (!file && errno == EEXIST)
            continue;
        if (!file) {
            LogLine(kLogWarning, "Cannot save the screenshot %s (%s)", path.c_str(), std::strerror(errno));
            return {};
        }
        bool written = WriteFramePng(file, frame);
        written = std::fclose(file) == 0 && written;
        if (!written) {
            fs::remove(path, error);
            LogLine(kLogWarning, "Cannot save the screenshot %s: the picture could not be written",
                    path.c_str());
            return {};
        }
        LogLine(kLogInfo, "Screenshot saved to %s", path.c_str());
        return path;
    }
    LogLine(kLogWarning, "Cannot save the screenshot: every name for this second is taken in %s",
            target.c_str());
    return {};
}

// One picture per press, however many frames are drawn while the key reads as just pressed.
static bool gTakenForThisPress = false;

static void TakeScreenshotIfAsked()
{
    if (QueryKeyState(kScreenshotScancode) != KEYSTATE_PRESSED) {
        gTakenForThisPress = false;
        return;
    }
    if (gTakenForThisPress)
        return;
    gTakenForThisPress = true;

    FramePixels frame;
    if (!ReadBackBuffer(&frame)) {
        LogLine(kLogWarning, "Cannot save the screenshot: no picture to read");
        return;
    }
    std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local) {
        LogLine(kLogWarning, "Cannot save the screenshot: the clock gives no local time");
        return;
    }
    SaveScreenshot(UserPicturesFolder(), *local, frame);
}

void InstallScreenshotKey()
{
    OGL_SetFrameDrawnRoutine(TakeScreenshotIfAsked);
}
