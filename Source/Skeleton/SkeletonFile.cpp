// SkeletonFile.cpp: reading a skeleton type from its resource file.
//
// Resources (big-endian; ids decimal):
//   'Hedr' 1000          version int16 (0x0110), animation count int16, joint count int16 (low bytes used)
//   'alis' 1000          alias to the reference model, a model file in the same folder
//   'Bone' 1000+j        parent int32, 32 name bytes, rest position 3 floats, point count u16, normal count
//   u16 'BonP' / 'BonN' 1000+j  the joint's skin point / skin normal indices, u16 each 'RelP' 1000 every skin
//   point in its joint's frame, 3 floats each 'AnHd' 1000+a        34 name bytes, event count u16 'Evnt'
//   1000+a        events: time int16, type u8, value u8 'NumK' 1000+a        one keyframe count byte per
//   joint 'KeyF' 1000+100a+j   keyframes, 44 bytes each: tick, easing, position, rotation, scale
//
// Nothing in the file is trusted: every resource must hold what its counts claim, every index must name a
// skin point or normal that exists, and every limit is checked before anything is allocated from it.
#include "Skeleton/SkeletonLocal.h"

#include "3D/TQ3D.h"
#include "Core/Alerts.h"
#include "Core/BigEndian.h"
#include "Core/Memory.h"
#include "Core/ProgramState.h"
#include "Tarnet/Files/Files.h"
#include "Tarnet/Memory/Memory.h"
#include "Tarnet/Resources/Resources.h"
#include "Tarnet/Tarnet.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Every resource id is this base plus an offset: the joint number, the animation number, or 100 ×
// animation + joint for keyframes, so joint 5 of animation 2 reads 'KeyF' 1205.
constexpr int kBaseResourceID = 1000;
// The fixed sizes follow the layout above: the header is three int16 (6 bytes), a bone 4 + 32 + 12
// + 2 + 2 = 52, an animation header 34 + 2 = 36, an event 2 + 1 + 1 = 4, a keyframe 4 + 4 + 12 +
// 12 + 12 = 44, and a relative point is three floats, 12 bytes.
constexpr int32_t kHeaderSize = 6;
constexpr int32_t kBoneSize = 52;
constexpr int32_t kAnimHeaderSize = 36;
constexpr int32_t kEventSize = 4;
constexpr int32_t kKeyframeSize = 44;
constexpr int32_t kRelativePointSize = 12;

// Set by LoadSkeletonFromSpec for the length of one load and cleared when it ends, so
// SkeletonFatal names the file only while a read is running.
const char* gSkeletonFileName = nullptr;
// When false, LoadReferenceModel imports the model through ImportModelWithoutTextures instead of
// ImportTQ3D.
bool gSkeletonTexturesUploaded = true;
static char gSkeletonFileNameBuffer[256];
// At most one resource is held at a time, and TakeResource asserts that this is empty, so each
// TakeResource must be matched by ReleaseHeldResource before the next.
static Tarnet::Handle gHeldResource; // released when a fatal alert interrupts the read

void SkeletonFatal(const char* format, ...)
{
    // vsnprintf cuts a longer message at 767 characters before the file name is appended.
    char message[768];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    ShowFatalAlert("%s (in %s)", message, gSkeletonFileName ? gSkeletonFileName : "skeleton file");
}

// ---------------------------------------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------------------------------------

// The resource's bytes, held until ReleaseHeldResource; a missing one is fatal with `missing`.
static const uint8_t* TakeResource(const char* type, int id, const char* missing, int32_t* size)
{
    GAME_ASSERT(!gHeldResource);
    // Packs the four type characters into one code, first character in the top byte; going through
    // uint8_t keeps a high character from sign-extending over the other bytes.
    uint32_t code = (uint32_t(uint8_t(type[0])) << 24) | (uint32_t(uint8_t(type[1])) << 16) |
                    (uint32_t(uint8_t(type[2])) << 8) | uint32_t(uint8_t(type[3]));
    Tarnet::Handle resource = Tarnet::GetResource(code, int16_t(id));
    if (!resource)
        SkeletonFatal("%s", missing);
    // Held before the size is read, so the undo in LoadSkeletonFromSpec can release it if a later
    // step ends the read.
    gHeldResource = resource;
    *size = int32_t(Tarnet::GetHandleSize(resource));
    // The pointer is into the held handle and is valid only until ReleaseHeldResource; callers
    // copy every value they need before releasing.
    return reinterpret_cast<const uint8_t*>(*resource);
}

