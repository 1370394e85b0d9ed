#include "target/game/dov/DovUtils.h"

#include "common/base/core/CharClass.h"

namespace {

constexpr int32_t kMaxBodyParts = 16;
constexpr int32_t kMaxSets = 32;

struct ClothingSet {
    bool male;
    eBodyPart part;
    const char* name;
    ClothingSetData data;
};

struct Registry {
    BodyPartTypeInfo parts[kMaxBodyParts];
    int32_t numParts = 0;
    ClothingSet sets[kMaxSets];
    int32_t numSets = 0;
};

Registry& Reg()
{
    static Registry s_registry;
    return s_registry;
}

}  // namespace

eBodyPart DovUtils::GetBodyPartByName(const char* name)
{
    const Registry& r = Reg();
    for (int32_t i = 0; name && i < r.numParts; ++i)
        if (AsciiCompareNoCase(r.parts[i].name, name) == 0) return r.parts[i].part;
    return Character::kBodyPartUnknown;
}

const BodyPartTypeInfo* DovUtils::GetBodyPartTypeInfoTable() { return Reg().numParts > 0 ? Reg().parts : nullptr; }

int32_t DovUtils::GetBodyPartTypeInfoCount() { return Reg().numParts; }

int32_t DovUtils::GetBodyPartIndex(eBodyPart part)
{
    for (int32_t i = 0; i < Reg().numParts; ++i)
        if (Reg().parts[i].part == part) return i;
    return -1;
}

uint8_t DovUtils::GetClothingSetIndexByName(bool male, eBodyPart part, const char* setName)
{
    const Registry& r = Reg();
    uint8_t index = 0;
    for (int32_t i = 0; setName && i < r.numSets; ++i) {
        if (r.sets[i].male != male || r.sets[i].part != part) continue;
        ++index;
        if (AsciiCompareNoCase(r.sets[i].name, setName) == 0) return index;
    }
    return 0;
}

const ClothingSetData* DovUtils::GetClothingSetData(bool male, eBodyPart part, uint8_t index)
{
    Registry& r = Reg();
    uint8_t seen = 0;
    for (int32_t i = 0; index > 0 && i < r.numSets; ++i) {
        if (r.sets[i].male != male || r.sets[i].part != part) continue;
        if (++seen == index) return &r.sets[i].data;
    }
    return nullptr;
}

bool DovUtils::AddBodyPartForTest(const BodyPartTypeInfo& info)
{
    Registry& r = Reg();
    if (r.numParts >= kMaxBodyParts) return false;
    r.parts[r.numParts++] = info;
    return true;
}

bool DovUtils::AddClothingSetForTest(bool male, eBodyPart part, const char* name, const ClothingSetData& data)
{
    Registry& r = Reg();
    if (r.numSets >= kMaxSets) return false;
    r.sets[r.numSets++] = ClothingSet{male, part, name, data};
    return true;
}

void DovUtils::ResetForTest()
{
    Reg() = Registry();
    s_bUseArchetype = false;
}
