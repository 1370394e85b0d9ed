// The resource map of the simulator's IFF resource files: one IFFResList per
// resource type, in the order the types were met, each an IFFResNode per
// resource in the order found or added. IFFResFile2 owns the map while it is
// open; its DoStream is the "rsmp" blob stored in the file: the fragment
// size, then each type with its resources' block offsets, ids, stored flags
// and names.
#pragma once

#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/qdata/Memory.h"
#include "target/game/simulator/qdata/iResFile.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <cstdint>
#include <vector>

struct IFFResNode {
    int32_t fFileoffset = -1;  // -1 while never written
    // A block still holding data the resource had before it was added
    // again; freed once the new data is written, so a write refused on the
    // way leaves the old data in the file.
    int32_t fReplacedOffset = -1;
    int16_t fID = 0;
    uint16_t fFlags = 0;       // working flags: language in the high byte
    uint16_t fSavedFlags = 0;  // as last stored
    Memory::HandleNode* fHandle = nullptr;
    StackString<64> fName;

    uint8_t GetLanguage() const { return uint8_t(fFlags >> 8); }
    // The offset, id, stored flags and name; a node read back has no handle
    // and its working flags are the stored ones.
    void DoStream(ReconBuffer* rb, int32_t version);
};

struct IFFResList {
    std::vector<IFFResNode> fNodes;
    int32_t fType = 0;
    iResFile::Swizzler fLastSwizUsed = nullptr;

    void DoStream(ReconBuffer* rb, int32_t version);
};

struct IFFResMap {
    static constexpr int32_t kBlobVersion = 0;

    std::vector<IFFResList> fLists;
    int32_t fFragSize = 0;  // bytes in free blocks

    void DoStream(ReconBuffer* rb, int32_t version);
};
