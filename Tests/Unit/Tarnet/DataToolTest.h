// Tests of the data tool of this build (the quorvel-data target) run as a process, as a user runs it.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TarnetTestSupport.h"
#include "TestPaths.h"

struct ToolRun
{
    int exitCode;       // -1 when the tool did not start or did not end by itself
    std::string output; // standard output and error as one
};

// A path quoted for the shell.
inline std::string Quoted(const std::filesystem::path& path)
{
    // Appended piece by piece: GCC 12 at -O3 takes "'" + string for an overlapping copy.
    std::string quoted = "'";
    quoted.append(path.string());
    quoted.push_back('\'');
    return quoted;
}

// Runs the data tool with `arguments`, words already quoted for the shell.
inline ToolRun RunDataTool(const std::string& arguments)
{
    std::string command = std::string("'" QUORVEL_BINARY_DIR "/Tools/quorvel-data' ") + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof(buffer), pipe))
        output.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A started host layer and a scratch folder, with the tool built.
class DataToolTest : public TarnetTest
{
protected:
    void SetUp() override
    {
        TarnetTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(QUORVEL_BINARY_DIR "/Tools/quorvel-data"))
            << "build the quorvel-data target";
    }
};
