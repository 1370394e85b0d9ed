// The TGA writer over console textures into a host folder: the image bytes
// (header, converted pixels in the texture's row order, footer), palette
// textures expanded, the names of the three files, the description texts
// line for line, the swizzle flag put back, and failures to create or write
// a file reported.
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/engine/graphics/TGALayout.h"
#include "common/engine/graphics/TGAWriter.h"
#include "tests/common/engine/graphics/TextureWorld.h"
#include "tests/platform/os/HostFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Each test builds a texture with the shared fixture, passes it to TGAWriter::Write, and reads the
// results back from a host folder by the lower-case file name. The image is compared byte for byte
// against vectors written out by hand, and the description texts against expected lines. The
// return value is checked together with the files left behind, because a failed image does not
// stop the descriptions. The last test swaps in a file class that takes half of each write, so it
// has to reset the global file system before and after each use.
template <TGAHeaderLayout::Field F>
uint32_t HeaderField(const std::vector<uint8_t>& image)
{
    // Reads straight from the raw bytes without a size check, so the vector must already hold the
    // whole 18-byte header. The tests assert the image size before they call this.
    return StoredGet<TGAHeaderLayout, F>(image.data());
}

class TGAWriterTest : public TextureWorld {
protected:
    // The writer is given bare names such as "one", and this folder is where the resulting files
    // are looked up.
    HostFolder m_host;
};

std::string Lines(const std::vector<std::string>& lines)
{
    // The last line gets its newline too, so an expected text also demands that the file ends in a
    // newline.
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// These are the 26 closing bytes of a TGA file: eight zero bytes for the two offsets, which say
// there is no extension or developer area, then the 16-letter signature, a full stop and a zero.
const std::vector<uint8_t> kFooter = {0,   0,   0,   0,   0,   0,   0,   0,   'T', 'R', 'U', 'E', 'V',
                                      'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};

TEST_F(TGAWriterTest, AOnePixelImageIsHeaderPixelAndFooterWithRedAndBlueTraded)
{
    ETexture* const texture = Make32(1, 1);
    // The colour word is red 0x11, green 0x22, blue 0x33, alpha 0x44. The file stores blue first,
    // so the pixel is expected as 33 22 11 44.
    Fill(texture, {0x11223344});
    TGAWriter writer;
    // The two flags after the texture ask for the .tdf and the .sdf file. The pointer carries
    // overrides for the .tdf, and the last flag selects the thumbnail variant.
    ASSERT_TRUE(writer.Write("one", texture, false, false, nullptr, false));
    // The 18 header bytes come first: image type 2 is uncompressed true colour, width and height
    // are little-endian 16-bit values of 1, then 32 bits per pixel and a descriptor of 8 for the
    // eight alpha bits.
    std::vector<uint8_t> expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 8, 0x33, 0x22, 0x11, 0x44};
    expected.insert(expected.end(), kFooter.begin(), kFooter.end());
    EXPECT_EQ(m_host.Bytes("one.tga"), expected);
    // With both description flags off, the image must be the sole file in the folder.
    EXPECT_EQ(m_host.Names(), std::vector<std::string>{"one.tga"});
}

TEST_F(TGAWriterTest, RowsKeepTheTexturesOrderAndSkipTheHostsTilePadding)
{
    // Two texels wide: the host keeps each row four texels long.
    ETexture* const texture = Make32(2, 3);
    Fill(texture, {0x01020304, 0x05060708, 0x11121314, 0x15161718, 0x21222324, 0x25262728});
    TGAWriter writer;
    ASSERT_TRUE(writer.Write("rows", texture, false, false, nullptr, false));
    const std::vector<uint8_t> bytes = m_host.Bytes("rows.tga");
    // The 44 bytes are the 18 of the header plus the 26 of the footer. Six texels add 24 bytes;
    // copying the padded rows would have added 4 x 4 x 3 = 48.
    ASSERT_EQ(bytes.size(), 44u + 4 * 6);
    EXPECT_EQ(HeaderField<TGAHeaderLayout::width>(bytes), 2);
    EXPECT_EQ(HeaderField<TGAHeaderLayout::height>(bytes), 3);
    // Cuts off header and footer, leaving the texels from the first row to the last.
    const std::vector<uint8_t> pixels(bytes.begin() + 18, bytes.end() - 26);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{3,    2,    1,    4,    7,    6,    5,    8,    0x13, 0x12, 0x11, 0x14,
                                            0x17, 0x16, 0x15, 0x18, 0x23, 0x22, 0x21, 0x24, 0x27, 0x26, 0x25, 0x28}));
}

