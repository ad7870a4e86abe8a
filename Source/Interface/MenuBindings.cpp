// The controls pages: rows of key, gamepad and mouse bindings, clearing a binding and capturing a
// new one. A binding taken by one need is first removed from the other needs of the same page, so
// one input never drives two needs; the third and fourth key and gamepad slots hold fixed defaults
// the pages neither show nor clear.

#include "Interface/MenuLocal.h"

#include "Core/Alerts.h"
#include "Core/FrameRate.h"
#include "Core/Prefs.h"
#include "Input/Input.h"
#include "Interface/LocalizedStrings.h"
#include "Interface/StringIDs.h"
#include "Objects/ObjNode.h"

#include <SDL.h>
#include <cmath>
#include <cstdio>

// Draws the rows of the controls pages and runs the capture that rebinds them. NavigateBindingItem
// handles a selected binding row: it picks the column, clears that column's binding, or starts a
// capture. Starting a capture puts gNav into one of three awaiting states. While gNav is in one of
// them, RunMenuCapture is called each frame and hands the work to the wait routine for the row's
// kind. A binding is written to gPrefs through BindingOfRow, and EndCapture returns gNav to the
// ready state. The selected column, the capture timer and the release flag live in gNav, shared
// with the menu's other routines.
static constexpr int kScancodeX = 27;
static constexpr int kMaxCapturedButton = 20;
static constexpr int kMaxCapturedAxis = 5;
// Stick deflection a gamepad axis must pass, in either direction, before the axis counts as
// pressed during a capture.
static constexpr int kAxisCaptureThreshold = 24575;

static bool KeyPressed(int scancode)
{
    return QueryKeyState(scancode) == KEYSTATE_PRESSED;
}

static InputBinding& BindingOfRow(int row)
{
    // A binding row's item number is the index of its need in gPrefs.bindings; an index outside
    // the table is fatal here, unlike GetBindingColumnText, which prints placeholder text.
    int need = gNav->rows[row].item->number;
    if (need < 0 || need >= NUM_CONTROL_NEEDS)
        FatalAssertion("BindingOfRow", __LINE__, "need < NUM_CONTROL_NEEDS");
    return gPrefs.bindings[need];
}

int BindingColumnCount(int kind)
{
    // Mouse rows have a single column; key and gamepad rows have one column per user binding slot.
    return kind == kMIMouseBind ? 1 : MAX_USER_BINDINGS_PER_NEED;
}

float BindingColumnX(int kind, int column)
{
    if (kind == kMIMouseBind)
        return 460;
    // The x is the centre of the column's text, because AddColumn lays these texts out with flags
    // 0.
    return column == 0 ? 300 : 470;
}

static bool IsCapturingColumn(const MenuItem* item, int column)
{
    // Any state at or after kMenuState_AwaitingKey counts as capturing, so the awaiting states
    // must come after it in the enum.
    if (gNav->state < kMenuState_AwaitingKey || gNav->selectedRow < 0)
        return false;
    return gNav->rows[gNav->selectedRow].item == item && gNav->selectedColumn == column;
}

void GetBindingColumnText(const MenuItem* item, int column, char* text, size_t capacity)
{
    if (IsCapturingColumn(item, column)) {
        int waiting = item->type == kMIMouseBind ? STR_BINDING_WAITING_MOUSE : STR_BINDING_WAITING;
        // The column being captured shows a waiting prompt instead of its binding name, and mouse
        // rows use their own prompt.
        std::snprintf(text, capacity, "%s", GetLocalizedString(waiting));
        return;
    }
    if (item->number < 0 || item->number >= NUM_CONTROL_NEEDS) {
        std::snprintf(text, capacity, "???");
        return;
    }
    const InputBinding& binding = gPrefs.bindings[item->number];
    switch (item->type) {
    case kMIKeyBind:
        GetKeyBindingName(binding.key[column], text, capacity);
        break;
    case kMIGamepadBind:
        GetPadBindingName(binding.pad[column].type, binding.pad[column].id, text, capacity);
        break;
    default:
        GetMouseBindingName(binding.mouseButton, text, capacity);
        break;
    }
}

