// Hit shapes: a node made from a model that has one picks and measures the hit shape, not what it
// draws; a file without them, or with a list that does not fit its models, picks what it draws.
#include "3D/TQ3D.h"
#include "Objects/DisplayGroups.h"
#include "Objects/ObjectPicking.h"
#include "Unit/Models/TQ3DBytes.h"
#include "Unit/Objects/ObjectTestSupport.h"

#include <cstring>

class HitShapes : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        TQ3D_InitContainers();
    }
    void TearDown() override
    {
        ObjectTest::TearDown();
        TQ3D_FreeParsedFile(&parsed);
        TQ3D_DisposeAllContainers();
    }

    // Models 0 and 1 are a unit triangle facing +z; one more root member, a triangle ten wide, follows
    // them. `list` is written after the header's "TQ3D" (null: the 16 bytes stay zero).
    int Load(const uint8_t* list)
    {
        TQ3DBytes file;
        if (list) {
            std::memcpy(file.bytes.data() + 4, TQ3D_HIT_SHAPE_MARK, 4);
            std::memcpy(file.bytes.data() + 8, list, TQ3D_HIT_SHAPE_LIST_BYTES);
        }
        file.Triangle(1).Triangle(1).Triangle(10).End();
        TQ3D_ParseFile("level.tq3d", file.bytes.data(), int32_t(file.bytes.size()), -1, &parsed);
        return TQ3D_PublishContainer(&parsed, MODEL_GROUP_LEVELSPECIFIC);
    }

    static ObjNode* MakeModelNode(int type)
    {
        ObjectDefinition def = {};
        def.artGroup = MODEL_GROUP_LEVELSPECIFIC;
        def.artIndex = uint8_t(type);
        def.slot = 100;
        def.scale = 1;
        ObjNode* node = MakeNewDisplayGroupObject(&def);
        node->CType = 1;
        return node;
    }

    // A segment straight down the z axis at (x, y), from the triangles' front.
    static ObjNode* PickAt(float x, float y)
    {
        PickSegment segment = {{x, y, 5}, {x, y, -5}};
        float distance;
        return OGL_DoLineSegmentCollision(&segment, 0, 1, nullptr, nullptr, &distance, false);
    }

    TQ3DParsedFile parsed = {};
};

TEST_F(HitShapes, ANodeOfAModelWithAHitShapePicksAndMeasuresTheHitShape)
{
    const uint8_t list[TQ3D_HIT_SHAPE_LIST_BYTES] = {0x01}; // model 0
    ASSERT_EQ(Load(list), 2) << "the hit shape is not a model of its own";
    ObjNode* crown = MakeModelNode(0);
    EXPECT_EQ(PickAt(5, 1), crown) << "outside what it draws, inside its hit shape";
    EXPECT_EQ(PickAt(0.2f, 0.2f), crown);
    EXPECT_EQ(PickAt(12, 1), nullptr);
    EXPECT_FLOAT_EQ(crown->ModelBounds.maxX, 10) << "bounded by the hit shape";
    EXPECT_EQ(MO_GetGroupData(crown->BaseGroup)->objects[1], gTQ3DModelList[MODEL_GROUP_LEVELSPECIFIC][0])
        << "drawn as the model";

    // The node holds its own references: the file may go while the crown stays.
    TQ3D_FreeParsedFile(&parsed);
    TQ3D_DisposeAllContainers();
    crown->WorldPointsValid = 0;
    EXPECT_EQ(PickAt(5, 1), crown);
}

TEST_F(HitShapes, ANodeOfAModelWithoutOnePicksWhatItDraws)
{
    const uint8_t list[TQ3D_HIT_SHAPE_LIST_BYTES] = {0x01};
    Load(list);
    ObjNode* other = MakeModelNode(1);
    EXPECT_EQ(other->PickGroup, nullptr);
    EXPECT_EQ(PickAt(5, 1), nullptr);
    EXPECT_EQ(PickAt(0.2f, 0.2f), other);

    // Turned into the model with a hit shape and back, the node picks what its model is now.
    // (The reset keeps the node's bounding radius, so the test widens it.)
    other->ArtIndex = 0;
    ResetDisplayGroupObject(other);
    other->BoundingRadius = 20;
    EXPECT_NE(other->PickGroup, nullptr);
    EXPECT_EQ(PickAt(5, 1), other);
    other->ArtIndex = 1;
    ResetDisplayGroupObject(other);
    EXPECT_EQ(other->PickGroup, nullptr);
    EXPECT_EQ(PickAt(5, 1), nullptr);
}

TEST_F(HitShapes, AFileWithoutAFittingListHasNoHitShapes)
{
    const uint8_t pastTheModels[TQ3D_HIT_SHAPE_LIST_BYTES] = {0x04};   // model 2 is the last member
    const uint8_t moreThanTheFile[TQ3D_HIT_SHAPE_LIST_BYTES] = {0x07}; // three shapes, three members
    const uint8_t none[TQ3D_HIT_SHAPE_LIST_BYTES] = {};
    for (const uint8_t* list : {static_cast<const uint8_t*>(nullptr), pastTheModels, moreThanTheFile, none}) {
        TQ3D_FreeParsedFile(&parsed);
        TQ3D_DisposeAllContainers();
        DisposeAllObjects();
        ASSERT_EQ(Load(list), 3) << "every member is a model";
        for (int t = 0; t < 3; t++)
            EXPECT_EQ(gTQ3DHitShapes[MODEL_GROUP_LEVELSPECIFIC][t], nullptr);
        ObjNode* node = MakeModelNode(0);
        EXPECT_EQ(PickAt(5, 1), nullptr);
        EXPECT_EQ(PickAt(0.2f, 0.2f), node);
        EXPECT_FLOAT_EQ(node->ModelBounds.maxX, 1);
    }
}