TEST_F(TGAWriterTest, APaletteTextureIsExpandedToTrueColour)
{
    ETexture* const texture = Make8(8, 4, 8);
    // All 32 texels of the 8 by 4 texture use index 5, so one palette entry decides the whole
    // image.
    Fill(texture, std::vector<uint32_t>(32, 5));
    std::vector<uint32_t> palette(8, 0);
    palette[5] = 0xAABBCCDD;
    FillPalette(texture, palette);
    TGAWriter writer;
    ASSERT_TRUE(writer.Write("pal", texture, false, false, nullptr, false));
    const std::vector<uint8_t> bytes = m_host.Bytes("pal.tga");
    ASSERT_EQ(bytes.size(), 44u + 4 * 32);
    // A colour map type of 0 and image type 2 show that no palette goes into the file, although
    // the source is indexed.
    EXPECT_EQ(HeaderField<TGAHeaderLayout::colourmaptype>(bytes), 0);
    EXPECT_EQ(HeaderField<TGAHeaderLayout::imagetype>(bytes), 2);
    EXPECT_EQ(HeaderField<TGAHeaderLayout::bits>(bytes), 32);
    // Steps one four-byte pixel at a time between header and footer. Entry 0xAABBCCDD must come
    // out as CC BB AA DD in each of them.
    for (size_t i = 18; i < bytes.size() - 26; i += 4) {
        ASSERT_EQ((std::vector<uint8_t>(bytes.begin() + long(i), bytes.begin() + long(i) + 4)),
                  (std::vector<uint8_t>{0xCC, 0xBB, 0xAA, 0xDD}))
            << i;
    }
    // An index past the palette converts as 0.
    Fill(texture, {9});
    // The same name is written a second time, so the new image has to replace the old one for the
    // next check to hold.
    ASSERT_TRUE(writer.Write("pal", texture, false, false, nullptr, false));
    const std::vector<uint8_t> again = m_host.Bytes("pal.tga");
    // The refill set just the first texel, to index 9 in a palette of 8 entries, so just the first
    // pixel, bytes 18 to 21, is compared.
    EXPECT_EQ(std::vector<uint8_t>(again.begin() + 18, again.begin() + 22), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(TGAWriterTest, NothingIsWrittenWithoutTextureOrName)
{
    ETexture* const texture = Make32(4, 4);
    TGAWriter writer;
    // Both description flags are on in these three calls, so the empty folder below shows that the
    // refusal also covers the .tdf and .sdf files.
    EXPECT_FALSE(writer.Write("a", nullptr, true, true, nullptr, false));
    EXPECT_FALSE(writer.Write(nullptr, texture, true, true, nullptr, false));
    EXPECT_FALSE(writer.Write("", texture, true, true, nullptr, false));
    EXPECT_TRUE(m_host.Names().empty());
}

TEST_F(TGAWriterTest, ANameWithDirectoriesIsLowerCasedAndTheShaderNamesTheFilePart)
{
    // The folders exist beforehand, so the test does not depend on the writer creating them.
    m_host.MakeDirectory("dir/sub");
    ETexture* const texture = Make32(4, 4);
    TGAWriter writer;
    // Backslashes must turn into slashes and capitals into small letters for the files to land in
    // dir/sub.
    ASSERT_TRUE(writer.Write("Dir\\Sub\\Icon_A", texture, true, true, nullptr, false));
    std::vector<std::string> names = m_host.Names();
    // Sorted so that the comparison does not depend on the order in which the host lists its
    // files.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dir", "dir/sub", "dir/sub/icon_a.sdf", "dir/sub/icon_a.tdf",
                                               "dir/sub/icon_a.tga"}));
    // The newlines on both sides make the search match a whole line. The texture name has lost its
    // directories but kept the .tga extension.
    EXPECT_NE(m_host.Text("dir/sub/icon_a.sdf").find("\n0:TextureName0=icon_a.tga\n"), std::string::npos);

    // Without a slash the file part follows the last ':'.
    ASSERT_TRUE(writer.Write("Disk:Pic", texture, false, true, nullptr, false));
    // The file keeps the "disk:" prefix in its own name, while the shader line drops it and names
    // pic.tga.
    EXPECT_NE(m_host.Text("disk:pic.sdf").find("\n0:TextureName0=pic.tga\n"), std::string::npos);
}

