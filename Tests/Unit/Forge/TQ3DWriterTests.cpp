// The model-file writer: the byte layout of a tiny file record by record, and files read back by the
// game's own reader (groups, shared materials, colours, raw and compressed textures with masks).
#include "3D/TQ3D.h"
#include "Core/Memory.h"
#include "DataForge/Writers/BigEndianWriter.h"
#include "DataForge/Writers/ImageWriter.h"
#include "DataForge/Writers/TQ3DWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <stdexcept>

namespace {

// Builds a mesh with one triangle whose per-vertex arrays all have three entries. The caller's
// list becomes the layer materials, so its length is the layer count written (one for {0}). The
// vertex (0, 2, -3) makes the bounding box reach min z -3 and max x 1, and the first colour 255,
// 128, 0, 255 packs to 0xFF8000FF.
TQ3DMesh Triangle(std::vector<uint32_t> materials)
{
    TQ3DMesh mesh;
    mesh.layerMaterials = std::move(materials);
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 2, -3}};
    mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.uvs = {{0, 0}, {1, 0}, {0, 1}};
    mesh.colors = {{255, 128, 0, 255}, {0, 0, 0, 0}, {1, 2, 3, 4}};
    mesh.triangles = {0, 1, 2};
    return mesh;
}

// Fills width * height * 4 bytes, each with its own index cut to a byte. A 2x1 texture is
// therefore 8 bytes, the buffer size the layout test expects, and byte 5 reads back as 5 after a
// round trip.
TQ3DTexture RawTexture(uint32_t width, uint32_t height)
{
    TQ3DTexture texture;
    texture.width = width;
    texture.height = height;
    for (uint32_t i = 0; i < width * height * 4; i++)
        texture.pixels.push_back(uint8_t(i));
    return texture;
}

// Reads big-endian words from a byte vector, failing the test past its end.
struct Cursor
{
    // Held by reference, so the vector must outlive the cursor.
    const std::vector<uint8_t>& bytes;
    // Byte offset of the next read. Tests also move it forward by hand to skip words they do not
    // check.
    size_t at = 0;
    uint32_t U32()
    {
        EXPECT_LE(at + 4, bytes.size());
        // On an overrun the expectation above fails and the cursor does not move, so a short file
        // cannot be read past its end.
        if (at + 4 > bytes.size())
            return 0xFFFFFFFF;
        // The first byte is the most significant.
        uint32_t v = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                     uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        at += 4;
        return v;
    }
    // Reinterprets the word's bits, so exact comparisons such as 0.5f test the stored bits
    // themselves.
    float Float() { return std::bit_cast<float>(U32()); }
};

} // namespace

TEST(TQ3DWriterLayout, TinyFileHasTheHeaderAndEveryRecordInOrder)
{
    TQ3DFile file;
    TQ3DMaterial material;
    material.flags = 0x03;
    material.diffuse[1] = 0.5f;
    material.textures.push_back(RawTexture(2, 1));
    file.materials.push_back(material);
    file.models.push_back({false, Triangle({0}), {}});
    std::vector<uint8_t> bytes = SerializeTQ3D(file);

    // The header is 20 bytes and starts with the four ASCII letters. Records begin at offset 20,
    // where the cursor starts.
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(std::memcmp(bytes.data(), "TQ3D", 4), 0);
    Cursor in{bytes, 20};
    EXPECT_EQ(in.U32(), kTQ3DTagMaterialFlags);
    EXPECT_EQ(in.U32(), 0x03u);
    EXPECT_EQ(in.U32(), kTQ3DTagDiffuseColor);
    // Red was not set, so this 1.0 comes from the material's default diffuse.
    EXPECT_EQ(in.Float(), 1.0f);
    EXPECT_EQ(in.Float(), 0.5f);
    // Skips the two remaining words of the four-float diffuse record.
    in.at += 8;
    EXPECT_EQ(in.U32(), kTQ3DTagTextureMap);
    EXPECT_EQ(in.U32(), 2u) << "width";
    EXPECT_EQ(in.U32(), 1u) << "height";
    EXPECT_EQ(in.U32(), 0x1908u) << "source pixel format";
    in.U32();
    // 2 x 1 pixels x 4 bytes = 8.
    EXPECT_EQ(in.U32(), 8u) << "buffer size";
    in.at += 16 + 8;
    EXPECT_EQ(in.U32(), kTQ3DTagGeometry);
    EXPECT_EQ(in.U32(), 0u) << "vertex-array type";
    EXPECT_EQ(in.U32(), 1u) << "layers";
    EXPECT_EQ(in.U32(), 0u) << "layer 0 material";
    in.at += 12 + 4;
    EXPECT_EQ(in.U32(), 3u) << "points";
    EXPECT_EQ(in.U32(), 1u) << "triangles";
    in.at += 16;
    EXPECT_EQ(in.U32(), kTQ3DTagPoints);
    // 3 points x 3 floats x 4 bytes = 36.
    in.at += 36;
    EXPECT_EQ(in.U32(), kTQ3DTagNormals);
    in.at += 36;
    EXPECT_EQ(in.U32(), kTQ3DTagUVs);
    // 3 UVs x 2 floats x 4 bytes = 24.
    in.at += 24;
    EXPECT_EQ(in.U32(), kTQ3DTagVertexColors);
    EXPECT_EQ(in.U32(), 0xFF8000FFu) << "colours are r, g, b, a bytes";
    // Skips the other two colours, one packed word each.
    in.at += 8;
    EXPECT_EQ(in.U32(), kTQ3DTagTriangles);
    // The three indices follow the tag directly; their count was written in the geometry record
    // above.
    EXPECT_EQ(in.U32(), 0u);
    EXPECT_EQ(in.U32(), 1u);
    EXPECT_EQ(in.U32(), 2u);
    // The box is min (0, 0, -3) then max (1, 2, 0). Only up to max x is checked; the 8 + 4 skip
    // passes max y, max z and one more word.
    EXPECT_EQ(in.U32(), kTQ3DTagBoundingBox);
    EXPECT_EQ(in.Float(), 0.0f);
    EXPECT_EQ(in.Float(), 0.0f);
    EXPECT_EQ(in.Float(), -3.0f) << "min z";
    EXPECT_EQ(in.Float(), 1.0f) << "max x";
    in.at += 8 + 4;
    EXPECT_EQ(in.U32(), kTQ3DTagEndFile);
    // The end tag must be the very last word, with nothing after it.
    EXPECT_EQ(in.at, bytes.size());
}

