// The save image's file side: a default neighbourhood of the content tools
// (made by the writer in tools/ from a native image) comes into the cache as
// a native version-11 image, whole image files are read from the disc, and an
// export written to the host folder reads back.
#include "common/base/core/EFile.h"
#include "common/base/core/EFileSystem.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/engine/core/EApp.h"
#include "platform/dvd/DVDHost.h"
#include "platform/os/OSHostFolder.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/NghResFile.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tests/target/game/simulator/core/SaveImageWorld.h"
#include "tools/DefaultNghWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace save_image_world {

namespace {

// The two sizes recur in the offsets below. House slots are 32768 bytes each and end the image: 28
// of them take 917504 bytes, so they start at 86016. The host section starts at 24576 and is
// handled as 8192 bytes, which puts the both section at 32768.
constexpr uint32_t kImageSize = 1003520;
constexpr uint32_t kHostOffset = 24576;

// The save image's world with a disc folder that is also the host folder,
// so an export can be mounted and read back, and an application whose root
// directory the file names are appended to.
class DefaultNghWorld {
public:
    // The folder is a member, so it exists before the body hands its path to the host side.
    // Nothing is mounted yet: a test adds its files first and then calls Mount.
    DefaultNghWorld()
    {
        DVDResetForTest();
        OSSetHostFolder(m_disc.Root().c_str());
    }
    // Runs before the members are destroyed, so the host folder setting and the mount are dropped
    // while the folder object still exists.
    ~DefaultNghWorld()
    {
        OSSetHostFolder(nullptr);
        DVDResetForTest();
    }
    DefaultNghWorld(const DefaultNghWorld&) = delete;
    DefaultNghWorld& operator=(const DefaultNghWorld&) = delete;

    // The disc is indexed when mounted: files added later need a new mount.
    void Mount()
    {
        DVDResetForTest();
        DVDSetRootForHost(m_disc.Root().c_str());
        DVDInit();
        // A fatal assertion leaves only this function, so a test carries on after a failed mount
        // and fails again at its first read.
        ASSERT_TRUE(DVDIsMountedForHost()) << DVDGetMountErrorForHost();
    }

    const DiscFolder& Disc() const { return m_disc; }
    EApp& App() { return m_app; }
    SaveImageWorld& Images() { return m_images; }

    // What the image's cache holds, as the device stores it.
    Bytes SaveCache(NghResFile& image)
    {
        // The config block is put into the cache first, as 8192 zero bytes, because the import
        // under test does not supply it and the whole image is about to be stored.
        const Bytes config(8192, 0);
        EXPECT_TRUE(image.GetMemoryCardCache()->PutConfig(config.data(), 8192));
        EXPECT_EQ(image.GetMemoryCardCache()->SaveAllToMemoryCard(kSavePort), EMC_SUCCESS);
        return m_images.Nand().Read("SaveGame");
    }

private:
    SaveImageWorld m_images;
    DiscFolder m_disc;
    EApp m_app;
};

// The helpers that return a value use EXPECT, since a gtest ASSERT needs a void function. After a
// failure they still return whatever was built, and the caller's size checks or comparisons run on
// that.
Bytes NativeImage(const SaveImageInput& in)
{
    Bytes image;
    const WriteStatus status = BuildSaveImage(in, image);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return image;
}

Bytes DefaultFile(const Bytes& native, uint32_t version)
{
    Bytes file;
    const WriteStatus status = BuildDefaultNeighborhood(native, version, file);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return file;
}

SaveImageInput Resources(const Bytes& image)
{
    SaveImageInput out;
    const WriteStatus status = ReadSaveImage(image, false, out);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return out;
}

// Order counts as well as content: the same resources in another sequence compare as different.
bool SameResources(const std::vector<SaveImageResource>& a, const std::vector<SaveImageResource>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || a[i].id != b[i].id || a[i].bytes != b[i].bytes) return false;
    }
    return true;
}

