// NodeRef.h: a node pointer kept across frames. Deletion zeroes a node's Stamp and a reused record gets
// a new one, and node memory (pool entries and heap nodes alike) is never given back while the pool
// lives, so a kept pointer can always be checked against the Stamp it was kept with.
#pragma once

#include <cstdint>

struct ObjNode;

struct NodeRef
{
    ObjNode* node;
    uint32_t stamp; // the node's Stamp when it was kept
};

NodeRef RefToNode(ObjNode* node);         // null gives an empty reference
ObjNode* NodeFromRef(const NodeRef& ref); // the node, or null once it has been deleted