TEST(TQ3DWriterLayout, CompressedTextureStoresItsImageAfterTheOffsetWordAndTheMaskAfterIt)
{
    TQ3DFile file;
    TQ3DMaterial material;
    TQ3DTexture texture;
    texture.isCompressed = true;
    texture.width = 2;
    texture.height = 2;
    texture.compressed = {0xAA, 0xBB, 0xCC};
    texture.alphaMask = {1, 2, 3, 4};
    material.textures.push_back(texture);
    file.materials.push_back(material);
    std::vector<uint8_t> bytes = SerializeTQ3D(file);
    // 20 header bytes, plus 8 for the flags record (tag and value), plus 20 for the diffuse record
    // (tag and four floats). An untouched material still writes both records.
    Cursor in{bytes, 20 + 8 + 20};
    EXPECT_EQ(in.U32(), kTQ3DTagJpegTextureMap);
    EXPECT_EQ(in.U32(), 2u);
    EXPECT_EQ(in.U32(), 2u);
    // 4-byte offset word + 3 image bytes = 7. The mask is not counted here.
    EXPECT_EQ(in.U32(), 7u) << "the buffer holds the offset word and the image";
    EXPECT_EQ(in.U32(), 1u) << "has a mask";
    EXPECT_EQ(in.U32(), 4u) << "the image follows the offset word at once";
    // After the offset word come the 3 image bytes, then the 4 mask bytes at once.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(in.at), bytes.begin() + long(in.at) + 7),
              (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 1, 2, 3, 4}));
}

TEST(TQ3DWriterLayout, RefusesArraysThatCannotBeWritten)
{
    TQ3DFile file;
    file.models.push_back({false, Triangle({}), {}});
    // Two normals against three points is refused.
    file.models[0].mesh.normals.pop_back();
    EXPECT_THROW(SerializeTQ3D(file), std::invalid_argument);
    // The second refusal comes from a five-entry layer list in a file that has no materials.
    file.models[0].mesh = Triangle({0, 0, 0, 0, 0});
    EXPECT_THROW(SerializeTQ3D(file), std::invalid_argument);
}

TEST(TQ3DWriterFaults, FindsWhatTheLoaderWouldRefuse)
{
    TQ3DFile file;
    TQ3DMaterial material;
    material.textures.push_back(RawTexture(2, 2));
    // 15 bytes where 2 x 2 x 4 = 16 are needed.
    material.textures[0].pixels.pop_back();
    file.materials.push_back(material);
    file.models.push_back({false, Triangle({1}), {}});
    // Index 3 with only three points. Together with layer material 1 in a one-material file, this
    // gives three faults, reported in the order texture, material, triangle.
    file.models[0].mesh.triangles[2] = 3;
    std::vector<std::string> faults = FindTQ3DFaults(file);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_NE(faults[0].find("texture buffer"), std::string::npos);
    EXPECT_NE(faults[1].find("material 1"), std::string::npos);
    EXPECT_NE(faults[2].find("triangle index 3"), std::string::npos);
}

