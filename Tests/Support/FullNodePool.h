// Takes every free entry of the node pool with idle nodes (above the world slots, never drawn, never
// moved), so that the next node made lives on the heap: a pointer kept to such a node across frames
// is read after the node is gone unless its holder checks it properly.
#pragma once

#include "Objects/ObjNode.h"

inline void TakeEveryPoolEntry()
{
    ObjectDefinition def = {};
    def.genre = INVISIBLE_GENRE;
    def.slot = 3500;
    def.statusFlags = NODEBIT_INVISIBLE | NODEBIT_NO_CULLING;
    def.scale = 1;
    ObjNode* filler;
    do
        filler = MakeNewObject(&def);
    while (filler->PoolIndex >= 0);
}
