/*
 * Builds a terrain scene once per process, loads a level's playfield by name from the working
 * folder, and moves camera 0 across the map. Call MakeTerrainView first, because the other two use
 * the terrain manager and game view it creates.
 */
#include "Support/TerrainFlight.h"

#include "3D/MetaObjects.h"
#include "3D/OGL_Support.h"
#include "Core/Detail.h"
#include "Core/Prefs.h"
#include "Objects/ObjNode.h"
#include "Support/TestWindow.h"
#include "Tarnet/Tarnet.h"
#include "Terrain/TerrainLocal.h"

#include <filesystem>
#include <string>

void MakeTerrainView()
{
    static bool ready;
    if (ready)
        return;
    Tarnet::Startup();
    OpenTestWindow(640, 480);
    gPrefs.stereoMode = 0;
    gPrefs.detail = kDetailFull;
    gNumPanes = 1;
    InitTerrainManager();
    ViewSetupRecord setup;
    OGL_NewViewSetup(&setup);
    setup.lightCount = 1;
    setup.lightDirection[0] = {0.4f, -0.5f, 0.5f};
    OGL_SetupGameView(&setup);
    MO_InitMetaObjectList();
    InitObjectManager();
    ready = true;
}

bool LoadTerrainPlayfield(const char* name)
{
    std::filesystem::path path = std::filesystem::path("Data") / "Terrain" / (std::string(name) + ".ter");
    if (!std::filesystem::exists(path))
        return false;
    Tarnet::FSSpec spec = Tarnet::HostPathToFSSpec(path);
    LoadPlayfield(&spec);
    gTerrainLoading = false;
    return true;
}

void FlyCameraOneFrame(float* x)
{
    *x += 50.0f;
    // Wrap example: on a map 1000 units wide, x goes from 950 to 1000, which is not below the
    // width, so it resets to 0, and the next call moves it to 50.
    if (*x >= float(gMapWidthUnits))
        *x = 0;
    gGameViewInfoPtr->cameras[0].eye = {*x, 800, float(gMapDepthUnits) * 0.5f};
}