static void ReleaseHeldResource()
{
    // A second call does nothing, since the handle is cleared after release.
    if (gHeldResource) {
        Tarnet::ReleaseResource(gHeldResource);
        gHeldResource = nullptr;
    }
}

// A resource shorter than what its counts promise would be read past its end.
static void RequireSize(const char* type, int id, int32_t size, int64_t needed)
{
    // Widened to 64 bits because `needed` comes from a count times a record size.
    if (int64_t(size) < needed)
        SkeletonFatal("ReadDataFromSkeletonFile: '%s' %d holds %d bytes but its counts need %lld", type, id,
                      size, (long long)needed);
}

static Point3D ReadPoint(const uint8_t* bytes)
{
    // Three consecutive big-endian floats, taken as x, y and z.
    return {BigEndianFloat(bytes), BigEndianFloat(bytes + 4), BigEndianFloat(bytes + 8)};
}

// A table of `rows` pointers into one zeroed block of rows x rowBytes.
template <typename T> static T** Alloc2DArray(int rows, int32_t rowBytes)
{
    // Zero rows still get one row, so table[0] always points at the block that Free2DArray
    // disposes.
    int allocatedRows = rows > 0 ? rows : 1;
    T** table = (T**)AllocPtrClear(int32_t(sizeof(T*)) * allocatedRows);
    // All rows come from one block, which is why Free2DArray frees only table[0] (the block's
    // start) and the table itself.
    uint8_t* block = (uint8_t*)AllocPtrClear(rowBytes * allocatedRows);
    for (int i = 0; i < allocatedRows; i++)
        table[i] = (T*)(block + int64_t(i) * rowBytes);
    return table;
}

template <typename T> static void Free2DArray(T** table)
{
    // Tables that were never allocated, such as the keyframes of joints past numJoints, are
    // skipped.
    if (!table)
        return;
    SafeDisposePtr(table[0]);
    SafeDisposePtr(table);
}

// ---------------------------------------------------------------------------------------------------------
// The steps of the read
// ---------------------------------------------------------------------------------------------------------

static void ReadHeader(SkeletonInfoType* info)
{
    int32_t size;
    const uint8_t* bytes = TakeResource("Hedr", kBaseResourceID,
                                        "ReadDataFromSkeletonFile: Error reading header resource!", &size);
    RequireSize("Hedr", kBaseResourceID, size, kHeaderSize);
    int version = BigEndianU16(bytes);
    // The counts are big-endian int16 at bytes 2–3 and 4–5, but only their low bytes are read: a
    // stored 260 gives 4. Both then fit the uint8_t fields.
    int animCount = bytes[3]; // the low byte of each count
    int numJoints = bytes[5];
    // Every value is copied by now, so the handle goes before the checks and allocations.
    ReleaseHeldResource();

    if (version != SKELETON_FILE_VERSION)
        SkeletonFatal("Skeleton file has wrong version #");
    // The counts are checked before any allocation is sized by them.
    if (numJoints > MAX_JOINTS)
        SkeletonFatal("ReadDataFromSkeletonFile: numJoints > MAX_JOINTS");
    if (numJoints == 0)
        SkeletonFatal("PrimeBoneData: # = 0??");
    if (animCount > MAX_ANIMS)
        SkeletonFatal("ReadDataFromSkeletonFile: %d animations, at most %d", animCount, MAX_ANIMS);

    info->animCount = uint8_t(animCount);
    info->numJoints = uint8_t(numJoints);
    // At least one byte is allocated, even with no animations.
    info->eventCount = (uint8_t*)AllocPtrClear(animCount > 0 ? animCount : 1);
    // Each animation gets a row with room for MAX_ANIM_EVENTS events; ReadAnimationHeaders fills
    // it.
    info->events =
        Alloc2DArray<AnimEventRecord>(animCount, int32_t(sizeof(AnimEventRecord)) * MAX_ANIM_EVENTS);
    info->joints = (JointRecord*)AllocPtrClear(int32_t(sizeof(JointRecord)) * numJoints);
    // The skin arrays take their maximum sizes, because the real counts are known only after the
    // reference model is decomposed.
    info->skinPoints =
        (SkinPointRecord*)AllocPtrClear(int32_t(sizeof(SkinPointRecord)) * MAX_DECOMPOSED_POINTS);
    info->skinNormals = (Vector3D*)AllocPtrClear(int32_t(sizeof(Vector3D)) * MAX_DECOMPOSED_NORMALS);
}

