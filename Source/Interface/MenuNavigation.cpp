// The navigation: opening a menu table, the per-frame driver, the history behind "back" and the
// exit that hands the outcome to the screen.

#include "Interface/MenuLocal.h"

#include "Core/Alerts.h"
#include "Core/FrameRate.h"
#include "Core/Memory.h"
#include "Input/Input.h"
#include "Interface/Twitch.h"
#include "Objects/ObjNode.h"

#include <algorithm>
#include <cstring>

// Keeps the one live MenuNavigation in gNav, from StartMenuNavigation until FinishMenuExit or
// DisposeMenuNavigation. A table of menus is registered by the sentinel that starts each menu.
// LayOutMenu builds one menu's rows and restores its remembered selection, while
// PushMenuHistoryAndLayOut and GoBackInMenu move along the history stack. An invisible driver
// object runs MoveMenuDriver every frame, even when paused, stepping the state through fading in,
// ready, the capture states and exiting. The exit disposes everything, and gLastMenuOutcome keeps
// the outcome for the screen's routine and for later queries.
MenuNavigation* gNav = nullptr;
MenuItem* gRegisteredMenus[MAX_REGISTERED_MENUS];
int gNumMenusRegistered = 0;
// -1 means no outcome has been chosen.
int32_t gLastMenuOutcome = -1;
int gLastMenuEffect = 0;
int gMenuEffectCount = 0;

MenuStyle MakeDefaultMenuStyle()
{
    MenuStyle style;
    // Zeroing leaves every field not set below at zero, so by default there are no flags, no
    // routines and no backdrop.
    std::memset(&style, 0, sizeof(style));
    // At these speeds a fade in takes about 0.3 s and a fade out 0.2 s.
    style.fadeInSpeed = 3.3333333f;
    style.fadeOutSpeed = 5;
    style.textScale = 0.45f;
    style.rowPitch = 38;
    style.baseSlot = 6000;
    style.centerY = 240;
    style.labelFont = 1;
    style.altFont = 2;
    const float label[4] = {0.7f, 0.6f, 0.6f, 1};
    const float white[4] = {1, 1, 1, 1};
    std::memcpy(style.labelColor, label, sizeof(label));
    std::memcpy(style.selectedColor, white, sizeof(white));
    std::memcpy(style.neutralColor, white, sizeof(white));
    style.defaultValue = 1;
    return style;
}

void PlayMenuEffect(int effect)
{
    gLastMenuEffect = effect;
    gMenuEffectCount++;
    // Restoring defaults plays louder than the other effects, 85 against 64.
    uint32_t volume = effect == kMenuEffect_RestoreDefaults ? 85 : 64;
    PlayEffect_Parms(int16_t(effect), volume, volume, kNormalRate);
}

void PlaySliderTick(float fraction)
{
    gLastMenuEffect = kMenuEffect_CursorMove;
    gMenuEffectCount++;
    // The rate rises with the knob: fraction 0 plays at half the normal rate, fraction 1 at 0.9 of
    // it; the tick counts as a cursor move for gLastMenuEffect.
    PlayEffect_Parms(EFFECT_CHANGESELECT, 85, 85, uint32_t((0.5f + 0.4f * fraction) * float(kNormalRate)));
}

// ---------------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------------

static MenuItem* FindRegisteredMenu(uint32_t menuId)
{
    for (int i = 0; i < gNumMenusRegistered; i++) {
        if (gRegisteredMenus[i]->id == menuId)
            return gRegisteredMenus[i];
    }
    return nullptr;
}

void RegisterMenu(MenuItem* table)
{
    MenuItem* entry = table;
    // Menus lie end to end, each opened by a sentinel entry carrying its id, and a sentinel with
    // id 0 ends the table; a duplicate id keeps the first menu registered.
    while (entry->id != 0) {
        if (entry->type != kMISENTINEL)
            FatalAssertion("RegisterMenu", __LINE__, "entry->type == kMISENTINEL");
        if (!FindRegisteredMenu(entry->id)) {
            if (gNumMenusRegistered >= MAX_REGISTERED_MENUS)
                FatalAssertion("RegisterMenu", __LINE__, "gNumMenusRegistered < MAX_REGISTERED_MENUS");
            gRegisteredMenus[gNumMenusRegistered++] = entry;
        }
        // On to the next menu's sentinel.
        entry++;
        // Skips the current menu's rows; the table has to end in a sentinel or this walks off its
        // end.
        while (entry->type != kMISENTINEL)
            entry++;
    }
}

