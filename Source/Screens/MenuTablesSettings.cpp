// The settings pages: difficulty, interface and language, controls with the key, mouse and gamepad
// pages, graphics, sound and the 3D-glasses calibration. Settings that can take effect at once do so
// through each item's routine; the preferences are written when the settings page is shown again.

#include "Screens/MenuTables.h"

#include "3D/MetaObjects.h"
#include "3D/OGL_Support.h"
#include "3D/Sprites.h"
#include "Core/Detail.h"
#include "Core/Languages.h"
#include "Core/Prefs.h"
#include "Core/Window.h"
#include "Input/Input.h"
#include "Interface/LocalizedStrings.h"
#include "Interface/MenuBuild.h"
#include "Interface/StringIDs.h"
#include "Objects/ObjNode.h"
#include "Objects/SpriteObjects.h"
#include "Sound/GameSound.h"

#include <GL/gl.h>
#include <SDL.h>
#include <cstdio>

// Shared by the renderer line on the graphics page and the gamepad name on its page, so both notes
// sit at the same height, size and opacity.
static constexpr float kNoteY = 472;
static constexpr float kNoteScale = 0.15f;
static constexpr float kNoteOpacity = 0.75f;
static constexpr float kCalibrationPictureY = 330;
static constexpr float kCalibrationPictureWidth = 200;

// ---------------------------------------------------------------------------------------------------
// Routines of the items
// ---------------------------------------------------------------------------------------------------

static void WritePrefsAfterLayout(MenuItem*)
{
    // Runs as the routine of the 'sett' page, so the file is written each time that page is laid
    // out, including on coming back from any of its pages.
    WritePrefsFile();
}

static void ChangeLanguage(MenuItem*)
{
    // Subtitles are turned on for any language but English, and also for English when the system
    // locale is not English; this overwrites the earlier subtitle setting.
    gPrefs.showSubtitles = (gPrefs.language != kLanguageEnglish || !IsSystemLocaleEnglish()) ? 1 : 0;
    // The new strings are loaded before the page is laid out again, so every label is rebuilt in
    // the chosen language.
    LoadLocalizedStrings(gPrefs.language);
    LayoutCurrentMenuAgain(true);
}

static void ApplyFullscreen(MenuItem*)
{
    // Shared by the full-screen choice and the display choice, so a new display number takes
    // effect through the same path.
    ApplyFullscreenPref(true);
}

static void ApplyVerticalSync(MenuItem*)
{
    // Without a GL context there is no swap interval to set, and the choice stays only in
    // gPrefs.vsync.
    if (SDL_GL_GetCurrentContext())
        SDL_GL_SetSwapInterval(gPrefs.vsync ? 1 : 0);
}

// Laying the page out again reruns its routine, ShowGraphicsNotes, which compares msaaLevel with
// gActiveMSAALevel.
static void AntiAliasingChanged(MenuItem*)
{
    LayoutCurrentMenuAgain(true); // shows or hides the restart note
}

static int CountDisplays()
{
    int displays = SDL_GetNumVideoDisplays();
    // SDL reports a negative count on failure; at least one display is assumed, so the display
    // choice always has an entry.
    return displays > 0 ? displays : 1;
}

static void DisplayNumberText(int value, char* text, size_t capacity)
{
    // Displays are stored from zero and shown from one: value 0 reads as "1".
    std::snprintf(text, capacity, "%d", value + 1);
}

static uint8_t HiddenWithOneDisplay(const MenuItem*)
{
    // Uses the same clamped count, so a failed query also hides the display row.
    return CountDisplays() < 2 ? kMILayoutFlag_Hidden : 0;
}

static uint8_t HiddenInGame(const MenuItem*)
{
    // Used on the gaps that end the keyboard and gamepad pages, so those pages end without that
    // space when the menu is open in a game.
    return gMenuOpenInGame ? kMILayoutFlag_Hidden : 0;
}

static void ApplyVolumes(MenuItem*)
{
    ApplyVolumeSettings();
}

static void RumbleSample(MenuItem*)
{
    // Run by the rumble slider, so each change is followed by a sample rumble.
    Rumble(1, 1, 200, -1);
}

static void RestoreKeys(MenuItem*)
{
    RestoreDefaultKeys();
    PlayMenuEffect(kMenuEffect_RestoreDefaults);
    // Each restore routine lays the page out again after resetting, so the binding rows show the
    // defaults at once.
    LayoutCurrentMenuAgain(true);
}