TEST_F(TGAWriterTest, TheDescriptionTextsFollowTheirTablesLineForLine)
{
    ETexture* const texture = Make32(16, 8);
    TDF_INFO override;
    // Height is the one field set here. The width stays at its default, and the writer then takes
    // 16 from the texture.
    override.height = 32;
    const struct {
        const char* name;
        TDF_INFO* override;
        bool thumbnail;
        // In the second case the XBox sizes are twice the others: 2 x 16 = 32 and 2 x 32 = 64, the
        // latter from the overridden height and not the texture's 8.
        std::vector<std::string> sizes;  // W, H, XBox W, XBox H, NGC composite
    } cases[] = {
        {"plain", nullptr, false, {"16", "8", "16", "8", "True"}},
        {"thumb", &override, true, {"16", "32", "32", "64", "False"}},
    };
    for (const auto& c : cases) {
        TGAWriter writer;
        ASSERT_TRUE(writer.Write(c.name, texture, true, true, c.override, c.thumbnail)) << c.name;
        const std::vector<std::string>& s = c.sizes;
        // Sizes follow the texture or the override, but the other values come from a fixed table:
        // the format reads Index256 although this texture has 32 bits per pixel.
        EXPECT_EQ(m_host.Text(std::string(c.name) + ".tdf"),
                  Lines({"Version=4",           "MinorVersion=0",       "PS2:Width=" + s[0],
                         "PS2:Height=" + s[1],  "PS2:Filter=LancZos3",  "PS2:Format=Index256",
                         "PS2:Trilinear=True",  "PS2:Mipmap=False",     "PS2:Composite=False",
                         "PS2:U=Tile",          "PS2:V=Tile",           "XBox:Width=" + s[2],
                         "XBox:Height=" + s[3], "XBox:Filter=LancZos3", "XBox:Format=Index256",
                         "XBox:Trilinear=True", "XBox:Mipmap=False",    "XBox:Composite=False",
                         "XBox:U=Tile",         "XBox:V=Tile",          "NGC:Width=" + s[0],
                         "NGC:Height=" + s[1],  "NGC:Filter=LancZos3",  "NGC:Format=Index256",
                         "NGC:Trilinear=True",  "NGC:Mipmap=False",     "NGC:Composite=" + s[4],
                         "NGC:U=Tile",          "NGC:V=Tile",           "SourceFile="}))
            << c.name;
        // Six of the shader lines differ between the two cases: alpha test, blend equation,
        // Gouraud shading, mipmap shift, Z test and Z write.
        const bool t = c.thumbnail;
        EXPECT_EQ(m_host.Text(std::string(c.name) + ".sdf"),
                  Lines({"Version=3",
                         "MinorVersion=0",
                         "AmbientColor=[R=255, G=255, B=255]",
                         "AmbientScale=1",
                         "BackfaceCull=False",
                         "DiffuseColor=[R=255, G=255, B=255]",
                         "DiffuseScale=1",
                         "FaceCamera=Normal",
                         "FrontfaceCull=False",
                         "LightOtherSide=False",
                         "PassCount=1",
                         "RuntimeLight=False",
                         "Shadow=Normal",
                         "Sort=Objects",
                         "SortOffset=0",
                         "0:AlphaBlendEnabled=True",
                         t ? "0:AlphaTest=True" : "0:AlphaTest=False",
                         "0:AlphaTestThreshold=0.01",
                         t ? "0:BlendEquation=[Src,Src,Src,Src,1]" : "0:BlendEquation=[Src,Dst,Src,Dst,1]",
                         "0:FramesPerTexture=1",
                         t ? "0:GouraudShaded=False" : "0:GouraudShaded=True",
                         t ? "0:MipmapShift=1" : "0:MipmapShift=0",
                         "0:Projection=Side",
                         "0:RenderMode=Modulate",
                         "0:SequenceCount=0",
                         "0:TextureCoordinateSource=First",
                         "0:TextureCount=1",
                         "0:TextureName0=" + std::string(c.name) + ".tga",
                         "0:TextureSequence=",
                         "0:UOffset=0",
                         "0:UScale=1",
                         "0:UScroll=0",
                         "0:VOffset=0",
                         "0:VScale=1",
                         "0:VScroll=0",
                         t ? "0:ZTest=False" : "0:ZTest=True",
                         t ? "0:ZWrite=False" : "0:ZWrite=True"}))
            << c.name;
    }
}

