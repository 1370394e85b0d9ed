// Text fields over written movies: their binding, the layout requests the
// host receives and what it returns, the empty text, and their formats.
#include "target/external/kel/include/kel/KelTextLayout.h"
#include "target/external/kel/source/Kel/KelObject/KelTextFormat.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelRenderFixture.h"

#include <string>
#include <vector>

namespace {

// One layout request as the host saw it. The strings are copied, so a test can compare them after
// the call has returned; previous stays a bare pointer and is only compared by value.
struct TextRequest {
    std::string text;
    std::string font;
    uint32_t flags;
    uint32_t colour;
    void* previous;
};

// Plays the host's text side. Allocation appends to sRequests, freeing to sFreed, and drawing adds
// an entry to RenderHost's record. The state is static because the callbacks are captureless
// lambdas held as plain function pointers, so Install has to reset it for each test.
struct TextHost {
    static inline std::vector<TextRequest> sRequests;
    static inline std::vector<std::pair<void*, uint32_t>> sFreed;
    // The width the host lays every text out to; 0 keeps the box.
    static inline float sWidth = 0.0f;
    // Counts the handles given out since Install, which makes the first one 2001 and lets tests
    // name later ones in advance.
    static inline uintptr_t sNext = 0;

    static void Install()
    {
        sRequests.clear();
        sFreed.clear();
        sWidth = 0.0f;
        sNext = 0;
        gKelFuncs.pfnAllocateString = [](KelAllocateStringParameters* p) {
            // A null font name is recorded as "(none)", because a std::string must not be built
            // from a null pointer.
            sRequests.push_back({p->szString, p->szFontName != nullptr ? p->szFontName : "(none)", p->eFlags,
                                 p->nColour, p->pCurrString});
            // The host answers with a width by moving the right edge of the box. With x0 at 0 and
            // sWidth at 120, x1 comes back as 120.
            if (sWidth > 0.0f) p->x1 = p->x0 + sWidth;
            p->nMaxScroll = 1;
            // The handle is a number dressed as a pointer and must never be dereferenced. Drawing
            // subtracts the 2000 again, so handle 2001 is recorded as "s1".
            return reinterpret_cast<void*>(2000 + ++sNext);
        };
        // There is nothing to free behind a handle, so the call is only recorded, along with the
        // flags it came with.
        gKelFuncs.pfnDeallocateString = [](void* text, unsigned int flags) { sFreed.emplace_back(text, flags); };
        gKelFuncs.pfnDrawString = [](void* text, KelMaskRenderOperation op) {
            RenderHost::Record("s" + std::to_string(reinterpret_cast<uintptr_t>(text) - 2000), op);
        };
    }
};

class KelTextFieldTest : public KelRenderTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that the text callbacks written by Install are the ones
        // left in gKelFuncs.
        KelRenderTest::SetUp();
        TextHost::Install();
    }
    // A field 100 x 20 at depth 1 of level 0, bound to variable (none when
    // empty), with its font "Sans"; its instance data.
    KelCharacterTextInst* PlaceField(const std::string& variable, float x = 0.0f, KelWriterFrame more = {})
    {
        KelWriterCharacter font = KelWriterCharacter::Of(KelCharacterType_Font);
        font.name = "Sans";
        KelWriterCharacter text = KelWriterCharacter::Of(KelCharacterType_Text);
        // The font has to be added before the text, since the text refers to it by the id that Add
        // returns.
        text.nFontID = Add(font);
        text.rBounds = {0.0f, 0.0f, 100.0f, 20.0f};
        text.initialText = "init";
        // For an empty name the member is left untouched instead of being set to an empty string.
        if (!variable.empty()) text.variable = variable;
        KelWriterFrame frame{Place(1, Add(text), x)};
        // The extra entries go after the placement in the same frame, so an action among them
        // finds the field already placed.
        frame.insert(frame.end(), more.begin(), more.end());
        Play(frame);
        field = Root(1);
        // Null when nothing stands at depth 1; callers assert on this before they use the field.
        return field != nullptr ? static_cast<KelCharacterTextInst*>(field->pData) : nullptr;
    }
    // Reads a variable of level 0 as text. A name with no entry gives "(none)", which keeps a
    // missing variable apart from one that holds an empty text.
    std::string Variable(const char* name) const
    {
        const OvStringC key(name);
        KelValue* const value = levels[0]->getNativeHash()->Lookup(&key);
        if (value == nullptr) return "(none)";
        OvStringC text;
        value->toString(text);
        return text.c_str();
    }

    KelCIH* field = nullptr;
};

