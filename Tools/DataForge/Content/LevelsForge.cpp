// The nine levels: each is shaped, furnished, painted and written as a playfield (data fork of
// supertile images plus its resource fork), with its mini-map picture. Levels are independent, so two
// workers share them; every level's bytes depend only on its own seed.

#include "DataForge/Content/Levels.h"
#include "DataForge/Forge.h"
#include "DataForge/Writers/BigEndianWriter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

// Name, scene and mode come from the game's level table; the rest is the generator's own.
static LevelInfo MakeLevelInfo(int index, int superTiles, uint32_t seed, float mapLeft, float mapTop,
                               float mapSpan)
{
    // Takes the file name, scene and play mode from kLevelTable[index], so the generator's names
    // always match the game's level table.
    const LevelDefinition& level = kLevelTable[index];
    return {
        level.fileName, index,  LevelScene(level.scene), LevelMode(level.playMode), superTiles, seed, mapLeft,
        mapTop,         mapSpan};
}

// Mini-map windows: the game maps map units to the picture through fixed per-level constants.
const LevelInfo kLevelInfos[kNumLevels] = {
    MakeLevelInfo(0, 24, 1101, 1175, 911, 9090.9f),  MakeLevelInfo(1, 24, 2202, 527, 275, 9460.7f),
    MakeLevelInfo(2, 24, 3303, 496, 192, 9718.2f),   MakeLevelInfo(3, 16, 4404, 779, 317, 6835.3f),
    MakeLevelInfo(4, 16, 5505, 743, 329, 6718.0f),   MakeLevelInfo(5, 10, 6606, 2732, 1328, 2695.4f),
    MakeLevelInfo(6, 10, 7707, 3152, 1692, 1832.0f), MakeLevelInfo(7, 14, 8808, 1499, 809, 5002.5f),
    MakeLevelInfo(8, 14, 9909, 2544, 728, 3656.3f),
};

constexpr int kSuperTileJpegQuality = 88;
constexpr int kMiniMapJpegQuality = 90;
constexpr int kWorkers = 2;

uint32_t LevelRandom::Next()
{
    // An xorshift64* step: three shifts scramble the state, and the high 32 bits of the product
    // with the odd constant are returned. The constructor's "+ 1" keeps a seed of 0 from giving a
    // zero state.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return uint32_t((state * 0x2545F4914F6CDD1Dull) >> 32);
}

float LevelRandom::Unit()
{
    // Keeps the top 24 bits, which a float holds exactly. Next() = 0xFFFFFFFF gives 16777215 /
    // 16777216, just below 1.
    return float(Next() >> 8) / float(1u << 24);
}

float LevelRandom::Range(float lo, float hi)
{
    return lo + (hi - lo) * Unit();
}

int LevelRandom::Int(int lo, int hi)
{
    // Int(1, 6) returns 1 + Next() % 6, so both ends of the range are reachable.
    return lo + int(Next() % uint32_t(hi - lo + 1));
}

float LevelWork::GroundAt(float x, float z) const
{
    // Clamping just below tiles keeps col + 1 and row + 1 within the (tiles + 1) corners. With
    // tiles = 192 and x = 40320, fx becomes 191.999, so col is 191 and corner 192 is the last one
    // read.
    float fx = std::clamp(x / kTileWorld, 0.0f, float(tiles) - 0.001f);
    float fz = std::clamp(z / kTileWorld, 0.0f, float(tiles) - 0.001f);
    int col = int(fx), row = int(fz);
    float tx = fx - float(col), tz = fz - float(row);
    float top = Height(row, col) + (Height(row, col + 1) - Height(row, col)) * tx;
    float bottom = Height(row + 1, col) + (Height(row + 1, col + 1) - Height(row + 1, col)) * tx;
    return top + (bottom - top) * tz;
}

float LevelWork::SlopeAt(float x, float z) const
{
    // A central difference over 100 world units on each side; the rises are divided by the
    // 200-unit span.
    float dx = GroundAt(x + 100, z) - GroundAt(x - 100, z);
    float dz = GroundAt(x, z + 100) - GroundAt(x, z - 100);
    return std::sqrt(dx * dx + dz * dz) / 200.0f;
}

bool LevelWork::InWater(float x, float z) const
{
    for (const Lake& lake : lakes) {
        float dx = x - lake.x, dz = z - lake.z;
        if (dx * dx + dz * dz < lake.radius * lake.radius)
            return true;
    }
    return false;
}