// ---------------------------------------------------------------------------------------------------
// Selection and history
// ---------------------------------------------------------------------------------------------------

static int FirstSelectableRow()
{
    for (int row = 0; row < gNav->numRows; row++) {
        if (IsMenuItemSelectable(gNav->rows[row].item))
            return row;
    }
    return -1;
}

bool SelectMenuRow(int row)
{
    // Refusing leaves the selection untouched, which lets LayOutMenu fall back to the first
    // selectable row.
    if (!gNav || row < 0 || row >= gNav->numRows || !IsMenuItemSelectable(gNav->rows[row].item))
        return false;
    int old = gNav->selectedRow;
    gNav->selectedRow = row;
    // Unlike MoveSelection this plays no sound and leaves sliderRefused alone.
    gNav->selectedColumn = 0;
    UpdateMenuHighlight(old);
    return true;
}

// Moves the selection by one row, wrapping, over the rows that cannot be selected.
static void MoveSelection(int delta)
{
    if (gNav->numRows == 0)
        return;
    // With nothing selected the start lies just behind the direction of travel. Example: with 5
    // rows, going down starts at 4 and lands on row 0, and going up starts at 0 and lands on row
    // 4.
    int start = gNav->selectedRow < 0 ? (delta > 0 ? gNav->numRows - 1 : 0) : gNav->selectedRow;
    int row = start;
    // At most numRows steps: a menu with no selectable row keeps its selection, and one whose only
    // selectable row is the current one wraps back to it.
    for (int tries = 0; tries < gNav->numRows; tries++) {
        // Adding numRows keeps the sum from going negative for delta -1 before the modulo.
        row = (row + delta + gNav->numRows) % gNav->numRows;
        if (IsMenuItemSelectable(gNav->rows[row].item)) {
            bool hadSelection = gNav->selectedRow >= 0;
            int old = gNav->selectedRow;
            gNav->selectedRow = row;
            gNav->selectedColumn = 0;
            gNav->sliderRefused = false;
            UpdateMenuHighlight(old);
            // A first selection, made from none, is silent.
            if (hadSelection)
                PlayMenuEffect(kMenuEffect_CursorMove);
            return;
        }
    }
}

void LayOutMenu(uint32_t menuId)
{
    MenuItem* sentinel = FindRegisteredMenu(menuId);
    if (!sentinel)
        FatalAssertion("LayOutMenu", __LINE__, "menuStartSentinel->id == menuID");
    if (sentinel->type != kMISENTINEL)
        FatalAssertion("LayOutMenu", __LINE__, "menuStartSentinel->type == kMISENTINEL");

    // 1. The history entry names the menu shown.
    gNav->menuId = menuId;
    gNav->sentinel = sentinel;
    gNav->history[gNav->historyPos].menuId = menuId;
    gNav->headingOverride = 0;
    gNav->sliderRefused = false;
    // A drag cannot go on across the rebuilt rows.
    if (gNav->mouseMode == kMouseDraggingSlider)
        gNav->mouseMode = kMouseWandering;

    // 2. Rows, positions and texts.
    BuildMenuRows();

    // 3. The selection the history remembers, or the first row that can be chosen.
    int remembered = gNav->history[gNav->historyPos].selectedRow;
    // Cleared first, so the highlight update sees no earlier row.
    gNav->selectedRow = -1;
    gNav->selectedColumn = 0;
    // A remembered -1, as in a freshly pushed entry, fails and falls back; with no selectable row
    // at all, nothing stays selected.
    if (!SelectMenuRow(remembered))
        SelectMenuRow(FirstSelectableRow());

    // 4. The menu's own routine, now that its rows exist.
    if (sentinel->onActivate)
        sentinel->onActivate(sentinel);
}

void LayoutCurrentMenuAgain(bool keepSelection)
{
    if (!gNav)
        return;
    // Storing -1 makes LayOutMenu pick the first selectable row.
    gNav->history[gNav->historyPos].selectedRow = keepSelection ? gNav->selectedRow : -1;
    int column = gNav->selectedColumn;
    LayOutMenu(gNav->menuId);
    if (keepSelection)
        gNav->selectedColumn = column;
}