TEST_F(KelTextFieldTest, ABoundFieldShowsItsVariableAndFollowsIt)
{
    KelCharacterTextInst* const text =
        PlaceField("score", 0.0f, {KelWriterControl::DoAction("Push s:\"score\" i:42\n SetVariable")});
    ASSERT_NE(text, nullptr);
    // Undefined at placement, the variable took the initial text; the
    // frame's action then set it.
    EXPECT_EQ(Render(), std::vector<std::string>{"s1"});
    ASSERT_EQ(TextHost::sRequests.size(), 1u);
    EXPECT_EQ(TextHost::sRequests[0].text, "42");
    EXPECT_EQ(TextHost::sRequests[0].font, "Sans");
    const OvStringC name("score");
    gKelActionInterpreter.setVariable(levels[0], nullptr, &name, KelString::Create("7"), 1, 0, 0);
    // The new handle shows that setting the variable alone was enough to force a second layout.
    EXPECT_EQ(Render(), std::vector<std::string>{"s2"});
    ASSERT_EQ(TextHost::sRequests.size(), 2u);
    EXPECT_EQ(TextHost::sRequests[1].text, "7");
    // The comparison is exact, so no flag from the first layout may survive into the second
    // request.
    EXPECT_EQ(TextHost::sRequests[1].flags, KelCharacterTextInst::kChangedByVariable);
    // The old text was freed first and is handed over as the previous one.
    ASSERT_EQ(TextHost::sFreed.size(), 1u);
    EXPECT_EQ(TextHost::sFreed[0].first, TextHost::sRequests[1].previous);
}

TEST_F(KelTextFieldTest, PlacementWritesTheInitialTextToAnUndefinedVariableAndDollarNamesShowThemselves)
{
    ASSERT_NE(PlaceField("score"), nullptr);
    EXPECT_EQ(Variable("score"), "init");
    KelCharacterTextInst* const literal = PlaceField("$name");
    ASSERT_NE(literal, nullptr);
    EXPECT_STREQ(literal->mTextValue.c_str(), "$name");
    // The text is taken from the name itself, and no variable of that name is created on the
    // level.
    EXPECT_EQ(Variable("$name"), "(none)");
}

TEST_F(KelTextFieldTest, AnAutoSizeBoxGrowsFromItsSide)
{
    // The box is 100 wide at x 50 and the host makes it 120. Centred, it moves left by half of the
    // extra 20, to 40; right-aligned by all of it, to 30; the other two modes keep x at 50.
    const std::pair<KelStringAlignment, float> cases[] = {{KelStringAlignment_Center, 40.0f},
                                                          {KelStringAlignment_Right, 30.0f},
                                                          {KelStringAlignment_Left, 50.0f},
                                                          {KelStringAlignment_None, 50.0f}};
    for (const auto& [mode, x] : cases) {
        SCOPED_TRACE(mode);
        KelCharacterTextInst* const text = PlaceField("", 50.0f);
        ASSERT_NE(text, nullptr);
        // Set before the first Render, because that is when the layout is requested and the box
        // resized.
        text->eBoxAlignment = mode;
        TextHost::sWidth = 120.0f;
        Render();
        EXPECT_EQ(field->matrix.tx, x);
        EXPECT_EQ(text->rBounds[2], 120.0f);
    }
}

TEST_F(KelTextFieldTest, AnEmptyTextNeverReachesTheHost)
{
    for (const KelStringAlignment mode : {KelStringAlignment_Left, KelStringAlignment_None}) {
        SCOPED_TRACE(mode);
        KelCharacterTextInst* const text = PlaceField("", 0.0f);
        ASSERT_NE(text, nullptr);
        text->eBoxAlignment = mode;
        // An origin away from zero shows that the collapsed box is measured from it: 10 + 4 gives
        // 14 and 5 + 4 gives 9. Without an alignment the far edges stay at 100 and 20.
        text->rBounds[0] = 10.0f;
        text->rBounds[1] = 5.0f;
        Render();
        // Counted after the initial text was laid out, so any further request could only come from
        // the empty one.
        const size_t requests = TextHost::sRequests.size();
        text->SetTextValue(OvStringC(""));
        EXPECT_TRUE(Render().empty());
        EXPECT_EQ(TextHost::sRequests.size(), requests);
        // The field holds the address of a shared marker in place of a host handle.
        EXPECT_EQ(text->zID, static_cast<void*>(emptyAssetString));
        EXPECT_EQ(text->rBounds[2], mode == KelStringAlignment_None ? 100.0f : 14.0f);
        EXPECT_EQ(text->rBounds[3], mode == KelStringAlignment_None ? 20.0f : 9.0f);
        EXPECT_EQ(text->eFlags, KelCharacterTextInst::kLayoutValid);
    }
}

