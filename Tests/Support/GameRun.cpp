/*
 * Runs the game executable in a forked child set up from the test's folder, arguments and setup,
 * waits for it through a process descriptor with a time limit, and returns how it ended together
 * with what it wrote to stdout.txt and stderr.txt. ExecGame runs only in the child and never
 * returns, while RunGameProcess stays in the parent.
 */
#include "Support/GameRun.h"
#include "TestPaths.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Meant for a freshly forked child only: it changes the working directory and environment for the
// game and ends either in execv or in _exit(127).
static void ExecGame(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                     GameRunSetup setup)
{
    if (chdir(folder.c_str()) != 0 || !freopen("stdout.txt", "w", stdout) ||
        !freopen("stderr.txt", "w", stderr))
        _exit(127);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // With leak checking the driver is preloaded only if its file exists; otherwise detect_leaks=0
    // is appended after any ASAN_OPTIONS already set, so an unset variable becomes
    // ":detect_leaks=0".
    if (setup.checkLeaks) {
        if (std::filesystem::exists(QUORVEL_SOFTWARE_GL_DRIVER))
            setenv("LD_PRELOAD", QUORVEL_SOFTWARE_GL_DRIVER, 1);
    } else {
        const char* asanOptions = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asanOptions ? asanOptions : "") + ":detect_leaks=0").c_str(), 1);
    }
    std::vector<char*> argv = {const_cast<char*>(QUORVEL_GAME_EXECUTABLE)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The small window is the default; only setup.fullWindow leaves the flag off.
    if (!setup.fullWindow)
        argv.push_back(const_cast<char*>("--small-window"));
    argv.push_back(nullptr);
    execv(QUORVEL_GAME_EXECUTABLE, argv.data());
    _exit(127);
}

// Blocks until the process ends or the time is up, without polling: a process descriptor becomes
// readable when the process ends. False when the time ran out. A kernel without process
// descriptors leaves the limit to ctest's.
static bool WaitForEnd(pid_t pid, int limitSeconds)
{
    int descriptor = int(syscall(SYS_pidfd_open, pid, 0));
    // Returning true sends RunGameProcess straight to its blocking waitpid, which then waits with
    // no limit of its own.
    if (descriptor < 0)
        return true;
    pollfd watch = {descriptor, POLLIN, 0};
    int ready;
    do
        ready = poll(&watch, 1, limitSeconds * 1000);
    while (ready < 0 && errno == EINTR);
    close(descriptor);
    return ready > 0;
}

GameRun RunGameProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                       int limitSeconds, GameRunSetup setup)
{
    std::filesystem::create_directories(folder / "config");
    GameRun run;
    pid_t pid = fork();
    if (pid == 0)
        ExecGame(folder, arguments, setup);
    // When fork fails the run is returned as constructed, with no output files read.
    if (pid < 0)
        return run;
    if (!WaitForEnd(pid, limitSeconds)) {
        run.timedOut = true;
        kill(pid, SIGKILL);
    }
    int status = 0;
    // Reaps the child in both cases: after a normal end it returns at once, after SIGKILL it waits
    // for the kill to take effect.
    waitpid(pid, &status, 0);
    // A killed child reports 128 plus the signal, so a timeout's SIGKILL gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadWholeFile(folder / "stdout.txt");
    run.err = ReadWholeFile(folder / "stderr.txt");
    return run;
}
