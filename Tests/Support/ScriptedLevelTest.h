// Fixture for window tests that play a real level with scripted needs: the game window set up as
// GameWindowTest does, every need read from the script, a level started at a fixed frame time, and
// the level ended again at tear-down whatever the test left running.
#pragma once

#include "Core/FrameRate.h"
#include "Core/LevelGlobals.h"
#include "Gameplay/Effects.h"
#include "Gameplay/Player.h"
#include "Input/Input.h"
#include "Shell/Level.h"
#include "Shell/LevelHarness.h"
#include "Support/GameWindowTest.h"
#include "Terrain/Terrain.h"
#include "Terrain/Water.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>

class ScriptedLevelTest : public GameWindowTest
{
protected:
    static constexpr float kStep = 1.0f / 60.0f; // every test frame, so runs repeat

    void SetUp() override
    {
        GameWindowTest::SetUp();
        if (GameReady())
            SetNeedsScripted(true);
    }

    void TearDown() override
    {
        if (GameReady()) {
            if (levelRunning)
                HarnessEndLevel();
            levelRunning = false;
            SetNeedsScripted(false);
            gFixedFrameSeconds = 0;
        }
        GameWindowTest::TearDown();
    }

    // The level in `playMode` with `numPanes` panes (`split` 1 stacked, 2 side by side), the players
    // as at the start of a new game.
    void StartScriptedLevel(int levelIndex, int16_t playMode, int numPanes, int split = 1)
    {
        gPlayMode = playMode;
        InitPlayerRecords(false);
        gFixedFrameSeconds = kStep;
        HarnessStartLevel(levelIndex, playMode, numPanes, split);
        levelRunning = true;
    }

    // Plays frames at the fixed step; `eachFrame` (may be empty) runs after each.
    static void Play(int frames, const std::function<void()>& eachFrame = {})
    {
        for (int frame = 0; frame < frames; frame++) {
            PlayLevelFrame();
            if (eachFrame)
                eachFrame();
        }
    }

    // A map item of the test's own at (x, z) on the ground, not yet added.
    MapItemType* NewItem(uint16_t type, float x, float z, uint8_t p0 = 0, uint8_t p1 = 0)
    {
        MapItemType item = {};
        item.x = int32_t(x);
        item.z = int32_t(z);
        item.type = type;
        item.parm[0] = p0;
        item.parm[1] = p1;
        item.terrainY = TerrainHeightAt(x, z);
        items.push_back(item);
        return &items.back();
    }

public:
    struct GroundSearch
    {
        int firstRing, endRing; // rings [firstRing, endRing) around player 0's start
        float ringSpacing;      // world units between rings
        float minNormalY;       // how flat: the terrain normal's least y
    };
    // The first spot of flat ground not over water, in rings of 16 points around player 0's start.
    static bool FindDryGroundNearStart(const GroundSearch& search, Point3D* out)
    {
        const PlayerStartType& start = gPlayerStarts[0];
        for (int ring = search.firstRing; ring < search.endRing; ring++) {
            for (int step = 0; step < 16; step++) {
                float angle = float(step) * PI2 / 16;
                float x = float(start.x) + std::sin(angle) * float(ring) * search.ringSpacing;
                float z = float(start.z) + std::cos(angle) * float(ring) * search.ringSpacing;
                Vector3D normal;
                GetTerrainNormalAt(x, z, &normal);
                if (normal.y > search.minNormalY && !IsPointOverWater(x, z)) {
                    *out = {x, TerrainHeightAt(x, z), z};
                    return true;
                }
            }
        }
        return false;
    }

    // A point of the level's water, looked for patch by patch in steps of 100, where `wanted` holds for
    // its (x, z) and water type; false when there is none.
    static bool FindWaterPoint(const std::function<bool(float x, float z, int type)>& wanted, float* outX,
                               float* outZ)
    {
        for (int patch = 0; patch < GetWaterPatchCount(); patch++) {
            BoundingBox bounds;
            GetWaterPatchGeometry(patch, &bounds);
            for (float x = bounds.minX; x <= bounds.maxX; x += 100) {
                for (float z = bounds.minZ; z <= bounds.maxZ; z += 100) {
                    if (wanted(x, z, WaterTypeAt(x, z))) {
                        *outX = x;
                        *outZ = z;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    static bool IsOozeType(int type) { return type >= FIRST_OOZE_WATER_TYPE && type <= LAST_OOZE_WATER_TYPE; }

    // A point of open water (not ooze) of the level, well inside its patch: the water reaches `reach`
    // further along -z, and the lake bed lies `depth` below the surface.
    static bool FindOpenWater(float reach, float depth, Point3D* out)
    {
        float surface = 0, x, z;
        auto open = [&](float atX, float atZ, int type) {
            return WaterHeightAt(atX, atZ, &surface) && !IsOozeType(type) &&
                   WaterTypeAt(atX, atZ - reach) == type && TerrainHeightAt(atX, atZ) <= surface - depth;
        };
        if (!FindWaterPoint(open, &x, &z))
            return false;
        *out = {x, surface, z};
        return true;
    }

    // Splashes alive now: the groups a splash into water makes (spray from skimming looks alike but
    // does not turn each drop to the camera).
    static int CountSplashes()
    {
        int count = 0;
        for (const ParticleGroupRecord* group : gParticleGroupTable)
            count += group && !group->pendingFree && group->spriteIndex == PARTICLE_SObjType_Splash &&
                     (group->flags & PGROUP_FACE_EACH);
        return count;
    }

protected:
    bool levelRunning = false;
    std::deque<MapItemType> items; // stable addresses, kept past the level: objects point at their items
};
