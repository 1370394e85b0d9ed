/*
 * Checks two model records by their bytes: a light record read from a big-endian stream, and a set
 * of flags built over memory that was filled beforehand. In both, the surrounding or earlier bytes
 * are chosen so that reading too far or leaving a field unset would show.
 */
#include "common/engine/resource/ModelRecords.h"

#include "common/base/core/ByteStream.h"
#include "tests/common/engine/resource/ReachFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <new>

namespace {

TEST(VoksLightInfoTest, ARecordReads28BigEndianBytesInFieldOrder)
{
    // The fields add up to 28 bytes: 2 + 2 + 4 for type, flags and node, 12 for the colour, and 4
    // each for intensity and attenuation start.
    EByteWriter out;
    out.PutBE16(uint16_t(-1));
    out.PutBE16(0xBEEF);
    out.PutBE32(uint32_t(-3));
    for (const float c : {0.25f, 0.5f, 0.75f}) out.PutBEF32(c);
    out.PutBEF32(2.0f);
    out.PutBEF32(10.0f);
    out.PutBE32(0xFFFFFFFF);  // the next record
    const std::vector<uint8_t> bytes = out.Take();
    ReachFile file(bytes.data(), uint32_t(bytes.size()));
    VoksLightInfo light;
    light.Read(&file);
    EXPECT_EQ(file.Tell(), 28);
    EXPECT_EQ(light.m_type, -1);
    EXPECT_EQ(light.m_flags, 0xBEEF);
    EXPECT_EQ(light.m_nodeIndex, -3);
    EXPECT_EQ(light.m_color.y, 0.5f);
    EXPECT_EQ(light.m_color.z, 0.75f);
    EXPECT_EQ(light.m_intensity, 2.0f);
    EXPECT_EQ(light.m_attenuationStart, 10.0f);

    // Types 0 and 1 make a light; 2 and the negative -1 lie just outside on either side.
    const struct {
        int16_t type;
        bool light;
    } kinds[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const auto& k : kinds) {
        light.m_type = k.type;
        EXPECT_EQ(light.MakesLight(), k.light) << k.type;
    }
}

TEST(MdfDataTest, AllFourteenFlagsStartFalse)
{
    // Set every byte first, so the constructor is what clears them.
    alignas(MdfData) unsigned char storage[sizeof(MdfData)];
    std::memset(storage, 1, sizeof storage);
    const MdfData* const flags = new (storage) MdfData();
    bool MdfData::*const all[] = {
        &MdfData::hierarchical,  &MdfData::intVerts,         &MdfData::drawSorted,     &MdfData::weldable,
        &MdfData::dontFrontPlaneFade, &MdfData::dontInterestFade, &MdfData::dontCull, &MdfData::isWall,
        &MdfData::useLattice,    &MdfData::morphTarget,      &MdfData::hasMorphTargets, &MdfData::castsShadows,
        &MdfData::receivesShadows, &MdfData::dynamicSubdivision,
    };
    // This counts the list above, not the members of MdfData, so a flag added to the class has to
    // be added to the list by hand.
    static_assert(std::size(all) == 14);
    for (size_t i = 0; i < std::size(all); ++i) EXPECT_FALSE(flags->*all[i]) << i;
}

}  // namespace
