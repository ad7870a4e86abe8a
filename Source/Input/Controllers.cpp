// The two game-controller slots, one per local player: opening controllers as they appear,
// closing them as they go, keeping the open ones packed from slot 0, and the explicit swaps.

#include "Input/InputLocal.h"

#include "Core/Alerts.h"
#include "Core/Log.h"

#include <cstring>

// Every slot starts closed with joystickId -1, the same values ClearSlot leaves behind.
ControllerSlot gControllers[MAX_LOCAL_PLAYERS] = {
    {0, 0, nullptr, -1, {}, {}},
    {0, 0, nullptr, -1, {}, {}},
};

static void ClearSlot(ControllerSlot* slot)
{
    // Zeroing also wipes the need states and analog values, so a controller that later takes this
    // slot starts with nothing pressed.
    std::memset(slot, 0, sizeof(*slot));
    slot->joystickId = -1;
}

int CountOpenControllers()
{
    int count = 0;
    for (const ControllerSlot& slot : gControllers) {
        if (slot.open)
            count++;
    }
    return count;
}

SDL_GameController* GetController(int slot)
{
    if (slot < 0 || slot >= MAX_LOCAL_PLAYERS || !gControllers[slot].open)
        return nullptr;
    return gControllers[slot].controllerInstance;
}

// Only open slots are matched, so the id left in a closed slot can never be found.
static int FindSlotOfJoystick(SDL_JoystickID instanceID)
{
    for (int i = 0; i < MAX_LOCAL_PLAYERS; i++) {
        if (gControllers[i].open && gControllers[i].joystickId == instanceID)
            return i;
    }
    return -1;
}

SDL_GameController* OpenController(int deviceIndex)
{
    // A device that already owns a slot just returns its controller, so a repeated device-added
    // event opens nothing twice.
    int existing = FindSlotOfJoystick(SDL_JoystickGetDeviceInstanceID(deviceIndex));
    if (existing >= 0)
        return gControllers[existing].controllerInstance;

    if (!SDL_IsGameController(deviceIndex))
        return nullptr;

    int slotIndex = -1;
    // Takes the lowest free slot; when both are taken the device stays unopened until
    // CloseController frees one and rescans.
    for (int i = 0; i < MAX_LOCAL_PLAYERS && slotIndex < 0; i++) {
        if (!gControllers[i].open)
            slotIndex = i;
    }
    if (slotIndex < 0) {
        LogLine(kLogInfo, "All controller slots used up.");
        return nullptr;
    }

    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
        return nullptr;

    ControllerSlot* slot = &gControllers[slotIndex];
    // Cleared before filling so that the previous occupant's need states do not carry over.
    ClearSlot(slot);
    SDL_GameControllerSetPlayerIndex(controller, slotIndex);
    slot->open = true;
    slot->controllerInstance = controller;
    slot->rumbleCapable = SDL_GameControllerHasRumble(controller);
    slot->joystickId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));

    const char* name = SDL_GameControllerName(controller);
    LogLine(kLogInfo, "Opened joystick %d as controller: %s", slot->joystickId, name ? name : "");
    gGamepadLastUsed = true;
    return controller;
}

void OpenAllControllers()
{
    // Restart the scan after each open: opening may renumber the device list.
    int deviceIndex = 0;
    // The bound is reread each pass. The restart ends because already-open devices are skipped,
    // and once both slots are full OpenController returns null.
    while (deviceIndex < SDL_NumJoysticks()) {
        bool alreadyOpen = FindSlotOfJoystick(SDL_JoystickGetDeviceInstanceID(deviceIndex)) >= 0;
        if (SDL_IsGameController(deviceIndex) && !alreadyOpen && OpenController(deviceIndex)) {
            deviceIndex = 0;
            continue;
        }
        deviceIndex++;
    }

    // Also logs when there are more joysticks than slots, e.g. three game controllers with two
    // open.
    if (SDL_NumJoysticks() != CountOpenControllers()) {
        LogLine(kLogInfo, "Joystick(s) found, but none is suitable as an SDL_GameController.");
    }
}

// A stable compaction that keeps the open slots' order. Example: slot 0 closed, slot 1 open: i=0
// is skipped, then i=1 moves to slot 0, slot 1 is cleared and the controller's player index
// becomes 0.
void CompactControllerSlots()
{
    int writeIndex = 0;
    for (int i = 0; i < MAX_LOCAL_PLAYERS; i++) {
        // writeIndex grows only on an open slot at index i, so it can never pass i.
        if (writeIndex > i)
            FatalAssertion("CompactControllerSlots", 889, "writeIndex <= i");
        if (!gControllers[i].open)
            continue;
        if (writeIndex != i) {
            LogLine(kLogInfo, "Remapped player controller %d ---> %d", i, writeIndex);
            gControllers[writeIndex] = gControllers[i];
            // The source is cleared so that one controller is never owned by two slots.
            ClearSlot(&gControllers[i]);
            SDL_GameControllerSetPlayerIndex(gControllers[writeIndex].controllerInstance, writeIndex);
        }
        writeIndex++;
    }
}

void CloseController(SDL_JoystickID instanceID)
{
    // A controller that never got a slot (a third one) leaves nothing to close.
    int slotIndex = FindSlotOfJoystick(instanceID);
    if (slotIndex < 0)
        return;

    LogLine(kLogInfo, "Joystick %d was removed, was used by controller slot #%d", instanceID, slotIndex);
    ControllerSlot* slot = &gControllers[slotIndex];
    // FindSlotOfJoystick returns only open slots, so these assertions hold for any slot found
    // here.
    if (!slot->open)
        FatalAssertion("CloseController", 851, "gControllers[controllerSlot].open");
    if (!slot->controllerInstance)
        FatalAssertion("CloseController", 852, "gControllers[controllerSlot].controllerInstance");

    // Closed before ClearSlot, which drops the only pointer to the controller.
    SDL_GameControllerClose(slot->controllerInstance);
    ClearSlot(slot);

    // Keep player 0 on a controller whenever one is left, then take up any waiting controller.
    CompactControllerSlots();
    OpenAllControllers();

    if (CountOpenControllers() == 0)
        gGamepadLastUsed = false;
}

void SwapControllerSlots(int a, int b)
{
    // Swapping whole slots also swaps their need states, so each player's press history follows
    // its controller.
    if (a == b || a < 0 || b < 0 || a >= MAX_LOCAL_PLAYERS || b >= MAX_LOCAL_PLAYERS)
        return;

    ControllerSlot saved = gControllers[a];
    gControllers[a] = gControllers[b];
    gControllers[b] = saved;

    // A closed slot has a null instance and gets no player index.
    if (gControllers[a].controllerInstance)
        SDL_GameControllerSetPlayerIndex(gControllers[a].controllerInstance, a);
    if (gControllers[b].controllerInstance)
        SDL_GameControllerSetPlayerIndex(gControllers[b].controllerInstance, b);
}

void MakeControllerSlotFirst(int slot)
{
    if (slot <= 0)
        return;
    SwapControllerSlots(0, slot);
}
