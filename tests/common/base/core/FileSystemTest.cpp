/*
 * Checks how the file system chooses a creator function for an open request, and how a file splits
 * its path into parts. Tests register rows made of a device, mode, access and extension filter
 * plus a creator, then open a path and see which creator was picked. Each creator here makes a
 * fake file carrying a letter, which Opened reads before closing the file again. A count of live
 * fakes, checked after each test of the fixture, shows that each opened file was also closed.
 */
#include "common/base/core/EFileSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A file that only records its creator and its destruction.
class FakeFile : public EFile {
public:
    explicit FakeFile(char creator) : m_creator(creator) { ++s_live; }
    ~FakeFile() override { --s_live; }
    // Frees the object itself, so it may be called only on a file made with new.
    void Destroy() override { delete this; }
    uint32_t Read(void*, uint32_t) override { return 0; }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    int32_t Seek(int32_t, SeekType) override { return 0; }
    int32_t Tell() const override { return 0; }
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return ER_NONE; }
    void* GetSystemHandle() const override { return nullptr; }

    char m_creator;
    static int s_live;
};
int FakeFile::s_live = 0;

// Set by Make on each call, so a test can see which access mode the file system really passed on.
EFile::AccessMode s_lastAccess = EFile::AM_UNSPECIFIED;

// Each letter yields its own function, so rows for A and B differ in their creator, and the file
// made carries the letter that identifies the row.
template <char Name>
EFile* Make(EFile*, const char*, const char*, EFile::DeviceType, EFile::AccessMode access, uint32_t)
{
    s_lastAccess = access;
    return new FakeFile(Name);
}

// Stands for a creator whose row qualifies but which cannot open the file.
EFile* Refuse(EFile*, const char*, const char*, EFile::DeviceType, EFile::AccessMode, uint32_t) { return nullptr; }

constexpr auto kAnyDevice = EFile::DT_UNSPECIFIED;
constexpr auto kAnyMode = EFile::IOM_UNSPECIFIED;
constexpr auto kAnyAccess = EFile::AM_UNSPECIFIED;

// The creator that Create picks, by name; '-' when none.
char Opened(EFileSystem& fs, const char* path, const char* mode, EFile::DeviceType device = kAnyDevice,
            EFile::AccessMode access = kAnyAccess)
{
    // A non-null start value, never dereferenced, proves that Create clears the pointer when it
    // fails. The result is then '-', while '?' means that a pointer was left set after a failure
    // or after Destroy.
    EFile* file = reinterpret_cast<EFile*>(1);
    const bool ok = fs.Create(file, path, mode, device, access, 0);
    if (!ok) return file == nullptr ? '-' : '?';
    // Read before Destroy, which frees the file and sets the pointer to null.
    const char name = static_cast<FakeFile*>(file)->m_creator;
    EFileSystem::Destroy(file);
    return file == nullptr ? name : '?';
}

class FileSystemTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(FakeFile::s_live, 0); }
    EFileSystem m_fs;
};

TEST(FileSystemMode, ModeTextsParseToTheirBits)
{
    // Reading is 1 and writing 2. Mode a adds 4, w adds 0x10000, and a plus gives both reading and
    // writing, so w+ is 0x10003. The letters b and t add nothing, and empty or null text still
    // parses, to 0.
    const struct {
        const char* text;
        uint32_t bits;
    } cases[] = {
        {"rb", 1}, {"r", 1}, {"w", 0x10002}, {"a", 6}, {"r+", 3}, {"w+", 0x10003},
        {"a+", 7}, {"rt", 1}, {"", 0},       {nullptr, 0},
    };
    for (const auto& c : cases) {
        EFile::IOMode mode = EFile::IOM_UNSPECIFIED;
        EXPECT_TRUE(EFileSystem::ParseMode(c.text, mode));
        EXPECT_EQ(mode, c.bits) << (c.text ? c.text : "null");
    }
}

