// Save blobs: the header, the load and save entry points over a blob and over
// the save image's stand-in, and every way a save or a load can fail.
#include "target/game/simulator/core/ReconBuilder.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The blob header stores the type low byte first, so this tag appears in the expected bytes as
// 'I', 'M', 'I', 'S'.
constexpr int32_t kSIMI = int32_t(MakeFourCC('S', 'I', 'M', 'I'));
// A type the save image stores (it keeps only its twelve).
constexpr int32_t kTEST = int32_t(MakeFourCC('U', 's', 'e', 'r'));

// Copies the whole block at its allocated size, so comparing the result checks the blob's length
// as well as its content. The blob must not be null, which is why callers assert that first.
Bytes BlobBytes(const Memory::HandleNode* blob)
{
    const auto* p = static_cast<const uint8_t*>(blob->ptr);
    return Bytes(p, p + Memory::HGetSize(blob));
}

struct EmptyRecon {
    void DoStream(ReconBuffer*, int32_t) {}
};

// A record that keeps the version it was last streamed with; from version
// 100 on it has a second field.
struct VersionedRecon {
    // A version-130 blob holds 12 header bytes, 4 for first and 2 for second, 18 in all; a
    // version-99 blob stops after first, at 16.
    int32_t first = 0;
    int16_t second = 0;
    int32_t streamedWith = -1;

    void DoStream(ReconBuffer* rb, int32_t version)
    {
        // Set before any field is streamed, so a value still at -1 after a load proves that
        // DoStream was never entered.
        streamedWith = version;
        rb->Recon32(&first, 1);
        if (version >= 100) rb->Recon16(&second, 1);
    }
};

// Large enough that its blob comes from the main heap, not the pools.
struct LargeRecon {
    int8_t bytes[400] = {};
    void DoStream(ReconBuffer* rb, int32_t) { rb->Recon8(bytes, 400); }
};

// Streams one byte more when writing than when counting.
struct UnevenRecon {
    void DoStream(ReconBuffer* rb, int32_t)
    {
        int8_t b = 1;
        rb->Recon8(&b, rb->IsWriting() ? 2 : 1);
    }
};

// Refusal lasts as long as the object does: 0 lets no handle through and -1 lifts the limit.
// Lifting it in the destructor keeps an early return from leaving later tests without handles.
struct RefuseHandles {
    RefuseHandles() { OvHeap::FailWrappersAfterForTest(0); }
    ~RefuseHandles() { OvHeap::FailWrappersAfterForTest(-1); }
};

TEST(ReconBuilder, AnEmptyRecordIsTheHeaderAlone)
{
    ReconObject base;
    Memory::HandleNode* blob = ReconBuilder::Compact(&base, 7);
    ASSERT_NE(blob, nullptr);
    // The three header words are a zero, the version and the type, each four bytes with the low
    // byte first. The record adds no bytes after them.
    EXPECT_EQ(BlobBytes(blob), (Bytes{0, 0, 0, 0, 7, 0, 0, 0, 'n', 'o', 'c', 'R'}));
    Memory::HFree(blob);

    EmptyRecon simulator;
    blob = ReconSaveObject(&simulator, kSIMI, 130);
    ASSERT_NE(blob, nullptr);
    // Version 130 is 0x82, and the last four bytes are the tag passed in, low byte first.
    EXPECT_EQ(BlobBytes(blob), (Bytes{0x00, 0x00, 0x00, 0x00, 0x82, 0x00, 0x00, 0x00, 0x49, 0x4D, 0x49, 0x53}));
    Memory::HFree(blob);
}

