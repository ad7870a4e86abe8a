// Reading play scripts, and the names of needs and levels that scripts and switches use.

#include "Shell/ScriptedPlay.h"

#include "Input/Input.h"
#include "Shell/Level.h"

#include <SDL.h>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

// The names must stay in need-number order, because NeedName and NeedFromName both index this
// table by need; a script's name and its number then name the same need.
static const char* const kNeedNames[NUM_CONTROL_NEEDS] = {
    "up",          "down",         "left",        "right",      "fire",      "drop-egg",  "prev-weapon",
    "next-weapon", "boost",        "camera",      "spare",      "menu-up",   "menu-down", "menu-left",
    "menu-right",  "menu-confirm", "menu-delete", "menu-start", "menu-back", "pause"};

const char* NeedName(int need)
{
    // Any number outside the table prints as "?", including kScriptKey and kScriptWindowFocus.
    return need >= 0 && need < NUM_CONTROL_NEEDS ? kNeedNames[need] : "?";
}

static std::string Lowered(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A whole token as a non-negative integer; false for anything else (signs, fractions, overflow).
static bool ParseCount(const std::string& token, long limit, long* out)
{
    // A token of more than ten characters is refused before conversion. A shorter one holds only
    // digits by the loop below, so signs, points and spaces fail there.
    if (token.empty() || token.size() > 10)
        return false;
    for (char c : token) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    long value = std::strtol(token.c_str(), nullptr, 10);
    if (value > limit)
        return false;
    *out = value;
    return true;
}

int NeedFromName(const std::string& name)
{
    long number;
    // A number is tried first, so "3" gives need 3, "right". A number above the last need falls
    // through to the name search, matches no name, and gives -1.
    if (ParseCount(name, NUM_CONTROL_NEEDS - 1, &number))
        return int(number);
    // Names match in any case: "FIRE" and "Fire" both give need 4.
    std::string lowered = Lowered(name);
    for (int need = 0; need < NUM_CONTROL_NEEDS; need++) {
        if (lowered == kNeedNames[need])
            return need;
    }
    return -1;
}

int LevelFromName(const std::string& name)
{
    std::string lowered = Lowered(name);
    for (int level = 0; level < NUM_LEVELS; level++) {
        // Only the argument is lowered; the table's file name is compared exactly as stored.
        if (lowered == kLevelTable[level].fileName)
            return level;
    }
    return -1;
}

std::string ValidLevelNames()
{
    std::string names;
    for (int level = 0; level < NUM_LEVELS; level++)
        names += std::string(level ? ", " : "") + kLevelTable[level].fileName;
    return names;
}

// A whole token as a number in [0, 1].
static bool ParseNeedValue(const std::string& token, float* out)
{
    if (token.empty())
        return false;
    char* end = nullptr;
    // errno is cleared first, so an ERANGE left over from an earlier call is not taken as this
    // token's error.
    errno = 0;
    double value = std::strtod(token.c_str(), &end);
    // The end check refuses "0.5x". The isfinite check refuses "nan", which would pass both range
    // comparisons.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0 || value > 1)
        return false;
    *out = float(value);
    return true;
}

static bool Refuse(std::string* error, int line, const std::string& what)
{
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

bool ParsePlayScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error)
{
    // The limit also keeps the later cast of the frame to int32_t in range.
    static constexpr long kMaxFrame = 100000000;
    events->clear();
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Equal frames pass the order check, so several events may share a frame and keep their order
    // in the file.
    long lastFrame = 0;

    while (std::getline(lines, line)) {
        lineNumber++;
        std::istringstream fields(line);
        std::vector<std::string> tokens;
        for (std::string token; fields >> token;)
            tokens.push_back(token);
        // Tokens split on whitespace, so '#' starts a comment only as the first token. A token
        // from >> is never empty, so reading tokens[0][0] is defined.
        if (tokens.empty() || tokens[0][0] == '#')
            continue;
        // With three fields, the player stays 0 from the zeroed event; with four, the player comes
        // second.
        if (tokens.size() != 3 && tokens.size() != 4)
            return Refuse(error, lineNumber,
                          "expected FRAME [PLAYER] NEED VALUE, found " + std::to_string(tokens.size()) +
                              " fields");

        ScriptEvent event = {};
        long frame;
        if (!ParseCount(tokens[0], kMaxFrame, &frame))
            return Refuse(error, lineNumber, "bad frame number '" + tokens[0] + "'");
        if (frame < lastFrame)
            return Refuse(error, lineNumber,
                          "frame " + tokens[0] + " comes after frame " + std::to_string(lastFrame));
        event.frame = int32_t(frame);
        lastFrame = frame;

        size_t next = 1;
        if (tokens.size() == 4) {
            long player;
            if (!ParseCount(tokens[1], MAX_LOCAL_PLAYERS - 1, &player))
                return Refuse(error, lineNumber, "bad player '" + tokens[1] + "' (0 or 1)");
            event.player = int(player);
            next = 2;
        }
        // "key:NAME" holds a key of the keyboard (SDL's key names: "key:F10", "key:Left GUI").
        if (tokens[next].compare(0, 4, "key:") == 0) {
            std::string keyName = tokens[next].substr(4);
            for (char& c : keyName)
                c = c == '_' ? ' ' : c;
            event.need = kScriptKey;
            event.scancode = int(SDL_GetScancodeFromName(keyName.c_str()));
            if (event.scancode == SDL_SCANCODE_UNKNOWN)
                return Refuse(error, lineNumber, "unknown key '" + tokens[next].substr(4) + "'");
        } else if (Lowered(tokens[next]) == "window:focus") {
            event.need = kScriptWindowFocus;
        } else {
            event.need = NeedFromName(tokens[next]);
            if (event.need < 0)
                return Refuse(error, lineNumber, "unknown need '" + tokens[next] + "'");
        }
        // The value is always the last token: index 2 of three fields, index 3 of four.
        if (!ParseNeedValue(tokens[next + 1], &event.value))
            return Refuse(error, lineNumber, "bad value '" + tokens[next + 1] + "' (0 to 1)");
        events->push_back(event);
    }
    return true;
}