TEST_F(FileSystemTest, TheConsoleRowsSendReadsToTheDiscAndWritesToTheChannel)
{
    m_fs.Init(EFile::DT_DVD);
    m_fs.RegisterFileCreator(kAnyDevice, kAnyMode, kAnyAccess, nullptr, Make<'D'>);
    m_fs.RegisterFileCreator(kAnyDevice, EFile::IOM_WRITE, kAnyAccess, nullptr, Make<'T'>);
    m_fs.RegisterFileCreator(EFile::DT_HOST, EFile::IOM_READ, kAnyAccess, nullptr, Make<'H'>);
    // The modes r+ and w+ ask for both reading and writing, which the write row does not take, so
    // they fall to the catch-all D. Writing on the host device goes to T, because the H row is for
    // reading only.
    const struct {
        const char* mode;
        EFile::DeviceType device;
        char creator;
    } cases[] = {
        {"rb", kAnyDevice, 'D'},   {"r+", kAnyDevice, 'D'}, {"w", kAnyDevice, 'T'},
        {"a", kAnyDevice, 'T'},    {"w+", kAnyDevice, 'D'}, {"rb", EFile::DT_HOST, 'H'},
        {"w", EFile::DT_HOST, 'T'},
    };
    for (const auto& c : cases) EXPECT_EQ(Opened(m_fs, "data/index.ind", c.mode, c.device), c.creator) << c.mode;
}

TEST_F(FileSystemTest, IdenticalRowsAreKeptOnce)
{
    m_fs.RegisterFileCreator(kAnyDevice, EFile::IOM_READ, kAnyAccess, ".arc", Make<'A'>);
    m_fs.RegisterFileCreator(kAnyDevice, EFile::IOM_READ, kAnyAccess, "arc", Make<'A'>);
    m_fs.RegisterFileCreator(kAnyDevice, EFile::IOM_READ, kAnyAccess, "arcx", Make<'A'>);
    ASSERT_EQ(m_fs.GetCreators().size(), 1u) << "a leading dot is skipped and 3 characters kept";
    EXPECT_STREQ(m_fs.GetCreators()[0].m_ext, "arc");
    // The creator is part of what makes rows identical, so the same filter with another function
    // adds a second row.
    m_fs.RegisterFileCreator(kAnyDevice, EFile::IOM_READ, kAnyAccess, "arc", Make<'B'>);
    EXPECT_EQ(m_fs.GetCreators().size(), 2u);
}

TEST_F(FileSystemTest, EqualScoresGoToTheFirstRegistered)
{
    m_fs.RegisterFileCreator(kAnyDevice, EFile::IOM_READ, kAnyAccess, nullptr, Make<'A'>);
    m_fs.RegisterFileCreator(kAnyDevice, EFile::IOM_READ, kAnyAccess, nullptr, Make<'B'>);
    // Both rows qualify with the same score, so a later row must score strictly higher to replace
    // an earlier one.
    EXPECT_EQ(Opened(m_fs, "x.bin", "rb"), 'A');
}

TEST_F(FileSystemTest, EachMatchingFieldOutscoresTheLessImportantOnes)
{
    m_fs.Init(EFile::DT_DVD);
    m_fs.RegisterFileCreator(kAnyDevice, kAnyMode, kAnyAccess, "ind", Make<'E'>);
    m_fs.RegisterFileCreator(kAnyDevice, kAnyMode, EFile::AM_SEQUENTIAL_SCAN, nullptr, Make<'A'>);
    m_fs.RegisterFileCreator(kAnyDevice, EFile::IOM_READ, kAnyAccess, nullptr, Make<'M'>);
    m_fs.RegisterFileCreator(EFile::DT_DVD, kAnyMode, EFile::AM_RANDOM_ACCESS, nullptr, Make<'V'>);
    // extension 1 < access 2 < mode 4 < device 8; a different access mode
    // scores 0 without disqualifying.
    EXPECT_EQ(Opened(m_fs, "data/index.ind", "w", EFile::DT_HD0, EFile::AM_CHECK_ACCESS), 'E');
    // The access match is worth 2 and an extension match at most 1, so A wins whether or not IND
    // counts as ind.
    EXPECT_EQ(Opened(m_fs, "data/index.IND", "w", EFile::DT_HD0, EFile::AM_SEQUENTIAL_SCAN), 'A');
    // M now qualifies and its mode match of 4 beats A with 2 and E with 1. V is out because its
    // device differs.
    EXPECT_EQ(Opened(m_fs, "data/index.ind", "rb", EFile::DT_HD0, EFile::AM_SEQUENTIAL_SCAN), 'M');
    // With no device given, the default from Init applies, so V earns 8 and beats M with 4. Its
    // own access mode differs from the requested one, which costs it nothing but the 2 points.
    EXPECT_EQ(Opened(m_fs, "data/index.ind", "rb", kAnyDevice, EFile::AM_SEQUENTIAL_SCAN), 'V');
}

