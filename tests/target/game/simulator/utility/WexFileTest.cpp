// The simulator's files: the typed reads and writes over a memory-backed
// file, whose bytes show the stored form, and the console file and its
// manager over a disc folder.
#include "common/base/ngc/ENgcFileSystem.h"
#include "target/game/simulator/utility/WexFileImpl.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "tests/platform/dvd/DiscFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads and writes a byte vector from a position; writes extend it.
class MemoryWexFile : public WexFile {
public:
    // Starts with the given stored bytes, so a test can write out a file's exact content and read
    // it back through the typed calls.
    explicit MemoryWexFile(std::vector<uint8_t> bytes = {}) : m_bytes(std::move(bytes)) {}

    // Returns fewer bytes than asked near the end, and 0 at the end. The position must not be past
    // the size, because the subtraction is unsigned. Skipping a count of 0 avoids handing memcpy
    // the null pointer an empty vector may give.
    uint32_t Read(void* buffer, uint32_t n) override
    {
        const size_t available = m_bytes.size() - m_position;
        const size_t count = n < available ? n : available;
        if (count != 0) std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return uint32_t(count);
    }
    // Appends at the end whatever the position is and does not move it, so a test can write values
    // and read them from the start without a Seek.
    uint32_t Write(const void* buffer, uint32_t n) override
    {
        if (m_refuseWrites) return 0;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        m_bytes.insert(m_bytes.end(), bytes, bytes + n);
        return n;
    }
    bool Seek(int32_t pos) override
    {
        m_position = size_t(pos);
        return true;
    }
    int32_t Tell() override { return int32_t(m_position); }
    int32_t GetSize() override { return int32_t(m_bytes.size()); }
    int32_t SetSize(int32_t) override { return 0; }
    bool IsWritable() const override { return true; }
    int32_t Flush() override { return 0; }
    bool FlushCache() override { return true; }
    const char* GetName() const override { return "memory"; }

    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    // Makes Write report 0 bytes, to show that the typed writes pass the failure on.
    bool m_refuseWrites = false;
};

// Joins numeric bytes and text, so an expected file reads as a length prefix followed by its
// characters.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> head, const std::string& tail = {})
{
    std::vector<uint8_t> bytes(head);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(WexFile, StringsLongerThan254CharactersTakeAFourByteLength)
{
    const std::string text300(300, 'q');
    MemoryWexFile file;
    ASSERT_TRUE(file.WriteString(text300.c_str()));
    // 0xFF marks the long form, followed by the length as four bytes, high byte first: 300 is
    // 0x12C. Since 255 is taken as the mark, 254 is the longest length one byte can hold.
    EXPECT_EQ(file.m_bytes, Bytes({0xFF, 0x00, 0x00, 0x01, 0x2C}, text300));

    const std::string text254(254, 'r');
    MemoryWexFile shortFile;
    ASSERT_TRUE(shortFile.WriteString(text254.c_str()));
    EXPECT_EQ(shortFile.m_bytes, Bytes({0xFE}, text254));

    MemoryWexFile empty;
    EXPECT_TRUE(empty.WriteString(""));
    EXPECT_EQ(empty.m_bytes, Bytes({0x00}));

    MemoryWexFile refusing;
    refusing.m_refuseWrites = true;
    EXPECT_FALSE(refusing.WriteString("abc"));
}

TEST(WexFile, NumbersAreBigEndian)
{
    MemoryWexFile file;
    ASSERT_TRUE(file.WriteInteger(-2));
    ASSERT_TRUE(file.WriteFloat(1.0f));
    ASSERT_TRUE(file.WriteByte(0x7A));
    // -2 is 0xFFFFFFFE and 1.0f is 0x3F800000, both stored high byte first, and then the single
    // byte.
    EXPECT_EQ(file.m_bytes, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0x3F, 0x80, 0x00, 0x00, 0x7A}));

    int32_t i = 0;
    float f = 0.0f;
    uint8_t b = 0;
    ASSERT_TRUE(file.ReadInteger(i));
    ASSERT_TRUE(file.ReadFloat(f));
    ASSERT_TRUE(file.ReadByte(b));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(b, 0x7A);
    EXPECT_FALSE(file.ReadByte(b)) << "at the end";
}