static void RestoreMouse(MenuItem*)
{
    RestoreDefaultMouseBindings();
    PlayMenuEffect(kMenuEffect_RestoreDefaults);
    LayoutCurrentMenuAgain(true);
}

static void RestorePad(MenuItem*)
{
    RestoreDefaultPadBindings();
    PlayMenuEffect(kMenuEffect_RestoreDefaults);
    LayoutCurrentMenuAgain(true);
}

// The graphics page notes the renderer, and that anti-aliasing changes need a restart.
static void ShowGraphicsNotes(MenuItem*)
{
    // The note appears while the chosen level differs from the one in use, so choosing the active
    // level again removes it on the next layout.
    if (gPrefs.msaaLevel != gActiveMSAALevel)
        MakeMenuPageText(GetLocalizedString(STR_RESTART_NEEDED), 320, 435, 0.25f, 1);
    // Without a GL context the renderer cannot be queried, and only the restart note is shown.
    if (!SDL_GL_GetCurrentContext())
        return;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* driver = SDL_GetCurrentVideoDriver();
    char line[256];
    // Any missing string prints as '?', and snprintf cuts the line at 255 characters.
    std::snprintf(line, sizeof(line), "%s, OpenGL %s, %s", renderer ? renderer : "?", version ? version : "?",
                  driver ? driver : "?");
    MakeMenuPageText(line, 320, kNoteY, kNoteScale, kNoteOpacity);
}

static void ShowControllerName(MenuItem*)
{
    // Only the first controller is named; with none open, the localized no-gamepad text is shown
    // instead.
    SDL_GameController* controller = GetController(0);
    const char* name = controller ? SDL_GameControllerName(controller) : nullptr;
    MakeMenuPageText(name ? name : GetLocalizedString(STR_NO_GAMEPAD), 320, kNoteY, kNoteScale, kNoteOpacity);
}

// ---------------------------------------------------------------------------------------------------
// Calibration
// ---------------------------------------------------------------------------------------------------

static uint8_t ShownInAnaglyph(const MenuItem*)
{
    // Modes 1 and 2 are the colour and mono anaglyph choices; the red and blue sliders show for
    // both, while green and the balance show only for colour.
    return (gPrefs.stereoMode == 1 || gPrefs.stereoMode == 2) ? 0 : kMILayoutFlag_Hidden;
}

static uint8_t ShownInColorAnaglyph(const MenuItem*)
{
    return gPrefs.stereoMode == 1 ? 0 : kMILayoutFlag_Hidden;
}

static void CalibrationChanged(MenuItem*)
{
    // Laying the page out again reruns ShowCalibrationPage, so each change of mode or filter
    // redraws the picture and its text.
    LayoutCurrentMenuAgain(true);
}

static void RestoreCalibration(MenuItem*)
{
    // The same values as the defaults the sliders are built with below, with the colour balance
    // turned on.
    gPrefs.anaglyphRed = 216;
    gPrefs.anaglyphGreen = 160;
    gPrefs.anaglyphBlue = 255;
    gPrefs.anaglyphBalance = 1;
    PlayMenuEffect(kMenuEffect_RestoreDefaults);
    LayoutCurrentMenuAgain(true);
}

