// Movie containers read from 'FLSH' entries the flash and BIG writers built:
// files by name, geometry files, ".tgq" files turned into 8-bit palette
// textures with their stored width and height, the references a texture
// hands out, the hand-over to the movie runtime, and archives whose header,
// files or textures do not fit what is there.
#include "common/engine/ngc/ENgcTexture.h"
#include "common/engine/resource/Flash.h"
#include "common/engine/resource/FlashLayout.h"
#include "common/base/core/ContainerAlloc.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tools/BigWriter.h"
#include "tools/FlashWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The texel size differs on purpose from the stored width and height (320 x 200 by default), so a
// test that mixed up the two pairs would fail.
constexpr uint16_t kTgqX = 8;
constexpr uint16_t kTgqY = 4;

// One byte for each of the 8 x 4 texels gives 32 bytes, and the palette is 256 entries of 4 bytes,
// 1024 in all. The two patterns have different seeds so that texels and palette can't be taken for
// each other.
std::vector<uint8_t> TgqFile(uint32_t width = 320, uint32_t height = 200)
{
    std::vector<uint8_t> file;
    const WriteStatus status =
        BuildTgqFile(TgqFieldsOf(kTgqX, kTgqY), Pattern(kTgqX * kTgqY, 3), Pattern(1024, 77), width, height, file);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return file;
}

// Two layers are built: the files go into a BIG archive, and that archive becomes the payload of a
// 'FLSH' entry. Passing fields lets a test make the BIG header claim a count or header size that
// differs from what is there.
std::vector<uint8_t> FlashEntryOf(const std::vector<BigMemberFile>& files, const BigHeaderFields& fields = {})
{
    std::vector<uint8_t> archive;
    WriteStatus status = BuildBigArchive(fields, files, archive);
    EXPECT_TRUE(status.Ok()) << status.Message();
    std::vector<uint8_t> entry;
    status = BuildFlashEntry("menu", archive, entry);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return entry;
}

// The files a movie ships: its image, constants, a geometry file and a texture.
std::vector<BigMemberFile> MovieFiles()
{
    return {{"menu.kel", Pattern(50, 1)},
            {"menu.const", Pattern(9, 2)},
            {"frame.geo", GeometryFileBytes({1, 2, 3})},
            {"art/Button.TGQ", TgqFile()}};
}

// Loads go straight through _flashman's AllocateAndLoadResource, so no disc or loader is needed
// and the tests free the resource themselves with SafeDelete. The last test is the exception: it
// goes through AddRef and a disc.
class FlashTest : public GraphicsKindsWorld {
protected:
    // The length is passed apart from the bytes so that a test can end the entry before its data
    // does. The memory file is a local, gone on return, so what the tests look at afterwards has
    // to have been read during the load.
    static ERFlash* FlashFrom(const std::vector<uint8_t>& entry, uint32_t length)
    {
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        return static_cast<ERFlash*>(_flashman.AllocateAndLoadResource(&file, length, 0x7000));
    }
    static ERFlash* FlashFrom(const std::vector<uint8_t>& entry) { return FlashFrom(entry, uint32_t(entry.size())); }

    // A missing section comes back as an empty vector, which lets the tests compare found and
    // absent files in the same way. A file of no bytes would look absent too.
    static std::vector<uint8_t> Section(const FlashBigFile& big, const char* name)
    {
        uint32_t size = 0;
        const uint8_t* const bytes = big.GetDataSection(name, &size);
        return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{};
    }
};

TEST_F(FlashTest, FilesAreFoundByNameAndTexturesAreNoDataSections)
{
    // Counted before the load, so that the same figure after SafeDelete proves that each block the
    // load took was given back.
    const int64_t before = ContainerHeapBlocksInUse();
    ERFlash* const flash = FlashFrom(FlashEntryOf(MovieFiles()));
    ASSERT_NE(flash, nullptr);
    const FlashBigFile* const big = flash->GetBigFile();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetCount(), 4);
    EXPECT_EQ(Section(*big, "MENU.KEL"), Pattern(50, 1));
    EXPECT_EQ(Section(*big, "menu.const"), Pattern(9, 2));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big->GetDataSection("menu.const")) % 8, 0u);
    // A name has to match whole: "menu" begins two of the file names but finds neither.
    EXPECT_EQ(big->GetDataSection("menu"), nullptr);
    EXPECT_EQ(big->GetDataSection("art/button.tgq"), nullptr) << "a texture file's bytes are gone";
    EXPECT_NE(ContainerHeapBlocksInUse(), before);
    flash->SafeDelete();
    EXPECT_EQ(ContainerHeapBlocksInUse(), before) << "every file, the directory and the resource freed";
}