void PushMenuHistoryAndLayOut(uint32_t menuId)
{
    // history[0] is the root menu, so the deepest entry is MAX_MENU_HISTORY - 1.
    if (gNav->historyPos + 1 >= MAX_MENU_HISTORY)
        FatalAssertion("PushMenuHistoryAndLayOut", __LINE__, "gNav->historyPos + 1 < MAX_MENU_HISTORY");
    // Saving the selection lets GoBackInMenu return to the same row later.
    gNav->history[gNav->historyPos].selectedRow = gNav->selectedRow;
    gNav->historyPos++;
    gNav->history[gNav->historyPos] = {menuId, -1};
    LayOutMenu(menuId);
}

void GoBackInMenu()
{
    if (gNav->historyPos > 0) {
        // LayOutMenu restores the row saved when this entry was pushed over.
        gNav->historyPos--;
        PlayMenuEffect(kMenuEffect_Back);
        LayOutMenu(gNav->history[gNav->historyPos].menuId);
    } else if (gNav->style.flags & kMenuFlag_BackExitsAtRoot) {
        PlayMenuEffect(kMenuEffect_Back);
        StartMenuExit();
    } else {
        // At the root, without kMenuFlag_BackExitsAtRoot, back only plays the refusal sound.
        PlayMenuEffect(kMenuEffect_Refusal);
    }
}

// ---------------------------------------------------------------------------------------------------
// Exit
// ---------------------------------------------------------------------------------------------------

void StartMenuExit()
{
    // The driver finishes the exit on later frames; kMouseNone ends any hover or drag.
    gNav->state = kMenuState_Exiting;
    gNav->mouseMode = kMouseNone;
}

// The exit is complete: everything the navigation made goes, then the screen hears the outcome.
static void FinishMenuExit()
{
    // 1. A screen that wants it fades the whole picture out first.
    if ((gNav->style.flags & kMenuFlag_FadeScreenOut) && gNav->style.screenFadeOut)
        gNav->style.screenFadeOut();

    // 2. The rows fade away by twitch or go at once; so does the backdrop, which keeps its own
    //    size from here on since it outlives the navigation while it fades. The arrows go at once.
    bool fadeOut = (gNav->style.flags & kMenuFlag_FadeTextsOut) != 0;
    DisposeMenuRows(fadeOut);
    if (gNav->backdrop) {
        gNav->backdrop->FloatSlots[kBackdropSlot_Height] = gNav->backdropHeight;
        gNav->backdrop->FloatSlots[kBackdropSlot_CentreY] = gNav->style.centerY;
        // Without a text fade, or when no twitch can be made, the backdrop goes at once.
        if (!fadeOut || !MakeTwitch(gNav->backdrop, kTwitchPreset_MenuFadeOut | kTwitchFlags_KillPuppet))
            DisposeObject(gNav->backdrop);
        gNav->backdrop = nullptr;
    }
    DisposeObject(gNav->arrows[0]);
    DisposeObject(gNav->arrows[1]);

    // 3. The press that ended the menu must not act on the screen behind it.
    PollInput();

    // 4. The navigation is gone before the screen's routine runs, so that it may open another.
    int32_t outcome = gNav->outcome;
    // Copied because gNav is freed before the outcome routine runs.
    MenuStyle style = gNav->style;
    gLastMenuOutcome = outcome;
    DisposeObject(gNav->driver);
    SafeDisposePtr(gNav);
    gNav = nullptr;
    // Registrations last only as long as this navigation.
    gNumMenusRegistered = 0;
    if (style.outcomeRoutine)
        style.outcomeRoutine(outcome);
}

// ---------------------------------------------------------------------------------------------------
// The driver
// ---------------------------------------------------------------------------------------------------

bool IsMenuNeedPressed(int need)
{
    return GetNeedState(need, -1) == KEYSTATE_PRESSED;
}

bool IsMenuMouseButtonPressed(int button)
{
    return GetMouseButtonState(button) == KEYSTATE_PRESSED;
}

static bool AnyInputThisFrame()
{
    if (gMouseMotionNow)
        return true;
    // Counts every need from kNeedMenuUp to kNeedPause in their numeric order.
    for (int need = kNeedMenuUp; need <= kNeedPause; need++) {
        if (IsMenuNeedPressed(need))
            return true;
    }
    return false;
}

static bool IsCapturing()
{
    // The capture states are those from kMenuState_AwaitingKey on.
    return gNav->state >= kMenuState_AwaitingKey;
}