// The model file into its slot without touching OpenGL: its textures are decoded and dropped.
static void ImportModelWithoutTextures(const Tarnet::FSSpec* spec, int slot)
{
    int16_t refNum;
    if (Tarnet::FSpOpenDF(spec, Tarnet::fsRdPerm, &refNum) != Tarnet::noErr)
        SkeletonFatal("ImportTQ3D: FSpOpenDF failed");
    int32_t length = 0;
    // The file is closed before the fatal alert, since control does not come back here to close
    // it.
    if (Tarnet::GetEOF(refNum, &length) != Tarnet::noErr || length < 0) {
        Tarnet::FSClose(refNum);
        SkeletonFatal("ImportTQ3D: GetEOF failed");
    }
    uint8_t* data = (uint8_t*)AllocPtr(length);
    int32_t count = length;
    Tarnet::OSErr err = Tarnet::FSRead(refNum, &count, data);
    Tarnet::FSClose(refNum);
    // An end-of-file result passes only if every byte arrived.
    if ((err != Tarnet::noErr && err != Tarnet::eofErr) || count != length) {
        SafeDisposePtr(data);
        SkeletonFatal("ImportTQ3D: FSRead failed");
    }
    TQ3DParsedFile parsed;
    // A fatal alert raised by the parser frees the buffer before it passes on.
    try {
        TQ3D_ParseFile(spec->name, data, length, -1, &parsed);
    } catch (const FatalAlertError&) {
        SafeDisposePtr(data);
        throw;
    }
    SafeDisposePtr(data);
    TQ3D_PublishContainer(&parsed, slot);
    TQ3D_FreeParsedFile(&parsed); // only the images are left in it
}

static void LoadReferenceModel(SkeletonInfoType* info, const Tarnet::FSSpec* spec, int type)
{
    int32_t size;
    // The alias stays held, because ResolveAlias reads it through gHeldResource.
    TakeResource("alis", kBaseResourceID, "ReadDataFromSkeletonFile: file is missing the Alias resource",
                 &size);
    Tarnet::FSSpec target;
    Tarnet::Boolean wasChanged;
    // The alias is resolved against the skeleton file's own spec.
    Tarnet::OSErr err = Tarnet::ResolveAlias(spec, gHeldResource, &target, &wasChanged);
    ReleaseHeldResource();
    if (err != Tarnet::noErr)
        SkeletonFatal("ReadDataFromSkeletonFile: Cannot find Skeleton's TQ3D file!");

    gCurrentSkeleton = info;
    int slot = MODEL_GROUP_SKELETONBASE + type;
    // Emptied first, so a reload of this type replaces its model instead of adding to it.
    TQ3D_DisposeContainer(slot); // a model left from an earlier load of this type
    if (gSkeletonTexturesUploaded)
        ImportTQ3D(&target, slot, -1);
    else
        ImportModelWithoutTextures(&target, slot);
    // Decomposition appends to these counts, and the file's indices number skin points and normals
    // from 0, so they start at zero.
    info->meshCount = 0;
    info->skinPointCount = 0;
    info->skinNormalCount = 0;
    // Must run before ReadJoints and ReadRelativePoints: they check indices against, and compare
    // sizes with, the counts this produces.
    DecomposeReferenceModel(info, gLoadedModelFiles[slot]->root);
}

