/*
 * ModelFileBuilder grows one TQ3DFile step by step. The material calls append materials, with each
 * key's index remembered in materialByKey. Add appends models in strict number order, and
 * AddHitShape attaches at most one hit shape to each model already added. Finish changes nothing:
 * it runs the count, mesh, sphere-mapped and single-mesh checks, then FindTQ3DFaults, and returns
 * a copy of the file. VertexArrayBytes separately totals the rounded array sizes of every model
 * and hit shape.
 */
#include "DataForge/Content/ModelsKit.h"

#include "3D/MetaObjects.h"

#include <algorithm>
#include <stdexcept>

constexpr int kMaxModelsInFile = MO_MAX_ITEMS_IN_GROUP; // the root group's limit
constexpr size_t kMaxPointsInMesh = 1000;               // rotated-box and picking buffers
constexpr size_t kMaxMaterialsInFile = 400;

static TQ3DTexture RawTexture(const Image& image)
{
    TQ3DTexture texture;
    texture.width = uint32_t(image.width);
    texture.height = uint32_t(image.height);
    texture.pixels = image.pixels;
    return texture;
}

// The image callback runs only when the key is new, so a repeated key skips texture synthesis. All
// three material calls share one key map, so a key first used here and later passed to Colored
// returns this textured material.
uint32_t ModelFileBuilder::Textured(const std::string& key, const std::function<Image()>& image,
                                    uint32_t extraFlags)
{
    if (auto found = materialByKey.find(key); found != materialByKey.end())
        return found->second;
    TQ3DMaterial material;
    material.flags = MO_MATERIAL_FLAG_TEXTURED | extraFlags;
    material.textures.push_back(RawTexture(image()));
    file.materials.push_back(std::move(material));
    return materialByKey[key] = uint32_t(file.materials.size() - 1);
}

uint32_t ModelFileBuilder::TexturedJpeg(const std::string& key, const std::function<Image()>& image,
                                        bool keepAlpha)
{
    if (auto found = materialByKey.find(key); found != materialByKey.end())
        return found->second;
    // The alpha mask assumes four bytes per pixel with alpha last. A 2x1 image has 8 bytes, and
    // the mask takes bytes 3 and 7.
    Image rgba = image();
    TQ3DTexture texture;
    texture.isCompressed = true;
    texture.width = uint32_t(rgba.width);
    texture.height = uint32_t(rgba.height);
    texture.compressed = EncodeJpeg(rgba, 90);
    if (keepAlpha)
        for (size_t i = 3; i < rgba.pixels.size(); i += 4)
            texture.alphaMask.push_back(rgba.pixels[i]);
    TQ3DMaterial material;
    // Keeping alpha always adds the always-blend flag; this call takes no other extra flags.
    material.flags = MO_MATERIAL_FLAG_TEXTURED | (keepAlpha ? MO_MATERIAL_FLAG_ALWAYS_BLEND : 0);
    material.textures.push_back(std::move(texture));
    file.materials.push_back(std::move(material));
    return materialByKey[key] = uint32_t(file.materials.size() - 1);
}

// `flags` replaces the flags rather than adding to them, so the textured flag is set only if the
// caller passes it. Without it, IsTextured is false and CheckMesh asks for no UVs.
uint32_t ModelFileBuilder::Colored(const std::string& key, Rgb color, float alpha, uint32_t flags)
{
    if (auto found = materialByKey.find(key); found != materialByKey.end())
        return found->second;
    TQ3DMaterial material;
    material.flags = flags;
    material.diffuse[0] = color.r;
    material.diffuse[1] = color.g;
    material.diffuse[2] = color.b;
    material.diffuse[3] = alpha;
    file.materials.push_back(std::move(material));
    return materialByKey[key] = uint32_t(file.materials.size() - 1);
}

