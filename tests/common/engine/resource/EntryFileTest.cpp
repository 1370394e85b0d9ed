// The view of one entry that the kinds' readers read through: reads and
// seeks kept inside the entry, positions shared with the file, a data header
// whose size runs past the entry refused, and zero-terminated text read
// whole, however long.
#include "common/base/core/EDataHeader.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/EntryFile.h"
#include "tools/DataHeaderWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each byte holds its own offset, so a byte that was read tells where in the file it came from.
std::vector<uint8_t> CountingBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i);
    return bytes;
}

TEST(EntryFileTest, ReadsStopAtTheEntrysEndAndShareTheFilesPosition)
{
    const std::vector<uint8_t> bytes = CountingBytes(100);
    EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
    file.Seek(10, EFile::ST_SET);
    // The entry begins where the file stands, so the seek has to come first: 20 bytes from 10 make
    // the range 10 to 30, with 30 itself outside.
    EEntryFile entry(file, 20);
    EXPECT_EQ(entry.GetStart(), 10);
    EXPECT_EQ(entry.GetEnd(), 30);
    EXPECT_EQ(entry.GetBytesLeft(), 20u);
    uint8_t got[32] = {};
    EXPECT_EQ(entry.Read(got, 5), 5u);
    EXPECT_EQ(got[0], 10);
    EXPECT_EQ(file.Tell(), 15) << "the file moved with the entry";
    // Only 15 bytes are left (30 - 15) although the file holds 100, so the request for 32 is cut
    // short and got[14] is byte 29, the entry's last.
    EXPECT_EQ(entry.Read(got, 32), 15u);
    EXPECT_EQ(got[14], 29);
    EXPECT_EQ(entry.GetLastError(), EFile::ER_EOF);
    EXPECT_EQ(file.Tell(), 30);
    EXPECT_FALSE(entry.ReadExact(got, 1));
    EXPECT_EQ(entry.Write(got, 1), 0u);
}

TEST(EntryFileTest, SeeksOutsideTheEntryAreRefusedAndSkipsStopAtItsEnd)
{
    const std::vector<uint8_t> bytes = CountingBytes(100);
    EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
    file.Seek(40, EFile::ST_SET);
    EEntryFile entry(file, 10);
    // The rows run in order on one entry covering 40 to 50, each starting where the one before
    // ended. A refused seek keeps the position: 39 and 51 both leave it at 45. The end itself can
    // be reached (45 + 5 = 50). ST_END counts back from the end, so 3 gives 47, while 11 would
    // give 39 and is refused.
    const struct {
        int32_t offset;
        EFile::SeekType type;
        int32_t at;
    } seeks[] = {
        {45, EFile::ST_SET, 45}, {39, EFile::ST_SET, 45}, {51, EFile::ST_SET, 45}, {5, EFile::ST_CURRENT, 50},
        {1, EFile::ST_CURRENT, 50}, {3, EFile::ST_END, 47}, {11, EFile::ST_END, 47}, {-7, EFile::ST_CURRENT, 40},
    };
    for (const auto& s : seeks) {
        EXPECT_EQ(entry.Seek(s.offset, s.type), s.at) << s.offset << " from " << s.type;
        EXPECT_EQ(file.Tell(), s.at);
    }
    EXPECT_TRUE(entry.Skip(10));
    EXPECT_EQ(entry.Tell(), 50);
    entry.Seek(44, EFile::ST_SET);
    // 44 + 7 = 51 passes the end, so the skip moves nothing, not even over the 6 bytes that were
    // left.
    EXPECT_FALSE(entry.Skip(7));
    EXPECT_EQ(entry.Tell(), 44);
}

TEST(EntryFileTest, AnEntryReachesNoFurtherThanTheFile)
{
    const std::vector<uint8_t> bytes = CountingBytes(16);
    EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
    file.Seek(12, EFile::ST_SET);
    EEntryFile entry(file, 1000);
    EXPECT_EQ(entry.GetEnd(), 16);
    EXPECT_EQ(entry.GetBytesLeft(), 4u);
}

TEST(EntryFileTest, ADataHeaderWhoseSizeRunsPastTheEntryIsRefused)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildDataEntry({1, MakeFourCC('T', 'E', 'S', 'T'), 0, "x"}, CountingBytes(8), bytes).Ok());
    // The 40 spare bytes keep the file itself long enough, so with cut at 1 the refusal can come
    // only from the entry's end, one byte short of the data.
    bytes.resize(bytes.size() + 40);
    for (const uint32_t cut : {0u, 1u}) {
        EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
        EEntryFile entry(file, uint32_t(bytes.size() - 40 - cut));
        EDataHeader header;
        EXPECT_EQ(header.Read(entry, MakeFourCC('T', 'E', 'S', 'T'), 1, 1), cut == 0) << cut;
    }
}

TEST(EntryFileTest, TerminatedTextIsReadWholeOrNotAtAll)
{
    const std::string longName(200, 'n');
    for (const std::string& text : {std::string(""), std::string("Head"), std::string(62, 'a'), std::string(63, 'b'),
                                    std::string(64, 'c'), longName}) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        // A byte after the terminator shows that the read stops there: Tell must give size + 1,
        // not size + 2.
        bytes.push_back('z');
        EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
        EString read;
        EXPECT_TRUE(ReadTerminatedText(file, read)) << text.size();
        EXPECT_EQ(std::string(read.c_str()), text);
        EXPECT_EQ(file.Tell(), int32_t(text.size() + 1)) << "just past the terminator";
    }
    // With no zero in its 200 bytes, the text runs into the end of the file, which fails the read
    // and leaves the file in error.
    const std::vector<uint8_t> endless(longName.begin(), longName.end());
    EMemoryFile file(endless.data(), uint32_t(endless.size()));
    EString read;
    EXPECT_FALSE(ReadTerminatedText(file, read));
    EXPECT_TRUE(file.HasError());
}

}  // namespace