// Reads `count` u16 indices, each below `limit`, into a new list.
static uint16_t* ReadIndexList(const char* type, int joint, int count, int limit, const char* missing,
                               const char* what)
{
    int32_t size;
    const uint8_t* bytes = TakeResource(type, kBaseResourceID + joint, missing, &size);
    // Two bytes per index.
    RequireSize(type, kBaseResourceID + joint, size, int64_t(count) * 2);
    // Every index is checked before the list is allocated, so a bad index leaves no list to free.
    for (int i = 0; i < count; i++) {
        int index = BigEndianU16(bytes + i * 2);
        if (index >= limit)
            SkeletonFatal("ReadDataFromSkeletonFile: joint %d lists %s %d, but there are only %d", joint,
                          what, index, limit);
    }
    // At least one entry, even for a joint with no points or normals.
    uint16_t* list = (uint16_t*)AllocPtr(2 * (count > 0 ? count : 1));
    for (int i = 0; i < count; i++)
        list[i] = BigEndianU16(bytes + i * 2);
    ReleaseHeldResource();
    return list;
}

static void ReadJoints(SkeletonInfoType* info)
{
    // Joint j's 'Bone', 'BonP' and 'BonN' all have id 1000 + j.
    for (int j = 0; j < info->numJoints; j++) {
        int32_t size;
        const uint8_t* bytes =
            TakeResource("Bone", kBaseResourceID + j, "Error reading Bone resource!", &size);
        RequireSize("Bone", kBaseResourceID + j, size, kBoneSize);
        JointRecord* joint = &info->joints[j];
        // Signed, so the root's parent reads as -1; the links are checked later in
        // CreateSkeletonFromBones.
        joint->parentJoint = BigEndianS32(bytes);
        // The rest position comes after the 4 parent bytes and 32 name bytes (offset 36), and the
        // two counts after its 12 float bytes (offsets 48 and 50).
        joint->restPosition = ReadPoint(bytes + 36);
        int numPoints = BigEndianU16(bytes + 48);
        int numNormals = BigEndianU16(bytes + 50);
        // Released before ReadIndexList takes its own resource.
        ReleaseHeldResource();

        // Indices are bounded by the decomposed skin point count, so a file built for a different
        // model fails here.
        joint->pointList = ReadIndexList("BonP", j, numPoints, info->skinPointCount,
                                         "Error reading BonP resource!", "skin point");
        joint->numPointsAttachedToJoint = uint16_t(numPoints);
        joint->normalList = ReadIndexList("BonN", j, numNormals, info->skinNormalCount,
                                          "Error reading BonN resource!", "skin normal");
        joint->numNormalsAttachedToJoint = uint16_t(numNormals);
    }
}

static void ReadRelativePoints(SkeletonInfoType* info)
{
    int32_t size;
    const uint8_t* bytes = TakeResource("RelP", kBaseResourceID, "Error reading RelP resource!", &size);
    // The whole-number quotient must equal the skin point count: with 40 points, 480 bytes pass.
    if (size / kRelativePointSize != info->skinPointCount)
        SkeletonFatal("# of points in Reference Model has changed!");
    for (int i = 0; i < info->skinPointCount; i++)
        info->skinPoints[i].localPoint = ReadPoint(bytes + i * kRelativePointSize);
    ReleaseHeldResource();
}

