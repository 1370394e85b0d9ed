#include "common/engine/wii/EWiiMemoryCard.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDHost.h"
#include "tests/platform/nand/NandFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
const MemoryDevicePort_t kInternal(DEVICE_HDD, SAVENUM_1);

}  // namespace

TEST(EWiiMemoryCard, FlashResultsMapToStatuses)
{
    const struct {
        int32_t result;
        EMC_OpStatus status;
    } cases[] = {
        {0, EMC_SUCCESS},          {1234, EMC_SUCCESS},       {-1, EMC_FAILURE},    {-2, EMC_OPPENDING},
        {-3, EMC_OPPENDING},       {-4, EMC_CARDDEAD},        {-5, EMC_CARDDEAD},   {-6, EMC_FAILURE},
        {-8, EMC_FAILURE},         {-9, EMC_NOSPACE},         {-10, EMC_NOSPACE},   {-11, EMC_NOSPACE},
        {-12, EMC_NOFILE},         {-13, EMC_SUCCESS},        {-14, EMC_FAILURE},   {-15, EMC_FAILURE},
        {-16, EMC_SUCCESS},        {-64, EMC_FAILURE},        {-128, EMC_NOCARD},
    };
    for (const auto& c : cases) EXPECT_EQ(EWiiMemoryCard::MapNandResult(c.result), c.status) << c.result;
}

TEST(EWiiMemoryCard, CreateFillsTheFileWithZerosInKilobyteWrites)
{
    NandFolder nand;
    EWiiMemoryCard card;
    nand.Write("SaveGame", Bytes(3000, 0x5A));
    const uint32_t before = NANDGetWriteCountForTest();
    EXPECT_EQ(card.CreateFileS("SaveGame", kInternal, 2500), EMC_SUCCESS);
    EXPECT_EQ(NANDGetWriteCountForTest() - before, 3u) << "1,024, 1,024 and 452 bytes";
    Bytes expected(3000, 0x5A);
    std::fill(expected.begin(), expected.begin() + 2500, 0);
    EXPECT_EQ(nand.Read("SaveGame"), expected) << "an existing file is zeroed over the size, the rest kept";
    EXPECT_EQ(card.m_nandOperationCount, 0);
}

TEST(EWiiMemoryCard, ChunksMoveAtTheirOffset)
{
    NandFolder nand;
    EWiiMemoryCard card;
    ASSERT_EQ(card.CreateFileS("SaveGame", kInternal, 16), EMC_SUCCESS);
    const Bytes chunk{1, 2, 3};
    EXPECT_EQ(card.SaveDataChunkS("SaveGame", kInternal, 3, 5, chunk.data()), EMC_SUCCESS);
    Bytes out(4, 0xFF);
    EXPECT_EQ(card.LoadDataChunkS("SaveGame", kInternal, 4, 4, out.data()), EMC_SUCCESS);
    EXPECT_EQ(out, (Bytes{0, 1, 2, 3}));
    EXPECT_EQ(card.LoadDataChunkS("Missing", kInternal, 4, 0, out.data()), EMC_NOFILE);
    EXPECT_EQ(card.m_nandOperationCount, 0) << "every path ends its operation";
    EXPECT_EQ(card.OpenForIO("SaveGame", kInternal), EMC_SUCCESS);
    EXPECT_EQ(card.OpenForIO("SaveGame", MemoryDevicePort_t(DEVICE_MEMCARD1, SAVENUM_1)), EMC_FAILURE);
}

TEST(EWiiMemoryCard, AShortTransferFails)
{
    // Counted as success it would report bytes moved that are not there.
    NandFolder nand;
    EWiiMemoryCard card;
    ASSERT_EQ(card.CreateFileS("SaveGame", kInternal, 8), EMC_SUCCESS);
    Bytes out(16, 0);
    EXPECT_EQ(card.LoadDataChunkS("SaveGame", kInternal, 16, 0, out.data()), EMC_FAILURE) << "past the end";
    NANDCutWriteForTest(1);
    EXPECT_EQ(card.SaveDataChunkS("SaveGame", kInternal, 8, 0, out.data()), EMC_FAILURE) << "cut short";
}

TEST(EWiiMemoryCard, BusyAnswersAreRetriedAtOnceUpToTheLimit)
{
    NandFolder nand;
    EWiiMemoryCard card;
    ASSERT_EQ(card.CreateFileS("SaveGame", kInternal, 8), EMC_SUCCESS);
    Bytes out(8, 0xFF);
    NANDBusyForTest(5);
    EXPECT_EQ(card.LoadDataChunkS("SaveGame", kInternal, 8, 0, out.data()), EMC_SUCCESS);
    EXPECT_EQ(out, Bytes(8, 0));

    card.SetBusyRetryLimit(3);
    NANDBusyForTest(10);
    EXPECT_EQ(card.LoadDataChunkS("SaveGame", kInternal, 8, 0, out.data()), EMC_OPPENDING)
        << "a device busy for longer gives up";
}

TEST(EWiiMemoryCard, ANoSpaceDeviceRefusesTheFile)
{
    NandFolder nand;
    EWiiMemoryCard card;
    NANDSetNoSpaceForTest(true);
    EXPECT_EQ(card.CreateFileS("SaveGame", kInternal, 100), EMC_FAILURE) << "the create itself fails";
    NANDSetNoSpaceForTest(false);
    ASSERT_EQ(card.CreateFileS("SaveGame", kInternal, 100), EMC_SUCCESS);
    NANDSetNoSpaceForTest(true);
    EXPECT_EQ(card.CreateFileS("SaveGame", kInternal, 20000), EMC_NOSPACE) << "growing it needs blocks";
}