TEST(WexFile, ReadStringReadsBothLengthForms)
{
    const std::string text300(300, 'q');
    MemoryWexFile file;
    file.WriteString("hello");
    file.WriteString(text300.c_str());
    file.WriteString("");
    std::vector<char> buffer(400, '#');
    ASSERT_TRUE(file.ReadString(buffer.data(), 400));
    EXPECT_STREQ(buffer.data(), "hello");
    // 301 is the exact fit: 300 characters and the terminator.
    ASSERT_TRUE(file.ReadString(buffer.data(), 301));
    EXPECT_EQ(std::string(buffer.data()), text300);
    // An empty string has nothing to read, and that is not a failure.
    ASSERT_TRUE(file.ReadString(buffer.data(), 400));
    EXPECT_STREQ(buffer.data(), "");
    EXPECT_FALSE(file.ReadString(buffer.data(), 400)) << "no length byte left";
}

// The stored length is checked against the caller's buffer before any
// character is read into it.
TEST(WexFile, ReadStringRefusesALengthThatDoesNotFit)
{
    // The size counts the terminator, so five characters need six bytes. The stored length is
    // signed: 0xFFFFFFFE is -2, which a test against the upper limit alone would let through.
    const struct {
        std::vector<uint8_t> stored;
        int32_t size;
        const char* what;
    } cases[] = {
        {Bytes({5}, "abcde"), 5, "one byte too long for the terminator"},
        {Bytes({0xFF, 0x00, 0x00, 0x00, 0x09}, "abcdefghi"), 8, "a four-byte length"},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, "ab"), 8, "a negative length"},
        {Bytes({0xFF, 0x80, 0x00, 0x00, 0x00}, "ab"), 8, "the most negative length"},
        {Bytes({0}), 0, "no room even for the terminator"},
    };
    for (const auto& c : cases) {
        MemoryWexFile file(c.stored);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_FALSE(file.ReadString(buffer, c.size)) << c.what;
        // All 16 bytes must still be '#': a refused string does not even get a terminator, so the
        // caller's buffer keeps its old content.
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(16, '#')) << c.what;
    }
    MemoryWexFile fits(Bytes({5}, "abcde"));
    char buffer[6];
    EXPECT_TRUE(fits.ReadString(buffer, 6));
    EXPECT_STREQ(buffer, "abcde");
}

// ReadBytes succeeds if anything at all was read and fails at 0 bytes. A caller that needs the
// full amount has to compare the count from Read.
TEST(WexFile, ShortReadsStillCountAsRead)
{
    MemoryWexFile file(Bytes({1, 2, 3}));
    uint8_t buffer[8] = {};
    EXPECT_TRUE(file.ReadBytes(buffer, 8));
    EXPECT_EQ(buffer[2], 3);
    EXPECT_FALSE(file.ReadBytes(buffer, 8)) << "nothing left";

    MemoryWexFile truncated(Bytes({9}, "abc"));
    char text[16];
    EXPECT_TRUE(truncated.ReadString(text, 16)) << "the length fits; the short read is not noticed";
}

// Puts two files on a test disc and starts the file system over it. The order matters: files are
// added before Mount, and Init follows it. TearDown resets the file system before the base class
// takes the disc away. m_bytes keeps the pattern, so reads can be compared with what was stored.
class WexFileDiscTest : public DiscTest {
protected:
    void SetUp() override
    {
        DiscTest::SetUp();
        UlmFileSys().ResetForTest();
        m_bytes = DiscPattern(100, 7);
        m_disc.Add("sim/objects.iff", m_bytes);
        // Nine bytes: the integer 0x102, a length byte of 4, and the four letters.
        m_disc.Add("sim/string.bin", Bytes({0x00, 0x00, 0x01, 0x02, 4}, "name"));
        Mount();
        UlmFileSys().Init(EFile::DT_UNSPECIFIED);
    }
    void TearDown() override
    {
        UlmFileSys().ResetForTest();
        DiscTest::TearDown();
    }