// The selected column shows in the selected colour, the other in the label colour.
static void HighlightBindingColumn(int row)
{
    MenuRow& r = gNav->rows[row];
    for (int column = 0; column < BindingColumnCount(r.item->type); column++) {
        // Slot 0 of texts holds the need's label, so binding column c is in texts[1 + c].
        ObjNode* node = r.texts[1 + column];
        if (!node)
            continue;
        const float* color =
            column == gNav->selectedColumn ? gNav->style.selectedColor : gNav->style.labelColor;
        node->Tint.r = color[0];
        node->Tint.g = color[1];
        node->Tint.b = color[2];
    }
}

static void RefreshRowsOfKind(int kind)
{
    for (int row = 0; row < gNav->numRows; row++) {
        // Refreshes every row of the kind, not just the selected one, because a capture may have
        // removed the new input from other rows.
        if (gNav->rows[row].item->type == kind)
            RefreshMenuRowText(row);
    }
}

static void ClearBinding(int row)
{
    InputBinding& binding = BindingOfRow(row);
    int column = gNav->selectedColumn;
    switch (gNav->rows[row].item->type) {
    case kMIKeyBind:
        // Clears only the selected column; a zero key, a kPadBindingNone pad entry or a zero mouse
        // button is how this file marks a slot as empty.
        binding.key[column] = 0;
        break;
    case kMIGamepadBind:
        binding.pad[column] = {kPadBindingNone, 0};
        break;
    default:
        binding.mouseButton = 0;
        break;
    }
    PlayMenuEffect(kMenuEffect_Cleared);
    RefreshMenuRowText(row);
}

static void BeginCapture(int row)
{
    int kind = gNav->rows[row].item->type;
    // With no controller open a gamepad capture could never finish, so it is refused before the
    // state changes.
    if (kind == kMIGamepadBind && CountOpenControllers() == 0) {
        // Nothing to listen to: say so in the heading and refuse.
        SetMenuHeadingOverride(STR_NO_GAMEPAD);
        ShakeMenuRow(row);
        return;
    }
    PlayMenuEffect(kMenuEffect_Grab);
    // The input states are locked as the capture begins, so the press that started it is not read
    // back as the new binding.
    LockAllInputStates();
    gNav->captureTime = 0;
    // Only the gamepad wait reads this flag; it makes the capture ignore input until the confirm
    // press that started it is let go.
    gNav->captureAwaitRelease = true;
    if (kind == kMIKeyBind) {
        gNav->state = kMenuState_AwaitingKey;
        SetMenuHeadingOverride(STR_PRESS_A_KEY_HEADING);
    } else if (kind == kMIGamepadBind) {
        gNav->state = kMenuState_AwaitingGamepad;
        SetMenuHeadingOverride(STR_PRESS_A_BUTTON_HEADING);
    } else {
        // Mouse capture sets no heading, so the heading keeps the page's own text and the waiting
        // prompt shows in the column alone.
        gNav->state = kMenuState_AwaitingMouse;
    }
    RefreshMenuRowText(row);
}

static void EndCapture(int row, bool cancelled)
{
    gNav->state = kMenuState_Ready;
    SetMenuHeadingOverride(0);
    if (cancelled)
        ShakeMenuRow(row);
    else
        PlayMenuEffect(kMenuEffect_Choose);
    RefreshRowsOfKind(gNav->rows[row].item->type);
    // The pulsing in RunMenuCapture leaves the column's alpha anywhere between 0 and 1, so it is
    // set back to fully opaque here.
    ObjNode* node = gNav->rows[row].texts[1 + gNav->selectedColumn];
    if (node)
        node->Tint.a = 1;
    HighlightBindingColumn(row);
}

