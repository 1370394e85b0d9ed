// The world of the save-image tests: a scratch internal-memory folder with
// the console's save storage over it, the image's statics reset around each
// test, and one sample neighbourhood that can be put into an image's lists or
// written whole by the save-image writer in tools/, so the two can be compared.
#pragma once

#include "common/engine/wii/EWiiMemoryCard.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "tests/platform/nand/NandFolder.h"
#include "tools/SaveImageWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace save_image_world {

using Bytes = std::vector<uint8_t>;
using Header = NghResFileSectionHeader;
using Table = NghPayloadTable;
using Thumb = ThumbNailImageFormat;
const MemoryDevicePort_t kSavePort(DEVICE_HDD, SAVENUM_1);

constexpr uint32_t kNGBH = NghFourCC("NGBH"), kNBRS = NghFourCC("NBRS"), kTATT = NghFourCC("TATT"),
                   kFAMI = NghFourCC("FAMI"), kSIMI = NghFourCC("SIMI"), kHOUS = NghFourCC("HOUS"),
                   kArry = NghFourCC("Arry"), kobjt = NghFourCC("objt"), kObjM = NghFourCC("ObjM"),
                   kDUMP = NghFourCC("DUMP"), kUser = NghFourCC("User"), kthmb = NghFourCC("thmb");

// Bytes that differ from their neighbours and from zero.
inline Bytes Pattern(size_t size, uint32_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(((i * 7 + seed * 13) % 251) + 1);
    return bytes;
}

// A whole thumbnail whose palette alphas are already 0 or 255, so it comes
// back from packing unchanged.
inline Bytes Thumbnail(uint32_t seed)
{
    Bytes bytes = Pattern(ThumbNailImageFormat::kStoredSize, seed);
    for (uint32_t k = 0; k < ThumbNailImageFormat::kPaletteEntries; ++k) {
        bytes[ThumbNailImageFormat::kPaletteOffset + k * 4 + 3] = (k % 3 == 0) ? 0x00 : 0xFF;
    }
    return bytes;
}

inline void AddBytes(NghResFile& file, uint32_t type, uint16_t id, const Bytes& bytes)
{
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(bytes.size()));
    ASSERT_NE(h, nullptr);
    if (!bytes.empty()) std::memcpy(Memory::HLock(h), bytes.data(), bytes.size());
    char none[1] = {};
    ASSERT_EQ(file.Add(h, int32_t(type), int16_t(id), StringBuffer(none, sizeof none), false), 0);
}

inline Bytes ResBytes(NghResFile& file, uint32_t type, uint16_t id)
{
    const Memory::HandleNode* const h = file.GetByID(int32_t(type), int16_t(id), nullptr);
    if (!h) return {};
    const auto* p = static_cast<const uint8_t*>(h->ptr);
    return Bytes(p, p + Memory::HGetSize(h));
}

// The sample neighbourhood of version 11: every house holds one "SIMI", one
// "HOUS" and its slot's resources, so each house's bytes are its own.
inline SaveImageInput SampleInput(bool littleEndian = false)
{
    SaveImageInput in;
    in.littleEndian = littleEndian;
    in.host.push_back({kTATT, 1, Pattern(40, 1)});
    for (uint32_t house = 1; house <= 28; ++house) {
        in.host.push_back({kSIMI, 1, Pattern(30 + house, 100 + house)});
        in.host.push_back({kHOUS, 1, Pattern(20 + house, 200 + house)});
        in.houses.push_back({{kArry, 1, Pattern(300 + house, 300 + house)},
                             {kArry, 2, Pattern(17, house)},
                             {kobjt, 1, Pattern(50, 400 + house)},
                             {kObjM, 1, Pattern(90, 500 + house)},
                             {kDUMP, 1, Pattern(5, 600 + house)}});
    }
    in.both = {{kNGBH, 1, Pattern(500, 7)},
               {kNBRS, 1, Pattern(222, 8)},
               {kFAMI, 1, Pattern(64, 9)},
               {kFAMI, 2, Pattern(65, 10)},
               {kUser, 3, Pattern(33, 11)}};
    in.thumbnails = {{0x1111, Thumbnail(1)}, {}, {0x3333, Pattern(100, 3)}};
    in.config = Pattern(8192, 77);
    return in;
}