    std::vector<uint8_t> m_bytes;
};

// On a disc, creating and deleting report success without changing anything, so a caller cannot
// take true as proof that a file exists or is gone. Lookup ignores case and accepts backslashes.
TEST_F(WexFileDiscTest, FileExistsOnlyForFilesOnTheDisc)
{
    WexFileManager* manager = GetWexFileManager();
    ASSERT_EQ(manager, &WexFileManager::sTheMgr);
    EXPECT_FALSE(manager->FileExists("sim/missing.iff"));
    EXPECT_TRUE(manager->FileExists("SIM\\Objects.iff"));
    EXPECT_EQ(manager->OpenFile("sim/missing.iff", false), nullptr);
    EXPECT_TRUE(manager->CreateFile("sim/new.iff"));
    EXPECT_FALSE(manager->FileExists("sim/new.iff")) << "creating does nothing";
    EXPECT_TRUE(manager->DeleteFile("sim/objects.iff"));
    EXPECT_TRUE(manager->FileExists("sim/objects.iff")) << "deleting does nothing";
    // Releasing null must be harmless, as OpenFile gives null for a missing file.
    manager->ReleaseFile(nullptr);
}

TEST_F(WexFileDiscTest, SizeKeepsTheReadPosition)
{
    WexFile* file = GetWexFileManager()->OpenFile("sim/objects.iff", false);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->GetName(), "sim/objects.iff");
    uint8_t buffer[16] = {};
    EXPECT_EQ(file->Read(buffer, 10), 10u);
    // Asking for the size must not disturb the position, so Tell still gives 10 afterwards.
    EXPECT_EQ(file->GetSize(), 100);
    EXPECT_EQ(file->Tell(), 10);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 10), std::vector<uint8_t>(m_bytes.begin(), m_bytes.begin() + 10));

    // 97 leaves bytes 97, 98 and 99, so the last one lands in buffer[2] and the position stops at
    // 100.
    ASSERT_TRUE(file->Seek(97));
    EXPECT_TRUE(file->ReadBytes(buffer, 8)) << "3 of 8 bytes is still a read";
    EXPECT_EQ(file->Tell(), 100);
    EXPECT_EQ(buffer[2], m_bytes[99]);
    EXPECT_FALSE(file->ReadBytes(buffer, 8));
    GetWexFileManager()->ReleaseFile(file);
}

TEST_F(WexFileDiscTest, DiscFilesReadTypedValuesAndWriteNothing)
{
    // Asking for write access still succeeds on a disc file; the handle just reports that it is
    // not writable and its writes give 0.
    WexFile* file = GetWexFileManager()->OpenFile("sim/string.bin", true);
    ASSERT_NE(file, nullptr);
    int32_t value = 0;
    ASSERT_TRUE(file->ReadInteger(value));
    EXPECT_EQ(value, 0x102);
    char name[8];
    ASSERT_TRUE(file->ReadString(name, 8));
    EXPECT_STREQ(name, "name");

    EXPECT_FALSE(file->IsWritable());
    EXPECT_EQ(file->Write("x", 1), 0u);
    EXPECT_FALSE(file->WriteInteger(1));
    EXPECT_FALSE(file->WriteString("abc"));
    // Success means the count written equals the count asked for, and 0 equals 0 even on a file
    // that refuses writes.
    EXPECT_TRUE(file->WriteBytes("", 0)) << "nothing to write is all written";
    EXPECT_EQ(file->SetSize(0), 0);
    EXPECT_EQ(file->Flush(), 0);
    EXPECT_TRUE(file->FlushCache());
    EXPECT_EQ(file->GetSize(), 9) << "unchanged on the disc";
    GetWexFileManager()->ReleaseFile(file);
}

}  // namespace
