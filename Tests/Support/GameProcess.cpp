/*
 * Starts the game in a forked child that runs from the test's folder with its output sent to
 * files, then checks on the child until it ends or its time runs out, and gathers its exit code
 * and both output files.
 */
#include "Support/GameProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

GameRun RunGameProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                       int limitSeconds, GameLeakReport leaks)
{
    std::filesystem::create_directories(folder / "config");
    pid_t pid = fork();
    if (pid == 0) {
        // Exit code 127 from the child means the folder, an output file or the executable could
        // not be used, since the child has no other channel to report it.
        if (chdir(folder.c_str()) != 0 || !freopen("stdout.txt", "w", stdout) ||
            !freopen("stderr.txt", "w", stderr))
            _exit(127);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        if (leaks == GameLeakReport::kKept) {
            if (std::filesystem::exists(QUORVEL_SOFTWARE_GL_DRIVER))
                setenv("LD_PRELOAD", QUORVEL_SOFTWARE_GL_DRIVER, 1);
        } else {
            const char* asanOptions = std::getenv("ASAN_OPTIONS");
            // Appending keeps any options the caller already set; with none set the value becomes
            // ":detect_leaks=0".
            setenv("ASAN_OPTIONS", (std::string(asanOptions ? asanOptions : "") + ":detect_leaks=0").c_str(),
                   1);
        }
        std::vector<char*> argv = {const_cast<char*>(QUORVEL_GAME_EXECUTABLE)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(QUORVEL_GAME_EXECUTABLE, argv.data());
        _exit(127);
    }

    GameRun run;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    // Checks every 20 ms without blocking; past the deadline the child is killed and then reaped
    // with a blocking wait so its status is filled in.
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A death by signal maps to 128 plus its number, so a SIGKILL at the deadline gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadWholeFile(folder / "stdout.txt");
    run.err = ReadWholeFile(folder / "stderr.txt");
    return run;
}
