// InteractorResourceSet: the models, shaders and draw-list entries one
// tool's feedback drawing uses. It takes one reference on every id it is
// asked to add, hands out the resource objects, and gives every reference
// back in ClearSet, which its owner (the visualiser) calls before dropping
// it: destruction and copies take and release nothing.
#pragma once

#include "common/engine/graphics/EOrderTableData.h"
#include "target/game/interactor/CompactMap.h"

#include <cstdint>
#include <vector>

class ERModel;
class ERShader;
class ERTexture;

class InteractorResourceSet {
public:
    // False when the id is cached already (no second reference) or when no
    // resource object came back; the reference is recorded either way.
    bool AddModel(uint32_t id);
    bool AddShader(uint32_t id);
    // The cached resource, or one the engine already holds (cached without
    // a reference of the set's own); null otherwise.
    ERModel* GetModel(uint32_t id);
    ERShader* GetShader(uint32_t id);
    // Gives back a shader reference the set took; other ids are ignored.
    void RemoveShader(uint32_t id);
    void ClearSet();

    // The stored copy is linked into no order table.
    void AddOrderTableData(const EOrderTableData& entry);
    EOrderTableData* GetOrderTableData(uint32_t index);

    vokstd::compact_map<uint32_t, ERModel*> m_ModelResourceMap;
    vokstd::compact_map<uint32_t, ERShader*> m_ShaderResourceMap;
    vokstd::compact_map<uint32_t, ERTexture*> m_TextureResourceMap;
    std::vector<uint32_t> m_ModelLoadRequestSet;
    std::vector<uint32_t> m_ShaderLoadRequestSet;
    std::vector<uint32_t> m_TextureLoadRequestSet;
    std::vector<EOrderTableData> m_DrawOrderTableDataSet;
};