TEST_F(FlashTest, ATextureFileIsOneEndingInTheExtensionInAnyCase)
{
    // The dot belongs to the extension and the extension has to come last: ".tgq" alone counts,
    // while "tgq", "atgq" and "a.tgqx" do not.
    const struct {
        const char* name;
        bool texture;
    } cases[] = {{"a.TGQ", true}, {"a.tgq", true}, {".tgq", true}, {"tgq", false}, {"a.tgqx", false}, {"atgq", false}};
    std::vector<BigMemberFile> files;
    // One byte is too little for a texture, so the answers below rest on the name alone and not on
    // whether the file could be turned into one.
    for (const auto& c : cases) files.push_back({c.name, {0}});
    ERFlash* const flash = FlashFrom(FlashEntryOf(files));
    ASSERT_NE(flash, nullptr);
    ASSERT_NE(flash->GetBigFile(), nullptr);
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) {
        EXPECT_EQ(flash->GetBigFile()->IsTexture(i), cases[i].texture) << cases[i].name;
    }
    // The index just past the last file gets a plain false, so a caller may ask without checking
    // the count first.
    EXPECT_FALSE(flash->GetBigFile()->IsTexture(int32_t(std::size(cases))));
    flash->SafeDelete();
}

TEST_F(FlashTest, AGeometryFileOpensWithItsTextThen0x1AAndAZeroByte)
{
    std::vector<uint8_t> notTerminated = GeometryFileBytes({});
    // With no data after the text, the last byte is the closing zero; changing it breaks just that
    // part of the opening.
    notTerminated.back() = 1;
    const std::vector<uint8_t> text = GeometryFileBytes({});
    // "bare" shows that the opening is enough without any data behind it. "short" is the same
    // bytes without the last one, so the check has to compare lengths before it looks at the zero.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool accepted;
    } cases[] = {
        {"ok", GeometryFileBytes({9, 9}), true},
        {"bare", text, true},
        {"nonzero", notTerminated, false},
        {"short", std::vector<uint8_t>(text.begin(), text.end() - 1), false},
        {"other", Pattern(40, 0), false},
    };
    std::vector<BigMemberFile> files;
    for (const auto& c : cases) files.push_back({c.name, c.bytes});
    ERFlash* const flash = FlashFrom(FlashEntryOf(files));
    ASSERT_NE(flash, nullptr);
    for (const auto& c : cases) EXPECT_EQ(flash->GetBigFile()->GetGeometry(c.name) != nullptr, c.accepted) << c.name;
    flash->SafeDelete();
}

TEST_F(FlashTest, ATextureFileBecomesAnEightBitPaletteTextureSharedByReference)
{
    const int32_t devices = _pGfx->GetTextureCount();
    ERFlash* const flash = FlashFrom(FlashEntryOf(MovieFiles()));
    ASSERT_NE(flash, nullptr);
    // This call hands the container to the caller, who then has to delete it. The resource stays
    // behind as an object of its own and is freed separately at the end of the test.
    FlashBigFile* const big = flash->GetFlashBigData();
    ASSERT_NE(big, nullptr);
    int32_t width = 0;
    int32_t height = 0;
    // Each successful GetTexture adds a reference that the caller has to drop with DelRef. The
    // name is matched without regard to case, as the file was stored as "art/Button.TGQ".
    ERTexture* const texture = big->GetTexture("art/button.tgq", width, height);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    // The texture was made by the container and not through the texture manager, hence no manager
    // and the id 0.
    EXPECT_FALSE(texture->IsManaged());
    EXPECT_EQ(texture->GetResId(), 0u);
    EXPECT_EQ(big->GetTexture("art/BUTTON.tgq", width, height), texture);
    EXPECT_EQ(texture->GetNumRefs(), 3) << "the container's own and two handed out";
    EXPECT_EQ(big->GetTexture("menu.kel", width, height), nullptr);

    auto* const device = static_cast<ENgcTexture*>(texture->GetTexture());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(_pGfx->GetTextureCount(), devices + 1);
    const ETextureDef& def = device->GetTextureDef();
    // The device texture takes its size from the file's texture definition, 8 x 4, and not from
    // the 320 x 200 stored beside it, which GetTexture reports.
    EXPECT_EQ(def.xsize, kTgqX);
    EXPECT_EQ(def.ysize, kTgqY);
    EXPECT_EQ(def.bitsPerImagePixel, 8);
    EXPECT_EQ(def.paletteSize, 256);
    EXPECT_EQ(def.bitsPerPaletteEntry, 32);
    int pitchX = 0;
    int pitchY = 0;
    const uint8_t* const level = device->UpdateMipLevel(0, pitchX, pitchY);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(level, level + kTgqX * kTgqY), Pattern(kTgqX * kTgqY, 3));
    ASSERT_NE(device->UpdatePalette(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(device->UpdatePalette(), device->UpdatePalette() + 1024), Pattern(1024, 77));

    // The texture outlives its container: of the 3 references the container drops its own, and the
    // two DelRef calls release those handed out by GetTexture. The device texture goes with the
    // last of them, which brings the count back to where it started.
    delete big;
    EXPECT_EQ(texture->GetNumRefs(), 2) << "only the container's own reference went";
    texture->DelRef();
    texture->DelRef();
    EXPECT_EQ(_pGfx->GetTextureCount(), devices);
    flash->SafeDelete();
}

