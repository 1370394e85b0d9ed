// Text records: how a field's text is resolved and laid out, what the
// runtime is told back, the records running out, and drawing in the game
// font with the movie's colour transform.
#include "common/base/core/EMat4.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxText.h"
#include "target/game/kelstring/KelLine.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/kelstring/KelWord.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/UITargets.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Fixture for text records: it adds a font and a traced drawing context to the started host, and
// puts back the global drawing state that the tests change.
class KelAuxTextRecordTest : public KelAuxWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        m_font = MakeParagraphTestFont();
        ASSERT_NE(m_font, nullptr);
        // Both globals borrow the same font. TearDown therefore clears both and deletes the font
        // once, through m_font.
        gpFont = m_font;
        gpParagraphFont = m_font;
        // The constructor points the host at the recording context. Holding it in an optional lets
        // it start after the host does and end in TearDown before the host is closed.
        m_rc.emplace();
    }
    void TearDown() override
    {
        // Records that a test left allocated are given back first, while the font, the context and
        // the host's heap still exist.
        KelAuxFreeAllocatedStrings();
        m_rc.reset();
        gpFont = nullptr;
        gpParagraphFont = nullptr;
        // TearDown also runs when the font assertion in SetUp fails, so the pointer can be null
        // here.
        if (m_font) m_font->SafeDelete();
        UIDB::UIDBShutdown();
        ShutdownUITablesForTest();
        GetULMGlobals()->Cheats.m_debugEnableFlashBoundingBoxes = false;
        iUseStencil = 0;
        // A scale of 1 and a translation of 0 leave colours unchanged, so a later test does not
        // inherit this one's transform.
        std::fill(colourScale, colourScale + 4, 1.0f);
        std::fill(colourTranslate, colourTranslate + 4, 0.0f);
        KelAuxWorld::TearDown();
    }

    KelAllocateStringParameters Request(const char* text, uint32_t colour = 0xFF000000u)
    {
        // Zeroing the whole request also clears the fields allocateString answers in, so a
        // non-zero line count or size read later was written by the call.
        KelAllocateStringParameters p{};
        p.x0 = 10.0f;
        p.y0 = 20.0f;
        p.x1 = 600.0f;
        p.y1 = 400.0f;
        p.eAlignment = KelStringAlignment_Left;
        p.nColour = colour;
        p.fFontHeight = 24.0f;
        p.szString = text;
        return p;
    }
    AllocatedString* Allocate(const char* text, uint32_t colour = 0xFF000000u)
    {
        // The request is kept in a member because allocateString writes its answers into it; tests
        // read m_request afterwards. The next Allocate overwrites it.
        m_request = Request(text, colour);
        return static_cast<AllocatedString*>(allocateString(&m_request));
    }
    // Every word of the record's paragraph, in order.
    static std::vector<std::u16string> Words(const AllocatedString& record)
    {
        std::vector<std::u16string> words;
        for (const KelLine* line = record.pParagraph->GetFirstLine(); line; line = line->m_pNext)
            for (const KelWord* w = line->m_pWordList; w; w = w->m_pNext) words.push_back(w->m_pString);
        return words;
    }

    ERFont* m_font = nullptr;
    std::optional<KelAuxTracedRC> m_rc;
    KelAllocateStringParameters m_request{};
};

TEST_F(KelAuxTextRecordTest, EmptyTextIsOneSpaceLaidOutAsOneLine)
{
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        AllocatedString* const record = Allocate(text);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->szText, " ");
        EXPECT_EQ(m_request.nMaxScroll, 1);
        EXPECT_EQ(Words(*record), std::vector<std::u16string>{u" "});
        deallocateString(record, 0);
        // A record is a slot of the allocStrings array and not a heap block, so it can still be
        // read after deallocateString, which clears its fields and frees what it owned.
        EXPECT_EQ(record->bUsed, 0);
        EXPECT_EQ(record->szText, nullptr);
        EXPECT_EQ(record->pParagraph, nullptr);
    }
}