void ExpectSameImage(const SaveImageInput& got, const SaveImageInput& want)
{
    EXPECT_TRUE(SameResources(got.host, want.host)) << "host section";
    EXPECT_TRUE(SameResources(got.both, want.both)) << "both section";
    // The size checks are fatal because the loops index both sides by the first one's size; a
    // shorter second list would be read past its end.
    ASSERT_EQ(got.thumbnails.size(), want.thumbnails.size());
    for (size_t slot = 0; slot < got.thumbnails.size(); ++slot) {
        EXPECT_EQ(got.thumbnails[slot].guid, want.thumbnails[slot].guid) << "thumbnail " << slot;
        EXPECT_EQ(got.thumbnails[slot].bytes, want.thumbnails[slot].bytes) << "thumbnail " << slot;
    }
    ASSERT_EQ(got.houses.size(), want.houses.size());
    for (size_t house = 0; house < got.houses.size(); ++house) {
        EXPECT_TRUE(SameResources(got.houses[house], want.houses[house])) << "house " << house + 1;
    }
}

TEST(NghResFileDefault, AVersion10DefaultGainsA28thHouseCopiedFromThe27th)
{
    DefaultNghWorld world;
    const SaveImageInput in = SampleInput();
    const Bytes native = NativeImage(in);
    const Bytes v10 = DefaultFile(native, 10);
    // One slot less than a version-11 image: 1003520 - 32768 = 970752.
    ASSERT_EQ(v10.size(), 970752u) << "27 house slots";
    EXPECT_EQ(LoadLE32(v10.data() + kHostOffset + 20), 10u);
    world.Disc().Add("Default.ngh", v10);
    world.Mount();

    NghResFile image;
    ASSERT_EQ(image.CopyDefaultNghToCache("Default.ngh"), EMC_SUCCESS);
    EXPECT_EQ(image.GetSourceType(), 0);
    EXPECT_STREQ(image.GetSourceFilePath(), "SaveGame");
    // The resource is fetched through the current house, so house 27 must be selected before its
    // bytes are taken and house 28 before they are compared.
    image.SetCurrentHouse(27);
    const Bytes simi27 = ResBytes(image, kSIMI, 1);
    image.SetCurrentHouse(28);
    EXPECT_EQ(ResBytes(image, kSIMI, 1), simi27) << "the lists' house 28 is house 27's too";

    const Bytes saved = world.SaveCache(image);
    ASSERT_EQ(saved.size(), kImageSize);
    EXPECT_EQ(LoadBE32(saved.data() + kHostOffset + 20), 11u) << "a version-11 image";
    // The last two slots start at 937984 and 970752. The comparison below runs over the first and
    // uses its end as the start of the second.
    const uint32_t slot27 = kImageSize - 2 * 32768;
    EXPECT_TRUE(std::equal(saved.begin() + slot27, saved.begin() + slot27 + 32768, saved.begin() + slot27 + 32768))
        << "the 28th slot's bytes are the 27th's";

    // The expected image is the native source with house 28 overwritten by house 27. House n owns
    // host entries 2n - 1 and 2n, so 53 and 54 are copied to 55 and 56, while its contents sit at
    // index n - 1, so 26 goes to 27.
    SaveImageInput want = Resources(native);
    want.host[55] = want.host[53];
    want.host[56] = want.host[54];
    want.houses[27] = want.houses[26];
    ExpectSameImage(Resources(saved), want);
}