static void RunReadyState()
{
    bool interactive = (gNav->style.flags & kMenuFlag_Interactive) != 0;
    // The fourth mouse button counts as back.
    bool backPressed = IsMenuNeedPressed(kNeedMenuBack) || IsMenuMouseButtonPressed(kMouseButton4);

    // A back press skips both movement and the item's own input, so that press acts only as back.
    if (interactive && !backPressed) {
        // Keyboard and gamepad move the highlight; otherwise the pointer may, unless it is dragging
        // a slider's knob: hovering would end the drag at the first movement.
        if (IsMenuNeedPressed(kNeedMenuUp))
            MoveSelection(-1);
        else if (IsMenuNeedPressed(kNeedMenuDown))
            MoveSelection(+1);
        else if (gNav->mouseMode != kMouseDraggingSlider)
            NavigateMenuMouseHover();

        // The selected item reads its own input.
        int row = gNav->selectedRow;
        if (row >= 0) {
            switch (gNav->rows[row].item->type) {
            case kMIAction:
            case kMISaveSlot:
                NavigateActionItem(row);
                break;
            case kMIChoiceInline:
            case kMIChoiceColumns:
                NavigateChoiceItem(row);
                break;
            case kMISlider:
                NavigateSliderItem(row);
                break;
            case kMIKeyBind:
            case kMIGamepadBind:
            case kMIMouseBind:
                NavigateBindingItem(row);
                break;
            default:
                break;
            }
        }
    }

    // The item's routine may have begun an exit or a capture; back is only handled while still
    // ready.
    if (gNav->state != kMenuState_Ready)
        return;
    // In a menu without kMenuFlag_Interactive, pause also goes back.
    bool goBack = backPressed || (!interactive && IsMenuNeedPressed(kNeedPause));
    if (goBack)
        GoBackInMenu();
}

static void ApplyMenuOpacity()
{
    for (int row = 0; row < gNav->numRows; row++) {
        for (ObjNode* text : gNav->rows[row].texts) {
            // Alpha is only lowered, so texts already dimmer than the fade keep their own.
            if (text && text->Tint.a > gNav->opacity)
                text->Tint.a = gNav->opacity;
        }
    }
}