TEST_F(KelTextFieldTest, TheChangeFlagsTellTheHostWhatChanged)
{
    KelCharacterTextInst* const text = PlaceField("");
    ASSERT_NE(text, nullptr);
    // A new field starts with bits 2 and 4 set. The first request passes them on unchanged, and
    // the layout then replaces them with 1.
    EXPECT_EQ(text->eFlags, 6u);
    Render();
    ASSERT_EQ(TextHost::sRequests.size(), 1u);
    EXPECT_EQ(TextHost::sRequests[0].flags, 6u);
    EXPECT_EQ(TextHost::sRequests[0].previous, nullptr);
    EXPECT_EQ(text->eFlags, 1u);
    // A current layout is drawn again without a request.
    EXPECT_EQ(Render(), std::vector<std::string>{"s1"});
    EXPECT_EQ(TextHost::sRequests.size(), 1u);
    text->SetTextValue(OvStringC("x"));
    // Bit 1 is gone, so the next Render has to ask the host again.
    EXPECT_EQ(text->eFlags, 0x204u);
    Render();
    ASSERT_EQ(TextHost::sRequests.size(), 2u);
    EXPECT_EQ(TextHost::sRequests[1].flags, 0x204u);
    // The old text is freed with the same flags as the request that replaces it.
    EXPECT_EQ(TextHost::sFreed.back(), (std::pair<void*, uint32_t>(TextHost::sRequests[1].previous, 0x204u)));
    // A removed field frees its text with flags 2.
    levels[0]->getDisplayList()->removeObject(1);
    // 2002 is the handle returned for the second request, the one the field still held.
    EXPECT_EQ(TextHost::sFreed.back(), (std::pair<void*, uint32_t>(reinterpret_cast<void*>(2002), 2u)));
}

// A reference held on a new value for the test's length.
template <class T>
struct TextFieldHeld {
    // The reference keeps a drain of the release vector from deleting the value while the test
    // reads it. The pointer must not be null.
    explicit TextFieldHeld(T* v) : value(v) { value->AddRef(); }
    ~TextFieldHeld() { value->Release(); }
    T* value;
};

TEST_F(KelTextFieldTest, FormatsApplyToTheFieldAndReportItsOwnColourAndStyles)
{
    KelCharacterTextInst* const text = PlaceField("");
    ASSERT_NE(text, nullptr);
    // What a 24-bit text colour stores.
    text->nColour = 0xFFFF0000u;
    const TextFieldHeld<KelValue> fresh(text->getNewTextFormat());
    // Checked with an assertion that ends the test, because the casts below rely on the kind.
    ASSERT_EQ(fresh.value->getVtblIndex(), KelVFT_TextFormat);
    EXPECT_EQ(uint32_t(static_cast<KelTextFormat*>(fresh.value)->mFormat.nColor), 0xFFFF0000u);
    EXPECT_STREQ(static_cast<KelTextFormat*>(fresh.value)->mFormat.pFontName.c_str(), "Sans");
    const TextFieldHeld<KelValue> current(text->getTextFormat(0));
    auto* const format = static_cast<KelTextFormat*>(current.value);
    // The same stored colour comes back here without its top byte, 0xFFFF0000 as 0xFF0000, whereas
    // the new format above keeps all 32 bits.
    EXPECT_EQ(uint32_t(format->mFormat.nColor), 0xFF0000u);
    const OvStringC bold("bold");
    KelValue* const boldValue = format->objectMemberLookup(format, &bold);
    // A style the field does not use is reported as a defined false, not as undefined.
    EXPECT_TRUE(boldValue->getIsDefined());
    EXPECT_FALSE(boldValue->toBool());
    EXPECT_TRUE(text->getTextFormat(3)->isUndefined());

    // Laying out first clears the placement flags, so those seen after setTextFormat come from the
    // format alone.
    Render();
    const TextFieldHeld<KelTextFormat> given(
        new KelTextFormat(nullptr, 0.5f, 0x00FF00, -1, -1, -1, 0, 0, nullptr, -1, -1, -1, 0));
    text->setTextFormat(given.value);
    // The 0.5 given is not taken as it stands; the field ends up with size 1.
    EXPECT_EQ(text->fFontSize, 1.0f);
    EXPECT_EQ(text->eFlags, KelCharacterTextInst::kChangedFormat | KelCharacterTextInst::kChangedColour |
                                KelCharacterTextInst::kChangedMetrics);
    Render();
    ASSERT_EQ(TextHost::sRequests.size(), 2u);
    // The 24-bit colour gains a full top byte on its way to the host, so 0x00FF00 arrives as
    // 0xFF00FF00.
    EXPECT_EQ(TextHost::sRequests[1].colour, 0xFF00FF00u);
    // Anything but a TextFormat object does nothing.
    text->setTextFormat(gpUndefinedValue);
    EXPECT_EQ(text->eFlags, 1u);
}

}  // namespace