void NavigateBindingItem(int row)
{
    int kind = gNav->rows[row].item->type;
    int columns = BindingColumnCount(kind);
    // Clicks and middle-click clearing need the pointer in hover mode and over this row; keyboard
    // and pad input act on the row without it.
    bool mouseOnRow = gNav->mouseMode == kMouseHovering && IsPointerOverRow(row);

    // 1. Which column: left and right, or the one under the pointer when clicked.
    if (IsMenuNeedPressed(kNeedMenuLeft) && gNav->selectedColumn > 0)
        gNav->selectedColumn--;
    else if (IsMenuNeedPressed(kNeedMenuRight) && gNav->selectedColumn < columns - 1)
        gNav->selectedColumn++;
    // A left or middle click first moves the selection to the column under the pointer, so the
    // clear or capture below acts on the clicked column.
    if (mouseOnRow &&
        (IsMenuMouseButtonPressed(kMouseButtonLeft) || IsMenuMouseButtonPressed(kMouseButtonMiddle))) {
        int column = MenuColumnUnderPointer(row);
        if (column >= 0 && column < columns)
            gNav->selectedColumn = column;
    }
    // The column stays selected when the selection moves to another row; for example, moving from
    // key column 1 to a mouse row gives 1 >= 1, so the column is clamped to 0.
    if (gNav->selectedColumn >= columns)
        gNav->selectedColumn = columns - 1;
    HighlightBindingColumn(row);

    // 2. Clearing.
    if (IsMenuNeedPressed(kNeedMenuDelete) || KeyPressed(kScancodeX) ||
        (mouseOnRow && IsMenuMouseButtonPressed(kMouseButtonMiddle))) {
        ClearBinding(row);
        return;
    }

    // 3. A capture: Return or keypad Enter on key rows, confirm on the others, or a click.
    bool start;
    // Key rows use Return and keypad Enter, not the confirm need, which may itself be bound to a
    // key the player is trying to capture.
    if (kind == kMIKeyBind)
        start = KeyPressed(SDL_SCANCODE_RETURN) || KeyPressed(SDL_SCANCODE_KP_ENTER);
    else
        start = IsMenuNeedPressed(kNeedMenuConfirm) || KeyPressed(SDL_SCANCODE_KP_ENTER);
    // A left click starts a capture only when it lands on a binding column; a click on the label
    // leaves the row as it is.
    if (mouseOnRow && IsMenuMouseButtonPressed(kMouseButtonLeft) && MenuColumnUnderPointer(row) >= 0)
        start = true;
    if (start)
        BeginCapture(row);
}

// ---------------------------------------------------------------------------------------------------
// Captures
// ---------------------------------------------------------------------------------------------------

static void AwaitKeyPress(int row)
{
    int keyNo = gNav->selectedColumn;
    if (!(keyNo >= 0))
        FatalAssertion("AwaitKeyPress", __LINE__, "keyNo >= 0");
    if (!(keyNo < MAX_USER_BINDINGS_PER_NEED))
        FatalAssertion("AwaitKeyPress", __LINE__, "keyNo < MAX_USER_BINDINGS_PER_NEED");

    // Escape and the left and right mouse buttons cancel, so none of them can be bound through
    // this routine.
    if (KeyPressed(SDL_SCANCODE_ESCAPE) || IsMenuMouseButtonPressed(kMouseButtonLeft) ||
        IsMenuMouseButtonPressed(kMouseButtonRight)) {
        EndCapture(row, true);
        return;
    }
    // The lowest pressed scancode wins; on a frame with nothing newly pressed the capture simply
    // waits.
    for (int scancode = 0; scancode < NUM_KEY_STATES; scancode++) {
        if (!KeyPressed(scancode))
            continue;
        // The key leaves every other row of the page that shows it.
        for (int other = 0; other < gNav->numRows; other++) {
            // Only key rows of the current page are searched, so a need on another page can keep
            // the same key.
            if (gNav->rows[other].item->type != kMIKeyBind)
                continue;
            InputBinding& binding = BindingOfRow(other);
            for (int slot = 0; slot < MAX_USER_BINDINGS_PER_NEED; slot++) {
                if (binding.key[slot] == scancode)
                    binding.key[slot] = 0;
            }
        }
        // The old key is removed from every matching slot before it is written, including a slot
        // on this row, so the row never holds the key twice.
        BindingOfRow(row).key[keyNo] = int16_t(scancode);
        EndCapture(row, false);
        return;
    }
}

static bool SamePad(PadBinding a, PadBinding b)
{
    return a.type == b.type && a.id == b.id;
}

// The first button or pushed axis of an open controller; false when nothing is pressed.
static bool FindPressedPadInput(PadBinding* found, bool* startPressed)
{
    *startPressed = false;
    for (int slot = 0; slot < MAX_LOCAL_PLAYERS; slot++) {
        SDL_GameController* controller = GetController(slot);
        if (!controller)
            continue;
        // Start on any open controller ends the search with no input, and the caller treats that
        // as a cancel; buttons are read only up to kMaxCapturedButton and axes up to
        // kMaxCapturedAxis.
        if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_START)) {
            *startPressed = true;
            return false;
        }
        for (int button = 0; button <= kMaxCapturedButton; button++) {
            if (SDL_GameControllerGetButton(controller, SDL_GameControllerButton(button))) {
                *found = {kPadBindingButton, uint8_t(button)};
                return true;
            }
        }
        for (int axis = 0; axis <= kMaxCapturedAxis; axis++) {
            int value = SDL_GameControllerGetAxis(controller, SDL_GameControllerAxis(axis));
            if (value < -kAxisCaptureThreshold || value > kAxisCaptureThreshold) {
                *found = {uint8_t(value < 0 ? kPadBindingAxisMinus : kPadBindingAxisPlus), uint8_t(axis)};
                return true;
            }
        }
    }
    return false;
}