// The picture and the instructions of the calibration page, for the stereo mode chosen.
static void ShowCalibrationPage(MenuItem*)
{
    // This routine runs on every layout of the page, so the pictures reload after each change of
    // mode or filter.
    ReloadMainMenuArt(); // in the colours of the new stereo mode
    const char* picture =
        gPrefs.stereoMode != 0 ? ":sprites:calibration:calibration000" : ":sprites:calibration:glasses";
    // The previous picture's group is freed before loading, so repeated layouts replace the
    // picture instead of stacking groups.
    DisposeSpriteGroup(SPRITE_GROUP_LEVELSPECIFIC);
    LoadSpriteGroupFromFile(SPRITE_GROUP_LEVELSPECIFIC, picture);
    ObjectDefinition def = {};
    def.artGroup = SPRITE_GROUP_LEVELSPECIFIC;
    def.position = {320, kCalibrationPictureY, 0};
    def.slot = 6095;
    def.scale = kCalibrationPictureWidth;
    def.statusFlags = NODEBIT_RUNS_WHEN_PAUSED | NODEBIT_NO_CULLING;
    ObjNode* sprite = MakeSpriteObject(&def, true);
    // If the sprite cannot be made, the page goes on with its text and no picture.
    if (sprite) {
        MakeOverlayOnly(sprite);
        AttachMenuPageObject(sprite);
    }

    char text[1024];
    // Colour anaglyph gets the first string and three numbered steps, mono anaglyph the first two
    // strings unnumbered, and any other mode the off text; the lines holding a single space give
    // empty rows between parts.
    if (gPrefs.stereoMode == 1)
        std::snprintf(text, sizeof(text), "%s\n \n1. %s\n \n2. %s\n \n3. %s",
                      GetLocalizedString(STR_CALIBRATION_1), GetLocalizedString(STR_CALIBRATION_2),
                      GetLocalizedString(STR_CALIBRATION_3), GetLocalizedString(STR_CALIBRATION_4));
    else if (gPrefs.stereoMode == 2)
        std::snprintf(text, sizeof(text), "%s\n \n%s", GetLocalizedString(STR_CALIBRATION_1),
                      GetLocalizedString(STR_CALIBRATION_2));
    else
        std::snprintf(text, sizeof(text), "%s", GetLocalizedString(STR_CALIBRATION_OFF));
    MakeMenuPageText(text, 320, 440, 0.18f, 0.9f);
}

// ---------------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------------

static const int kFlightNeedsOnKeyPage[] = {kNeedUp,      kNeedDown,      kNeedLeft,       kNeedRight,
                                            kNeedFire,    kNeedBoost,     kNeedNextWeapon, kNeedPrevWeapon,
                                            kNeedDropEgg, kNeedCameraMode};
// A subset of the key page's ten needs: the four direction needs are left off the mouse page.
static const int kNeedsOnMousePage[] = {kNeedFire,       kNeedBoost,      kNeedDropEgg,
                                        kNeedNextWeapon, kNeedPrevWeapon, kNeedCameraMode};

