/*
 * Exercises the file calls of the console's internal memory, which are served from a folder on the
 * host. Most tests install a scratch folder first, act through the NAND calls and then look at the
 * stored bytes directly through the folder, so a call's result and its effect are checked apart.
 * The later tests use the library's hooks to force failures, busy answers, a full device and a
 * power cut in mid-write.
 */
#include "platform/nand/NAND.h"
#include "platform/nand/NANDHost.h"
#include "tests/platform/nand/NandFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes bytes at offset of an existing file; the write's result.
int32_t WriteAt(const char* name, uint32_t offset, const Bytes& bytes)
{
    // Opens and closes the file on each call, so nothing carries over between writes. A failed
    // open is returned in place of the write's result, which lets a caller expect either error the
    // same way.
    NANDFileInfo file;
    if (const int32_t opened = NANDOpen(name, &file, NAND_ACCESS_RW); opened < 0) return opened;
    NANDSeek(&file, int32_t(offset), NAND_SEEK_SET);
    const int32_t result = NANDWrite(&file, bytes.data(), uint32_t(bytes.size()));
    NANDClose(&file);
    return result;
}

}  // namespace

TEST(NAND, TheDeviceKeepsBytesAsAConsoleFileDoes)
{
    NandFolder nand;
    ASSERT_EQ(NANDCreate("SaveGame", 0x30, 0), NAND_RESULT_OK);
    ASSERT_EQ(WriteAt("SaveGame", 0, Bytes{1, 2, 3, 4, 5, 6}), 6);
    EXPECT_EQ(NANDCreate("SaveGame", 0x30, 0), NAND_RESULT_EXISTS);
    EXPECT_EQ(nand.Read("SaveGame"), (Bytes{1, 2, 3, 4, 5, 6})) << "creating an existing file keeps its bytes";

    EXPECT_EQ(WriteAt("SaveGame", 2, Bytes{9}), 1);
    // The file ends at 6, so writing at 8 makes it 9 bytes long and bytes 6 and 7 have to be
    // filled.
    EXPECT_EQ(WriteAt("SaveGame", 8, Bytes{7}), 1);
    EXPECT_EQ(nand.Read("SaveGame"), (Bytes{1, 2, 9, 4, 5, 6, 0, 0, 7})) << "no truncation; a gap reads as zeros";

    NANDFileInfo file;
    ASSERT_EQ(NANDOpen("SaveGame", &file, NAND_ACCESS_READ), NAND_RESULT_OK);
    // Of the 9 bytes only two lie beyond position 7, so a request for 4 yields the filler 0 and
    // then the 7.
    EXPECT_EQ(NANDSeek(&file, 7, NAND_SEEK_SET), 7);
    uint8_t out[4] = {};
    EXPECT_EQ(NANDRead(&file, out, 4), 2) << "a read stops at the end of the file";
    EXPECT_EQ(out[1], 7);
    EXPECT_EQ(NANDWrite(&file, out, 1), NAND_RESULT_INVALID) << "opened for reading only";
    EXPECT_EQ(NANDSeek(&file, -1, NAND_SEEK_SET), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDClose(&file), NAND_RESULT_OK);

    EXPECT_EQ(NANDDelete("SaveGame"), NAND_RESULT_OK);
    EXPECT_FALSE(nand.Exists("SaveGame"));
    EXPECT_EQ(NANDDelete("SaveGame"), NAND_RESULT_NOEXISTS);
    EXPECT_EQ(NANDOpen("SaveGame", &file, NAND_ACCESS_READ), NAND_RESULT_NOEXISTS);
}

TEST(NAND, NamesThatLeaveTheFolderAreRefused)
{
    // A folder is installed so that the refusal comes from the name; with no folder the answer
    // would be the fatal error instead.
    NandFolder nand;
    for (const char* name : {"", ".", "..", "../SaveGame", "a/b", "a\\b"}) {
        EXPECT_EQ(NANDCreate(name, 0x30, 0), NAND_RESULT_INVALID) << name;
    }
}

TEST(NAND, WithoutAFolderEveryCallIsFatal)
{
    NANDSetRootForHost(nullptr);
    NANDFileInfo file;
    EXPECT_EQ(NANDInit(), NAND_RESULT_FATAL_ERROR);
    EXPECT_EQ(NANDCreate("SaveGame", 0x30, 0), NAND_RESULT_FATAL_ERROR);
    EXPECT_EQ(NANDOpen("SaveGame", &file, NAND_ACCESS_READ), NAND_RESULT_FATAL_ERROR);
}

