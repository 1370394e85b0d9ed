/*
 * Tests the reading of a data header: version, signature, reserved word, name length, name and
 * data size, each number a big-endian 32-bit word. Entry builds the bytes of a valid header by
 * default, and a test changes just the field it is about. ReadHeader puts those bytes in a memory
 * file, reads from kPrefix and reports where the file position ended up. An accepted header leaves
 * the position at the start of the data. A rejected one puts it back where it was and leaves the
 * header cleared, which ExpectCleared checks.
 */
#include "common/base/core/EDataHeader.h"

#include "common/base/core/ByteStream.h"
#include "common/base/core/EMemoryFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kModl = MakeFourCC('M', 'O', 'D', 'L');
// Headers are read from this offset, so "back where it was" is not 0.
constexpr uint32_t kPrefix = 8;

struct Entry {
    uint32_t version = 60;
    uint32_t signature = kModl;
    uint32_t reserved = 0x01020304;
    std::string name = "chair";
    uint32_t nameLength = UINT32_MAX;  // the name's length unless set
    uint32_t size = 4;
    size_t dataBytes = 4;
    size_t keep = SIZE_MAX;  // bytes kept, to cut the entry short

    std::vector<uint8_t> Bytes() const
    {
        EByteWriter w;
        w.PutZeros(kPrefix);
        w.PutBE32(version);
        w.PutBE32(signature);
        w.PutBE32(reserved);
        // UINT32_MAX stands for "use the real length", which lets a test state a length that
        // disagrees with the name. That one value therefore cannot itself be written as a false
        // length.
        w.PutBE32(nameLength == UINT32_MAX ? static_cast<uint32_t>(name.size()) : nameLength);
        w.PutBytes(name.data(), name.size());
        w.PutBE32(size);
        for (size_t i = 0; i < dataBytes; ++i) w.PutU8(static_cast<uint8_t>(0xD0 + i));
        std::vector<uint8_t> bytes = w.Take();
        // The cut is counted from the start of the buffer, so keep includes the kPrefix bytes.
        if (keep < bytes.size()) bytes.resize(keep);
        return bytes;
    }
};

// Reads the entry's header from kPrefix; Tell() afterwards in *pos.
bool ReadHeader(EDataHeader& h, const std::vector<uint8_t>& bytes, uint32_t sig, uint32_t min, uint32_t max,
                int32_t* pos)
{
    EMemoryFile f(bytes.data(), static_cast<uint32_t>(bytes.size()));
    f.Seek(kPrefix, EFile::ST_SET);
    const bool ok = h.Read(f, sig, min, max);
    *pos = f.Tell();
    return ok;
}

void ExpectCleared(const EDataHeader& h)
{
    EXPECT_EQ(h.GetVersion(), 0u);
    EXPECT_EQ(h.GetSignature(), 0u);
    EXPECT_EQ(h.GetSize(), 0u);
    // The reserved word is cleared to all ones, unlike the other numbers, which go to 0.
    EXPECT_EQ(h.GetReserved(), 0xFFFFFFFFu);
    EXPECT_EQ(h.GetName(), nullptr);
}

TEST(DataHeader, EveryKindAcceptsTheEdgesOfItsRangeAndRejectsBeyond)
{
    for (const EDataKind& kind : kDataKinds) {
        const struct {
            // Signed 64 bits, so that one below a minimum of 0 is -1 and can be skipped below,
            // instead of wrapping to a huge version.
            int64_t version;
            bool accepted;
        } cases[] = {
            {int64_t(kind.minVersion) - 1, false},
            {kind.minVersion, true},
            {kind.maxVersion, true},
            {int64_t(kind.maxVersion) + 1, false},
        };
        for (const auto& c : cases) {
            if (c.version < 0) continue;
            Entry e;
            e.signature = kind.signature;
            e.version = static_cast<uint32_t>(c.version);
            EDataHeader h;
            int32_t pos = -1;
            const bool ok = ReadHeader(h, e.Bytes(), kind.signature, kind.minVersion, kind.maxVersion, &pos);
            EXPECT_EQ(ok, c.accepted) << kind.reader << " version " << c.version;
            // Four words, the five letters of "chair" and the size word: 8 + 16 + 5 + 4 = 33. The
            // four data bytes are not consumed.
            EXPECT_EQ(pos, c.accepted ? int32_t(kPrefix + 16 + 5 + 4) : int32_t(kPrefix)) << kind.reader;
            if (!c.accepted) ExpectCleared(h);
        }
    }
}