TEST_F(FlashTest, TheLittleEndianFieldsOfATextureFileAreReadAsSuch)
{
    // The four bytes of the width all differ, so a read in the wrong order would give 0x04030201
    // and be noticed.
    std::vector<uint8_t> tgq = TgqFile(0x01020304, 7);
    EXPECT_EQ(std::vector<uint8_t>(tgq.begin() + 20, tgq.begin() + 24), (std::vector<uint8_t>{8, 0, 4, 0}))
        << "xsize and ysize, low byte first";
    EXPECT_EQ(std::vector<uint8_t>(tgq.end() - 8, tgq.end()), (std::vector<uint8_t>{4, 3, 2, 1, 7, 0, 0, 0}));
    ERFlash* const flash = FlashFrom(FlashEntryOf({{"t.tgq", tgq}}));
    ASSERT_NE(flash, nullptr);
    int32_t width = 0;
    int32_t height = 0;
    ERTexture* const texture = flash->GetBigFile()->GetTexture("t.tgq", width, height);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(width, 0x01020304);
    EXPECT_EQ(height, 7);
    texture->DelRef();
    flash->SafeDelete();
}

TEST_F(FlashTest, FilesThatDoNotFitAreAbsentAndTheRestStay)
{
    const std::vector<uint8_t> tgq = TgqFile();
    std::vector<uint8_t> texelsCut = tgq;
    // The definition claims 32 rows: its texels and palette now run past the file.
    StoreLE16(texelsCut.data() + 22, 32);
    // Each case spoils the texture in another place: the definition cut off, the last byte of the
    // stored height missing, and texel rows that are not there. None of them may make the load
    // fail as a whole.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } textures[] = {
        {"no whole definition", std::vector<uint8_t>(tgq.begin(), tgq.begin() + 35)},
        {"width and height cut", std::vector<uint8_t>(tgq.begin(), tgq.end() - 1)},
        {"texels past the file", texelsCut},
    };
    for (const auto& t : textures) {
        ERFlash* const flash = FlashFrom(FlashEntryOf({{"keep", {1, 2}}, {"t.tgq", t.bytes}}));
        ASSERT_NE(flash, nullptr) << t.what;
        // The -1 is a marker: a lookup that finds no texture must leave the caller's width as it
        // was.
        int32_t width = -1;
        int32_t height = -1;
        EXPECT_EQ(flash->GetBigFile()->GetTexture("t.tgq", width, height), nullptr) << t.what;
        EXPECT_EQ(width, -1) << t.what;
        // A file named as a texture that could not become one is not offered as plain data either,
        // so it is absent from both lookups.
        EXPECT_EQ(flash->GetBigFile()->GetDataSection("t.tgq"), nullptr) << t.what;
        EXPECT_EQ(Section(*flash->GetBigFile(), "keep"), (std::vector<uint8_t>{1, 2})) << t.what;
        flash->SafeDelete();
    }

    // Directory entries placed by hand: after the 'FLSH' header the archive is
    // the header (65 bytes) then 16 bytes of files.
    const std::vector<BigDirectoryEntry> placed = {
        {"in", 65, 16}, {"past", 73, 9}, {"gone", 65, 0xFFFFFFFF}, {"far", 0xFFFFFFF0, 0x20}};
    // The archive will be 65 + 16 = 81 bytes long. "in" ends at 81 and just fits, while "past"
    // ends at 73 + 9 = 82, one byte too far. For "far", 0xFFFFFFF0 + 0x20 wraps round to 0x10 in
    // 32 bits, so a check that simply added offset and size would accept it.
    std::vector<uint8_t> archive;
    ASSERT_TRUE(BuildBigHeader({}, placed, archive).Ok());
    // The offsets placed by hand hold only for a header of this length, so a change in the names
    // or the layout stops the test here.
    ASSERT_EQ(archive.size(), 65u);
    archive.resize(81, 0x5A);
    std::vector<uint8_t> entry;
    ASSERT_TRUE(BuildFlashEntry("m", archive, entry).Ok());
    ERFlash* const flash = FlashFrom(entry);
    ASSERT_NE(flash, nullptr);
    ASSERT_NE(flash->GetBigFile(), nullptr);
    EXPECT_EQ(Section(*flash->GetBigFile(), "in"), std::vector<uint8_t>(16, 0x5A));
    for (const char* absent : {"past", "gone", "far"}) {
        EXPECT_EQ(flash->GetBigFile()->GetDataSection(absent), nullptr) << absent;
    }
    flash->SafeDelete();
}