TEST(ReconBuilder, ARecordRoundTripsThroughTheFileUnderItsTypeAndId)
{
    NghResFile file;
    VersionedRecon saved{0x01020304, -2};
    ASSERT_EQ(ReconSaveObject(&saved, &file, kTEST, 5, 130), 0);
    // This blob is not freed here, unlike those that the save without a file returns: once added,
    // it belongs to the file.
    Memory::HandleNode* blob = file.GetByID(kTEST, 5, nullptr);
    ASSERT_NE(blob, nullptr);
    // The payload follows the header with no padding: 0x01020304 becomes 4, 3, 2, 1 and -2 becomes
    // 0xFE, 0xFF.
    EXPECT_EQ(BlobBytes(blob), (Bytes{0, 0, 0, 0, 0x82, 0, 0, 0, 'r', 'e', 's', 'U', 4, 3, 2, 1, 0xFE, 0xFF}));

    VersionedRecon loaded;
    int32_t version = 0;
    EXPECT_EQ(ReconLoadObject(&loaded, &file, kTEST, 5, &version), 0);
    EXPECT_EQ(version, 130);
    EXPECT_EQ(loaded.first, saved.first);
    EXPECT_EQ(loaded.second, saved.second);
}

TEST(ReconBuilder, AnOlderBlobIsReadWithItsOwnVersion)
{
    VersionedRecon old{77, 5};
    Memory::HandleNode* blob = ReconSaveObject(&old, kTEST, 99);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(Memory::HGetSize(blob), 12u + 4u) << "the version-100 field is not there";

    // The 33 is a marker. It differs from the 5 that was saved, so it shows whether the load wrote
    // to the field at all.
    VersionedRecon loaded{0, 33};
    int32_t version = 0;
    EXPECT_EQ(ReconLoadObject(&loaded, blob, kTEST, &version), 0);
    EXPECT_EQ(version, 99);
    EXPECT_EQ(loaded.streamedWith, 99);
    EXPECT_EQ(loaded.first, 77);
    EXPECT_EQ(loaded.second, 33) << "a field the old version lacks is left alone";
    EXPECT_EQ(ReconLoadObject(&loaded, blob, kTEST), 0) << "the version out is optional";
    Memory::HFree(blob);
}

TEST(ReconBuilder, AFailedHandleGivesNullAndMinusOne)
{
    NghResFile file;
    VersionedRecon record;
    {
        // The inner scope ends the refusal before the lookup below, so that lookup runs under
        // normal conditions.
        RefuseHandles refuse;
        EXPECT_EQ(ReconSaveObject(&record, kTEST, 130), nullptr);
        EXPECT_EQ(ReconSaveObject(&record, &file, kTEST, 1, 130), -1);
    }
    EXPECT_EQ(file.GetByID(kTEST, 1, nullptr), nullptr) << "nothing added";
}

TEST(ReconBuilder, AWritingPassThatDiffersFromTheCountFails)
{
    NghResFile file;
    UnevenRecon uneven;
    // The quarantine is emptied before both readings of the heap, so that blocks waiting in it do
    // not upset the comparison.
    OvHeap::FlushQuarantine();
    const size_t before = MainHeap()->GetBytesInUse();
    EXPECT_EQ(ReconSaveObject(&uneven, kTEST, 130), nullptr);
    EXPECT_EQ(ReconSaveObject(&uneven, &file, kTEST, 1, 130), -1);
    EXPECT_EQ(file.GetByID(kTEST, 1, nullptr), nullptr);
    OvHeap::FlushQuarantine();
    EXPECT_EQ(MainHeap()->GetBytesInUse(), before);
}

TEST(ReconBuilder, ABlobTheFileRefusesIsNeitherKeptNorLeaked)
{
    // The injected code must come back from the save unchanged, not folded into the -1 used for a
    // failed handle.
    struct Case {
        const char* what;
        NghResFile::Operation op;
        int32_t code;
    };
    // A refused Add frees the blob; a failed Write removes it from the file.
    const Case cases[] = {
        {"Add refused", NghResFile::kOpAdd, -45},
        {"Write failed", NghResFile::kOpWrite, -46},
    };
    for (const Case& c : cases) {
        // Each case gets its own file, so neither an injected error nor a leftover resource
        // carries over to the next.
        NghResFile file;
        file.InjectError(c.op, c.code);
        LargeRecon record;
        OvHeap::FlushQuarantine();
        const size_t before = MainHeap()->GetBytesInUse();
        EXPECT_EQ(ReconSaveObject(&record, &file, kTEST, 1, 130), c.code) << c.what;
        OvHeap::FlushQuarantine();
        EXPECT_EQ(MainHeap()->GetBytesInUse(), before) << c.what;
        // Code 0 withdraws the injected error, so the null below speaks for the file's contents.
        file.InjectError(c.op, 0);
        EXPECT_EQ(file.GetByID(kTEST, 1, nullptr), nullptr) << c.what;
    }
}

