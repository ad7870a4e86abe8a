// ObjectDrawOrder.cpp: nearest-first order for opaque models, so that the rasteriser rejects the hidden
// fragments of the far ones by depth before it textures them.
//
// Only runs of consecutive opaque models are sorted. A node that blends, draws without depth, or draws
// through its own routine stays where slot order puts it, and so does every run boundary: whatever it
// blends over, or hides, is the same set of nodes as before. Opaque meshes with depth test and depth
// writes give the same pixels in any order.
#include <algorithm>

#include "3D/MetaObjects.h"
#include "Objects/ObjectsLocal.h"

constexpr uint32_t kOrderDependentBits = NODEBIT_ADDITIVE | NODEBIT_DEPTH_WRITE_OFF | NODEBIT_DEPTH_TEST_OFF;

bool IsNodeReorderable(const ObjNode* node, float opacity)
{
    if (node->Genre != DISPLAY_GROUP_GENRE || node->DrawProc || !node->BaseGroup)
        return false;
    if (node->Slot >= FIRST_FLAT_SLOT || opacity != 1.0f || (node->StatusFlags & kOrderDependentBits))
        return false;
    return MO_IsDrawnOpaque(node->BaseGroup);
}

void OrderOpaqueRuns(DrawListEntry* entries, int count)
{
    int i = 0;
    while (i < count) {
        if (!entries[i].reorderable) {
            i++;
            continue;
        }
        int end = i + 1;
        while (end < count && entries[end].reorderable)
            end++;
        std::stable_sort(entries + i, entries + end, [](const DrawListEntry& a, const DrawListEntry& b) {
            return a.distanceSquared < b.distanceSquared;
        });
        i = end;
    }
}
