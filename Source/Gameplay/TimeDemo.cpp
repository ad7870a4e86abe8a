// The time demo's camera path and its frame-time report.
//
// Node fields used by the path node: SplinePos, SplineIndex, SplineItem (its place on the path);
// Position (the camera's point this frame); Rotation.y (the direction of travel).

#include "Gameplay/TimeDemo.h"

#include "3D/MetaObjects.h"
#include "3D/OGL_Support.h"
#include "Core/Detail.h"
#include "Core/Memory.h"
#include "Core/ProgramState.h"
#include "Core/Random.h"
#include "Gameplay/Effects.h"
#include "Gameplay/Player.h"
#include "Gameplay/Weapons.h"
#include "Objects/ObjNode.h"
#include "Tarnet/Tarnet.h"
#include "Terrain/SplineObjects.h"

#include <algorithm>
#include <cmath>
#include <vector>

bool gTimeDemoRequested = false;
// Counts the events fired by MaybeFireRandomWeapon. AddTimeDemoPath resets it, and the report
// prints it.
int32_t gTimeDemoEvents = 0;
// Zero or less means no limit in IsTimeDemoFrameLimitReached.
int32_t gTimeDemoFrameLimit = 0;
// Zero or less makes DoesTimeDemoSoakGoOn false at once.
int32_t gTimeDemoSoakMinutes = 0;

static constexpr int kPathNodeSlot = 10;
static constexpr uint32_t kWeaponEventChance = 14; // low byte at most this: 15 frames in 256
static constexpr int kNumDemoWeapons = 5;

// When this is null, reaching the path's end only stops the path node's movement and its weapon
// events.
static void (*gTimeDemoEndRoutine)() = nullptr;

void SetTimeDemoEndRoutine(void (*routine)())
{
    gTimeDemoEndRoutine = routine;
}

// Now and then the player grabs a random weapon and fires it, so the demo shows shots and their hits.
static void MaybeFireRandomWeapon()
{
    // At 60 frames a second this averages about 3.5 weapon events a second.
    if ((RandomU32() & 0xff) > kWeaponEventChance)
        return;
    int weapon = RandomInt(0, kNumDemoWeapons - 1);
    gTimeDemoEvents++;
    PlayerRecord& record = gPlayers[0];
    record.currentWeapon = int16_t(weapon);
    // Ammo is refilled on every event, so the demo never runs dry.
    record.ammo[weapon] = MAX_WEAPON_AMMO;
    if (weapon == WEAPON_SONIC_SCREAM) {
        // The scream is fired through ReleaseWeapon rather than FireWeapon, with the charge set
        // just before the release.
        record.weaponCharge = 1; // a full scream at once
        ReleaseWeapon(0);
    } else {
        FireWeapon(0, true);
    }
}

static void MoveTimeDemoPath(ObjNode* path)
{
    // 1. Along the path; its end ends the demo.
    Point3D previous = path->Position;
    // On the end the routine runs and the node keeps its last position, because
    // SetPositionFromSpline is skipped.
    if (IncreaseSplinePlacement(path, TIME_DEMO_SPEED)) {
        if (gTimeDemoEndRoutine)
            gTimeDemoEndRoutine();
        return;
    }
    SetPositionFromSpline(path);
    // The spline gives only x and z. Height always follows the terrain under that point plus the
    // camera height.
    path->Position.y = TerrainHeightAt(path->Position.x, path->Position.z) + TIME_DEMO_CAMERA_HEIGHT;

    // 2. Camera 0 looks from where the path was to where it is, so it always faces the way it flies.
    path->Rotation.y =
        HeadingFromTo(path->Rotation.y, previous.x, previous.z, path->Position.x, path->Position.z);
    // This is skipped when x and z are unchanged, so the camera never gets matching horizontal
    // from and to points.
    if (previous.x != path->Position.x || previous.z != path->Position.z) {
        Vector3D up = {0, 1, 0};
        OGL_UpdateCameraFromToUp(&previous, &path->Position, &up, 0);
    }

    // 3. The player rides along, facing the way the path goes, so its shots fly ahead of the camera.
    if (ObjNode* player = gPlayers[0].objNode) {
        player->Position = path->Position;
        player->Rotation = {0, path->Rotation.y, 0};
        // The record's coord is kept equal to the node's position, so both show the same point.
        gPlayers[0].coord = player->Position;
        // The transform is rebuilt because Position and Rotation were written directly.
        RebuildNodeTransform(player);
    }

    // 4. The random weapon events.
    MaybeFireRandomWeapon();
}