static void ReadAnimationHeaders(SkeletonInfoType* info)
{
    for (int a = 0; a < info->animCount; a++) {
        int id = kBaseResourceID + a;
        int32_t size;
        const uint8_t* bytes = TakeResource("AnHd", id, "Error getting anim header resource", &size);
        RequireSize("AnHd", id, size, kAnimHeaderSize);
        // The event count is a u16 at bytes 34–35, after the 34 name bytes; only its low byte is
        // read.
        int numEvents = bytes[35]; // the low byte of the count
        ReleaseHeldResource();
        // Checked before anything is written into the animation's fixed-size event row.
        if (numEvents > MAX_ANIM_EVENTS)
            SkeletonFatal("ReadDataFromSkeletonFile: animation %d has %d events, at most %d", a, numEvents,
                          MAX_ANIM_EVENTS);
        info->eventCount[a] = uint8_t(numEvents);

        bytes = TakeResource("Evnt", id, "Error reading anim-event data resource!", &size);
        RequireSize("Evnt", id, size, int64_t(numEvents) * kEventSize);
        for (int e = 0; e < numEvents; e++) {
            AnimEventRecord* event = &info->events[a][e];
            // Time is a signed 16-bit value, type is at +2 and value at +3.
            event->time = BigEndianS16(bytes + e * kEventSize);
            event->type = bytes[e * kEventSize + 2];
            event->value = bytes[e * kEventSize + 3];
        }
        ReleaseHeldResource();

        bytes = TakeResource("NumK", id, "Error reading # keyframes/joint resource!", &size);
        // One keyframe count byte per joint, stored by joint first and animation second.
        RequireSize("NumK", id, size, info->numJoints);
        for (int j = 0; j < info->numJoints; j++)
            info->keyframeCount[j][a] = bytes[j];
        ReleaseHeldResource();
    }
}

static void ReadKeyframes(SkeletonInfoType* info)
{
    for (int j = 0; j < info->numJoints; j++) {
        // Each joint gets its own table of animCount rows, MAX_KEYFRAMES records each; joints past
        // numJoints keep null tables.
        info->keyframes[j] =
            Alloc2DArray<KeyframeRecord>(info->animCount, int32_t(sizeof(KeyframeRecord)) * MAX_KEYFRAMES);
        for (int a = 0; a < info->animCount; a++) {
            int count = info->keyframeCount[j][a];
            // Checked before anything is written into the fixed-size row.
            if (count > MAX_KEYFRAMES)
                SkeletonFatal("Error: numKeyframes > MAX_KEYFRAMES");
            int id = kBaseResourceID + 100 * a + j;
            int32_t size;
            const uint8_t* bytes = TakeResource("KeyF", id, "Error reading joint keyframes resource!", &size);
            RequireSize("KeyF", id, size, int64_t(count) * kKeyframeSize);
            for (int k = 0; k < count; k++) {
                const uint8_t* from = bytes + k * kKeyframeSize;
                KeyframeRecord* to = &info->keyframes[j][a][k];
                to->tick = BigEndianS32(from);
                to->easing = BigEndianS32(from + 4);
                to->position = ReadPoint(from + 8);
                // Rotation and scale are read as points and copied field by field into the
                // record's own types.
                Point3D rotation = ReadPoint(from + 20);
                Point3D scale = ReadPoint(from + 32);
                to->rotation = {rotation.x, rotation.y, rotation.z};
                to->scale = {scale.x, scale.y, scale.z};
            }
            ReleaseHeldResource();
        }
    }
}

static void ReadDataFromSkeletonFile(SkeletonInfoType* info, const Tarnet::FSSpec* spec, int type)
{
    // The order matters: the header allocates the arrays, the model sets the skin counts that the
    // joints and relative points are checked against, and the animation headers fill keyframeCount
    // before ReadKeyframes reads by it.
    ReadHeader(info);
    LoadReferenceModel(info, spec, type);
    ReadJoints(info);
    ReadRelativePoints(info);
    ReadAnimationHeaders(info);
    ReadKeyframes(info);
}

// ---------------------------------------------------------------------------------------------------------
// Loading and freeing
// ---------------------------------------------------------------------------------------------------------

