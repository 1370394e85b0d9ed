// The eviction rules of the neighbourhood manager: which object types are
// kept out of evictions. GuidIsOk is false for the fixed deny list and true
// for every other GUID; the object code also reads it for an object's value.
// Until the neighbourhood manager lands this is its least stand-in: the
// rules and the family-creation record, and nothing of the manager itself.
#pragma once

#include "target/game/simulator/core/ENeighborhoodCustomChar.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/utility/StringBuffer2.h"

#include <algorithm>
#include <array>
#include <cstdint>

inline constexpr std::array<uint32_t, 33> kEvictionDenyList = {
    0x0BC25FAF, 0x13470F00, 0x1CD89442, 0x37EDD197, 0x38D059BF, 0x3A6A0428, 0x3DBF6753, 0x3FD182D0, 0x4A0C562F,
    0x4DE114EE, 0x50323DB5, 0x50907E06, 0x61B89983, 0x63E93FBA, 0x6660026F, 0x6ACAF6AD, 0x6CB11C3C, 0x6E3EC49D,
    0x70F69082, 0x711CB03C, 0x81E6BEF9, 0x82EA227B, 0x98301C41, 0x9E12BF3C, 0xAAB6C6A0, 0xB906B10C, 0xBF1C5EFC,
    0xBF6CB56A, 0xC4BE2870, 0xCED26913, 0xD688B524, 0xE25246D2, 0xEDA366C9};

inline bool GuidIsOk(int guid)
{
    return std::find(kEvictionDenyList.begin(), kEvictionDenyList.end(), uint32_t(guid)) == kEvictionDenyList.end();
}

class HoodManager {
public:
    // Objects of the type go with an evicted family: definition types 1..6,
    // 9, 15 and 34 whose GUID passes GuidIsOk.
    static bool ShouldObjectBeDeletedOnEvict(const ObjSelector* sel)
    {
        const ObjDefinition def = sel ? sel->GetDefinition() : ObjDefinition();
        if (!def) return false;
        switch (def.Get<ObjDefinitionLayout::type>()) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 9: case 15: case 34: return GuidIsOk(def.guid());
        default: return false;
        }
    }
};

// What family creation builds before it is stored: six person slots and the
// family's name, which the record owns once given.
class EFamilyConstructData {
public:
    static constexpr int32_t kNumSlots = 6;

    EFamilyConstructData() = default;
    ~EFamilyConstructData() { delete m_pFamilyName; }
    EFamilyConstructData(const EFamilyConstructData&) = delete;
    EFamilyConstructData& operator=(const EFamilyConstructData&) = delete;

    ENeighborhoodCustomChar m_vokCustomData[kNumSlots];
    StackString2<256>* m_pFamilyName = nullptr;
};