// Puts the sample's resources into the image's lists, as the neighbourhood,
// the houses and the object folder would before a save.
inline void FillLists(NghResFile& file, const SaveImageInput& in)
{
    const uint32_t keep = file.GetCurrentHouse();
    for (size_t i = 0; i < in.host.size(); ++i) {
        if (i > 0) file.SetCurrentHouse(uint32_t((i + 1) / 2));
        AddBytes(file, in.host[i].type, in.host[i].id, in.host[i].bytes);
    }
    for (size_t h = 0; h < in.houses.size(); ++h) {
        file.SetCurrentHouse(uint32_t(h + 1));
        for (const SaveImageResource& r : in.houses[h]) AddBytes(file, r.type, r.id, r.bytes);
    }
    file.SetCurrentHouse(keep);
    for (const SaveImageResource& r : in.both) AddBytes(file, r.type, r.id, r.bytes);
    for (size_t slot = 0; slot < in.thumbnails.size(); ++slot) {
        if (in.thumbnails[slot].guid == 0) continue;
        AddBytes(file, kthmb, uint16_t(slot + 1), in.thumbnails[slot].bytes);
        file.StoreThumbGUID(uint32_t(slot), in.thumbnails[slot].guid);
    }
}

// Whether the image's lists hold exactly the sample's host, both and
// thumbnail resources, and the slots of the houses given.
inline void ExpectLists(NghResFile& file, const SaveImageInput& in, const std::vector<uint32_t>& houses)
{
    const uint32_t keep = file.GetCurrentHouse();
    EXPECT_EQ(file.Count(int32_t(kTATT)), 1);
    EXPECT_EQ(ResBytes(file, kTATT, 1), in.host[0].bytes);
    for (uint32_t house = 1; house <= 28; ++house) {
        file.SetCurrentHouse(house);
        EXPECT_EQ(ResBytes(file, kSIMI, 1), in.host[2 * house - 1].bytes) << "house " << house;
        EXPECT_EQ(ResBytes(file, kHOUS, 1), in.host[2 * house].bytes) << "house " << house;
    }
    for (uint32_t house : houses) {
        file.SetCurrentHouse(house);
        for (const SaveImageResource& r : in.houses[house - 1]) {
            EXPECT_EQ(ResBytes(file, r.type, r.id), r.bytes) << "house " << house;
        }
        EXPECT_EQ(file.Count(int32_t(kArry)), 2);
    }
    file.SetCurrentHouse(keep);
    for (const SaveImageResource& r : in.both) EXPECT_EQ(ResBytes(file, r.type, r.id), r.bytes);
    for (size_t slot = 0; slot < in.thumbnails.size(); ++slot) {
        EXPECT_EQ(ResBytes(file, kthmb, uint16_t(slot + 1)), in.thumbnails[slot].bytes) << "slot " << slot;
        EXPECT_EQ(file.GetThumbGUID(uint32_t(slot)), in.thumbnails[slot].guid);
    }
}

class SaveImageWorld {
public:
    SaveImageWorld() : m_previous(_pMemoryCard)
    {
        _pMemoryCard = &m_card;
        NghResFile::ResetStaticsForTest();
        GetULMGlobals()->m_bKeepCurrentNGHLoaded = false;
    }
    ~SaveImageWorld()
    {
        _pMemoryCard = m_previous;
        NghResFile::ResetStaticsForTest();
    }
    SaveImageWorld(const SaveImageWorld&) = delete;
    SaveImageWorld& operator=(const SaveImageWorld&) = delete;

    const NandFolder& Nand() const { return m_nand; }
    EWiiMemoryCard& Card() { return m_card; }

private:
    NandFolder m_nand;
    EWiiMemoryCard m_card;
    EMemoryCard* m_previous;
};

}  // namespace save_image_world