static MenuItem* BuildSettingsTable()
{
    // Eighty-eight entries fill the 96 places; a page or row added here must stay within the eight
    // left.
    static MenuItem table[96];
    int n = 0;
    auto add = [&](MenuItem item) { table[n++] = item; };
    const uint32_t back = kMenuBack;

    add(MenuStart(MenuCode("sett"), WritePrefsAfterLayout));
    add(MenuHeading(STR_SETTINGS));
    add(MenuGap(0.3f));
    add(MenuChoiceList(kMIChoiceInline, STR_DIFFICULTY, &gPrefs.easyMode,
                       {{STR_DIFFICULTY_NORMAL, 0}, {STR_DIFFICULTY_EASY, 1}}));
    add(MenuAction(STR_CONTROLS, 0, MenuCode("ctrl")));
    add(MenuAction(STR_GRAPHICS, 0, MenuCode("graf")));
    add(MenuAction(STR_SOUND, 0, MenuCode("soun")));
    add(MenuAction(STR_INTERFACE, 0, MenuCode("ifac")));
    add(MenuAction(STR_BACK, 0, back));

    add(MenuStart(MenuCode("ifac")));
    add(MenuHeading(STR_INTERFACE));
    add(MenuGap());
    // Dutch is listed before Swedish, as the language names are ordered in the strings.
    add(MenuChoiceList(kMIChoiceColumns, STR_LANGUAGE, &gPrefs.language,
                       {{STR_LANGUAGE_ENGLISH, kLanguageEnglish},
                        {STR_LANGUAGE_FRENCH, kLanguageFrench},
                        {STR_LANGUAGE_GERMAN, kLanguageGerman},
                        {STR_LANGUAGE_SPANISH, kLanguageSpanish},
                        {STR_LANGUAGE_ITALIAN, kLanguageItalian},
                        {STR_LANGUAGE_DUTCH, kLanguageDutch},
                        {STR_LANGUAGE_SWEDISH, kLanguageSwedish}},
                       ChangeLanguage));
    add(MenuChoiceList(kMIChoiceColumns, STR_CROSSHAIR, &gPrefs.showCrosshair,
                       {{STR_CROSSHAIR_OFF, 0}, {STR_CROSSHAIR_ON, 1}}));
    add(MenuChoiceList(kMIChoiceColumns, STR_HUD_LAYOUT, &gPrefs.hudFixedLayout,
                       {{STR_HUD_LAYOUT_EDGES, 0}, {STR_HUD_LAYOUT_4_3, 1}}));
    // Slider arguments read as default, minimum, maximum and step, as the calibration sliders and
    // RestoreCalibration show: the HUD scale defaults to 100 within 50 to 200.
    add(MenuSlider(STR_HUD_SCALE, &gPrefs.hudScale, 100, 50, 200, 5));
    add(MenuAction(STR_BACK, 0, back));

    add(MenuStart(MenuCode("ctrl")));
    add(MenuHeading(STR_CONTROLS));
    add(MenuGap());
    add(MenuAction(STR_GAMEPAD, 0, MenuCode("gpad")));
    add(MenuAction(STR_KEYBOARD, 0, MenuCode("keyb")));
    add(MenuAction(STR_MOUSE, 0, MenuCode("mous")));
    add(MenuChoiceList(kMIChoiceColumns, STR_INVERT_VERTICAL, &gPrefs.invertVertical,
                       {{STR_INVERT_NO, 0}, {STR_INVERT_YES, 1}}));
    add(MenuSlider(STR_RUMBLE, &gPrefs.rumbleIntensity, 100, 0, 100, 25, RumbleSample));
    add(MenuAction(STR_BACK, 0, back));

    add(MenuStart(MenuCode("graf"), ShowGraphicsNotes));
    add(MenuHeading(STR_GRAPHICS));
    add(MenuGap());
    add(MenuChoiceList(kMIChoiceColumns, STR_FULL_SCREEN, &gPrefs.fullscreen, {{STR_OFF, 0}, {STR_ON, 1}},
                       ApplyFullscreen));
    // The number of entries comes from CountDisplays when the menu runs, not from a fixed list.
    add(WithLayoutFlags(MenuNumericChoice(kMIChoiceColumns, STR_DISPLAY, &gPrefs.displayNum, CountDisplays,
                                          DisplayNumberText, ApplyFullscreen),
                        HiddenWithOneDisplay));
    add(MenuChoiceList(kMIChoiceColumns, STR_VSYNC, &gPrefs.vsync, {{STR_OFF, 0}, {STR_ON, 1}},
                       ApplyVerticalSync));
    // Stored as 0 to 3 for off, 2x, 4x and 8x; changing it here only brings up the restart note.
    add(MenuChoiceList(
        kMIChoiceColumns, STR_ANTIALIASING, &gPrefs.msaaLevel,
        {{STR_OFF, 0}, {STR_ANTIALIASING_2X, 1}, {STR_ANTIALIASING_4X, 2}, {STR_ANTIALIASING_8X, 3}},
        AntiAliasingChanged));
    add(MenuChoiceList(kMIChoiceColumns, STR_DETAIL, &gPrefs.detail,
                       {{STR_DETAIL_FULL, kDetailFull},
                        {STR_DETAIL_REDUCED, kDetailReduced},
                        {STR_DETAIL_AUTOMATIC, kDetailAutomatic}}));
    add(MenuAction(STR_3D_GLASSES, 0, MenuCode("cali")));
    add(MenuAction(STR_BACK, 0, back));

    add(MenuStart(MenuCode("soun")));
    add(MenuHeading(STR_SOUND));
    add(MenuGap());
    add(MenuSlider(STR_MUSIC_VOLUME, &gPrefs.musicVolume, 70, 0, 100, 5, ApplyVolumes));
    add(MenuSlider(STR_EFFECTS_VOLUME, &gPrefs.effectsVolume, 70, 0, 100, 5, ApplyVolumes));
    add(MenuAction(STR_BACK, 0, back));

    add(MenuStart(MenuCode("keyb")));
    add(MenuHeading(STR_KEYBOARD_HEADING, 0.7f));
    add(MenuGap(0.4f));
    for (int need : kFlightNeedsOnKeyPage)
        add(MenuBinding(kMIKeyBind, need));
    add(MenuGap(0.25f));
    add(MenuAction(STR_RESET_TO_DEFAULTS, 0, 0, RestoreKeys, 0.5f));
    add(MenuGap());
    add(MenuAction(STR_BACK, 0, back));
    add(MenuGap(2.2f, HiddenInGame));

    add(MenuStart(MenuCode("mous")));
    add(MenuSlider(STR_MOUSE_SENSITIVITY, &gPrefs.mouseSensitivity, 100, 10, 200, 5));
    add(MenuGap());
    for (int need : kNeedsOnMousePage)
        add(MenuBinding(kMIMouseBind, need));
    add(MenuGap());
    add(MenuAction(STR_RESET_TO_DEFAULTS, 0, 0, RestoreMouse));
    add(MenuGap());
    add(MenuAction(STR_BACK, 0, back));

    // ShowControllerName runs as the page's routine, so the name is looked up again on each
    // layout.
    add(MenuStart(MenuCode("gpad"), ShowControllerName));
    add(MenuHeading(STR_GAMEPAD_HEADING, 0.6f));
    add(MenuGap());
    for (int need : kFlightNeedsOnKeyPage)
        add(MenuBinding(kMIGamepadBind, need));
    add(MenuAction(STR_RESET_TO_DEFAULTS, 0, 0, RestorePad));
    add(MenuGap());
    add(MenuAction(STR_BACK, 0, back));
    add(MenuGap(2.8f, HiddenInGame));

    add(MenuTableEnd());
    return table;
}