TEST(NghResFileDefault, ALittleEndianVersion11DefaultEndsNativeWithValidChecksums)
{
    DefaultNghWorld world;
    const Bytes native = NativeImage(SampleInput());
    const Bytes v11 = DefaultFile(native, 11);
    ASSERT_EQ(v11.size(), kImageSize);
    EXPECT_EQ(LoadLE32(v11.data() + kHostOffset + 4), 28u) << "the file's headers are little-endian";
    world.Disc().Add("data/Neighborhood.ngh", v11);
    world.Mount();
    // The import is given a bare name; with this root it resolves to data/Neighborhood.ngh, the
    // path the file was added under.
    world.App().SetRootDirectory("data/");

    NghResFile image;
    ASSERT_EQ(image.CopyDefaultNghToCache("Neighborhood.ngh"), EMC_SUCCESS);
    EXPECT_TRUE(image.IsSectionLoaded(NghResFile::kRoleHost));
    EXPECT_TRUE(image.IsSectionLoaded(NghResFile::kRoleThumbs));
    // The import reads the shared sections into lists but leaves each house packed until it is
    // asked for.
    for (uint32_t house = 1; house <= 28; ++house) EXPECT_FALSE(image.AreHouseContentsLoaded(house)) << house;

    const Bytes saved = world.SaveCache(image);
    ASSERT_EQ(saved.size(), kImageSize);
    EXPECT_EQ(LoadBE32(saved.data() + kHostOffset + 4), 28u) << "big-endian headers";
    // Reading checks every sub-section's checksum in the native order.
    ExpectSameImage(Resources(saved), Resources(native));
}

TEST(NghResFileDefault, FilesTheImportCannotTakeLeaveTheCacheAlone)
{
    DefaultNghWorld world;
    const Bytes v11 = DefaultFile(NativeImage(SampleInput()), 11);
    // Changes only the version word at 24576 + 20 and keeps the full version-11 length, so these
    // files differ from a good one in neither size nor contents otherwise. Versions 9 and 12 lie
    // just outside the accepted 10 and 11.
    auto withVersion = [&](uint32_t version) {
        Bytes file = v11;
        StoreLE32(file.data() + kHostOffset + 20, version);
        return file;
    };
    world.Disc().Add("v9.ngh", withVersion(9));
    world.Disc().Add("v12.ngh", withVersion(12));
    world.Disc().Add("short.ngh", Bytes(v11.begin(), v11.end() - 1));
    world.Mount();

    {
        EFile* file = nullptr;
        ASSERT_TRUE(UlmFileSys().Create(file, "v12.ngh", "rb", EFile::DT_UNSPECIFIED, EFile::AM_UNSPECIFIED, 0));
        // Starts away from zero, so a version read that rewinds or stays at the header would show
        // in the Tell check.
        file->Seek(100, EFile::ST_SET);
        EXPECT_EQ(NghResFile::ReadNghVersion(file), 12u);
        EXPECT_EQ(file->Tell(), 100) << "the position is kept";
        EFileSystem::Destroy(file);
    }

    for (const char* name : {"v9.ngh", "v12.ngh", "short.ngh", "missing.ngh"}) {
        NghResFile image;
        // Gives the image a source that a successful import would replace with type 0 and
        // "SaveGame", so the checks after the failure can tell whether it was touched.
        image.SetSourceFile("kept");
        const Bytes before(v11.begin() + kHostOffset, v11.begin() + kHostOffset + 8192);
        ASSERT_TRUE(image.GetMemoryCardCache()->PutSection(NghLayoutV11(), before.data(), kHostOffset, 8192));
        EXPECT_EQ(image.CopyDefaultNghToCache(name), EMC_FAILURE) << name;
        Bytes after(8192, 0);
        ASSERT_TRUE(image.GetMemoryCardCache()->GetSection(NghLayoutV11(), after.data(), kHostOffset, 8192));
        EXPECT_EQ(after, before) << name;
        // 32768 is the first byte after the seeded host section; an import that stored more before
        // giving up would show here.
        EXPECT_FALSE(image.GetMemoryCardCache()->IsCached(NghLayoutV11(), 32768)) << name;
        EXPECT_EQ(image.GetSourceType(), 1) << name;
        EXPECT_STREQ(image.GetSourceFilePath(), "kept") << name;
    }
}

