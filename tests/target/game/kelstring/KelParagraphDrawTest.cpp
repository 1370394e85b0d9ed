// Drawing a laid-out paragraph into a recording context: the colour each
// word's glyphs are recorded in (formats, shadows, blinking, the movie's
// colour transform) and the rectangle of a button icon.
#include "tests/target/game/kelstring/ParagraphWorld.h"

#include "common/base/core/EMat4.h"

namespace {

class KelParagraphDrawTest : public ParagraphWorld {
protected:
    void SetUp() override
    {
        ParagraphWorld::SetUp();
        m_identity.Id();
    }

    // The colour of every rectangle batch recorded, at the given depth.
    std::vector<EVec4> BatchColours(float depth = 0.5f)
    {
        // The depth tells the two kinds of rectangles apart: glyph batches are recorded at 0.5 and
        // icons at 0. A command without four colour values is passed over.
        std::vector<EVec4> colours;
        for (const TracedCommand& c : m_rc->Named("RectListRot")) {
            const std::vector<float> f = c.Floats("color");
            if (f.size() == 4 && c.Float("depth") == depth) colours.emplace_back(f[0], f[1], f[2], f[3]);
        }
        return colours;
    }

    // Clears the recording first, so the commands seen afterwards belong to this one draw, and
    // selects the font into the same context that the paragraph draws to.
    void Draw(const EMat4* matrix, const EVec4* scale = nullptr, const EVec4* translation = nullptr)
    {
        m_rc->Clear();
        m_font->Select(m_rc->Get());
        m_paragraph.Draw(m_rc->Get(), matrix, scale, translation);
    }

    EMat4 m_identity;
};

TEST_F(KelParagraphDrawTest, ALightWordIsDrawnOverADarkShadowOfItsAlpha)
{
    struct Case {
        EVec4 colour;
        std::vector<EVec4> batches;
    };
    // The batches are listed in drawing order: the black shadow comes first, so that the word lies
    // on top of it. The second colour, with its green at 0.5, gets no shadow.
    const Case cases[] = {
        {EVec4(1.0f, 0.8f, 0.6f, 0.5f), {EVec4(0.0f, 0.0f, 0.0f, 0.5f), EVec4(1.0f, 0.8f, 0.6f, 0.5f)}},
        {EVec4(1.0f, 0.5f, 1.0f, 1.0f), {EVec4(1.0f, 0.5f, 1.0f, 1.0f)}},
    };
    for (const Case& c : cases) {
        Build(u"hi");
        m_font->SetColor(c.colour);
        Draw(&m_identity);
        const std::vector<EVec4> batches = BatchColours();
        ASSERT_EQ(batches.size(), c.batches.size());
        for (size_t i = 0; i < batches.size(); ++i) ExpectNear4(batches[i], c.batches[i]);
        // Drawing the shadow changes the colour in between, so the font must have its own colour
        // back at the end.
        ExpectNear4(m_font->GetColor(), c.colour);
    }
}

TEST_F(KelParagraphDrawTest, AColouredWordTakesTheTransformsAlphaAndTheNextWordGetsTheColourBack)
{
    Build(u"<COLOR_FF00FF00> a b");
    const EVec4 before(0.2f, 0.2f, 0.2f, 1.0f);
    m_font->SetColor(before);
    const EVec4 scale(1.0f, 1.0f, 1.0f, 0.5f);
    const EVec4 translation(0.0f, 0.0f, 0.0f, 0.25f);
    Draw(&m_identity, &scale, &translation);
    const std::vector<EVec4> batches = BatchColours();
    ASSERT_EQ(batches.size(), 2u);
    // The tag's alpha of 1 becomes 1 * 0.5 + 0.25 = 0.75.
    ExpectNear4(batches[0], EVec4(0.0f, 1.0f, 0.0f, 0.75f));
    // The word without a format keeps its alpha of 1: the transform is not applied to it here.
    ExpectNear4(batches[1], before);
    ExpectNear4(m_font->GetColor(), before);
}

TEST_F(KelParagraphDrawTest, ABlinkingWordFollowsTheSystemClockThroughItsCycle)
{
    // The default cycle: fade out from 0.4 s to 0.5 s, low until 0.6 s, back up by 0.7 s.
    struct Case {
        float seconds;
        float alpha;
    };
    // Halfway through a fade the alpha is (1 + 0.18) / 2 = 0.59. The cycle starts again after 0.7
    // s, so 1.15 s falls on 0.45 s of the second round.
    const Case cases[] = {{0.2f, 1.0f}, {0.45f, 0.59f}, {0.55f, 0.18f}, {0.65f, 0.59f}, {1.15f, 0.59f}};
    Build(u"<BLINK_00000000>go");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The paragraph is built once and only the clock changes, so the alpha must be worked out
        // at each draw.
        m_clock.seconds = c.seconds;
        m_font->SetColor(m_colour);
        Draw(&m_identity);
        const std::vector<EVec4> batches = BatchColours();
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_NEAR(batches[0].w, c.alpha, 1e-4f);
        EXPECT_EQ(m_font->GetColor().w, m_colour.w);
    }
}

