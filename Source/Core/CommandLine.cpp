/*
 * Runs each argument after argv[0] through a table of options, in order. FindOption matches a name
 * exactly, up to any "=". A known argument calls its apply routine at once. "--help" prints the
 * usage to standard output and stops. A bad argument prints the problem and the usage to standard
 * error and returns 2, but options before it have already been applied.
 */
#include "Core/CommandLine.h"

#include <cstring>

static const CommandLineOption kHelpOption = {"--help", nullptr, "show this help and quit", nullptr};

// Two spaces at least between the columns, however long the left one: the manual pages are made
// from this text and split each line there.
static void PrintOptionLine(std::FILE* to, const CommandLineOption& option)
{
    // A name and value name together longer than 63 characters are cut here.
    char left[64];
    std::snprintf(left, sizeof(left), "%s%s%s", option.name, option.valueName ? " " : "",
                  option.valueName ? option.valueName : "");
    // Pads the left column to 21 characters, then two spaces, so "--level N" (9 characters) is
    // followed by 14 spaces.
    std::fprintf(to, "  %-21s  %s\n", left, option.help);
}

void PrintCommandLineUsage(std::FILE* to, const char* programName, const CommandLineOption* options,
                           int numOptions)
{
    std::fprintf(to, "usage: %s [OPTIONS]\n\noptions:\n", programName);
    for (int i = 0; i < numOptions; i++)
        PrintOptionLine(to, options[i]);
    // The help line always comes last, after every table row.
    PrintOptionLine(to, kHelpOption);
    std::fflush(to);
}

// The option an argument names, with `*inlineValue` pointing past a "=" when it carries its value.
static const CommandLineOption* FindOption(const char* argument, const CommandLineOption* options,
                                           int numOptions, const char** inlineValue)
{
    const char* equals = std::strchr(argument, '=');
    // For "--level=3" the name length is 7 and the inline value is "3"; without "=" the whole
    // argument is the name.
    size_t nameLength = equals ? size_t(equals - argument) : std::strlen(argument);
    for (int i = 0; i < numOptions; i++) {
        // The length check comes first: otherwise "--verb" would match "--verbose" on its first 6
        // characters.
        if (std::strlen(options[i].name) == nameLength &&
            !std::strncmp(options[i].name, argument, nameLength)) {
            *inlineValue = equals ? equals + 1 : nullptr;
            return &options[i];
        }
    }
    return nullptr;
}

static int RefuseCommandLine(const char* programName, const CommandLineOption* options, int numOptions,
                             const char* problem, const char* argument)
{
    std::fprintf(stderr, "%s: %s \"%s\"\n\n", programName, problem, argument);
    PrintCommandLineUsage(stderr, programName, options, numOptions);
    return 2;
}

int ParseCommandLine(int argc, char** argv, const char* programName, const CommandLineOption* options,
                     int numOptions)
{
    for (int i = 1; i < argc; i++) {
        const char* argument = argv[i];
        // Only the exact "--help" is caught here. "--help=x" goes to the table lookup, which does
        // not hold kHelpOption, so it is refused as unknown.
        if (!std::strcmp(argument, kHelpOption.name)) {
            PrintCommandLineUsage(stdout, programName, options, numOptions);
            return 0;
        }

        const char* value = nullptr;
        const CommandLineOption* option = FindOption(argument, options, numOptions, &value);
        if (!option)
            return RefuseCommandLine(programName, options, numOptions, "unknown argument", argument);

        if (!option->valueName) {
            // Any "=", even an empty value as in "--switch=", is refused for a switch.
            if (value)
                return RefuseCommandLine(programName, options, numOptions, "takes no value:", argument);
        } else if (!value) {
            // The next argument becomes the value even when it starts with "--".
            if (i + 1 >= argc)
                return RefuseCommandLine(programName, options, numOptions, "needs a value:", argument);
            value = argv[++i];
        }
        // Applied before later arguments are checked, so a refusal further on does not undo this.
        option->apply(value);
    }
    return kCommandLineGoOn;
}