TEST(NghResFileDefault, LoadFromFileReadsTheSectionsAndLeavesHousesToTheFile)
{
    DefaultNghWorld world;
    const SaveImageInput in = SampleInput();
    Bytes v11 = DefaultFile(NativeImage(in), 11);
    world.Disc().Add("good.ngh", v11);
    // Flipping all bits of one byte guarantees a change whatever its value was. It must come after
    // good.ngh is added, as both files are made from the same buffer.
    v11[32768 + 40] ^= 0xFF;  // inside the both section's packed payload
    world.Disc().Add("bad.ngh", v11);
    world.Mount();

    NghResFile image;
    ASSERT_EQ(image.LoadFromFile("good.ngh"), 0);
    // Type 1 with the file's own name, unlike the default import's type 0: the houses are still to
    // be read from this file.
    EXPECT_EQ(image.GetSourceType(), 1);
    EXPECT_STREQ(image.GetSourceFilePath(), "good.ngh");
    EXPECT_FALSE(image.AreHouseContentsLoaded(5));
    ASSERT_EQ(image.LoadHouseContents(5, nullptr, true), EMC_SUCCESS) << "read from the file on demand";
    ExpectLists(image, in, {5});

    NghResFile bad;
    EXPECT_EQ(bad.LoadFromFile("bad.ngh"), -1);
    EXPECT_STREQ(bad.GetSourceFilePath(), "");
    EXPECT_EQ(bad.LoadFromFile("missing.ngh"), -1);
}