static void AwaitGamepadPress(int row)
{
    int keyNo = gNav->selectedColumn;
    if (!(keyNo >= 0))
        FatalAssertion("AwaitGamepadPress", __LINE__, "keyNo >= 0");
    if (!(keyNo < MAX_USER_BINDINGS_PER_NEED))
        FatalAssertion("AwaitGamepadPress", __LINE__, "keyNo < MAX_USER_BINDINGS_PER_NEED");

    // The confirm press that began the capture must be let go first.
    if (gNav->captureAwaitRelease) {
        uint8_t confirm = GetNeedState(kNeedMenuConfirm, -1);
        // Returns each frame until the confirm need reads up or released; after that the flag
        // stays cleared for the rest of the capture.
        if (confirm != KEYSTATE_UP && confirm != KEYSTATE_RELEASED)
            return;
        gNav->captureAwaitRelease = false;
    }

    PadBinding found;
    bool startPressed;
    bool any = FindPressedPadInput(&found, &startPressed);
    if (startPressed || KeyPressed(SDL_SCANCODE_ESCAPE) || IsMenuMouseButtonPressed(kMouseButtonLeft) ||
        IsMenuMouseButtonPressed(kMouseButtonRight) || CountOpenControllers() == 0) {
        EndCapture(row, true);
        return;
    }
    if (!any)
        return;
    for (int other = 0; other < gNav->numRows; other++) {
        if (gNav->rows[other].item->type != kMIGamepadBind)
            continue;
        InputBinding& binding = BindingOfRow(other);
        for (int slot = 0; slot < MAX_USER_BINDINGS_PER_NEED; slot++) {
            // An entry matches only when both its type and its id are the same, so a button and an
            // axis with the same number do not clash.
            if (SamePad(binding.pad[slot], found))
                binding.pad[slot] = {kPadBindingNone, 0};
        }
    }
    BindingOfRow(row).pad[keyNo] = found;
    EndCapture(row, false);
}

static void AwaitMousePress(int row)
{
    if (KeyPressed(SDL_SCANCODE_ESCAPE) || IsMenuNeedPressed(kNeedMenuConfirm) ||
        IsMenuNeedPressed(kNeedMenuBack)) {
        EndCapture(row, true);
        return;
    }
    // Input 0 is skipped because a mouse binding of 0 means unbound; each other mouse state index
    // from 1 up can be captured.
    for (int input = 1; input < NUM_MOUSE_STATES; input++) {
        if (!IsMenuMouseButtonPressed(input))
            continue;
        for (int other = 0; other < gNav->numRows; other++) {
            if (gNav->rows[other].item->type == kMIMouseBind && BindingOfRow(other).mouseButton == input)
                BindingOfRow(other).mouseButton = 0;
        }
        BindingOfRow(row).mouseButton = uint8_t(input);
        EndCapture(row, false);
        return;
    }
}

void RunMenuCapture()
{
    int row = gNav->selectedRow;
    if (row < 0)
        FatalAssertion("RunMenuCapture", __LINE__, "gNav->selectedRow >= 0");

    // The waiting column pulses.
    gNav->captureTime += gFrameSeconds;
    // The alpha follows (sin(10t)+1)/2: it runs from 0 to 1 and back about every 0.63 s, and
    // EndCapture sets it back to 1.
    ObjNode* node = gNav->rows[row].texts[1 + gNav->selectedColumn];
    if (node)
        node->Tint.a = (std::sin(10 * gNav->captureTime) + 1) / 2;

    switch (gNav->state) {
    case kMenuState_AwaitingKey:
        AwaitKeyPress(row);
        break;
    case kMenuState_AwaitingGamepad:
        AwaitGamepadPress(row);
        break;
    // Any awaiting state other than key or gamepad is handled as a mouse capture.
    default:
        AwaitMousePress(row);
        break;
    }
}
