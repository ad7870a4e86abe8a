// Model-group slots loaded from the data folder, and the material changes the level code makes to
// loaded models. Files here carry no textures, and the vertex-array pools need no context either.
#include "3D/OGL_Support.h"
#include "3D/TQ3D.h"
#include "Shell/GameShell.h"
#include "Support/AlertCapture.h"
#include "Support/TempFolder.h"
#include "Tarnet/Tarnet.h"
#include "Unit/Models/TQ3DBytes.h"
#include "Window/RenderTestImages.h"

#include <gtest/gtest.h>

class ModelGroups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tarnet is started before any FSSpec is built, since the data-folder spec below is made
        // through it, and TearDown shuts it down only after the spec has been restored.
        Tarnet::Startup();
        std::filesystem::create_directories(folder.Path() / "Data" / "Skeletons");
        std::filesystem::create_directories(folder.Path() / "Data" / "Models");
        // gDataFolderSpec is a global shared with the code under test, so its old value is kept
        // here and put back in TearDown.
        savedDataFolder = gDataFolderSpec;
        // The spec names the Skeletons folder, so its parID is the Data folder, and the
        // ":models:..." paths below resolve inside Data.
        gDataFolderSpec = Tarnet::HostPathToFSSpec(folder.Path() / "Data" / "Skeletons");
        TQ3D_InitContainers();
        OGL_InitVertexArrayMemory();
        // Counted after the containers are set up, so TearDown can expect exactly this many meta
        // objects once every loaded model has been disposed.
        objectsBefore = gNumMetaObjects;
    }
    void TearDown() override
    {
        TQ3D_DisposeAllContainers();
        OGL_DisposeVertexArrayMemory();
        // The count check comes after both disposals, so any object a loaded model still held
        // would show up here as a mismatch.
        EXPECT_EQ(gNumMetaObjects, objectsBefore);
        gDataFolderSpec = savedDataFolder;
        Tarnet::Shutdown();
    }

    void WriteModelFile(const char* name, const TQ3DBytes& file)
    {
        WriteFile(folder.Path() / "Data" / "Models" / name, file.bytes);
    }

    // A file whose model 0 is a group of two textured-material meshes, model 1 a bare mesh with a
    // material, model 2 a group holding a group, model 3 a mesh without material.
    void WriteSelectionFile()
    {
        TQ3DBytes file;
        // Two textured materials, so each member of model 0 below gets one of its own and a change
        // to one member leaves the other's material alone.
        file.Material(MO_MATERIAL_FLAG_TEXTURED).Material(MO_MATERIAL_FLAG_TEXTURED);
        // Model 0: a group whose first mesh uses material 0 and second uses material 1.
        file.GroupStart().Triangle(1, 1, 0).Triangle(1, 1, 1).GroupEnd();
        // Model 1: a single mesh using material 1, the same material as model 0's second member.
        file.Triangle(2, 1, 1);
        // Model 2: its only member is itself a group, which the material changes refuse as "not a
        // vertex array".
        file.GroupStart().GroupStart().Triangle().GroupEnd().GroupEnd();
        // Model 3: a mesh with no material layer, which the material changes refuse with "no
        // materials!".
        file.Triangle(3).End();
        WriteModelFile("Global.tq3d", file);
        ASSERT_EQ(LoadModelGroup(MODEL_GROUP_GLOBAL, ":models:Global.tq3d"), 4);
    }

    // Reads materials[0] unchecked, so call it only on a mesh known to have at least one material.
    static MaterialRecord* FirstMaterialOf(MetaObject* mesh)
    {
        return MO_GetMaterialData(MO_GetGeometryData(mesh)->materials[0]);
    }
    // type is the model index in the global slot, and that model must be a group.
    static MetaObject* Member(int type, int i)
    {
        return MO_GetGroupData(gTQ3DModelList[MODEL_GROUP_GLOBAL][type])->objects[i];
    }

    TempFolder folder;
    Tarnet::FSSpec savedDataFolder;
    int objectsBefore = 0;
};

TEST_F(ModelGroups, ColonPathFindsTheFileWhateverTheFolderCaseAndReplacesTheSlotsOlderFile)
{
    WriteModelFile("Weapons.tq3d", TQ3DBytes().Triangle().Triangle().End());
    WriteModelFile("other.tq3d", TQ3DBytes().Triangle().End());
    // The folder was created as "Models"; ":Models:" and ":models:" both find it.
    EXPECT_EQ(LoadModelGroup(MODEL_GROUP_WEAPONS, ":Models:Weapons.tq3d"), 2);
    EXPECT_EQ(LoadModelGroup(MODEL_GROUP_WEAPONS, ":models:other.tq3d"), 1);
    // One model, not three: loading into an occupied slot drops the slot's two older models rather
    // than appending.
    EXPECT_EQ(gNumObjectsInGroupList[MODEL_GROUP_WEAPONS], 1);
}

TEST_F(ModelGroups, MissingFileIsFatalWithItsName)
{
    // The message quotes the colon path exactly as it was passed.
    EXPECT_EQ(FatalAlertMessageOf([] { LoadModelGroup(MODEL_GROUP_LEVELSPECIFIC, ":models:nowhere.tq3d"); }),
              "ImportTQ3D: FSpOpenDF failed (in :models:nowhere.tq3d)");
}

