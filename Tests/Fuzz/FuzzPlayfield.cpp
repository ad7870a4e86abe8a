// Feeds arbitrary bytes to the playfield reader as a level file's two forks: a big-endian uint32
// length L, then L bytes of the ".rsrc" companion (AppleDouble header and resource fork), then the
// data fork of supertile image records. The reader runs as the game runs it, images decoded and
// assembled, without a draw context. A playfield that loads has its splines primed, and a stand-in
// enemy walks each spline through its range test, as the spline enemies do every frame. Every fault must end
// in a fatal alert (thrown here, with a presenter installed) or the host layer's exception, never a crash;
// everything is freed after each input so that the leak checker sees a clean slate.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Core/Alerts.h"
#include "Objects/ObjNode.h"
#include "Tarnet/Tarnet.h"
#include "Terrain/SplineObjects.h"
#include "Terrain/TerrainLocal.h"

namespace {

void QuietPresenter(const char*, bool) {}

std::filesystem::path ScratchFile()
{
    static std::filesystem::path file = [] {
        std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("quorvel-fuzz-playfield-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        Tarnet::Startup();
        SetAlertPresenter(QuietPresenter);
        InitTerrainManager();
        InitObjectPool();
        return folder / "fuzz.ter";
    }();
    return file;
}

void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Enough stops along each spline to reach every point of a short one, few enough to keep a long one quick.
constexpr int kStopsPerSpline = 64;

// No add routine is installed, so priming only scales the points; one listed node then visits them.
void WalkSplines()
{
    PrimeSplines();
    ObjectDefinition def = {};
    def.genre = CUSTOM_DRAW_GENRE;
    def.slot = 100;
    def.scale = 1;
    for (int s = 0; s < gNumSplines; s++) {
        if (gSplines[s].numPoints <= 0)
            continue;
        ObjNode* walker = MakeNewObject(&def);
        walker->StatusFlags |= NODEBIT_SPLINE_DRIVEN;
        walker->SplineIndex = uint8_t(s);
        AddToSplineObjectList(walker, true);
        for (int stop = 0; stop < kStopsPerSpline; stop++) {
            walker->SplinePos = float(stop) / kStopsPerSpline;
            SetPositionFromSpline(walker);
            IsSplineObjectInRange(walker);
        }
        EmptySplineObjectList();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    std::filesystem::path file = ScratchFile();
    size_t forkLength = (size_t(data[0]) << 24) | (size_t(data[1]) << 16) | (size_t(data[2]) << 8) | data[3];
    if (forkLength > size - 4)
        forkLength = size - 4;
    WriteBytes(file.string() + ".rsrc", data + 4, forkLength);
    WriteBytes(file, data + 4 + forkLength, size - 4 - forkLength);

    Tarnet::FSSpec spec = Tarnet::HostPathToFSSpec(file);
    try {
        LoadPlayfieldData(&spec, kPlayfieldImages_DecodeOnly);
        WalkSplines();
    } catch (const std::exception&) {
        // Refusing a damaged file is the expected outcome.
    }
    EmptySplineObjectList();
    DisposeAllObjects();
    FreeTerrainData();
    return 0;
}