TEST_F(TGAWriterTest, OverrideStringsReplaceTheirDefaults)
{
    ETexture* const texture = Make32(4, 4);
    TDF_INFO override;
    // The height is left unset, so the NGC:Height line below still has to show the texture's own
    // 4.
    override.width = 7;
    override.filter = "Box";
    override.format = "Rgba8888";
    override.clamp = "Clamp";
    override.sourceFile = "c:\\art\\icon.psd";
    TGAWriter writer;
    ASSERT_TRUE(writer.Write("o", texture, true, false, &override, false));
    const std::string text = m_host.Text("o.tdf");
    // The lines are sampled across the three platforms, because a single override string feeds the
    // matching line of each. The enclosing newlines rule out a match on part of a longer value.
    for (const char* line : {"\nPS2:Width=7\n", "\nNGC:Height=4\n", "\nXBox:Filter=Box\n", "\nNGC:Format=Rgba8888\n",
                             "\nPS2:V=Clamp\n", "\nSourceFile=c:\\art\\icon.psd\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // Asking for the .tdf alone must not bring the shader file along.
    EXPECT_FALSE(m_host.Exists("o.sdf"));
}

TEST_F(TGAWriterTest, ASwizzledTextureIsWrittenAndSwizzledAgain)
{
    // Runs once with the swizzle flag and once without it: the writer has to restore the state it
    // found, so setting the flag unconditionally at the end would fail the second round.
    for (const uint32_t flags : {0x80u, 0u}) {
        ETexture* const texture = Make32(4, 4, flags);
        TGAWriter writer;
        ASSERT_TRUE(writer.Write("s", texture, false, false, nullptr, false));
        EXPECT_EQ(texture->GetTextureDef().flags, flags);
    }
}

TEST_F(TGAWriterTest, AnImageThatCannotBeCreatedFailsWhileTheDescriptionsAreStillWritten)
{
    // A directory already holds the name icon.tga, so a file of that name cannot be created.
    m_host.MakeDirectory("icon.tga");
    ETexture* const texture = Make32(4, 4, 0x80);
    TGAWriter writer;
    // The result covers all requested files: it is false because of the image, even though both
    // descriptions succeed.
    EXPECT_FALSE(writer.Write("icon", texture, true, true, nullptr, false));
    EXPECT_TRUE(m_host.Exists("icon.tdf"));
    EXPECT_TRUE(m_host.Exists("icon.sdf"));
    EXPECT_EQ(texture->GetTextureDef().flags, 0x80u) << "the texture is put back all the same";

    // A format the image cannot hold: no image, the descriptions written.
    ETextureDef def;
    def.xsize = 4;
    def.ysize = 4;
    def.imageFormat = 130;
    def.bitsPerImagePixel = 16;
    ETexture* const narrow = Keep(_pGfx->CreateTexture(def));
    // Creating the texture must succeed, so that the refusal below comes from the writer and not
    // from a null texture.
    ASSERT_NE(narrow, nullptr);
    EXPECT_FALSE(writer.Write("narrow", narrow, true, false, nullptr, false));
    // The format is refused before a file is opened, so not even an empty image is left behind.
    EXPECT_FALSE(m_host.Exists("narrow.tga"));
    EXPECT_TRUE(m_host.Exists("narrow.tdf"));
}

// A host file that takes only part of every write.
class ShortFile : public EFile {
public:
    // Has the signature that RegisterFileCreator expects. It ignores its arguments and counts its
    // calls, so a test can tell that this class was really used.
    static EFile* Creator(EFile*, const char*, const char*, DeviceType, AccessMode, uint32_t)
    {
        ++s_created;
        return new ShortFile();
    }
    // Instances come from new in Creator and are released through this call, so the object deletes
    // itself here.
    void Destroy() override { delete this; }
    uint32_t Read(void*, uint32_t) override { return 0; }
    // Reports half the requested bytes, rounded down, so a request of 18 returns 9. That is a
    // short count and not an error code, and the writer must compare it with what it asked for.
    uint32_t Write(const void*, uint32_t count) override { return count / 2; }
    int32_t Seek(int32_t, SeekType) override { return 0; }
    int32_t Tell() const override { return 0; }
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return ER_IO_FAULT; }
    void* GetSystemHandle() const override { return nullptr; }

    // Static because the files are made and destroyed inside the writer, out of the test's reach.
    // It must be set to 0 before each round.
    static inline int s_created = 0;
};

TEST_F(TGAWriterTest, AShortWriteOfAnyFileIsAFailure)
{
    ETexture* const texture = Make32(4, 4);
    for (const char* extension : {"tga", "tdf", "sdf"}) {
        // Clears the registration of the previous round, so that one extension at a time gets the
        // short file and the other two are written normally.
        UlmFileSys().ResetForTest();
        UlmFileSys().Init(EFile::DT_UNSPECIFIED);
        UlmFileSys().RegisterFileCreator(EFile::DT_HOST, EFile::IOM_WRITE, EFile::AM_UNSPECIFIED, extension,
                                         ShortFile::Creator);
        ShortFile::s_created = 0;
        TGAWriter writer;
        EXPECT_FALSE(writer.Write("short", texture, true, true, nullptr, false)) << extension;
        // A count of one proves that the failure came from the file under test, and that the other
        // two did not go through this class.
        EXPECT_EQ(ShortFile::s_created, 1) << extension;
    }
    UlmFileSys().ResetForTest();
    TGAWriter writer;
    // The same call succeeds once the registration is gone, which ties the failures above to the
    // short writes.
    EXPECT_TRUE(writer.Write("short", texture, true, true, nullptr, false));
}

}  // namespace
