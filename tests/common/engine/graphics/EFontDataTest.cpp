// Font data written with Write and read back: metrics, sizes, glyphs, pages
// and kerning survive; a read replaces what the font held; a read version
// the classes do not know leaves an empty font; page shaders are released
// once.
#include "common/engine/graphics/EFontData.h"

#include "common/base/core/EMemoryStreams.h"
#include "common/engine/graphics/FontLayout.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

EFontSize* MakeFontSize(int32_t size, int32_t glyphs)
{
    auto* const s = new EFontSize;
    s->m_size = size;
    s->m_lineSize = size + 2;
    s->m_superSample = 2;
    auto* const page = new EFontPage;
    // The id differs from size to size: 24 is 0x18, which gives 0x1018.
    page->m_shaderId = 0x1000u + uint32_t(size);
    page->m_xsize = 128;
    page->m_ysize = 64;
    s->m_pPages.Add(page);
    for (int32_t i = 0; i < glyphs; ++i) {
        auto* const c = new EFontCharacter;
        c->m_left = 10 * i;
        c->m_right = 10 * i + 7;
        c->m_line = uint16_t(i);
        c->m_page = 0;
        s->m_characters.Insert(uint32_t('A' + i), c, false);
    }
    return s;
}

void FillFont(EFontData& font)
{
    // The larger size goes in first, and the reading test expects 24 before 12, so the list order
    // has to survive too.
    font.m_sizeList.AddTail(MakeFontSize(24, 3));
    font.m_sizeList.AddTail(MakeFontSize(12, 1));
    font.m_baseline = 20;
    font.m_topline = 2;
    font.m_defaultSpacing = -1;
    font.m_verticalSpacing = 4;
    font.m_sourceImageSize = 32;
    font.m_spaceWidth = 9;
    font.m_kerningPairs.Insert(FontKerningKey('A', 'V'), -3, false);
    font.m_kerningPairs.Insert(FontKerningKey('T', 'o'), 2, false);
}

std::vector<uint8_t> Written(const EFontData& font)
{
    EMemoryWriteStream out;
    font.Write(out);
    EXPECT_FALSE(out.HasError());
    std::vector<uint8_t> bytes(out.GetLength());
    out.CopyOut(bytes.data(), 0, out.GetLength());
    return bytes;
}

// Reads as the font resource does after its header: the data's read version set first.
void ReadInto(EFontData& font, const std::vector<uint8_t>& bytes, uint16_t version = 0)
{
    // The version sits in type information shared by all fonts, so it must be set before Read and
    // put back afterwards; otherwise a later read would pick up this one's version.
    EFontData::m_typeInfo.SetReadVersion(version);
    EMemoryReadStream in(bytes.data(), uint32_t(bytes.size()));
    font.Read(in);
    EXPECT_FALSE(in.HasError());
    EFontData::m_typeInfo.SetReadVersion(ETypeInfo::kNoReadVersion);
}

// The pointers still belong to the font and are good only as long as it keeps these sizes.
std::vector<EFontSize*> SizesOf(const EFontData& font)
{
    std::vector<EFontSize*> sizes;
    for (auto it = font.m_sizeList.Head(); it; it = TNodeList<EFontSize*>::Next(it)) {
        sizes.push_back(TNodeList<EFontSize*>::GetData(it));
    }
    return sizes;
}

}  // namespace