// The mesh is taken by value, so SmoothNormals fills in normals on this copy only. Normals are
// made only when none exist at all; a partial set is kept as it is and later fails CheckMesh. Each
// mesh gets exactly one layer material.
static TQ3DMesh ToTQ3DMesh(Mesh mesh, uint32_t material)
{
    if (mesh.normals.empty())
        SmoothNormals(mesh);
    TQ3DMesh out;
    out.layerMaterials = {material};
    for (const Vec3& p : mesh.points)
        out.points.push_back({p.x, p.y, p.z});
    for (const Vec3& n : mesh.normals)
        out.normals.push_back({n.x, n.y, n.z});
    for (const Vec2& uv : mesh.uvs)
        out.uvs.push_back({uv.x, uv.y});
    for (const Color8& c : mesh.colors)
        out.colors.push_back({c.r, c.g, c.b, c.a});
    out.triangles = std::move(mesh.triangles);
    return out;
}

// One part is stored as a bare mesh, more as a group.
static TQ3DNode ToTQ3DNode(std::vector<ModelPart> parts)
{
    // A lone part goes into `mesh` and leaves `members` empty. In a group, each member is itself a
    // non-group node holding one mesh.
    TQ3DNode node;
    node.isGroup = parts.size() > 1;
    for (ModelPart& part : parts) {
        if (node.isGroup)
            node.members.push_back({false, ToTQ3DMesh(std::move(part.mesh), part.material), {}});
        else
            node.mesh = ToTQ3DMesh(std::move(part.mesh), part.material);
    }
    return node;
}

// Numbers must equal the current model count. With three models added, Add(3, …) succeeds and
// Add(5, …) throws.
void ModelFileBuilder::Add(int number, std::vector<ModelPart> parts)
{
    std::string where = name + " model " + std::to_string(number);
    if (number != int(file.models.size()))
        throw std::runtime_error(where + ": added out of order");
    if (parts.empty())
        throw std::runtime_error(where + ": no meshes");
    file.models.push_back(ToTQ3DNode(std::move(parts)));
}

// Hit shapes may be added in any order, as long as their model exists. The map's emplace fails on
// a second shape for the same number, and that failure throws.
void ModelFileBuilder::AddHitShape(int number, std::vector<ModelPart> parts)
{
    std::string where = name + " model " + std::to_string(number);
    if (number < 0 || number >= int(file.models.size()))
        throw std::runtime_error(where + ": hit shape before its model");
    if (parts.empty())
        throw std::runtime_error(where + ": hit shape without meshes");
    if (!file.hitShapes.emplace(number, ToTQ3DNode(std::move(parts))).second)
        throw std::runtime_error(where + ": two hit shapes");
}

// An index past the end counts as untextured instead of throwing. Being textured takes both the
// flag and at least one texture.
bool ModelFileBuilder::IsTextured(uint32_t material) const
{
    return material < file.materials.size() && (file.materials[material].flags & MO_MATERIAL_FLAG_TEXTURED) &&
           !file.materials[material].textures.empty();
}

void ModelFileBuilder::CheckMesh(int model, const TQ3DMesh& mesh) const
{
    std::string where = name + " model " + std::to_string(model);
    // Checks run in order, so an empty mesh is reported before any size or normal fault.
    if (mesh.points.empty() || mesh.triangles.empty())
        throw std::runtime_error(where + ": empty mesh");
    if (mesh.points.size() > kMaxPointsInMesh)
        throw std::runtime_error(where + ": a mesh has more than 1000 points");
    if (mesh.normals.size() != mesh.points.size())
        throw std::runtime_error(where + ": a mesh has no normals");
    for (uint32_t material : mesh.layerMaterials)
        if (IsTextured(material) && mesh.uvs.size() != mesh.points.size())
            throw std::runtime_error(where + ": a textured mesh has no UVs");
}

