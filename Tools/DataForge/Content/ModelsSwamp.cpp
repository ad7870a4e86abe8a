// swamp.tq3d, the swamp scene's models:
//   0 sky  1 clouds  2-4 SceneryE: rotten stump, root arch, mossy log  5-8 thorn bushes
//   9-11 gecko plants  12 grass  13-15 sting plants  16 reeds  17-19 cypress trunks  20-22 their
//   crowns  23-25 reeds  26-28 big rocks  29-31 air mine  32 door frame  33-36 turret
//   37-38 spiky plants  39-40 SceneryF: giant glowing mushrooms
#include "DataForge/Content/ModelsFiles.h"

#include "3D/MetaObjects.h"
#include "DataForge/Content/ModelsHazards.h"
#include "DataForge/Content/ModelsKit.h"

#include "DataForge/Content/ModelsNature.h"
#include <cmath>

namespace {

// Dark and light ends of the bark colour range; used only by SwampBark, which serves both the
// deadwood and the cypress trunks.
const Rgb kWetBarkDark = {0.12f, 0.1f, 0.07f}, kWetBarkLight = {0.35f, 0.3f, 0.22f};

uint32_t SwampBark(ModelFileBuilder& file)
{
    // The stump, roots, log and cypress trunks all take their bark from here, so they share one
    // name, size, colour pair and seed (401).
    return file.Textured("swamp bark", [] { return BarkTexture(128, kWetBarkDark, kWetBarkLight, 401); });
}

void AddDeadwood(ModelFileBuilder& file)
{
    uint32_t bark = SwampBark(file);
    Mesh stump = Lathe({{70, 0}, {50, 15}, {42, 60}, {40, 120}, {30, 150}, {0, 140}}, 10, 2, 2);
    Deform(stump, [](Vec3 p) {
        // Only vertices above height 110 are raised, by up to 30. Hash01 is keyed on the vertex's
        // angular sector, so a whole wedge lifts together and the top looks broken. The angle
        // times 3 falls in about -9.4..9.4, and the +10 keeps it positive before int() truncates.
        // For example, angle 0 gives sector 10 and angle pi/2 gives int(14.7) = 14.
        float jag = p.y > 110 ? 30 * Hash01(int(DetAtan2(p.z, p.x) * 3 + 10), 0, 0, 402) : 0;
        return Vec3{p.x, p.y + jag, p.z};
    });
    // Normals are smoothed after the deform so that they follow the raised, jagged top.
    SmoothNormals(stump, 50);
    file.Add(2, {{stump, bark}});

    Mesh roots;
    // Five roots, 72 degrees apart. Each tube starts at the trunk top (0,150,0), bends outward and
    // ends 160 out and 10 below ground. Its radius narrows from 22 to 8.
    for (int k = 0; k < 5; k++) {
        float a = 2 * kPi * float(k) / 5;
        Vec3 dir = {DetCos(a), 0, DetSin(a)};
        Append(roots, Tube({{0, 150, 0},
                            dir * 60 + Vec3{0, 120, 0},
                            dir * 130 + Vec3{0, 40, 0},
                            dir * 160 + Vec3{0, -10, 0}},
                           {22, 16, 10, 8}, 6));
    }
    Mesh core = TrunkMesh(260, 26, 0, 403);
    Translate(core, {0, 120, 0});
    // Only the roots are smoothed here. The core is appended afterwards, so its own normals are
    // left as TrunkMesh made them.
    SmoothNormals(roots);
    Append(roots, core);
    file.Add(3, {{roots, bark}});

    uint32_t moss = file.Textured("swamp moss", [] {
        return FoliageTexture(64, {0.12f, 0.22f, 0.08f}, {0.35f, 0.45f, 0.18f}, 404);
    });
    Mesh log = Lathe({{30, 0}, {38, 10}, {38, 280}, {26, 300}}, 9, 2, 3);
    SmoothNormals(log, 40);
    // The upright lathe lies down along X. Its 0..300 length maps to 0..-300, and the +150 shift
    // centres it on 0 (about -150..150). The lift of 34 brings its bottom near the ground, given
    // the radius of 38.
    RotateZ(log, kPi / 2);
    Translate(log, {150, 34, 0});
    // The moss lump sits at x 0 and spans 140 each way, covering the log's length. Its centre at
    // height 68 lies near the log's top (34 + 38). Its y radius of 12 keeps it flat.
    file.Add(4, {{log, bark}, {LumpyCrownMesh({0, 68, 0}, {140, 12, 32}, 5, 405), moss}});
    // The hit shape uses the dense crown with the same centre, radii, count and seed, so it lines
    // up with the drawn moss.
    file.AddHitShape(4, {{log, bark}, {DenseLumpyCrownMesh({0, 68, 0}, {140, 12, 32}, 5, 405), moss}});
}

void AddBushesAndPlants(ModelFileBuilder& file)
{
    // One white material serves every plant mesh in this function; each mesh call is given its own
    // colours.
    uint32_t plant = file.Colored("plant", {1, 1, 1});
    for (int p = 0; p < 4; p++) {
        // Thorn bush heights are 80, 95, 110 and 125. Seeds run 410-413 for twigs and 415-418 for
        // spikes, so no two meshes share a seed.
        float h = 80 + 15 * float(p);
        Mesh thorns =
            TwigsMesh(8 + 2 * p, h, h * 0.9f, {0.2f, 0.14f, 0.1f}, {0.7f, 0.15f, 0.12f}, 410 + uint32_t(p));
        Append(thorns, SpikeClusterMesh(10, h * 0.6f, h * 0.8f, 3, {0.25f, 0.2f, 0.12f}, {0.8f, 0.2f, 0.15f},
                                        415 + uint32_t(p)));
        file.Add(5 + p, {{thorns, plant}});
    }
    for (int p = 0; p < 3; p++) {
        // Only the middle gecko plant (p == 1) gets the orange tip.
        Rgb tip = p == 1 ? Rgb{1, 0.6f, 0.1f} : Rgb{0.75f, 0.85f, 0.4f};
        file.Add(9 + p, {{SpikeClusterMesh(12 + 2 * p, 70 + 10 * float(p), 40, 10, {0.25f, 0.4f, 0.3f}, tip,
                                           420 + uint32_t(p)),
                          plant}});
    }
    uint32_t grass = file.Textured("swamp grass", [] {
        return GrassTexture(64, {0.15f, 0.25f, 0.08f}, {0.55f, 0.65f, 0.3f}, 425);
    });
    file.Add(12, {{GrassTuftMesh(4, 50, 35, 426), grass}});
    // Sting plants 13-15 are 80, 90 and 100 tall, with seeds 430-432.
    for (int p = 0; p < 3; p++)
        file.Add(13 + p, {{SpikeClusterMesh(16, 80 + 10 * float(p), 60, 4, {0.3f, 0.2f, 0.35f},
                                            {0.85f, 0.4f, 0.95f}, 430 + uint32_t(p)),
                           plant}});
    file.Add(16, {{ReedsMesh(14, 160, 45, 435), plant}});
}

void AddCypresses(ModelFileBuilder& file)
{
    uint32_t bark = SwampBark(file);
    uint32_t leaves = file.Textured("cypress leaves", [] {
        return FoliageTexture(128, {0.06f, 0.16f, 0.06f}, {0.22f, 0.38f, 0.15f}, 440);
    });
    uint32_t hangingMoss = file.Textured("hanging moss", [] {
        return FoliageTexture(64, {0.3f, 0.34f, 0.25f}, {0.55f, 0.6f, 0.45f}, 441);
    });
    for (int p = 0; p < 3; p++) {
        // Trunk heights are 420, 460 and 500. The crown loop repeats this formula so that each
        // crown sits on its trunk; change both together.
        float height = 420 + 40 * float(p);
        Mesh trunk = Lathe({{90, 0}, {55, 30}, {36, 90}, {28, height * 0.6f}, {18, height}, {0, height + 5}},
                           10, 2, 5);
        Deform(trunk, [&](Vec3 p3) {
            // Below height 90, the radius is scaled by 1 + 0.35·(1 − y/90)·cos(5θ), giving five
            // flares. At ground level this ranges from 0.65 to 1.35 and fades to 1 at y 90. At y
            // 45 and angle 0, the scale is 1.175.
            float buttress = p3.y < 90 ? 1 + 0.35f * (1 - p3.y / 90) * DetCos(DetAtan2(p3.z, p3.x) * 5) : 1;
            return Vec3{p3.x * buttress, p3.y, p3.z * buttress};
        });
        SmoothNormals(trunk);
        for (int k = 0; k < 3; k++) { // knees poking out of the water
            Mesh knee = Cylinder(9, 3, 30 + 8 * float(k), 6);
            // The angle 2.3k + p places each tree's three knees differently, 120 from the trunk,
            // with heights 30, 38 and 46.
            float a = 2.3f * float(k) + float(p);
            Translate(knee, {120 * DetCos(a), 0, 120 * DetSin(a)});
            SmoothNormals(knee, 40);
            Append(trunk, knee);
        }
        file.Add(17 + p, {{trunk, bark}});
    }
    for (int p = 0; p < 3; p++) {
        float height = 420 + 40 * float(p);
        // The crown is centred 20 below the trunk top, and the hanging moss starts 40 below it.
        Vec3 centre = {0, height - 20, 0}, radii = {220, 110, 220};
        Mesh crown = LumpyCrownMesh(centre, radii, 6, 445 + uint32_t(p));
        Mesh moss = HangingMossMesh(10, height - 40, 140, 14, 2.2f, 450 + uint32_t(p));
        file.Add(20 + p, {{crown, leaves}, {moss, hangingMoss}});
        // The hit shape swaps in the dense crown and FrondsMesh, with the same arguments as the
        // drawn crown and moss.
        Mesh hitCrown = DenseLumpyCrownMesh(centre, radii, 6, 445 + uint32_t(p));
        Mesh hitMoss = FrondsMesh(10, height - 40, 140, 14, 2.2f, 450 + uint32_t(p));
        file.AddHitShape(20 + p, {{hitCrown, leaves}, {hitMoss, hangingMoss}});
    }
    uint32_t plant = file.Colored("plant", {1, 1, 1});
    for (int p = 0; p < 3; p++)
        file.Add(23 + p,
                 {{ReedsMesh(10 + 3 * p, 130 + 25 * float(p), 35 + 5 * float(p), 455 + uint32_t(p)), plant}});
}

void AddRocks(ModelFileBuilder& file)
{
    uint32_t stone = file.Textured("dark stone", [] { return StoneTexture(128, {0.38f, 0.4f, 0.36f}, 460); });
    // Rock sizes are 90, 105 and 120, and each is a little taller in y than the one before.
    for (int p = 0; p < 3; p++)
        file.Add(26 + p, {{RockMesh(90 + 15 * float(p), {1.3f, 0.7f + 0.1f * float(p), 1.1f}, 0.4f,
                                    461 + uint32_t(p)),
                           stone}});
}

void AddSpikyPlantsAndMushrooms(ModelFileBuilder& file)
{
    uint32_t plant = file.Colored("plant", {1, 1, 1});
    file.Add(37, {{SpikeClusterMesh(18, 110, 60, 6, {0.15f, 0.3f, 0.15f}, {0.95f, 0.9f, 0.5f}, 470), plant}});
    file.Add(38, {{SpikeClusterMesh(26, 90, 90, 4, {0.2f, 0.3f, 0.1f}, {0.6f, 0.9f, 0.3f}, 471), plant}});

    const Rgb capColors[2] = {{0.3f, 0.45f, 0.95f}, {0.7f, 0.3f, 0.85f}};
    uint32_t stem = file.Colored("mushroom stem", {0.85f, 0.85f, 0.75f});
    for (int p = 0; p < 2; p++) {
        // The index in the name keeps the two cap textures apart. [=] copies p and capColors into
        // the lambda. The speckle colour is the cap colour moved 70% of the way toward white.
        uint32_t cap = file.Textured("glow cap " + std::to_string(p), [=] {
            return SpeckleTexture(64, capColors[p], Mix(capColors[p], {1, 1, 1}, 0.7f), 0.4f,
                                  475 + uint32_t(p));
        });
        Mesh caps = MushroomCapMesh(110, 200, 0.1f);
        Mesh stems = MushroomStemMesh(22, 205);
        Mesh small = MushroomCapMesh(55, 90, -0.2f);
        // The small mushroom and its stem move together to (120,0,40). Caps and stems are then
        // merged, so each model has one cap part and one stem part.
        Translate(small, {120, 0, 40});
        Append(caps, small);
        Mesh smallStem = MushroomStemMesh(12, 92);
        Translate(smallStem, {120, 0, 40});
        Append(stems, smallStem);
        file.Add(39 + p, {{caps, cap}, {stems, stem}});
    }
}

} // namespace

TQ3DFile BuildSwampModels()
{
    ModelFileBuilder file("swamp.tq3d");
    // Sky and clouds take models 0 and 1.
    AddSkyModels(file, {{0.22f, 0.3f, 0.28f}, {0.42f, 0.52f, 0.42f}, {0.68f, 0.74f, 0.58f}},
                 {0.75f, 0.8f, 0.72f}, 0.65f, 400);
    AddDeadwood(file);
    AddBushesAndPlants(file);
    AddCypresses(file);
    AddRocks(file);
    // The air mine fills models 29-31, which sit between the rocks (26-28) and the door frame
    // (32).
    AddAirMineModels(file, 29, 2000);
    AddDoorFrameModel(file, 32, {0.42f, 0.45f, 0.38f});
    AddTurretModels(file, 33, {0.3f, 0.35f, 0.25f});
    AddSpikyPlantsAndMushrooms(file);
    return file.Finish();
}