TEST(EFontData, AWrittenFontReadsBackWithItsMetricsSizesAndKerning)
{
    // The first character fills the high 16 bits and the second the low ones: 65 is 0x41 and 86 is
    // 0x56. The order therefore matters, and the pair 'V', 'A' is not found below.
    EXPECT_EQ(FontKerningKey(65, 86), 0x00410056u);
    EFontData written;
    FillFont(written);
    EFontData read;
    ReadInto(read, Written(written));

    EXPECT_EQ(read.m_baseline, 20);
    EXPECT_EQ(read.m_topline, 2);
    EXPECT_EQ(read.m_defaultSpacing, -1);
    EXPECT_EQ(read.m_verticalSpacing, 4);
    EXPECT_EQ(read.m_sourceImageSize, 32);
    EXPECT_EQ(read.m_spaceWidth, 9);
    int32_t kern = 0;
    EXPECT_TRUE(read.m_kerningPairs.Find(0x00410056u, &kern));
    EXPECT_EQ(kern, -3);
    EXPECT_TRUE(read.m_kerningPairs.Find(FontKerningKey('T', 'o'), &kern));
    EXPECT_EQ(kern, 2);
    EXPECT_FALSE(read.m_kerningPairs.Find(FontKerningKey('V', 'A'), &kern));

    const std::vector<EFontSize*> sizes = SizesOf(read);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0]->m_size, 24);
    EXPECT_EQ(sizes[1]->m_size, 12);
    const EFontSize& first = *sizes[0];
    EXPECT_EQ(first.m_lineSize, 26);
    EXPECT_EQ(first.m_superSample, 2);
    ASSERT_EQ(first.m_pPages.GetSize(), 1);
    EXPECT_EQ(first.m_pPages[0]->m_shaderId, 0x1018u);
    EXPECT_EQ(first.m_pPages[0]->m_xsize, 128);
    EXPECT_EQ(first.m_pPages[0]->m_ysize, 64);
    EXPECT_EQ(first.m_characters.GetSize(), 3);
    EFontCharacter* c = nullptr;
    ASSERT_TRUE(first.m_characters.Find(uint32_t('C'), &c));
    EXPECT_EQ(c->m_left, 20);
    EXPECT_EQ(c->m_right, 27);
    EXPECT_EQ(c->m_line, 2);
    EXPECT_EQ(c->m_page, 0);

    // Comparing the bytes also covers whatever the checks above do not name, such as the second
    // size's glyphs.
    EXPECT_EQ(Written(read), Written(written)) << "a second write gives the same bytes";
}

TEST(EFontData, ReadingIntoAFontWithSizesReplacesThem)
{
    EFontData source;
    FillFont(source);
    EFontData font;
    // Three old sizes against two new ones: a read that appended would leave five, and one that
    // overwrote in place would leave three.
    for (int i = 0; i < 3; ++i) font.m_sizeList.AddTail(MakeFontSize(40 + i, 2));
    font.m_kerningPairs.Insert(FontKerningKey('X', 'Y'), 7, false);
    ReadInto(font, Written(source));
    const std::vector<EFontSize*> sizes = SizesOf(font);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0]->m_size, 24);
    EXPECT_FALSE(font.m_kerningPairs.Find(FontKerningKey('X', 'Y')));
}

TEST(EFontData, AReadVersionOtherThanZeroLeavesTheFontEmptyWithoutError)
{
    EFontData source;
    FillFont(source);
    EFontData font;
    font.m_sizeList.AddTail(MakeFontSize(30, 1));
    // The bytes are good and only the version is unknown. The old size of 30 has to go as well,
    // and ReadInto still expects a stream without error.
    ReadInto(font, Written(source), 1);
    EXPECT_TRUE(SizesOf(font).empty());
    EXPECT_EQ(font.m_baseline, 0);
    EXPECT_EQ(font.m_kerningPairs.GetSize(), 0);
}

class EFontPageShaderTest : public GraphicsKindsWorld {};

TEST_F(EFontPageShaderTest, PagesReleasedByDeallocateShadersAreNotReleasedAgainWhenDeleted)
{
    ERShader* const shader = ShaderFrom(ShaderEntry(OnePass(0)));
    ASSERT_NE(shader, nullptr);
    // This reference keeps the shader alive when the page lets go of its own, so the counts below
    // can still be read.
    shader->AddRef();  // the test's own
    const int16_t held = shader->GetNumRefs();
    EFontSize* const size = MakeFontSize(16, 1);
    // The page stores a bare pointer here, so the reference it will later release has to be added
    // by hand.
    shader->AddRef();
    size->m_pPages[0]->m_pRShader = shader;

    // This gives the page's reference back and clears the pointer. The null pointer is what keeps
    // the deletion below from lowering the count again.
    size->DeallocateShaders();
    EXPECT_EQ(size->m_pPages[0]->m_pRShader, nullptr);
    EXPECT_EQ(shader->GetNumRefs(), held);
    size->SafeDelete();
    EXPECT_EQ(shader->GetNumRefs(), held) << "deleting the pages releases nothing a second time";
    shader->DelRef();
    shader->SafeDelete();
}