// The rules every model and every hit shape keeps: at most 10 meshes, each of them sound.
void ModelFileBuilder::CheckNode(int model, const TQ3DNode& node) const
{
    // A group is limited by its member count. A bare mesh has no members, so the loop below checks
    // only group members.
    if (node.isGroup && node.members.size() > size_t(MAX_MESHES_IN_MODEL))
        throw std::runtime_error(name + " model " + std::to_string(model) + ": more than 10 meshes");
    if (!node.isGroup)
        CheckMesh(model, node.mesh);
    for (const TQ3DNode& member : node.members)
        CheckMesh(model, member.mesh);
}

// File-wide limits are checked before any per-model check. For example, against a limit of 70, 65
// models and 6 hit shapes throw here.
TQ3DFile ModelFileBuilder::Finish() const
{
    // Hit shapes are members of the root group too.
    if (file.models.size() + file.hitShapes.size() > size_t(kMaxModelsInFile))
        throw std::runtime_error(name + ": more than 70 models and hit shapes");
    if (file.materials.size() > kMaxMaterialsInFile)
        throw std::runtime_error(name + ": more than 400 materials");
    for (size_t t = 0; t < file.models.size(); t++)
        CheckNode(int(t), file.models[t]);
    for (const auto& [model, shape] : file.hitShapes)
        CheckNode(model, shape);
    // Each mesh of the model must have a textured first layer material. Repeated numbers only
    // repeat the check.
    for (int t : sphereMapped) {
        if (t >= int(file.models.size()))
            throw std::runtime_error(name + " model " + std::to_string(t) + ": sphere-mapped model missing");
        const TQ3DNode& model = file.models[size_t(t)];
        std::vector<const TQ3DMesh*> meshes;
        if (!model.isGroup)
            meshes.push_back(&model.mesh);
        for (const TQ3DNode& member : model.members)
            meshes.push_back(&member.mesh);
        for (const TQ3DMesh* mesh : meshes)
            if (mesh->layerMaterials.empty() || !IsTextured(mesh->layerMaterials[0]))
                throw std::runtime_error(name + " model " + std::to_string(t) +
                                         ": sphere-mapped mesh untextured");
    }
    // A missing model and a grouped model throw the same error.
    for (int t : singleMesh)
        if (t >= int(file.models.size()) || file.models[size_t(t)].isGroup)
            throw std::runtime_error(name + " model " + std::to_string(t) + ": must be a single mesh");
    std::vector<std::string> faults = FindTQ3DFaults(file);
    // Only the first fault found is reported.
    if (!faults.empty())
        throw std::runtime_error(name + ": " + faults.front());
    return file;
}

// Rounds up to a multiple of 16: 0 stays 0, 13 becomes 16, and 32 stays 32.
static size_t Rounded(size_t bytes)
{
    return (bytes + 15) / 16 * 16;
}

static size_t MeshBytes(const TQ3DMesh& mesh)
{
    size_t n = mesh.points.size();
    // Triangles are a flat index list, three indices to a triangle. Example: 8 points, 36 indices,
    // normals and UVs give 96 + 144 + 96 + 64 = 400.
    size_t bytes = Rounded(12 * n) + Rounded(12 * mesh.triangles.size() / 3);
    if (!mesh.normals.empty())
        bytes += Rounded(12 * n);
    if (!mesh.uvs.empty())
        bytes += Rounded(8 * n);
    if (!mesh.colors.empty())
        bytes += Rounded(16 * n);
    return bytes;
}

static size_t NodeBytes(const TQ3DNode& node)
{
    // A group adds nothing of its own; only its members' meshes count, found recursively.
    size_t bytes = node.isGroup ? 0 : MeshBytes(node.mesh);
    for (const TQ3DNode& member : node.members)
        bytes += NodeBytes(member);
    return bytes;
}

// Hit shapes are counted as well as models, since both are in the loaded file.
size_t VertexArrayBytes(const TQ3DFile& file)
{
    size_t bytes = 0;
    for (const TQ3DNode& model : file.models)
        bytes += NodeBytes(model);
    for (const auto& [model, shape] : file.hitShapes)
        bytes += NodeBytes(shape);
    return bytes;
}