bool AddTimeDemoPath(int splineIndex, SplineItemType* item)
{
    // Outside time demo mode no node is made, and false is returned.
    if (!gTimeDemoMode)
        return false;

    float x, z;
    SplinePoint(splineIndex, item->placement, &x, &z);
    ObjectDefinition def = {};
    def.genre = CUSTOM_DRAW_GENRE;
    // The start point uses the same terrain-plus-height rule as MoveTimeDemoPath, so the first
    // frame does not jump.
    def.position = {x, TerrainHeightAt(x, z) + TIME_DEMO_CAMERA_HEIGHT, z};
    def.statusFlags = NODEBIT_INVISIBLE | NODEBIT_ALWAYS_IN_RANGE | NODEBIT_NO_COLLISION;
    def.slot = kPathNodeSlot;
    def.scale = 1;
    ObjNode* path = MakeNewObject(&def);

    path->StatusFlags |= NODEBIT_SPLINE_DRIVEN;
    path->SplinePos = item->placement;
    path->SplineItem = item;
    path->SplineIndex = uint8_t(splineIndex);
    path->SplineMoveProc = MoveTimeDemoPath;
    // The node leaves the normal object list for the spline object list, which moves it through
    // SplineMoveProc.
    UnlinkObject(path, true);
    AddToSplineObjectList(path, true);
    // Events are counted from the moment the path is made.
    gTimeDemoEvents = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The frame-time report
// ---------------------------------------------------------------------------------------------------------

static std::vector<float> gFrameMilliseconds;
static std::vector<float> gLogicMilliseconds;
static std::vector<float> gParticleCover; // views' worth of particle quads blended, a frame
static uint64_t gLastFrameMicroseconds = 0;
static int32_t gPeakTriangles = 0;
static int32_t gPeakTrianglesFrame = 0; // counted from 1, as --shot counts the demo's frames
// Folds the live node count of each frame. Runs that create and delete objects alike end with
// equal digests.
static uint32_t gObjectCountDigest = 0;
static uint32_t gPlayDigest = 0;
// Holds the view's frameCount when the report begins, printed as the frames before play.
static int32_t gViewFramesBeforePlay = 0;
static float gLowestPaneScale = 1;
static float gHighestPaneScale = 1;
static int32_t gReducedDetailFrames = 0;

static constexpr uint32_t kDigestStart = 2166136261u; // FNV-1a
static constexpr uint32_t kDigestPrime = 16777619u;

void BeginTimeDemoReport()
{
    gFrameMilliseconds.clear();
    // Reserving 4096 entries keeps the first 4096 frames from reallocating while timing.
    gFrameMilliseconds.reserve(4096);
    gLogicMilliseconds.clear();
    gLogicMilliseconds.reserve(4096);
    gParticleCover.clear();
    gParticleCover.reserve(4096);
    // Its value is dropped here, so whatever it held before the report starts does not land in the
    // first frame's entry.
    TakeParticleViewCover();
    gPeakTriangles = 0;
    gPeakTrianglesFrame = 0;
    gObjectCountDigest = kDigestStart;
    gPlayDigest = kDigestStart;
    gViewFramesBeforePlay = gGameViewInfoPtr ? gGameViewInfoPtr->frameCount : 0;
    gLowestPaneScale = gHighestPaneScale = CurrentDetailScale();
    gReducedDetailFrames = 0;
    // The first frame time is measured from this moment.
    gLastFrameMicroseconds = Tarnet::MicrosecondsNow();
}

static uint32_t FoldIntoDigest(uint32_t digest, int32_t value)
{
    // The value is cast to unsigned, so negative values fold their two's complement bits. Bytes go
    // lowest first, so 0x01020304 folds 04, 03, 02, 01 on any byte order.
    uint32_t bits = uint32_t(value);
    for (int byte = 0; byte < 4; byte++)
        digest = (digest ^ ((bits >> (8 * byte)) & 0xff)) * kDigestPrime;
    return digest;
}

// Health in thousandths, as the HUD shows it, and the position in whole units: coarse enough that only
// a real change of play shows, fine enough that a hit taken or missed does.
static void FoldPlayersIntoPlayDigest()
{
    // Players without a node are skipped. The player index is folded first, so one player's values
    // cannot pass for another's.
    for (int player = 0; player < MAX_PLAYERS; player++) {
        const PlayerRecord& record = gPlayers[player];
        if (!record.objNode)
            continue;
        const Point3D& p = record.objNode->Position;
        gPlayDigest = FoldIntoDigest(gPlayDigest, player);
        // For example, health 0.5 folds as 500.
        gPlayDigest = FoldIntoDigest(gPlayDigest, int32_t(std::lround(record.health * 1000.0f)));
        gPlayDigest = FoldIntoDigest(gPlayDigest, int32_t(std::lround(p.x)));
        gPlayDigest = FoldIntoDigest(gPlayDigest, int32_t(std::lround(p.y)));
        gPlayDigest = FoldIntoDigest(gPlayDigest, int32_t(std::lround(p.z)));
    }
}

void RecordTimeDemoFrame()
{
    uint64_t now = Tarnet::MicrosecondsNow();
    // The first entry spans the time since BeginTimeDemoReport.
    gFrameMilliseconds.push_back(float(now - gLastFrameMicroseconds) * 0.001f);
    gLastFrameMicroseconds = now;
    if (gTrianglesDrawn > gPeakTriangles) {
        gPeakTriangles = gTrianglesDrawn;
        // The size after the push numbers frames from 1.
        gPeakTrianglesFrame = int32_t(gFrameMilliseconds.size());
    }
    gParticleCover.push_back(TakeParticleViewCover());
    gLowestPaneScale = std::min(gLowestPaneScale, CurrentDetailScale());
    gHighestPaneScale = std::max(gHighestPaneScale, CurrentDetailScale());
    gReducedDetailFrames += IsDrawingReducedDetail() ? 1 : 0;
    gObjectCountDigest = FoldIntoDigest(gObjectCountDigest, gLiveNodeCount);
    FoldPlayersIntoPlayDigest();
}

void RecordTimeDemoLogic(uint64_t microseconds)
{
    gLogicMilliseconds.push_back(float(microseconds) * 0.001f);
}

// The value below which `fraction` of the sorted times lie (nearest rank).
static float Percentile(const std::vector<float>& sorted, float fraction)
{
    // Adding 0.999 rounds up nearly like ceil. For n = 7 at 0.5, 3.5 + 0.999 gives rank 4. For n =
    // 200 at 0.95, 190.999 gives 190. A fraction of 0 gives rank 0, which the clamp raises to 1.
    size_t rank = size_t(fraction * float(sorted.size()) + 0.999f);
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

void PrintTimeDemoReport(std::FILE* to, int32_t frames, float seconds)
{
    // Copies are sorted, so the recorded vectors stay in frame order. An empty list gets one 0, so
    // front, back and Percentile never read an empty vector.
    std::vector<float> sorted = gFrameMilliseconds;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty())
        sorted.push_back(0);
    std::vector<float> cover = gParticleCover;
    std::sort(cover.begin(), cover.end());
    if (cover.empty())
        cover.push_back(0);
    double coverMean = 0;
    for (float views : cover)
        coverMean += double(views);
    // The mean includes the padding 0, so an empty record prints 0.
    coverMean /= double(cover.size());
    std::vector<float> logic = gLogicMilliseconds;
    std::sort(logic.begin(), logic.end());
    if (logic.empty())
        logic.push_back(0);
    double logicMean = 0;
    for (float milliseconds : logic)
        logicMean += double(milliseconds);
    logicMean /= double(logic.size());

    std::fprintf(to, "Time demo report\n");
    std::fprintf(to, "  frames                %d\n", frames);
    std::fprintf(to, "  wall seconds          %.3f\n", double(seconds));
    // Zero seconds prints 0 fps instead of dividing by zero.
    std::fprintf(to, "  average fps           %.2f\n", seconds > 0 ? double(frames) / double(seconds) : 0.0);
    std::fprintf(to, "  frame time ms         min %.2f  median %.2f  p95 %.2f  p99 %.2f  max %.2f\n",
                 double(sorted.front()), double(Percentile(sorted, 0.5f)), double(Percentile(sorted, 0.95f)),
                 double(Percentile(sorted, 0.99f)), double(sorted.back()));
    std::fprintf(to, "  logic ms/frame        mean %.3f  p99 %.3f\n", logicMean,
                 double(Percentile(logic, 0.99f)));
    std::fprintf(to, "  detail                %s, pane scale %.0f %% .. %.0f %%, reduced in %d frames\n",
                 DetailModeName(CurrentDetailMode()), double(gLowestPaneScale * 100),
                 double(gHighestPaneScale * 100), gReducedDetailFrames);
    std::fprintf(to, "  peak objects          %d\n", gPeakNodeCount);
    std::fprintf(to, "  peak triangles/frame  %d at frame %d\n", gPeakTriangles, gPeakTrianglesFrame);
    std::fprintf(to, "  particle views/frame  mean %.2f  p99 %.2f  max %.2f\n", coverMean,
                 double(Percentile(cover, 0.99f)), double(cover.back()));
    std::fprintf(to, "  weapon events         %d\n", gTimeDemoEvents);
    std::fprintf(to, "  object count digest   %08x\n", gObjectCountDigest);
    std::fprintf(to, "  play digest           %08x\n", gPlayDigest);
    std::fprintf(to, "  view frames before    %d\n", gViewFramesBeforePlay);
    std::fflush(to);
}

// ---------------------------------------------------------------------------------------------------------
// The frame limit and the soak
// ---------------------------------------------------------------------------------------------------------

static uint64_t gSoakStartMicroseconds = 0;

bool IsTimeDemoFrameLimitReached(int32_t frames)
{
    // The limit counts as reached on the frame whose count equals it.
    return gTimeDemoFrameLimit > 0 && frames >= gTimeDemoFrameLimit;
}

void BeginTimeDemoSoak()
{
    gSoakStartMicroseconds = Tarnet::MicrosecondsNow();
}

bool DoesTimeDemoSoakGoOn()
{
    // The product is made in 64 bits: 10 minutes is 600,000,000 microseconds.
    uint64_t soakMicroseconds = uint64_t(gTimeDemoSoakMinutes) * 60 * 1000000;
    return gTimeDemoSoakMinutes > 0 && Tarnet::MicrosecondsNow() - gSoakStartMicroseconds < soakMicroseconds;
}

void PrintSoakRunLine(std::FILE* to, int run)
{
    // Dividing by 60e6 microseconds per minute gives the elapsed minutes since BeginTimeDemoSoak.
    double minutes = double(Tarnet::MicrosecondsNow() - gSoakStartMicroseconds) / 60e6;
    std::fprintf(to,
                 "Soak run %d at %.1f min: live blocks %d, block bytes %lld, textures %d, mesh buffers %d, "
                 "objects %d, resident %.1f MB\n",
                 run, minutes, gLiveBlockCount, (long long)gLiveBlockBytes, gLiveTextureCount,
                 gLiveStaticMeshBuffers, gLiveNodeCount, double(Tarnet::ResidentBytes()) / (1024.0 * 1024.0));
    std::fflush(to);
}