TEST(NAND, HooksFailACallAnswerBusyAndFillTheDevice)
{
    NandFolder nand;
    ASSERT_EQ(NANDCreate("f", 0x30, 0), NAND_RESULT_OK);

    // Calls are counted from here: the open is the first and the write after it the second.
    NANDFailCallForTest(2, NAND_RESULT_CORRUPT);
    NANDFileInfo file;
    EXPECT_EQ(NANDOpen("f", &file, NAND_ACCESS_RW), NAND_RESULT_OK);
    const uint8_t byte = 5;
    EXPECT_EQ(NANDWrite(&file, &byte, 1), NAND_RESULT_CORRUPT) << "the second call from the hook on";
    EXPECT_EQ(NANDWrite(&file, &byte, 1), 1) << "only that call";
    NANDClose(&file);
    // A single byte also shows that the failed write did not move the file position, or the 5
    // would sit at offset 1.
    EXPECT_EQ(nand.Read("f"), Bytes{5});

    NANDBusyForTest(2);
    EXPECT_EQ(NANDDelete("f"), NAND_RESULT_BUSY);
    EXPECT_EQ(NANDDelete("f"), NAND_RESULT_BUSY);
    EXPECT_TRUE(nand.Exists("f")) << "a busy answer does nothing";
    EXPECT_EQ(NANDDelete("f"), NAND_RESULT_OK);

    NANDSetNoSpaceForTest(true);
    EXPECT_EQ(NANDCreate("g", 0x30, 0), NAND_RESULT_MAXBLOCKS);
    uint32_t answer = 0;
    // The check itself succeeds; its verdict is in the answer's bits, and here only the space bit
    // is looked at.
    EXPECT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer & NAND_CHECK_HOME_NOSPACE, NAND_CHECK_HOME_NOSPACE);
}

TEST(NAND, TheCapacityModelCountsBlocksAndFiles)
{
    NandFolder nand;
    NANDSetCapacityForHost(2, 2);
    ASSERT_EQ(NANDCreate("a", 0x30, 0), NAND_RESULT_OK);
    // One byte more than a block occupies a second one, which uses up the capacity of two. The
    // next write begins exactly where a third block would.
    EXPECT_EQ(WriteAt("a", 0, Bytes(kNANDBlockSize + 1, 1)), int32_t(kNANDBlockSize + 1)) << "two blocks";
    EXPECT_EQ(WriteAt("a", kNANDBlockSize * 2, Bytes{1}), NAND_RESULT_MAXBLOCKS) << "a third block";
    ASSERT_EQ(NANDCreate("b", 0x30, 0), NAND_RESULT_OK);
    EXPECT_EQ(NANDCreate("c", 0x30, 0), NAND_RESULT_MAXFILES);

    uint32_t answer = 0;
    // Each check asks for one resource and none of the other, so the answer must hold just the bit
    // of the limit that is exceeded.
    ASSERT_EQ(NANDCheck(0, 1, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, NAND_CHECK_HOME_NOINODE);
    ASSERT_EQ(NANDCheck(1, 0, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, NAND_CHECK_HOME_NOSPACE);
}

TEST(NAND, ACutWriteStoresHalfAndTheDeviceIsGoneUntilReset)
{
    NandFolder nand;
    ASSERT_EQ(NANDCreate("f", 0x30, 0), NAND_RESULT_OK);
    // The argument counts writes: the first is stored whole, the second stops after 2 of its 4
    // bytes.
    NANDCutWriteForTest(2);
    EXPECT_EQ(WriteAt("f", 0, Bytes{1, 1, 1, 1}), 4);
    EXPECT_EQ(WriteAt("f", 4, Bytes{2, 2, 2, 2}), 2) << "half of the second write";
    EXPECT_EQ(WriteAt("f", 8, Bytes{3}), NAND_RESULT_FATAL_ERROR);
    EXPECT_EQ(NANDDelete("f"), NAND_RESULT_FATAL_ERROR);
    // Reads the host file directly, which works although the device now refuses every call made
    // above.
    EXPECT_EQ(nand.Read("f"), (Bytes{1, 1, 1, 1, 2, 2}));
    // The reset brings the device back with its file still there, so the write can open it again.
    NANDResetForTest();
    EXPECT_EQ(WriteAt("f", 8, Bytes{3}), 1);
}