TEST_F(KelAuxTextRecordTest, ReferencesResolveThroughTheirTablesAndAMissingOneIsEmpty)
{
    // Starting from an empty database makes sure that "uidb:s:missing" really has no entry.
    UIDB::ResetForTest();
    UIDB::UIDBSetString("Motive_Name", u"dbtext");
    UITestTarget localiser;
    ASSERT_TRUE(localiser.InstallGetLocalizableCommand("cmd"));
    struct Case {
        const char* text;
        std::u16string first;
    };
    const Case cases[] = {
        {"uidb:s:Motive_Name", u"dbtext"},
        {"<hour>:<minutes>", u"12:34"},
        {"getloc:cmd", u"loc cmd"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"qd:NoSuchTable:x:key", u""},
        {"uidb:s:missing", u""},
        {"getloc:nobody", u""},
    };
    for (const Case& c : cases) {
        AllocatedString* const record = Allocate(c.text);
        ASSERT_NE(record, nullptr) << c.text;
        EXPECT_STREQ(record->szText, c.text) << "the record keeps the text as it came";
        const std::vector<std::u16string> words = Words(*record);
        // A reference that finds nothing still lays out one word, an empty one, whereas empty text
        // becomes a space. The check also guards front(), which must not be called on an empty
        // vector.
        ASSERT_FALSE(words.empty()) << c.text;
        EXPECT_EQ(words.front(), c.first) << c.text;
        EXPECT_EQ(m_request.nMaxScroll, 1) << c.text;
        deallocateString(record, 0);
    }
}

TEST_F(KelAuxTextRecordTest, TheLocalisedAnswerIsFreedAndTheRecordsGiveEveryBlockBack)
{
    UITestTarget localiser;
    ASSERT_TRUE(localiser.InstallGetLocalizableCommand("cmd"));
    // One round before the baseline lets allocations that are made once and then kept happen
    // first. After that, a block lost per round would show up twenty times over.
    deallocateString(Allocate("getloc:cmd"), 0);
    const size_t before = KelHeapHeld();
    for (int i = 0; i < 20; ++i) deallocateString(Allocate("getloc:cmd"), 0);
    EXPECT_EQ(KelHeapHeld(), before);
}

TEST_F(KelAuxTextRecordTest, TheRuntimeIsToldTheLinesAndTheSizeOnTheStage)
{
    AllocatedString* const record = Allocate("one\ntwo");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(m_request.nMaxScroll, 2);
    const EVec2 size = record->pParagraph->GetTextSize();
    EXPECT_GT(size.x, 0.0f);
    // The runtime is told the size as a fraction of the 640 by 448 stage: a text 64 units wide
    // would be reported as 0.1.
    EXPECT_FLOAT_EQ(m_request.fTextWidth, size.x / 640.0f);
    EXPECT_FLOAT_EQ(m_request.fTextHeight, size.y / 448.0f);
    // The box is copied into the record unscaled: x0 becomes fLeft and y1 becomes fBottom.
    EXPECT_EQ(record->fLeft, 10.0f);
    EXPECT_EQ(record->fBottom, 400.0f);
    EXPECT_EQ(record->fontSize, 24.0f);
}

TEST_F(KelAuxTextRecordTest, ALongerResolvedTextIsCutToTheBuffer)
{
    // 200 tokens of 16 characters become 3,800 characters, more than the
    // substitution's 2,047.
    UIDB::ResetForTest();
    UIDB::UIDBSetString("Custom_Subst_1", std::u16string(19, u'a').c_str());
    std::string tokens;
    for (int i = 0; i < 200; ++i) tokens += "<custom_subst_1>";
    // Each 'b' decodes to one unit, so 5,000 of them overrun the record's text buffer, and the cut
    // leaves one unit of it for the terminator.
    const std::string utf8(5000, 'b');
    const struct {
        const char* text;
        size_t units;
    } cases[] = {{tokens.c_str(), 2047}, {utf8.c_str(), size_t(kAllocStringTextUnits - 1)}};
    for (const auto& c : cases) {
        AllocatedString* const record = Allocate(c.text);
        ASSERT_NE(record, nullptr);
        size_t units = 0;
        // The units are added up over all words, so the result does not depend on how the layout
        // splits such a long run.
        for (const std::u16string& w : Words(*record)) units += w.size();
        EXPECT_EQ(units, c.units) << c.text[0];
        deallocateString(record, 0);
    }
}