PlayfieldItem ItemAt(float worldX, float worldZ, uint16_t type, uint8_t p0, uint8_t p1, uint8_t p3)
{
    // Converts world units to map units (32 per tile). Negative coordinates are clamped to 0
    // before the cast to unsigned.
    PlayfieldItem item = {uint32_t(std::max(0.0f, worldX / kMapUnitWorld)),
                          uint32_t(std::max(0.0f, worldZ / kMapUnitWorld)),
                          type,
                          {p0, p1, 0, p3},
                          0};
    return item;
}

uint8_t HeadingParm(float dirX, float dirZ)
{
    // A heading of theta faces (-sin theta, -cos theta).
    float theta = std::atan2(-dirX, -dirZ);
    // For the direction (1, 0), theta is atan2(-1, -0) = -π/2. That rounds to -2 eighths, and the
    // wrap below turns it into 6.
    int eighths = int(std::lround(theta / (3.14159265f / 4.0f)));
    return uint8_t(((eighths % 8) + 8) % 8);
}

PlayfieldSpline LoopSpline(const std::vector<std::pair<float, float>>& ring)
{
    PlayfieldSpline spline;
    // numNubs holds the ring's corner count, capped at the int16 maximum. The points are resampled
    // separately.
    spline.numNubs = int16_t(std::min<size_t>(ring.size(), 32767));
    for (size_t i = 0; i < ring.size(); i++) {
        auto [x0, z0] = ring[i];
        auto [x1, z1] = ring[(i + 1) % ring.size()];
        float length = std::sqrt((x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0)) / kMapUnitWorld;
        // Each edge gives floor(length in map units) points, and at least 1. An edge adds its
        // start but not its end, and the modulo joins the last corner back to the first.
        int steps = std::max(1, int(length));
        for (int s = 0; s < steps; s++) {
            float t = float(s) / float(steps);
            spline.points.push_back(
                {(x0 + (x1 - x0) * t) / kMapUnitWorld, (z0 + (z1 - z0) * t) / kMapUnitWorld});
        }
    }
    return spline;
}

void ForgeLevel(const LevelInfo& info, const std::filesystem::path& dataFolder)
{
    LevelWork level;
    level.info = &info;
    // 8 tiles per supertile: 24 supertiles give 192 tiles, and 193 corners along each side.
    level.tiles = info.superTiles * 8;
    level.random = LevelRandom(info.seed);
    // All of these draw on level.random in this fixed order, so the same seed always gives the
    // same level. The paint is prepared once the ground is shaped, as Levels.h requires.
    ShapeTerrain(level);
    PrepareTerrainPaint(level);
    FurnishLevel(level);
    AddModeContent(level);
    AddHazardGauntlet(level);

    PlayfieldDescription& p = level.playfield;
    p.mapWidth = p.mapDepth = level.tiles;
    p.heightDivisor = kTileWorld; // stored heights are world units
    p.heights = level.heights;
    // LevelsCheck requires the items to be sorted by x. The stable sort keeps items with equal x
    // in the order they were added, so the bytes stay deterministic.
    std::stable_sort(p.items.begin(), p.items.end(),
                     [](const PlayfieldItem& a, const PlayfieldItem& b) { return a.x < b.x; });
    for (int row = 0; row < info.superTiles; row++) {
        for (int col = 0; col < info.superTiles; col++) {
            // The grid lists the supertiles row by row, and each image is pushed in the same
            // order, so entry n of the grid names image n.
            p.superTileGrid.push_back(int16_t(row * info.superTiles + col));
            Image image;
            image.width = image.height = 256;
            image.channels = 4;
            image.pixels = PaintSuperTile(level, row, col);
            p.images.push_back(EncodeJpeg(image, kSuperTileJpegQuality));
        }
    }
    WritePlayfield(p, dataFolder / "Terrain" / (std::string(info.name) + ".ter"));
    WriteJpegFile(dataFolder / "Sprites" / "maps" / (std::string(info.name) + ".jpg"), PaintMiniMap(level),
                  kMiniMapJpegQuality);
}

void ForgeLevels(const std::filesystem::path& dataFolder)
{
    std::filesystem::create_directories(dataFolder / "Terrain");
    std::filesystem::create_directories(dataFolder / "Sprites" / "maps");

    // The largest levels first, so the two workers finish together.
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        // next++ is atomic, so each level index is handed to exactly one worker. A worker keeps
        // pulling indices until they reach kNumLevels.
        for (int i = next++; i < kNumLevels; i = next++) {
            try {
                ForgeLevel(kLevelInfos[i], dataFolder);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                // Only one failure is kept; a later one replaces an earlier one. The worker goes
                // on with the remaining levels, and the failure is rethrown once both workers have
                // joined.
                failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; w++)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
