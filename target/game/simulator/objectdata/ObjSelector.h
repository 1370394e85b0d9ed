// ObjSelector: an object type. This is its least form, what the behaviours
// read of a type until the object types come: the namespace of the type's
// file, the namespace of that file's semi-global file and the file's ResFile
// row. Whoever makes the type fills them.
#pragma once

#include "target/game/simulator/qdata/ResFile.h"

#include <cstdint>

class ObjSelector {
public:
    static constexpr uint32_t kNoNamespace = 0xFFFFFFFF;

    ObjSelector() = default;
    ObjSelector(const ObjSelector&) = delete;
    ObjSelector& operator=(const ObjSelector&) = delete;

    uint32_t GetNamespaceID() const { return fNamespaceID; }
    uint32_t GetSemiNamespaceID() const { return fSemiNamespaceID; }
    ResFile GetResFileData() const { return mpResFileData; }

    void SetNamespaceID(uint32_t id) { fNamespaceID = id; }
    void SetSemiNamespaceID(uint32_t id) { fSemiNamespaceID = id; }
    void SetResFileData(ResFile row) { mpResFileData = row; }

private:
    uint32_t fNamespaceID = kNoNamespace;
    uint32_t fSemiNamespaceID = kNoNamespace;
    ResFile mpResFileData;
};