TEST_F(KelParagraphDrawTest, AnIconIsOneRectangleThroughTheMatrixWithTheTransformsAlpha)
{
    Build(u"<BUTTON_05> a");
    const auto words = Words();
    ASSERT_EQ(words.size(), 2u);
    const auto& icon = static_cast<const KelShaderWord&>(*words[0].word);
    // Scales x by 2 and y by 3, then shifts by 5 and 7; the shift sits in row 3.
    EMat4 m = m_identity;
    m[0][0] = 2.0f;
    m[1][1] = 3.0f;
    m[3][0] = 5.0f;
    m[3][1] = 7.0f;
    const EVec4 scale(1.0f, 1.0f, 1.0f, 0.5f);
    const EVec4 translation(0.0f, 0.0f, 0.0f, 0.1f);
    m_font->SetColor(m_colour);
    Draw(&m, &scale, &translation);

    const std::vector<TracedCommand> rects = m_rc->Named("RectListRot");
    std::vector<const TracedCommand*> icons;
    for (const TracedCommand& c : rects)
        if (c.Float("depth") == 0.0f) icons.push_back(&c);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->Int("n"), 1);
    const std::vector<float> colour = icons[0]->Floats("color");
    ASSERT_EQ(colour.size(), 4u);
    // The icon is drawn in white, and its alpha is 1 * 0.5 + 0.1 = 0.6.
    ExpectNear4(EVec4(colour[0], colour[1], colour[2], colour[3]), EVec4(1.0f, 1.0f, 1.0f, 0.6f));

    // The smallest height for this icon, which applies because the line of text is lower. The
    // width is divided by the pixel's x size to keep the picture's proportions on screen.
    const float h = 28.0f;
    const float w = h / KelParagraph::GetPixelXSize();
    // The word's position is the centre of the icon together with its space, so the picture's own
    // centre lies half a space further left.
    const float cx = icon.m_vWordPos.x - icon.m_spaceWidth / 2.0f;
    const float cy = icon.m_vWordPos.y;
    // The corners are given around zero, and the last eight values carry the matrix with the
    // icon's centre already put through it: 2 * cx + 5 and 3 * cy + 7.
    const std::vector<float> want = {-w / 2, -h / 2, w / 2,      h / 2, 0, 1, 1,          0,
                                     2,      0,      2 * cx + 5, 0,     0, 3, 3 * cy + 7, 0};
    const std::vector<float> got = icons[0]->Floats("r");
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << i;
    // The word after the icon is still drawn in the font.
    EXPECT_EQ(BatchColours().size(), 1u);
}

TEST_F(KelParagraphDrawTest, AnIconWithoutItsShaderDrawsNothing)
{
    Build(u"<BUTTON_06> a");
    // Layout makes an icon word for this number all the same; only drawing finds nothing to show,
    // and the word after it is still drawn.
    ASSERT_NE(dynamic_cast<const KelShaderWord*>(Words()[0].word), nullptr);
    m_font->SetColor(m_colour);
    Draw(&m_identity);
    EXPECT_EQ(BatchColours(0.0f).size(), 0u);
    EXPECT_EQ(BatchColours().size(), 1u);
}

}  // namespace
