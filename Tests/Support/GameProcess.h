// Runs the game executable as a person would, from a folder of the test's own, and collects what
// it wrote and how it ended.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct GameRun
{
    int exitCode = -1; // 128 + the signal when it was killed
    std::string out, err;
};

// How the run treats the sanitizer's leak report.
enum class GameLeakReport
{
    // Kept: the software GL driver is preloaded, so that it stays loaded after the game closes its
    // context and the suppressions of system libraries can name the driver's own allocations.
    kKept,
    kOff // for runs that only judge their output
};

// Runs the game in `folder` with `arguments` (its own configuration folder there, its standard
// output and error in stdout.txt and stderr.txt) and waits for it, killing it after `limitSeconds`.
GameRun RunGameProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                       int limitSeconds, GameLeakReport leaks);

std::string ReadWholeFile(const std::filesystem::path& path); // empty when it cannot be read
