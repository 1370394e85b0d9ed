// The level body's layout, declared once for the reader (ERLevelFile.cpp)
// and the level writer in tools/: which groups follow the data version for
// each stored version of the level type, the data versions from which the
// mid-lot records and the tile bit arrays are present, the 60-byte mid-lot
// record, and the level instances' own stored versions.
#pragma once

#include "common/base/core/StoredRecord.h"
#include "target/game/level/MidLotInstance.h"

#include <array>
#include <cstdint>

enum class LevelGroup : uint8_t {
    Queue,            // int count, {u32 key, instance reference} each
    Sorted,           // int count, sub-model references
    Wets,
    Roofs,
    Collisions,
    SkyCount,         // one int
    ReflectionCount,  // one int
    FloorCount,       // one int
    Instances,        // int count, instance references
    MidLots,          // int count, 60-byte records; from kMidLotDataVersion
    BitArrays,        // buildable, routable, water; from kBitArraysDataVersion
    // The legacy stream layout only.
    BoundTree,        // a reference to the bound tree's root
    InstanceList,     // int count, instance references
    Discarded,        // one reference, dropped
};

struct LevelLayout {
    std::array<LevelGroup, 12> groups{};
    uint8_t count = 0;
};

constexpr int32_t kMidLotDataVersion = 39;
constexpr int32_t kBitArraysDataVersion = 40;
// What the stream form always writes.
constexpr uint16_t kWrittenLevelVersion = 7;
constexpr int32_t kWrittenDataVersion = 47;

// The groups after the data version for level type version tv. Versions 0
// and 1 of a file, and 8 on, hold nothing more.
constexpr LevelLayout LevelLayoutFor(uint16_t tv)
{
    using G = LevelGroup;
    switch (tv) {
    case 2: return {{G::Queue, G::Instances}, 2};
    case 3: return {{G::Queue, G::Roofs, G::Instances}, 3};
    case 4: return {{G::Queue, G::Wets, G::Roofs, G::Instances}, 4};
    case 5: return {{G::Queue, G::Sorted, G::Wets, G::Roofs, G::Instances}, 5};
    case 6:
        return {{G::Queue, G::SkyCount, G::Wets, G::ReflectionCount, G::FloorCount, G::Roofs, G::Instances,
                 G::MidLots, G::BitArrays},
                9};
    case 7:
        return {{G::Queue, G::SkyCount, G::Wets, G::ReflectionCount, G::FloorCount, G::Roofs, G::Collisions,
                 G::Instances, G::MidLots, G::BitArrays},
                10};
    default: return {};
    }
}

// What a stream of type version 0 or 1 holds instead.
constexpr LevelLayout LegacyStreamLayout()
{
    using G = LevelGroup;
    return {{G::BoundTree, G::InstanceList, G::InstanceList, G::Queue, G::Discarded}, 5};
}

constexpr bool GroupPresent(LevelGroup g, int32_t dv)
{
    if (g == LevelGroup::MidLots) return dv >= kMidLotDataVersion;
    if (g == LevelGroup::BitArrays) return dv >= kBitArraysDataVersion;
    return true;
}

// One decorative mid-lot object as stored.
struct MidLotRecordLayout {
    enum Field : uint32_t {
        transform,
        rotation,
        scale,
        charID,
        modelID,
        animID,
        magicCookie,
        searchShaderID,
        replaceShaderID,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 60;
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<float>(transform, "fTransform", 0, 3),
        StoredScalarArray<float>(rotation, "fRotation", 12, 3),
        StoredScalarArray<float>(scale, "fScale", 24, 3),
        StoredScalar<uint32_t>(charID, "charID", 36),
        StoredScalar<uint32_t>(modelID, "modelID", 40),
        StoredScalar<uint32_t>(animID, "animID", 44),
        StoredScalar<uint32_t>(magicCookie, "magicCookie", 48),
        StoredScalar<uint32_t>(searchShaderID, "searchShaderID", 52),
        StoredScalar<uint32_t>(replaceShaderID, "replaceShaderID", 56),
    };
};
static_assert(StoredRecordIsSound<MidLotRecordLayout>());

// A mid-lot description in its stored form, and back.
inline TStoredRecord<MidLotRecordLayout> MidLotRecord(const MidLotObject& m)
{
    TStoredRecord<MidLotRecordLayout> r;
    using L = MidLotRecordLayout;
    for (uint32_t i = 0; i < 3; ++i) {
        r.SetAt<L::transform>(i, m.fTransform[i]);
        r.SetAt<L::rotation>(i, m.fRotation[i]);
        r.SetAt<L::scale>(i, m.fScale[i]);
    }
    r.Set<L::charID>(m.charID);
    r.Set<L::modelID>(m.modelID);
    r.Set<L::animID>(m.animID);
    r.Set<L::magicCookie>(m.magicCookie);
    r.Set<L::searchShaderID>(m.searchShaderID);
    r.Set<L::replaceShaderID>(m.replaceShaderID);
    return r;
}

inline MidLotObject MidLotFromRecord(const TStoredRecord<MidLotRecordLayout>& r)
{
    MidLotObject m;
    using L = MidLotRecordLayout;
    for (uint32_t i = 0; i < 3; ++i) {
        m.fTransform[i] = r.GetAt<L::transform>(i);
        m.fRotation[i] = r.GetAt<L::rotation>(i);
        m.fScale[i] = r.GetAt<L::scale>(i);
    }
    m.charID = r.Get<L::charID>();
    m.modelID = r.Get<L::modelID>();
    m.animID = r.Get<L::animID>();
    m.magicCookie = r.Get<L::magicCookie>();
    m.searchShaderID = r.Get<L::searchShaderID>();
    m.replaceShaderID = r.Get<L::replaceShaderID>();
    return m;
}
