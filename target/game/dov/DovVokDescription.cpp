#include "target/game/dov/DovVokDescription.h"

#include "target/game/simulator/core/ReconBuffer.h"

#include <cstring>

void DovVokDescription::CopyName(const BString2& name, char16_t* field)
{
    int32_t i = 0;
    for (; i < kNameLength - 1 && i < int32_t(name.length()); ++i) field[i] = name[uint32_t(i)];
    for (; i < kNameLength; ++i) field[i] = 0;
}

void DovVokDescription::StreamName(ReconBuffer* r, char16_t* field)
{
    BString2 name(field);
    r->ReconString(name);
    if (r->IsReading()) CopyName(name, field);
}

int16_t DovVokDescription::StreamReadUniqueIdentifier(ReconBuffer* r, int32_t)
{
    r->Recon16(&m_uniqueIdentifier, 1);
    return m_uniqueIdentifier;
}

void DovVokDescription::DoStream(ReconBuffer* r, int32_t version, bool withIdentifier)
{
    if (withIdentifier) StreamReadUniqueIdentifier(r, version);
    StreamName(r, m_firstName);
    StreamName(r, m_lastName);
    r->Recon32(&m_nThumbnailIndex, 1);
}

bool DovVokDescription::ChangeToCostume(const char* name)
{
    static constexpr const char* kCostumes[] = {"naked",  "swimsuit",        "swimsuit2", "swimsuit3",
                                                "marriage", "PJ",            "workout",   "sci_fi_jumpsuit",
                                                "yeti",   "panda",           "robot"};
    if (!name) return false;
    for (const char* costume : kCostumes) {
        if (std::strcmp(costume, name) != 0) continue;
        std::strncpy(m_costume, costume, kCostumeNameLength - 1);
        m_costume[kCostumeNameLength - 1] = 0;
        return true;
    }
    return false;
}