static MenuItem* BuildCalibrationTable(bool inGame)
{
    // One row of 24 per variant, so the in-game and main-menu tables exist side by side; the
    // larger one uses ten entries.
    static MenuItem tables[2][24];
    MenuItem* table = tables[inGame ? 1 : 0];
    int n = 0;
    auto add = [&](MenuItem item) { table[n++] = item; };

    // In a game the page is only a note and a way back: no stereo mode or filter can be changed
    // from there.
    if (inGame) {
        add(MenuStart(MenuCode("cali")));
        add(MenuGap(1.5f));
        add(MenuHeading(STR_CALIBRATION_IN_GAME));
        add(MenuGap(1.5f));
        add(MenuAction(STR_BACK, 0, kMenuBack));
    } else {
        add(MenuStart(MenuCode("cali"), ShowCalibrationPage));
        add(MenuChoiceList(
            kMIChoiceColumns, STR_STEREO_MODE, &gPrefs.stereoMode,
            {{STR_STEREO_OFF, 0}, {STR_STEREO_COLOR_ANAGLYPH, 1}, {STR_STEREO_MONO_ANAGLYPH, 2}},
            CalibrationChanged));
        add(WithLayoutFlags(
            MenuSlider(STR_FILTER_RED, &gPrefs.anaglyphRed, 216, 0, 255, 5, CalibrationChanged),
            ShownInAnaglyph));
        add(WithLayoutFlags(
            MenuSlider(STR_FILTER_GREEN, &gPrefs.anaglyphGreen, 160, 0, 255, 5, CalibrationChanged),
            ShownInColorAnaglyph));
        add(WithLayoutFlags(
            MenuSlider(STR_FILTER_BLUE, &gPrefs.anaglyphBlue, 255, 0, 255, 5, CalibrationChanged),
            ShownInAnaglyph));
        add(WithLayoutFlags(MenuChoiceList(kMIChoiceColumns, STR_COLOR_BALANCE, &gPrefs.anaglyphBalance,
                                           {{STR_OFF, 0}, {STR_ON, 1}}, CalibrationChanged),
                            ShownInColorAnaglyph));
        add(MenuAction(STR_RESET_TO_DEFAULTS, 0, 0, RestoreCalibration));
        add(MenuAction(STR_BACK, 0, kMenuBack));
        add(MenuGap(8));
    }
    add(MenuTableEnd());
    return table;
}

MenuItem* GetSettingsTable()
{
    static MenuItem* table = BuildSettingsTable();
    return table;
}

MenuItem* GetCalibrationTable(bool inGame)
{
    // Both variants are built on the first call, whichever one is asked for, since both statics
    // are initialised then.
    static MenuItem* inGameTable = BuildCalibrationTable(true);
    static MenuItem* mainMenuTable = BuildCalibrationTable(false);
    return inGame ? inGameTable : mainMenuTable;
}

void RegisterSettingsMenus(bool inGame)
{
    // The settings table is the same every time; only the calibration variant depends on inGame,
    // so the registered 'cali' page matches where the menu runs.
    RegisterMenu(GetSettingsTable());
    RegisterMenu(GetCalibrationTable(inGame));
}