TEST(ReconBuilder, AMissingResourceIsMinusNinetyEightOrTheFilesError)
{
    NghResFile file;
    VersionedRecon record{3, 4};
    // A value no save here uses, to show that a failed load does not write the version out.
    int32_t version = -7;
    EXPECT_EQ(ReconLoadObject(&record, &file, kTEST, 1, &version), kResErrNoSuchResource);
    EXPECT_EQ(version, -7);
    EXPECT_EQ(record.first, 3) << "the object is left as it was";
    EXPECT_EQ(record.streamedWith, -1);

    // An error from the lookup itself takes precedence over the code for a missing resource.
    file.InjectError(NghResFile::kOpGetByID, -49);
    EXPECT_EQ(ReconLoadObject(&record, &file, kTEST, 1), -49);
}

TEST(ReconBuilder, AShortBlobOrAFailedStreamIsMinusFortyEight)
{
    VersionedRecon record;
    // One byte short of the 12-byte header. The load has to judge by size alone, since the block's
    // bytes were never set.
    Memory::HandleNode* shortBlob = Memory::HAlloc_nodbg(11);
    EXPECT_EQ(ReconLoadObject(&record, shortBlob, kTEST), kResErrEndOfFile);
    EXPECT_EQ(record.streamedWith, -1) << "nothing streamed";
    Memory::HFree(shortBlob);
    // The cast gives the null a type and so names the blob form of the load. A null blob is
    // answered like a short one.
    EXPECT_EQ(ReconLoadObject(&record, static_cast<Memory::HandleNode*>(nullptr), kTEST), kResErrEndOfFile);

    // A version-130 record cut after its first field.
    VersionedRecon saved{1, 2};
    Memory::HandleNode* blob = ReconSaveObject(&saved, kTEST, 130);
    // With 16 bytes left, first can still be read, but version 130 then asks for two more bytes
    // that are gone.
    ASSERT_EQ(Memory::HSetSize_nodbg(blob, 12 + 4), 0);
    EXPECT_EQ(ReconLoadObject(&record, blob, kTEST), kResErrEndOfFile);

    // A reader that reads less than its blob is content.
    ASSERT_EQ(Memory::HSetSize_nodbg(blob, 12 + 8), 0);
    // The record needs 18 of the 20 bytes. Only the status is checked, because the bytes from 16
    // on were cut away earlier and their values are not known after the block grows again.
    EXPECT_EQ(ReconLoadObject(&record, blob, kTEST), 0);
    Memory::HFree(blob);
}

TEST(ReconBuilder, SwizzleMarksTheBlobAndReversesItsHeaderWords)
{
    Bytes blob = {0, 0, 0, 0, 0x82, 0, 0, 0, 'I', 'M', 'I', 'S', 0xAB};
    ReconBuilder::Swizzle(blob.data(), uint32_t(blob.size()));
    // The first word becomes the mark 1, while the version and type words are reversed byte by
    // byte. The 0xAB after the header stays put, since only the record's own streaming knows how
    // wide its fields are.
    EXPECT_EQ(blob, (Bytes{1, 0, 0, 0, 0, 0, 0, 0x82, 'S', 'I', 'M', 'I', 0xAB}));

    // Eleven bytes cannot hold the header, so not even the mark is written.
    Bytes shortBlob(11, 0);
    ReconBuilder::Swizzle(shortBlob.data(), 11);
    EXPECT_EQ(shortBlob, Bytes(11, 0));

    uint32_t word = 0x11223344;
    ReconBuilder::SwapFourByteNumber(&word);
    EXPECT_EQ(word, 0x44332211u);
}

}  // namespace