TEST(NghResFileDefault, AnExportIsNativeAndReadsBack)
{
    DefaultNghWorld world;
    const SaveImageInput in = SampleInput();
    NghResFile image;
    FillLists(image, in);
    // The export has to go through all the houses, so one is made current to show that it keeps
    // its lists while another, house 4, ends up unloaded.
    image.SetCurrentHouse(3);
    ASSERT_EQ(image.SaveToFileInMemoryBlocks("export.ngh"), 0);
    EXPECT_TRUE(image.AreHouseContentsLoaded(3)) << "the current house stays";
    EXPECT_FALSE(image.AreHouseContentsLoaded(4));

    // Read straight from the host folder, as the disc index does not know the new file until the
    // mount further down.
    std::ifstream file(world.Disc().Root() / "export.ngh", std::ios::binary);
    const Bytes exported{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(exported.size(), kImageSize);
    EXPECT_EQ(Bytes(exported.begin(), exported.begin() + kHostOffset), Bytes(kHostOffset, 0)) << "sections 0 and 1";
    // The expectation goes through the writer and the same reader as the export, so both sides are
    // in the form the reader gives.
    SaveImageInput want = Resources(NativeImage(in));
    ExpectSameImage(Resources(exported), want);

    world.Mount();
    NghResFile back;
    ASSERT_EQ(back.LoadFromFile("export.ngh"), 0) << "the console's order is read too";
    // House 28 is the last slot, so reading it also covers the far end of the exported file.
    ASSERT_EQ(back.LoadHouseContents(28, nullptr, true), EMC_SUCCESS);
    ExpectLists(back, in, {28});
}

TEST(NghResFileDefault, AnExportThatFailsSaysWhyAndKeepsTheOldFile)
{
    const SaveImageInput in = SampleInput();
    const struct {
        const char* what;
        std::function<void(NghResFile&, const std::filesystem::path&)> spoil;
        int32_t expected;
    } cases[] = {
        {"no host folder", [](NghResFile&, const std::filesystem::path&) { OSSetHostFolder(nullptr); }, -42},
        {"the temporary name taken",
         [](NghResFile&, const std::filesystem::path& root) { std::filesystem::create_directory(root / "a.ngh.part"); },
         -42},
        {"a house without its record",
         [](NghResFile& image, const std::filesystem::path&) {
             // The record is looked up in the current house, so house 9 is selected first.
             image.SetCurrentHouse(9);
             image.Remove(image.GetByID(int32_t(kHOUS), 1, nullptr));
         },
         -50},
        {"a house that cannot be unpacked",
         [](NghResFile& image, const std::filesystem::path&) { image.FlushHouseContents(12); }, -50},
    };
    for (const auto& c : cases) {
        // A new world for each case sets the host folder again after the case that clears it, and
        // starts without the directory another case leaves behind.
        DefaultNghWorld world;
        {
            // The inner scope closes the stream, so the old content is on disk before the export
            // runs.
            std::ofstream old(world.Disc().Root() / "a.ngh", std::ios::binary);
            old << "old";
        }
        NghResFile image;
        FillLists(image, in);
        c.spoil(image, world.Disc().Root());
        EXPECT_EQ(image.SaveToFileInMemoryBlocks("a.ngh"), c.expected) << c.what;
        std::ifstream file(world.Disc().Root() / "a.ngh", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "old") << c.what;
    }
}

TEST(NghResFileDefault, SavingToSeveralFilesStopsAtTheFirstThatCannotBeWritten)
{
    DefaultNghWorld world;
    const std::filesystem::path root = world.Disc().Root();
    // Blocks only the second name. The first file is already complete and stays, and the third,
    // which could have been written, is never started.
    std::filesystem::create_directory(root / "b.ngh.part");
    NghResFile image;
    FillLists(image, SampleInput());
    const char* const names[] = {"a.ngh", "b.ngh", "c.ngh"};
    EXPECT_EQ(image.SaveToHostFiles(names, 3), -42);
    EXPECT_EQ(std::filesystem::file_size(root / "a.ngh"), kImageSize);
    EXPECT_FALSE(std::filesystem::exists(root / "b.ngh"));
    EXPECT_FALSE(std::filesystem::exists(root / "c.ngh"));
}

TEST(NghResFileDefault, CopyHouseTakesAnotherImagesHouseFromItsFileAndLeavesItWhole)
{
    DefaultNghWorld world;
    SaveImageInput other = SampleInput();
    // House 4 gets contents and a host entry of its own (index 2 * 4 - 1 = 7), so the copy cannot
    // be mistaken for what the target image already held in house 2.
    other.houses[3] = {{kArry, 4, Pattern(77, 1)}, {kDUMP, 2, Pattern(9, 2)}};
    other.host[7] = {kSIMI, 1, Pattern(44, 3)};
    world.Disc().Add("data/other.ngh", DefaultFile(NativeImage(other), 11));
    world.Mount();
    world.App().SetRootDirectory("data/");

    NghResFile source;
    ASSERT_EQ(source.LoadFromFile("other.ngh"), 0);
    NghResFile image;
    FillLists(image, SampleInput());
    // The arguments are target house, source image, source house: house 4 of the source becomes
    // house 2 here.
    ASSERT_EQ(image.CopyHouse(2, &source, 4), EMC_SUCCESS);

    const SaveImageResource expected[] = {other.host[7], other.host[8], other.houses[3][0], other.houses[3][1]};
    // The same checks run on both images, house 2 in the target and house 4 in the source, which
    // shows that copying did not move anything out of the source.
    for (NghResFile* file : {&image, &source}) {
        file->SetCurrentHouse(file == &image ? 2 : 4);
        for (const SaveImageResource& r : expected) EXPECT_EQ(ResBytes(*file, r.type, r.id), r.bytes);
        // Exactly one entry of this type means the old contents of house 2 were replaced and not
        // added to.
        EXPECT_EQ(file->Count(int32_t(kArry)), 1);
        EXPECT_EQ(file->Count(int32_t(kobjt)), 0);
    }
    // Leaving house 2 packs it into the cache. Its slot is the second, one slot length past the
    // start of the house section.
    image.SetCurrentHouse(1);
    EXPECT_TRUE(image.GetMemoryCardCache()->IsCached(NghLayoutV11(),
                                                     NghLayoutV11().GetSectionOffset(NghLayout::kHouseSection) + 32768))
        << "slot 2 packed";
    Bytes host(8192, 0);
    ASSERT_TRUE(image.GetMemoryCardCache()->GetSection(NghLayoutV11(), host.data(), kHostOffset, 8192));
    // A fresh image is given nothing but the cached host section, so the resource it finds for
    // house 2 can only come from there and not from lists already in memory.
    NghResFile reader;
    ASSERT_EQ(reader.ReadHostSection(host.data(), true), EMC_SUCCESS);
    reader.SetCurrentHouse(2);
    EXPECT_EQ(ResBytes(reader, kSIMI, 1), other.host[7].bytes) << "the cached host section names the copy";
}

}  // namespace

}  // namespace save_image_world