void FreeSkeletonInfo(SkeletonInfoType* info)
{
    if (!info)
        return;
    // A partly read type can arrive here from the undo, so the joint lists are walked only when
    // the joints exist.
    if (info->joints) {
        for (int j = 0; j < info->numJoints; j++) {
            SafeDisposePtr(info->joints[j].pointList);
            SafeDisposePtr(info->joints[j].normalList);
        }
    }
    SafeDisposePtr(info->joints);
    SafeDisposePtr(info->eventCount);
    Free2DArray(info->events);
    // Every joint slot is visited, not just numJoints; Free2DArray skips the null ones.
    for (int j = 0; j < MAX_JOINTS; j++)
        Free2DArray(info->keyframes[j]);
    SafeDisposePtr(info->skinPoints);
    SafeDisposePtr(info->skinNormals);
    // Cleared so the pointer never names freed memory.
    if (gCurrentSkeleton == info)
        gCurrentSkeleton = nullptr;
    SafeDisposePtr(info);
}

SkeletonInfoType* LoadSkeletonFromSpec(const Tarnet::FSSpec* spec, int type)
{
    if (type < 0 || type >= MAX_SKELETON_TYPES)
        ShowFatalAlert("LoadSkeleton: Unknown skeletonType!");
    // Copied so the name outlives `spec`; snprintf cuts it at 255 characters.
    snprintf(gSkeletonFileNameBuffer, sizeof(gSkeletonFileNameBuffer), "%s", spec->name);
    gSkeletonFileName = gSkeletonFileNameBuffer;

    int16_t refNum = -1;
    // A fatal alert from opening passes on unchanged; any other exception becomes a fatal alert
    // that carries its message.
    try {
        refNum = Tarnet::FSpOpenResFile(spec, Tarnet::fsRdPerm);
    } catch (const FatalAlertError&) {
        throw;
    } catch (const std::exception& e) {
        SkeletonFatal("Error opening Skel Rez file: %s", e.what());
    }
    // -1 means the open failed; ResError gives the code.
    if (refNum == -1)
        SkeletonFatal("Error opening Skel Rez file: Error %d", int(Tarnet::ResError()));
    // Makes this the current resource file, so TakeResource's look-ups read from it.
    Tarnet::UseResFile(refNum);
    if (Tarnet::ResError() != Tarnet::noErr) {
        int err = Tarnet::ResError();
        Tarnet::CloseResFile(refNum);
        SkeletonFatal("Error using Rez file! Error %d", err);
    }

    // Zeroed, so every pointer that FreeSkeletonInfo looks at starts out null.
    SkeletonInfoType* info = (SkeletonInfoType*)AllocPtrClear(int32_t(sizeof(SkeletonInfoType)));
    // A fatal alert that returns control (tests, tools) must not leave the half-read type behind. In the
    // game a fatal alert quits instead, and nothing needs freeing.
    auto undo = [&] {
        ReleaseHeldResource();
        Tarnet::CloseResFile(refNum);
        FreeSkeletonInfo(info);
        // Drops whatever model the failed read left in the type's slot.
        TQ3D_DisposeContainer(MODEL_GROUP_SKELETONBASE + type);
    };
    try {
        ReadDataFromSkeletonFile(info, spec, type);
        CreateSkeletonFromBones(info);
    } catch (const Tarnet::QuitRequest&) {
        throw;
    } catch (const FatalAlertError&) {
        undo();
        gSkeletonFileName = nullptr;
        throw;
    } catch (const std::exception& e) {
        undo();
        // Any other exception is undone and turned into a fatal alert; gSkeletonFileName is still
        // set, so the message names the file.
        SkeletonFatal("%s", e.what());
    }
    // On success only the resource file is closed; the model stays in its slot.
    Tarnet::CloseResFile(refNum);
    gSkeletonFileName = nullptr;
    return info;
}

SkeletonInfoType* LoadSkeleton(int type)
{
    if (type < 0 || type >= MAX_SKELETON_TYPES)
        ShowFatalAlert("LoadSkeleton: Unknown skeletonType!");
    Tarnet::FSSpec spec;
    // The file is looked up by its type's name in the data folder.
    Tarnet::FSMakeFSSpec(gDataFolderSpec.vRefNum, gDataFolderSpec.parID, kSkeletonFileNames[type], &spec);
    return LoadSkeletonFromSpec(&spec, type);
}