TEST_F(ModelGroups, DamagedFileIsFatalWithItsNameAndLeavesTheSlotEmpty)
{
    // The header promises 3 points, but only one point's three floats follow, so the file ends
    // inside the point list.
    WriteModelFile("swamp.tq3d", TQ3DBytes().Geometry(3, 1).Points({0, 0, 0}).End());
    std::string message =
        FatalAlertMessageOf([] { LoadModelGroup(MODEL_GROUP_LEVELSPECIFIC, ":models:swamp.tq3d"); });
    EXPECT_NE(message.find("(in swamp.tq3d)"), std::string::npos) << message;
    // The refused load must not leave a half-built container in the slot.
    EXPECT_EQ(gLoadedModelFiles[MODEL_GROUP_LEVELSPECIFIC], nullptr);
}

TEST_F(ModelGroups, ImportIntoAnOccupiedSlotIsAProgrammingError)
{
    WriteModelFile("Global.tq3d", TQ3DBytes().Triangle().End());
    LoadModelGroup(MODEL_GROUP_GLOBAL, ":models:Global.tq3d");
    Tarnet::FSSpec spec;
    // LoadModelGroup replaces a slot's file (first test), so only this direct ImportTQ3D call can
    // meet an occupied slot.
    Tarnet::FSMakeFSSpec(gDataFolderSpec.vRefNum, gDataFolderSpec.parID, ":models:Global.tq3d", &spec);
    EXPECT_NE(
        FatalAlertMessageOf([&] { ImportTQ3D(&spec, MODEL_GROUP_GLOBAL, -1); }).find("gLoadedModelFiles"),
        std::string::npos);
}

TEST_F(ModelGroups, SphereMapOnEveryMemberChangesEachMembersFirstMaterial)
{
    WriteSelectionFile();
    // A geometry number of -1 selects every member of model 0, and here both members' materials
    // get environment map 4.
    SetSphereMapInfo(MODEL_GROUP_GLOBAL, 0, -1, MO_LAYER_COMBINE_ADD_COLOR, 4);
    for (int i = 0; i < 2; i++) {
        MaterialRecord* material = FirstMaterialOf(Member(0, i));
        EXPECT_EQ(material->flags, uint32_t(MO_MATERIAL_FLAG_TEXTURED | MO_MATERIAL_FLAG_MULTITEXTURE));
        EXPECT_EQ(material->layerMode, 0);
        EXPECT_EQ(material->layerCombine, MO_LAYER_COMBINE_ADD_COLOR);
        EXPECT_EQ(material->envMapNum, 4);
    }
}

TEST_F(ModelGroups, SphereMapOnOneMemberOrABareMeshChangesOnlyThat)
{
    WriteSelectionFile();
    // A geometry number of 0 selects only the group's first member.
    SetSphereMapInfo(MODEL_GROUP_GLOBAL, 0, 0, MO_LAYER_COMBINE_MODULATE, 2);
    EXPECT_EQ(FirstMaterialOf(Member(0, 0))->envMapNum, 2);
    EXPECT_EQ(FirstMaterialOf(Member(0, 1))->flags, uint32_t(MO_MATERIAL_FLAG_TEXTURED)); // untouched
    // Model 1 is a single mesh, not a group, and this selection number of 7 is accepted for it.
    TQ3D_SetContainerMaterialFlags(MODEL_GROUP_GLOBAL, 1, 7, MO_MATERIAL_FLAG_CLAMP_U);
    // Only the CLAMP_U bit is checked, so this holds whether the call adds the bit or replaces the
    // flags.
    EXPECT_EQ(FirstMaterialOf(gTQ3DModelList[MODEL_GROUP_GLOBAL][1])->flags & MO_MATERIAL_FLAG_CLAMP_U,
              uint32_t(MO_MATERIAL_FLAG_CLAMP_U));
}

TEST_F(ModelGroups, SelectionThatMissesAMeshIsFatal)
{
    WriteSelectionFile();
    // Model 0 has two members, so 2 is past the end; -2 below is refused too, since only -1 means
    // every member.
    EXPECT_EQ(FatalAlertMessageOf([] { SetSphereMapInfo(MODEL_GROUP_GLOBAL, 0, 2, 1, 0); }),
              "TQ3D_SphereMapGeomteryMaterial: geometryNum out of range");
    EXPECT_EQ(FatalAlertMessageOf([] { TQ3D_SetContainerMaterialFlags(MODEL_GROUP_GLOBAL, 0, -2, 1); }),
              "TQ3D_SetContainerMaterialFlags: geometryNum out of range");
    // Model 2's only member is a group, not a mesh.
    EXPECT_EQ(FatalAlertMessageOf([] { SetSphereMapInfo(MODEL_GROUP_GLOBAL, 2, -1, 1, 0); }),
              "SetSphereMapInfo:  object isnt a vertex array");
    EXPECT_EQ(FatalAlertMessageOf([] { TQ3D_SetContainerMaterialFlags(MODEL_GROUP_GLOBAL, 3, -1, 1); }),
              "TQ3D_SetContainerMaterialFlags:  no materials!");
    EXPECT_EQ(FatalAlertMessageOf([] { SetSphereMapInfo(MODEL_GROUP_GLOBAL, 3, -1, 1, 0); }),
              "SetSphereMapInfo:  no materials!");
    // 45 is past the group's 4 models, and the message reports both the group number and its model
    // count.
    EXPECT_EQ(FatalAlertMessageOf([] { SetSphereMapInfo(MODEL_GROUP_GLOBAL, 45, -1, 1, 0); }),
              "SetSphereMapInfo: model 45 of group 0 does not exist (the group has 4 models)");
    // Model 1 is a mesh, passed where a material object is expected.
    EXPECT_EQ(FatalAlertMessageOf([] { SetSphereMapInfoOnMaterialObject(gTQ3DModelList[0][1], 1, 0); }),
              "SetSphereMapInfoOnMaterialObject:  object isnt a material");
}