TEST_F(KelAuxTextRecordTest, WithEveryRecordTakenARequestGetsNoneAndNoFieldLosesItsText)
{
    std::vector<AllocatedString*> records;
    // Each record gets its own index as text, from a temporary string that is gone after the call.
    // The comparison further down therefore also shows that a record keeps its own copy.
    for (int32_t i = 0; i < kAllocStringCount; ++i) records.push_back(Allocate(std::to_string(i).c_str()));
    // Slots are handed out in array order, so the last one is reached only if none was in use when
    // the test began.
    ASSERT_EQ(records.back(), &allocStrings[kAllocStringCount - 1]);
    // The counter is compared with its earlier value, since it may already hold refusals from
    // before.
    const int32_t refused = gnAllocStringRefused;
    EXPECT_EQ(Allocate("late"), nullptr);
    EXPECT_EQ(gnAllocStringRefused, refused + 1);
    EXPECT_TRUE(Traced("text records are taken"));
    for (int32_t i = 0; i < kAllocStringCount; ++i) {
        ASSERT_STREQ(records[size_t(i)]->szText, std::to_string(i).c_str());
        ASSERT_NE(records[size_t(i)]->pParagraph, nullptr);
    }
    // A refused request leaves its caller with a null record, so drawing one has to be accepted
    // and simply return.
    drawStringUlm(nullptr, KelMaskRenderOperation_None);
    deallocateString(records[7], 0);
    EXPECT_EQ(Allocate("again"), records[7]) << "a freed record is taken first";
}

TEST_F(KelAuxTextRecordTest, TheTextIsDrawnInTheRecordsColourThroughTheTransform)
{
    // Alpha, red, green, blue; out-of-range parts are clamped.
    const float scale[4] = {0.5f, 0.5f, 2.0f, 0.25f};
    const float translate[4] = {0.0f, 0.25f, -1.0f, 0.5f};
    std::copy(scale, scale + 4, colourScale);
    std::copy(translate, translate + 4, colourTranslate);
    AllocatedString* const record = Allocate("go", 0x00FF8000u);
    m_rc->Clear();
    drawStringUlm(record, KelMaskRenderOperation_None);
    // Red is 1 x 0.5 + 0.25 = 0.75. Green's scale of 2 is clamped to 1 and its translation of -1
    // to 0, so it stays at 128 / 255, about 0.502; unclamped it would be about 0.004. Blue is 0 x
    // 0.25 + 0.5 = 0.5.
    const EVec4 want(1.0f * 0.5f + 0.25f, 128.0f / 255.0f * 1.0f + 0.0f, 0.0f * 0.25f + 0.5f, 1.0f * 0.5f);
    int batches = 0;
    for (const TracedCommand& c : m_rc->Commands()) {
        if (c.name != "RectListRot") continue;
        const std::vector<float> colour = c.Floats("color");
        ASSERT_EQ(colour.size(), 4u);
        // The shadow is told apart by its red of 0. The text's own red is 0.75 here, so its
        // batches are not skipped.
        if (colour[0] == 0.0f) continue;  // the shadow
        EXPECT_NEAR(colour[0], want.x, 1e-4f);
        EXPECT_NEAR(colour[1], want.y, 1e-4f);
        EXPECT_NEAR(colour[2], want.z, 1e-4f);
        ++batches;
    }
    // Without this count the test would pass even if no text had been drawn.
    EXPECT_GT(batches, 0);
}