// Names are looked up as the directory would find them: letters folded,
// the first of equal names winning, an entry past the count not at all.
TEST_F(FlashTest, TheFirstOfNamesEqualButForCaseIsFoundAndNoneBeyondTheCount)
{
    BigHeaderFields fields;
    // The header claims 4 of the 6 files, which puts "B" and "after" beyond the count although
    // their entries and bytes are in the archive.
    fields.count = 4;
    ERFlash* const flash = FlashFrom(FlashEntryOf(
        {{"b", {1}}, {"A", {2}}, {"a", {3}}, {"c.tgq", {4}}, {"B", {5}}, {"after", {6}}}, fields));
    ASSERT_NE(flash, nullptr);
    const FlashBigFile* const big = flash->GetBigFile();
    ASSERT_NE(big, nullptr);
    // "a" and "A" both give {2}, since the file "A" comes before "a". "B" gives the bytes of "b",
    // the first entry. "c.tgq" is a texture and so no data section, and "aa" is not satisfied by a
    // name it merely begins with.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;  // empty: not found
    } cases[] = {{"a", {2}}, {"A", {2}}, {"B", {1}}, {"c.tgq", {}}, {"after", {}}, {"", {}}, {"aa", {}}};
    for (const auto& c : cases) EXPECT_EQ(Section(*big, c.name), c.bytes) << c.name;
    EXPECT_TRUE(big->IsTexture(3)) << "named so, though too short to become one";
    EXPECT_FALSE(big->IsTexture(4)) << "past the count";
    flash->SafeDelete();
}

// A directory of 20,000 entries: each load used to walk it from its start
// for every entry (and again for the texture test), each lookup once more.
TEST_F(FlashTest, ALargeDirectoryIsReadAndSearchedWithoutWalkingItPerEntry)
{
    constexpr uint32_t kEntries = 20000;
    // Every 1,000th file is there, at filesAt; the rest are absent and cost no block.
    const auto directory = [](uint32_t filesAt) {
        std::vector<BigDirectoryEntry> entries;
        for (uint32_t i = 0; i < kEntries; ++i) {
            entries.push_back({"f" + std::to_string(i), filesAt, i % 1000 == 0 ? 4u : 0xFFFFFFFFu});
        }
        return entries;
    };
    std::vector<uint8_t> archive;
    // Built twice because the offset of the files depends on the header's own length: the first
    // pass, with offset 0, is there to measure it, and the second writes the real offset. The
    // names and the number of entries stay the same, so the length does too.
    ASSERT_TRUE(BuildBigHeader({}, directory(0), archive).Ok());
    ASSERT_TRUE(BuildBigHeader({}, directory(uint32_t(archive.size())), archive).Ok());
    // The 20 files that are present all point at these same four bytes.
    archive.insert(archive.end(), {9, 8, 7, 6});
    std::vector<uint8_t> entry;
    ASSERT_TRUE(BuildFlashEntry("big", archive, entry).Ok());

    // A walk of the directory per entry is hundreds of millions of steps
    // here, which the test watchdog stops; one walk is milliseconds.
    ERFlash* const flash = FlashFrom(entry);
    ASSERT_NE(flash, nullptr);
    const FlashBigFile* const big = flash->GetBigFile();
    ASSERT_NE(big, nullptr);
    int32_t found = 0;
    // Asking for "F0", "F1" and so on where the directory has "f0", "f1" makes each lookup fold
    // the case as well. Of 20,000 names, those at multiples of 1,000 are found: 20.
    for (uint32_t i = 0; i < kEntries; ++i) found += big->GetDataSection(("F" + std::to_string(i)).c_str()) != nullptr;
    EXPECT_EQ(big->GetCount(), int32_t(kEntries));
    EXPECT_EQ(found, int32_t(kEntries / 1000));
    EXPECT_EQ(Section(*big, "f19000"), (std::vector<uint8_t>{9, 8, 7, 6}));
    flash->SafeDelete();
}