static void MoveMenuDriver(ObjNode*)
{
    // 1. Idle time, and the start button that leaves menus which allow it.
    gNav->idleSeconds = AnyInputThisFrame() ? 0 : gNav->idleSeconds + gFrameSeconds;
    // Start exits only when both flags are set, never during a capture or an exit already under
    // way.
    const uint32_t startExits = kMenuFlag_StartExits | kMenuFlag_BackExitsAtRoot;
    if ((gNav->style.flags & startExits) == startExits && !IsCapturing() &&
        gNav->state != kMenuState_Exiting && IsMenuNeedPressed(kNeedMenuStart))
        StartMenuExit();

    // 2. The backdrop follows the height of the rows.
    gNav->backdropHeight += (gNav->backdropTarget - gNav->backdropHeight) * std::min(1.0f, gFrameSeconds * 5);

    switch (gNav->state) {
    case kMenuState_FadingIn:
        gNav->opacity += gFrameSeconds * gNav->style.fadeInSpeed;
        // Clamped, so the fade ends at exactly 1.
        if (gNav->opacity >= 1) {
            gNav->opacity = 1;
            gNav->state = kMenuState_Ready;
        }
        break;

    case kMenuState_Ready:
        RunReadyState();
        break;

    case kMenuState_Exiting:
        // With text fade-out the twitches in FinishMenuExit do the fading, so the state goes
        // straight to off.
        if (gNav->style.flags & kMenuFlag_FadeTextsOut) {
            gNav->state = kMenuState_Off;
        } else {
            // Example: at speed 5 and 60 frames a second, the fade from 1 lasts about 12 frames.
            gNav->opacity -= gFrameSeconds * gNav->style.fadeOutSpeed;
            ApplyMenuOpacity();
            if (gNav->opacity <= 0)
                gNav->state = kMenuState_Off;
        }
        if (gNav->state == kMenuState_Off)
            FinishMenuExit();
        break;

    case kMenuState_AwaitingKey:
    case kMenuState_AwaitingGamepad:
    case kMenuState_AwaitingMouse:
        RunMenuCapture();
        break;

    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------------

void StartMenuNavigation(MenuItem* table, const MenuStyle* style)
{
    // Only one navigation may exist at a time.
    if (gNav)
        FatalAssertion("InitMenuNavigation", __LINE__, "gNav == NULL");
    // The cleared block leaves historyPos and history[0].selectedRow at 0, so the root menu first
    // tries row 0.
    gNav = static_cast<MenuNavigation*>(AllocPtrClear(int32_t(sizeof(MenuNavigation))));
    gNav->style = *style;
    gNav->selectedRow = -1;
    gNav->outcome = -1;
    gLastMenuOutcome = -1;
    gNav->state = kMenuState_FadingIn;
    gNumMenusRegistered = 0;
    RegisterMenu(table);

    // The driver moves the menu every frame, also while the game is paused.
    ObjectDefinition def = {};
    def.genre = CUSTOM_DRAW_GENRE;
    // The driver and the backdrop both take baseSlot.
    def.slot = style->baseSlot;
    def.statusFlags = NODEBIT_RUNS_WHEN_PAUSED | NODEBIT_NO_CULLING | NODEBIT_INVISIBLE;
    def.moveProc = MoveMenuDriver;
    def.scale = 1;
    gNav->driver = MakeNewObject(&def);

    // A backdropOpacity of 0 means no backdrop.
    if (style->backdropOpacity > 0) {
        def.statusFlags = NODEBIT_RUNS_WHEN_PAUSED | NODEBIT_NO_CULLING;
        def.moveProc = nullptr;
        def.drawProc = DrawMenuBackdrop;
        gNav->backdrop = MakeNewObject(&def);
        MakeOverlayOnly(gNav->backdrop);
        gNav->backdrop->Tint.a = style->backdropOpacity;
    }

    // The table's first sentinel names the root menu.
    LayOutMenu(table->id);
    // Snapped so the backdrop starts at the height of the rows rather than growing from zero.
    gNav->backdropHeight = gNav->backdropTarget;
}

// ---------------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------------

int32_t GetMenuOutcome()
{
    // After the exit the outcome is still available through gLastMenuOutcome.
    return gNav ? gNav->outcome : gLastMenuOutcome;
}

int32_t GetLastMenuOutcome()
{
    return gLastMenuOutcome;
}

uint32_t CurrentMenuId()
{
    return gNav ? gNav->menuId : 0;
}

float MenuIdleSeconds()
{
    return gNav ? gNav->idleSeconds : 0;
}

bool IsMenuMouseActive()
{
    return gNav && (gNav->mouseMode == kMouseHovering || gNav->mouseMode == kMouseDraggingSlider);
}

bool IsMenuNavigationActive()
{
    return gNav != nullptr;
}

void ForceMenuOutcome(int32_t code)
{
    // Ignored unless ready, so it has no effect during fade in, capture or exit.
    if (!gNav || gNav->state != kMenuState_Ready)
        return;
    gNav->outcome = code;
    StartMenuExit();
}

int GetSelectedMenuRow()
{
    return gNav ? gNav->selectedRow : -1;
}

MenuItem* GetMenuRowItem(int row)
{
    if (!gNav || row < 0 || row >= gNav->numRows)
        return nullptr;
    return gNav->rows[row].item;
}

ObjNode* GetMenuRowText(int row, int column)
{
    // Columns run up to MAX_MENU_COLUMNS inclusive, since texts holds the label plus the extra
    // columns.
    if (!gNav || row < 0 || row >= gNav->numRows || column < 0 || column > MAX_MENU_COLUMNS)
        return nullptr;
    return gNav->rows[row].texts[column];
}

int CountMenuRows()
{
    return gNav ? gNav->numRows : 0;
}

int GetMenuState()
{
    return gNav ? gNav->state : kMenuState_Off;
}

int GetMenuSelectedColumn()
{
    return gNav ? gNav->selectedColumn : 0;
}

void DisposeMenuNavigation()
{
    if (!gNav)
        return;
    // Unlike FinishMenuExit, nothing fades, no outcome routine runs and the outcome is reset.
    gLastMenuOutcome = -1;
    DisposeMenuRows(false);
    DisposeObject(gNav->backdrop);
    DisposeObject(gNav->arrows[0]);
    DisposeObject(gNav->arrows[1]);
    DisposeObject(gNav->driver);
    SafeDisposePtr(gNav);
    gNav = nullptr;
    gNumMenusRegistered = 0;
}