TEST_F(FileSystemTest, NoQualifiedRowMeansNoFile)
{
    m_fs.RegisterFileCreator(EFile::DT_HOST, EFile::IOM_READ, kAnyAccess, nullptr, Make<'H'>);
    // A device set in the row that differs from the request rules the row out, and so does the
    // mode in the next check. Only the access mode is lenient.
    EXPECT_EQ(Opened(m_fs, "a.bin", "rb", EFile::DT_DVD), '-');
    EXPECT_EQ(Opened(m_fs, "a.bin", "w", EFile::DT_HOST), '-');
    EXPECT_FALSE(m_fs.Access("a.bin", "w", EFile::DT_HOST, kAnyAccess));
}

TEST_F(FileSystemTest, AccessAsksForACheckAndClosesTheFileAtOnce)
{
    m_fs.RegisterFileCreator(kAnyDevice, EFile::IOM_READ, kAnyAccess, nullptr, Make<'A'>);
    m_fs.RegisterFileCreator(kAnyDevice, EFile::IOM_READ, kAnyAccess, "gone", Refuse);
    // The caller asks for random access, yet the creator must see the check mode. TearDown then
    // confirms that the file opened for the check was closed.
    EXPECT_TRUE(m_fs.Access("there.bin", "rb", kAnyDevice, EFile::AM_RANDOM_ACCESS));
    EXPECT_EQ(s_lastAccess, EFile::AM_CHECK_ACCESS);
    // The row for gone scores higher through its extension and refuses. The general row would have
    // opened the file, so false shows that there is no second try with the next best row.
    EXPECT_FALSE(m_fs.Access("x.gone", "rb", kAnyDevice, EFile::AM_RANDOM_ACCESS));
}

TEST_F(FileSystemTest, InitOnlyOnceAndShutdownEmptiesTheTable)
{
    EXPECT_TRUE(m_fs.Init(EFile::DT_HOST));
    // The refused second call must leave the host device as the default.
    EXPECT_FALSE(m_fs.Init(EFile::DT_DVD));
    EXPECT_EQ(m_fs.GetDefaultDeviceType(), EFile::DT_HOST);
    EXPECT_FALSE(m_fs.HDDInitialized());
    m_fs.RegisterFileCreator(kAnyDevice, kAnyMode, kAnyAccess, nullptr, Make<'A'>);
    m_fs.ManagedShutdown();
    EXPECT_TRUE(m_fs.GetCreators().empty());
}

TEST(FileName, PathsSplitIntoDriveDirectoryNameAndExtension)
{
    // Both slashes separate directories, and only the last dot after the last separator starts the
    // extension, which is cut to 3 characters. So dir.old\name has no extension, c.tar.gz keeps
    // c.tar as its name, and .hidden has an empty name.
    const struct {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {"c:/dir/sub/model.mesh", "c:", "/dir/sub/", "model", "mes"},
        {"file", "", "", "file", ""},
        {"dir.old\\name", "", "dir.old\\", "name", ""},
        {"a\\b/c.tar.gz", "", "a\\b/", "c.tar", "gz"},
        {"d:x.y", "d:", "", "x", "y"},
        {".hidden", "", "", "", "hid"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EFile* file = new FakeFile('n');
        file->SetName(c.path);
        EXPECT_STREQ(file->GetDrive(), c.drive) << c.path;
        EXPECT_STREQ(file->GetPath(), c.dir) << c.path;
        EXPECT_STREQ(file->GetName(), c.name) << c.path;
        EXPECT_STREQ(file->GetExt(), c.ext) << c.path;
        EFileSystem::Destroy(file);
    }
}

TEST(FileName, PartsAreCutTo255Characters)
{
    const std::string dir(300, 'd');
    const std::string name(300, 'n');
    // Lives on the stack, so it must not be passed to Destroy, which would delete it.
    FakeFile file('n');
    file.SetName((dir + "/" + name + ".abcd").c_str());
    // The limit applies to each part on its own. The directory is 301 characters with its slash,
    // so the cut drops the slash as well.
    EXPECT_EQ(std::string(file.GetPath()), std::string(255, 'd'));
    EXPECT_EQ(std::string(file.GetName()), std::string(255, 'n'));
    EXPECT_STREQ(file.GetExt(), "abc");
    // A second name must replace all parts: the long directory may not remain when the new path
    // has none.
    file.SetName("short.x");
    EXPECT_STREQ(file.GetName(), "short");
    EXPECT_STREQ(file.GetPath(), "");
}

}  // namespace
