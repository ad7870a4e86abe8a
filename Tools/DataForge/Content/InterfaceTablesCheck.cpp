// Checks Data/System/strings.csv and twitch.csv with the game's own CSV reader: exactly the 187 string
// lines of seven languages, a visible text for every ID in every language, no text taller than a text
// mesh allows, timing lines in every story subtitle; every twitch preset the game can name defined.
// The characters of the strings are checked against the fonts with the sprites.
#include "DataForge/Check.h"

#include "Core/Alerts.h"
#include "Interface/CSVIterator.h"
#include "Interface/LocalizedStrings.h"
#include "Interface/StringIDs.h"
#include "Interface/Twitch.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A text with 16 newlines has 17 lines, so the check below reports a text as soon as its newline
// count reaches this value.
constexpr int kMaxTextMeshLines = 16;

void SilentPresenter(const char*, bool) {}

// Installs the silent presenter for the object's lifetime and puts back nullptr on every exit from
// the scope, including by exception, so the game's readers show nothing while the checks run.
struct ScopedThrowingAlerts
{
    ScopedThrowingAlerts() { SetAlertPresenter(SilentPresenter); }
    ~ScopedThrowingAlerts() { SetAlertPresenter(nullptr); }
};

// Reads the whole file byte for byte and appends '\0', so CSVIterator and ParseTwitchPresets get a
// terminated C string. A file that cannot be opened yields only the terminator.
std::vector<char> ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> text(std::istreambuf_iterator<char>(in), {});
    text.push_back('\0');
    return text;
}

// The lines of a CSV text as lists of fields.
std::vector<std::vector<std::string>> ReadCsvLines(std::vector<char>& text)
{
    // Starts with one empty line so the first field has a line to go into. Each end of line opens
    // a new one, so a text ending in a newline leaves an empty last line, which is dropped at the
    // end.
    std::vector<std::vector<std::string>> lines(1);
    // CSVIterator advances cursor through the text and reports the end of a line through
    // endOfLine. The loop stops when it returns no field or leaves the cursor null.
    for (char* cursor = text.data(); cursor;) {
        bool endOfLine = false;
        char* field = CSVIterator(&cursor, &endOfLine);
        if (!field)
            break;
        lines.back().push_back(field);
        if (endOfLine)
            lines.emplace_back();
    }
    // For "a,b\n" the loop gives [[a,b],[]], and dropping the empty last line leaves one line.
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

void CheckStringLine(const std::vector<std::string>& fields, int id, DataCheckReport* report)
{
    const std::string file = "System/strings.csv";
    const std::string where = "string " + std::to_string(id);
    if (fields.size() != NUM_LANGUAGES)
        report->Add(file, where + " has " + std::to_string(fields.size()) + " columns instead of 7");
    if (fields.empty() || fields[0].empty())
        report->Add(file, where + " has no English text, which the other languages fall back to");
    for (const std::string& text : fields) {
        if (std::count(text.begin(), text.end(), '\n') >= kMaxTextMeshLines)
            report->Add(file, where + " has more than 16 lines");
        // Story subtitles are checked in every language, but an empty text is skipped here; only
        // English must not be empty.
        bool isStory = id >= STR_STORY_1 && id <= STR_STORY_7;
        if (isStory && !text.empty() && text[0] != '#')
            report->Add(file, where + " is a subtitle and must start with a \"#<milliseconds>\" line");
    }
}

void CheckStrings(const std::filesystem::path& dataFolder, DataCheckReport* report)
{
    std::filesystem::path path = dataFolder / "System" / "strings.csv";
    if (!std::filesystem::is_regular_file(path)) {
        report->Add("System/strings.csv", "the string table must exist");
        return;
    }
    std::vector<char> text = ReadText(path);
    std::vector<std::vector<std::string>> lines = ReadCsvLines(text);
    // IDs count only lines with at least one non-empty field. For the lines "a", ",,," and "b",
    // the IDs are 1 and 2, so blank lines do not shift later IDs.
    int id = 0;
    for (const std::vector<std::string>& fields : lines) {
        bool anyText =
            std::any_of(fields.begin(), fields.end(), [](const std::string& f) { return !f.empty(); });
        if (!anyText)
            continue;
        id++;
        CheckStringLine(fields, id, report);
    }
    // IDs are numbered from 1 here, so the number of text lines must equal MAX_LOCALIZED_STRINGS -
    // 1.
    if (id != MAX_LOCALIZED_STRINGS - 1)
        report->Add("System/strings.csv", "holds " + std::to_string(id) +
                                              " strings; the game's IDs need exactly 187 lines of text");
}

void CheckTwitchPresets(const std::filesystem::path& dataFolder, DataCheckReport* report)
{
    std::filesystem::path path = dataFolder / "System" / "twitch.csv";
    if (!std::filesystem::is_regular_file(path)) {
        report->Add("System/twitch.csv", "the twitch presets must exist");
        return;
    }
    std::vector<char> text = ReadText(path);
    // The presets are parsed into the game's own table, which is then read back through
    // GetTwitchPreset. Preset 0 is not checked, and an effectClass of 0 counts as undefined.
    ParseTwitchPresets(text.data(), "twitch.csv");
    for (int preset = 1; preset < NUM_TWITCH_PRESETS; preset++) {
        if (GetTwitchPreset(preset)->effectClass == 0)
            report->Add("System/twitch.csv", "preset " + std::to_string(preset) + " is not defined");
    }
}

} // namespace

void CheckInterfaceTables(const std::filesystem::path& dataFolder, DataCheckReport* report)
{
    ScopedThrowingAlerts throwing;
    // Each table has its own try, so a fatal alert while reading the strings still lets the twitch
    // presets be checked.
    try {
        CheckStrings(dataFolder, report);
    } catch (const FatalAlertError& error) {
        report->Add("System/strings.csv", error.what());
    }
    try {
        CheckTwitchPresets(dataFolder, report);
    } catch (const FatalAlertError& error) {
        report->Add("System/twitch.csv", error.what());
    }
}