TEST(DataHeader, AcceptedHeaderKeepsItsFieldsAndATerminatedName)
{
    EDataHeader h;
    int32_t pos = 0;
    ASSERT_TRUE(ReadHeader(h, Entry{}.Bytes(), kModl, 57, 69, &pos));
    EXPECT_EQ(h.GetVersion(), 60u);
    EXPECT_EQ(h.GetSignature(), kModl);
    EXPECT_EQ(h.GetReserved(), 0x01020304u);
    EXPECT_STREQ(h.GetName(), "chair");
    EXPECT_EQ(h.GetSize(), 4u);
}

TEST(DataHeader, NoNameMeansANullNameAndTheSizeRightAfter)
{
    Entry e;
    e.name.clear();
    EDataHeader h;
    int32_t pos = 0;
    ASSERT_TRUE(ReadHeader(h, e.Bytes(), kModl, 57, 69, &pos));
    EXPECT_EQ(h.GetName(), nullptr);
    EXPECT_EQ(h.GetSize(), 4u);
    // With no name, the size word follows the four fixed words: 8 + 16 + 4 = 28.
    EXPECT_EQ(pos, int32_t(kPrefix + 20));
}

TEST(DataHeader, BadHeadersAreRejectedWithThePositionRestored)
{
    // In the "no room" case a length of 6 takes the five letters and one byte of the size word,
    // leaving three. In the 4 GB case the name starts at 24, and 24 + 0xFFFFFFF0 wraps to 8 in 32
    // bits, which would look like a valid end. The size case claims 5 bytes where 4 remain. The
    // cuts leave three of the four fixed words, and two letters of the name.
    const struct {
        const char* what;
        Entry entry;
    } cases[] = {
        {"wrong signature", [] { Entry e; e.signature = MakeFourCC('M', 'O', 'D', 'X'); return e; }()},
        {"name longer than the file", [] { Entry e; e.nameLength = 1000; return e; }()},
        {"name length near 4 GB", [] { Entry e; e.nameLength = 0xFFFFFFF0u; return e; }()},
        {"no room for the size word", [] { Entry e; e.nameLength = 6; e.dataBytes = 0; return e; }()},
        {"size beyond the data", [] { Entry e; e.size = 5; return e; }()},
        {"cut inside the fixed part", [] { Entry e; e.keep = kPrefix + 12; return e; }()},
        {"cut inside the name", [] { Entry e; e.keep = kPrefix + 18; return e; }()},
    };
    for (const auto& c : cases) {
        EDataHeader h;
        int32_t pos = -1;
        EXPECT_FALSE(ReadHeader(h, c.entry.Bytes(), kModl, 57, 69, &pos)) << c.what;
        EXPECT_EQ(pos, int32_t(kPrefix)) << c.what;
        ExpectCleared(h);
    }
}

TEST(DataHeader, ASecondReadReplacesTheFirstName)
{
    Entry first;
    Entry second;
    second.name = "table-long-name";
    EDataHeader h;
    int32_t pos = 0;
    ASSERT_TRUE(ReadHeader(h, first.Bytes(), kModl, 57, 69, &pos));
    // The same header object is read again without a Clear() between. The new name has 15 letters
    // against 5, so the storage of the first would be too small.
    ASSERT_TRUE(ReadHeader(h, second.Bytes(), kModl, 57, 69, &pos));
    EXPECT_STREQ(h.GetName(), "table-long-name");
    h.Clear();
    ExpectCleared(h);
}

}  // namespace
