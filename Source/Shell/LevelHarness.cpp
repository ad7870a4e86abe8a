/*
 * Runs one level outside the menus for tests and tools: HarnessPrepareGame once, then for each
 * level HarnessStartLevel, HarnessPlayFrames as often as needed and HarnessEndLevel, then
 * HarnessFinishGame. Starting a level sets the level globals and the split-screen preference that
 * StartLevel reads, then opens play with BeginLevelPlay. Frames run PlayLevelFrame between
 * optional callbacks.
 */
#include "Shell/LevelHarness.h"

#include "3D/Atlas.h"
#include "3D/OGL_Support.h"
#include "3D/Sprites.h"
#include "3D/TQ3D.h"
#include "Core/Prefs.h"
#include "Core/ProgramState.h"
#include "Gameplay/Player.h"
#include "Objects/ObjNode.h"
#include "Shell/Boot.h"
#include "Shell/GamePreparation.h"
#include "Shell/Level.h"
#include "Skeleton/Skeleton.h"

void HarnessPrepareGame()
{
    FindDataFolder();
    InitGameSubsystems();
    LoadSharedArt();
}

void HarnessFinishGame()
{
    DisposeAllObjects();
    TQ3D_DisposeAllContainers();
    DisposeAllSpriteGroups();
    DisposeAllAtlases();
}

void HarnessStartLevel(int levelIndex, int16_t playMode, int numPanes, int splitScreenMode)
{
    gLevelIndex = levelIndex;
    gPlayMode = playMode;
    gNumPanes = numPanes;
    gPrefs.splitScreenMode = uint8_t(splitScreenMode);
    InitPlayerRecords(false); // as a new game: the mode's lives, health and weapons
    StartLevel();
    BeginLevelPlay();
}

// The frame that ends the level still counts and still gets afterFrame, so an end in frame 0 of 10
// returns 1.
int HarnessPlayFrames(int frames, void (*beforeFrame)(int frame), void (*afterFrame)(int frame))
{
    for (int frame = 0; frame < frames; frame++) {
        if (beforeFrame)
            beforeFrame(frame);
        bool goesOn = PlayLevelFrame();
        if (afterFrame)
            afterFrame(frame);
        if (!goesOn)
            return frame + 1;
    }
    return frames;
}

void HarnessParkPlayers()
{
    // Each node of every player's chain is flagged, not only the head.
    for (int player = 0; player < MAX_PLAYERS; player++)
        for (ObjNode* part = gPlayers[player].objNode; part; part = part->ChainNext)
            part->StatusFlags |= NODEBIT_INVISIBLE | NODEBIT_FROZEN;
}

void HarnessSkipArrival()
{
    ObjNode* node = gPlayers[0].objNode;
    // Anything but adventure play with a player 0 that has a skeleton is left unchanged.
    if (gPlayMode != kPlayMode_Adventure || !node || !node->Skeleton)
        return;
    SetSkeletonAnim(node->Skeleton, PLAYER_ANIM_FLY);
    ChangePlayerOpacity(0, 1.0f);
}

void HarnessEndLevel()
{
    FinishLevelPlay();
    EndLevel();
}