// SetUp records the meta-object count. TearDown frees the parsed file and every container, then
// expects the count to be back where it was, so any object left with a reference fails the test.
class TQ3DWriterRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TQ3D_InitContainers();
        objectsBefore = gNumMetaObjects;
    }
    void TearDown() override
    {
        TQ3D_FreeParsedFile(&parsed);
        TQ3D_DisposeAllContainers();
        EXPECT_EQ(gNumMetaObjects, objectsBefore);
    }
    // Serializes, parses into `parsed` and publishes under the global group. It returns what the
    // publish returns, which the tests treat as the number of top-level models. `bytes` is a
    // member, so the buffer lives as long as the fixture.
    int Load(const TQ3DFile& file)
    {
        bytes = SerializeTQ3D(file);
        TQ3D_ParseFile("written.tq3d", bytes.data(), int32_t(bytes.size()), -1, &parsed);
        return TQ3D_PublishContainer(&parsed, MODEL_GROUP_GLOBAL);
    }
    std::vector<uint8_t> bytes;
    TQ3DParsedFile parsed = {};
    int objectsBefore = 0;
};

TEST_F(TQ3DWriterRoundTrip, NestedGroupsAndSharedMaterialsComeBackAsWritten)
{
    TQ3DFile file;
    file.materials.resize(2);
    file.materials[1].flags = 0x02;
    file.materials[1].diffuse[0] = 0.25f;
    TQ3DNode inner{true, {}, {{false, Triangle({1}), {}}, {false, Triangle({1}), {}}}};
    file.models.push_back({false, Triangle({0}), {}});
    // A group holding the inner group and a mesh with no layers. With the first mesh this gives
    // two top-level entries.
    file.models.push_back({true, {}, {inner, {false, Triangle({}), {}}}});
    ASSERT_EQ(Load(file), 2);

    MetaObject* group = gTQ3DModelList[MODEL_GROUP_GLOBAL][1];
    ASSERT_EQ(group->type, MO_TYPE_GROUP);
    ASSERT_EQ(MO_GetGroupData(group)->numObjectsInGroup, 2);
    MetaObject* nested = MO_GetGroupData(group)->objects[0];
    ASSERT_EQ(nested->type, MO_TYPE_GROUP);
    EXPECT_EQ(MO_GetGroupData(nested)->numObjectsInGroup, 2);

    MetaObject* shared = gLoadedModelFiles[MODEL_GROUP_GLOBAL]->materials[1];
    // Material 1 is used only by the inner group's two meshes.
    EXPECT_EQ(shared->refCount, 3) << "the container and two meshes";
    EXPECT_EQ(MO_GetMaterialData(shared)->flags, 0x02u);
    EXPECT_EQ(MO_GetMaterialData(shared)->diffuseColor[0], 0.25f);

    VertexArrayGeometry* mesh = MO_GetGeometryData(gTQ3DModelList[MODEL_GROUP_GLOBAL][0]);
    ASSERT_EQ(mesh->numPoints, 3);
    EXPECT_EQ(mesh->points[2].z, -3.0f);
    EXPECT_EQ(mesh->normals[0].z, 1.0f);
    // UVs are two floats per vertex, so index 2 * 2 + 1 is the third vertex's v, written as 1.
    EXPECT_EQ(mesh->uvs[0][2 * 2 + 1], 1.0f);
    // Colours come back as four floats per vertex in 0..1; index 1 is vertex 0's green, 128 / 255.
    EXPECT_NEAR(mesh->colors[1], 128 / 255.0f, 1e-6);
    EXPECT_EQ(mesh->triangles[2], 2u);
}

TEST_F(TQ3DWriterRoundTrip, RawAndCompressedTexturesDecodeWithTheirMask)
{
    Image rgb{4, 2, 3, std::vector<uint8_t>(4 * 2 * 3, 200)};
    TQ3DFile file;
    file.materials.resize(1);
    file.materials[0].flags = 0x01;
    file.materials[0].textures.push_back(RawTexture(2, 2));
    TQ3DTexture jpeg;
    jpeg.isCompressed = true;
    jpeg.width = 4;
    jpeg.height = 2;
    jpeg.compressed = EncodeJpeg(rgb, 90);
    jpeg.alphaMask = {0, 10, 20, 30, 40, 50, 60, 70};
    file.materials[0].textures.push_back(jpeg);
    file.models.push_back({false, Triangle({0}), {}});
    Load(file);

    ASSERT_EQ(parsed.numImages, 2);
    EXPECT_EQ(parsed.images[0].pixels[5], 5) << "raw pixels as stored";
    ASSERT_EQ(parsed.images[1].width, 4);
    // JPEG is lossy, so the flat 200 only has to come back within 6.
    EXPECT_NEAR(parsed.images[1].pixels[0], 200, 6);
    // Decoded pixels have four bytes each: 4 * 7 + 3 is the alpha of pixel 7, the last of 4 x 2,
    // which takes mask byte 70.
    EXPECT_EQ(parsed.images[1].pixels[4 * 7 + 3], 70) << "the mask is the alpha of each pixel in row order";
}
