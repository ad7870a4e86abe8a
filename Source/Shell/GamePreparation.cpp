// The preparation the main routine and the level harness share.

#include "Shell/GamePreparation.h"

#include "3D/Atlas.h"
#include "3D/Sprites.h"
#include "3D/TQ3D.h"
#include "Interface/Twitch.h"
#include "Objects/ObjNode.h"
#include "Skeleton/Skeleton.h"
#include "Sound/GameSound.h"
#include "Terrain/Terrain.h"

// Each entry loads `count` images of the series `name` into `group`; the 43 particle images are
// later marked as blended.
const SharedSpriteSeries kSharedSpriteSeries[NUM_SHARED_SPRITE_SERIES] = {
    {SPRITE_GROUP_INFOBAR, 64, "infobar"},
    {SPRITE_GROUP_GLOBAL, 9, "global"},
    {SPRITE_GROUP_REFLECTIONS, 9, "spheremap"},
    {SPRITE_GROUP_PARTICLES, 43, "particle"},
};

// Both RunGameShell and HarnessPrepareGame call this before LoadSharedArt.
void InitGameSubsystems()
{
    InitSpriteManager();
    TQ3D_InitContainers();
    InitTerrainManager();
    InitSkeletonManager();
    InitSoundTools();
    InitTwitchSystem();
    InitObjectManager();
}

void LoadSharedArt()
{
    LoadSpriteAtlas(ATLAS_SLOT_FONT, ":sprites:fonts:font", ATLAS_FONT | ATLAS_UPPERCASE);
    // The same font file goes into a second atlas slot, this time with the alternate texture.
    LoadSpriteAtlas(ATLAS_SLOT_FONT_ALT, ":sprites:fonts:font",
                    ATLAS_FONT | ATLAS_ALT_TEXTURE | ATLAS_UPPERCASE);
    LoadSpriteGroupFromFile(SPRITE_GROUP_CURSOR, ":sprites:menu:cursor");
    // The blend marking below has to follow this loop, because it acts on the particle sprites the
    // loop loads.
    for (const SharedSpriteSeries& series : kSharedSpriteSeries)
        LoadSpriteGroupFromSeries(series.group, series.count, series.name);
    // Particles are drawn blended whatever their alpha says.
    BlendAllSpritesInGroup(SPRITE_GROUP_PARTICLES);
}