TEST_F(FlashTest, AnEntryThatIsNoMovieOrWhoseHeaderRunsPastItLeavesTheResourceEmpty)
{
    const std::vector<uint8_t> good = FlashEntryOf(MovieFiles());
    std::vector<uint8_t> version2;
    std::vector<uint8_t> archive;
    ASSERT_TRUE(BuildBigArchive({}, MovieFiles(), archive).Ok());
    // Built from the same files and name as the good entry but with version 2 in the data header,
    // which is enough for the load to refuse it.
    ASSERT_TRUE(BuildDataEntry({2, kFlashSignature, 0, "menu"}, archive, version2).Ok());
    BigHeaderFields longHeader;
    // One byte more than the whole archive, the smallest header size that no longer fits the
    // payload.
    longHeader.headerSize = uint32_t(archive.size() + 1);
    const std::vector<uint8_t> headerPastPayload = FlashEntryOf(MovieFiles(), longHeader);
    // What the entry holds in front of the archive. Adding 30 to it, as the last case does, ends
    // the entry 30 bytes into the archive, which is still inside the BIG header.
    const size_t headerBytes = good.size() - archive.size();
    const struct {
        const char* what;
        const std::vector<uint8_t>& entry;
        uint32_t length;
        bool loads;
    } cases[] = {
        {"whole", good, uint32_t(good.size()), true},
        {"version 2", version2, uint32_t(version2.size()), false},
        {"the BIG header past the payload", headerPastPayload, uint32_t(headerPastPayload.size()), false},
        {"the entry ends inside the BIG header", good, uint32_t(headerBytes + 30), false},
    };
    const int64_t before = ContainerHeapBlocksInUse();
    for (const auto& c : cases) {
        ERFlash* const flash = FlashFrom(c.entry, c.length);
        // A refused entry still yields a resource object; what is missing is its container, so
        // callers have to test GetBigFile and not just the pointer they got.
        ASSERT_NE(flash, nullptr) << c.what;
        EXPECT_EQ(flash->GetBigFile() != nullptr, c.loads) << c.what;
        flash->SafeDelete();
        EXPECT_EQ(ContainerHeapBlocksInUse(), before) << c.what;
    }
}

TEST_F(FlashTest, TheMovieRuntimeTakesTheContainerAndTheResourceFromTheManager)
{
    BuildDisc({KindEntry("flashes", "menu", FlashEntryOf(MovieFiles()))});
    StartLoader();
    _flashman.Init("flashes");
    ERFlash* const flash = _flashman.AddRef("menu");
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->IsManaged());
    EXPECT_TRUE(_flashman.IsLoaded(Id("menu")));
    // The call takes the container out of the resource and the resource out of the manager in one
    // step. Afterwards GetBigFile gives null and the manager no longer counts "menu" as loaded,
    // while the files can still be read through the container.
    FlashBigFile* const big = flash->GetFlashBigData();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(flash->GetBigFile(), nullptr);
    EXPECT_FALSE(flash->IsManaged());
    EXPECT_FALSE(_flashman.IsLoaded(Id("menu")));
    EXPECT_EQ(Section(*big, "menu.const"), Pattern(9, 2));
    delete big;
    // The reference from AddRef is still the caller's to drop, even though the manager has let go
    // of the resource.
    flash->DelRef();
    _flashman.Shutdown();
}

}  // namespace
