// ERCharacter: a character skeleton read from a character archive entry
// ('CHRC'): nodes with parent links, child lists, pivots, local rotations
// and names, and a bounding sphere. The animation controller binds clips to
// these nodes and indexes them by parent and child, parents first. The
// object and its node array live in the character manager's heap.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EBound.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EQuat.h"
#include "common/base/core/EString.h"
#include "common/base/core/EVec.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceArrayAllocators.h"

#include <cstdint>

class EEntryFile;

struct ECharacterNode {
    int32_t nParentIndex = 0;
    TArray<int32_t> childIndices;
    EVec3 vPivot{0.0f};
    EQuat qLocal{0.0f, 0.0f, 0.0f, 0.0f};
    EMat4 mLocalRot{};
    EMat4 mInvLocalRot{};
    uint8_t localRotIsIdentity = 0;
    EString name;
};

class ERCharacter : public EResource, public TKindHeapObject<_characterman> {
    ESTORABLE_DECLARE_WITH_DESTRUCT(ERCharacter)

public:
    ERCharacter() = default;
    ~ERCharacter() override = default;

    // The entry is the rest of the file.
    void Load(EFile& file) override;
    // Reads the entry of length bytes at the file's position into an emptied
    // character, with its data header or, without one, after a dropped
    // zero-terminated name. False, leaving it empty, for a refused entry: a
    // node or child count past the bytes left, a name without its
    // terminator, a node after node 0 whose parent is not an earlier node, a
    // child index that is not a node, a short read or no memory.
    bool Load(EFile& file, uint32_t length);
    // Reads the rest of the file again into this character.
    void Refresh(EFile* file) override;

    TArray<ECharacterNode, TArrayERCharacterAllocator> m_nodes;
    EBoundSphere m_boundSphere{EVec3(0.0f), 0.0f};
    float m_radius = 0.0f;

private:
    void Clear();
    bool ReadEntry(EEntryFile& entry);
    bool ReadNode(EEntryFile& entry, int32_t index);
};