TEST_F(KelAuxTextRecordTest, InsideAMaskTheTextTestsTheStencilAndWithoutTheFontNothingIsDrawn)
{
    AllocatedString* const record = Allocate("go");
    struct Case {
        int32_t stencil;
        std::vector<std::string> calls;
    };
    // The recorded arguments are write, test and value for Stencil, and enable, method, write and
    // renderPass for ZTest. With iUseStencil set, the stencil's test argument goes from 0 to 2 and
    // the depth test is switched on.
    const Case cases[] = {
        {0, {"Stencil(1, 0, 0)", "ZTest(false, 2, 0, 0)"}},
        {1, {"Stencil(1, 2, 0)", "ZTest(true, 5, 1, 0)"}},
    };
    for (const Case& c : cases) {
        iUseStencil = c.stencil;
        KelAuxTracingRC::sCalls.clear();
        drawStringUlm(record, KelMaskRenderOperation_None);
        // This has to be checked before the resize, which would otherwise pad a short list with
        // empty strings.
        ASSERT_GE(KelAuxTracingRC::sCalls.size(), 2u);
        KelAuxTracingRC::sCalls.resize(2);
        EXPECT_EQ(KelAuxTracingRC::sCalls, c.calls) << "the paragraph's own calls follow";
    }
    // Only the global is cleared; m_font still holds the font for TearDown to delete.
    gpFont = nullptr;
    m_rc->Clear();
    KelAuxTracingRC::sCalls.clear();
    drawStringUlm(record, KelMaskRenderOperation_None);
    EXPECT_TRUE(KelAuxTracingRC::sCalls.empty());
    EXPECT_TRUE(m_rc->Commands().empty());
}

TEST_F(KelAuxTextRecordTest, TheDebugBoxIsClampedAndColouredByItsPlace)
{
    struct Case {
        // The number that picks the colour. 14 gives the same grey as the 6 worked out in the
        // bounding box test below, and -1 gives white.
        int32_t which;
        std::vector<float> colour;
    };
    const Case cases[] = {
        {3, {1.0f, 1.0f, 0.0f, 0.25f}},
        {9, {0.0f, 1.0f, 0.0f, 0.25f}},
        {14, {0.75f, 0.75f, 0.75f, 0.25f}},
        {-1, {1.0f, 1.0f, 1.0f, 0.25f}},
    };
    for (const Case& c : cases) {
        m_rc->Clear();
        Debug_DrawTextBox(m_rc->Get(), EVec3(-0.5f, 0.25f, 0.0f), EVec3(0.75f, 1.5f, 0.0f), c.which);
        const std::vector<TracedCommand> rects = m_rc->Named("Rect");
        ASSERT_EQ(rects.size(), 1u) << c.which;
        EXPECT_EQ(rects[0].Floats("color"), c.colour) << c.which;
        // The corner's x of -0.5 is clamped to 0 while its y of 0.25 is in range and stays. At the
        // other corner, y is clamped from 1.5 to 1.
        EXPECT_EQ(rects[0].Floats("ul"), (std::vector<float>{0.0f, 0.25f}));
        EXPECT_EQ(rects[0].Floats("lr"), (std::vector<float>{0.75f, 1.0f}));
        EXPECT_EQ(rects[0].Floats("tcul"), (std::vector<float>{1.0f, 0.0f}));
    }
}

TEST_F(KelAuxTextRecordTest, TheBoundingBoxCheatDrawsTheTextsBoxOnTheScreen)
{
    GetULMGlobals()->Cheats.m_debugEnableFlashBoundingBoxes = true;
    AllocatedString* const record = Allocate("go");
    // The request's box is in hundreds of units and would be clamped to the screen's edges. These
    // fractions lie inside 0 to 1, and drawing reads them from the record, so they can be set
    // after allocation.
    record->fLeft = 0.25f;
    record->fTop = 0.125f;
    record->fRight = 0.5f;
    record->fBottom = 0.75f;
    m_rc->Clear();
    drawStringUlm(record, KelMaskRenderOperation_None);
    const std::vector<TracedCommand> rects = m_rc->Named("Rect");
    ASSERT_EQ(rects.size(), 1u);
    // 16 x 0.125 + 16 x 0.25 = 6: grey.
    EXPECT_EQ(rects[0].Floats("color"), (std::vector<float>{0.75f, 0.75f, 0.75f, 0.25f}));
}

}  // namespace
