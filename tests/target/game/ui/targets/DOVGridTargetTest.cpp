// The clothing grid over the editor's mediator: the entries it offers and
// the person's present one, its cells' pictures, the highlighted entry, the
// change part and title of each focus by the person's sex and the
// archetype mode, and the filter and shader references it holds.
#include "target/game/ui/targets/DOVGridTarget.h"

#include "target/game/dov/DovEvents.h"
#include "tests/target/game/ui/targets/DovScreenWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Named for the file: its program builds its tests as one unit.
namespace dov_grid_target_test {

using Change = DovEventChangeCharacter;
// Runs the clothing grid for one focus at a time and checks what it offers, shows and gives back.
// The focus decides which entries are listed, which change a choice makes and which title and
// picture are used, and the grid reads it while it builds itself, so it has to be set first. Cells
// are then filled by "cell,entry" messages, and the highlighted entry is read back from the list.
// The grid also holds a button filter and a reference on each cell shader, both of which must
// return to their starting counts when it is destroyed.
constexpr int32_t kFaceFocus = 33;
// The two focuses most tests use. The table in
// EachFocusHasItsPartChangeAndTitleByTheSexAndTheArchetypeMode ties 33 to the face tattoo change
// and 35 to the inner torso layer.
constexpr int32_t kTorsoFocus = 35;

class DOVGridTargetTest : public DovScreenWorld {
protected:
    DOVGridTarget& Open(int32_t focus)
    {
        // Set before the grid is made, because the constructor reads the focus. A later change
        // takes effect only when Initialize runs again.
        Focus(focus);
        m_grid = std::make_unique<DOVGridTarget>(*m_mediator);
        return *m_grid;
    }
    void TearDown() override
    {
        // The grid goes first, since it gives back its filter and shader references to objects the
        // base owns.
        m_grid.reset();
        DovScreenWorld::TearDown();
    }
    // A slot shows either a shader object or a picture id. This reads the object and answers null
    // for an empty slot, while CellPicture reads the id and answers 0. The cell must be from 0 to
    // kNumCells - 1, as the table is indexed unchecked.
    static const ERShader* CellShader(int32_t cell)
    {
        const UI2DEntry* const slot = Slot(DOVGridTarget::GridGadgetShaderTable[cell]);
        return slot ? slot->shader : nullptr;
    }
    static uint32_t CellPicture(int32_t cell)
    {
        const UI2DEntry* const slot = Slot(DOVGridTarget::GridGadgetShaderTable[cell]);
        return slot ? slot->shaderId : 0;
    }

    std::unique_ptr<DOVGridTarget> m_grid;
};

TEST_F(DOVGridTargetTest, WithoutADescriptionNothingIsOfferedAndWithoutTheEditorNothingIsBuilt)
{
    m_mediator->SetVokState(nullptr);
    // Counted before any grid opens, so the checks compare against the filters the world itself
    // already holds.
    const int32_t filters = Filters();
    Open(kTorsoFocus);
    EXPECT_EQ(Get("CGR_TotInv"), "0");
    EXPECT_EQ(Get("CGR_firstSelect"), "0");
    EXPECT_EQ(Get("CGR_NewInv"), "");
    EXPECT_EQ(Filters(), filters + 1) << "the filter is the editor's to have, description or not";
    EXPECT_EQ(m_grid->GetPartUIFocus(), kTorsoFocus);
    m_grid.reset();

    // The person is still missing here; now the editor is too. The grid then takes no filter, so
    // its id stays 0, and its focus stays 0 although 35 was set.
    m_mediator->SetNavTarget(nullptr);
    Open(kTorsoFocus);
    EXPECT_EQ(m_grid->GetButtonFilter(), 0u);
    EXPECT_EQ(Filters(), filters);
    EXPECT_EQ(m_grid->GetPartUIFocus(), 0) << "no focus read";
}

TEST_F(DOVGridTargetTest, TheFaceOffersTheNoneEntryAndEachTattooAndTheTorsoTheDescriptionsSets)
{
    Open(kFaceFocus);
    EXPECT_EQ(Get("CGR_TotInv"), std::to_string(kFaceTattoos));
    ASSERT_EQ(m_grid->GetPartList().size(), size_t(kFaceTattoos));
    // For the face, an entry's place in the list is also its tattoo number, with the none entry at
    // 0. The torso has no such rule, as the next test shows.
    for (int32_t i = 0; i < kFaceTattoos; ++i) EXPECT_EQ(m_grid->GetPartList()[size_t(i)].m_nClothingSetIndex, i);
    EXPECT_EQ(m_grid->GetPartList()[0].m_nIconTextureID, DovUtils::GetNoneIconTextureID());
    m_grid.reset();

    Open(kTorsoFocus);
    std::vector<ClothingSetIndexInfo> sets;
    const int32_t count = Edited().GetValidClothingSetIndexes(Character::kVOK_TORSO_MORVO, sets);
    // Guards the comparison below: with no sets at all, two empty lists would agree and prove
    // nothing.
    ASSERT_GT(count, 0);
    EXPECT_EQ(Get("CGR_TotInv"), std::to_string(count));
    EXPECT_EQ(m_grid->GetPartList().size(), sets.size());
}

TEST_F(DOVGridTargetTest, TheFirstSelectionIsWhatThePersonWearsEvenThreeDigitsOfItWithoutEntries)
{
    struct Case {
        bool male;
        int32_t focus;
        uint8_t tattoo;
        int32_t torsoSet;  // -1 as made
        const char* answer;
    } const cases[] = {
        {true, kFaceFocus, 3, -1, "3"},
        {true, kFaceFocus, 150, -1, "150"},
        // No face tattoo for a woman: a block of one entry still holds all
        // three digits.
        {false, kFaceFocus, 150, -1, "150"},
        // The vest, set 3, is the second of the sets offered.
        {true, kTorsoFocus, 150, 3, "2"},
        {true, kTorsoFocus, 150, 2, "1"},
        {true, kTorsoFocus, 150, 1, "0"},  // the tunic is not offered
        {false, 13, 150, -1, "0"},
    };
    // The answer for clothes is the place in the offered list, not the set number: set 2 is at
    // place 1 and set 3 at place 2. A set that isn't offered falls back to 0, as does focus 13.
    // The tattoo of 150 in the torso rows shows that it doesn't leak into their answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.male ? "man" : "woman") << ", focus " << c.focus << ", tattoo "
                                        << int(c.tattoo) << ", torso " << c.torsoSet);
        // A new person for each row, so clothes and tattoos set by one row can't decide the next.
        EditAnew(c.male);
        Edited().TattooIndex(kTATTOO_FACE) = c.tattoo;
        if (c.torsoSet >= 0) Edited().SetClothingSetIndex(Character::kVOK_TORSO_MORVO, uint8_t(c.torsoSet));
        Open(c.focus);
        EXPECT_EQ(Get("CGR_firstSelect"), c.answer);
        m_grid.reset();
    }
    // A temporary grid is made just for this call, after the loop's last grid was reset. A null
    // description answers 0.
    EXPECT_EQ(DOVGridTarget(*m_mediator).ConvertCurUIFocusToCharDescriptionField(nullptr), 0);
}

TEST_F(DOVGridTargetTest, ACellShowsTheBlankTheEntrysPictureInItsShaderOrThePictureForNone)
{
    Open(kFaceFocus);
    const uint32_t blank = UIObjectBase::kBlankShaderID;
    // A new grid shows the blank by its picture id. Entry -1 below puts the blank back as a shader
    // object instead, which is why the two checks read different fields.
    EXPECT_EQ(CellPicture(3), blank);

    Set("CGR_ShadToItem", "3,-1");
    EXPECT_EQ(CellShader(3), m_shaders[16]);

    Set("CGR_ShadToItem", "3,5");
    EXPECT_EQ(CellPicture(3), DOVGridTarget::kNoIconPicture) << "entry 5 has no picture";

    // Read before the cell is filled, so the check below sees the one reference the cell's shader
    // adds.
    const int16_t textureRefs = m_tattooTexture->GetNumRefs();
    Set("CGR_ShadToItem", "3,4");
    EXPECT_EQ(CellShader(3), m_shaders[3]);
    EXPECT_EQ(m_shaders[3]->GetRTextureForRenderPass(0), m_tattooTexture);
    EXPECT_EQ(m_tattooTexture->GetNumRefs(), textureRefs + 1) << "the cell's shader holds the picture";

    // Pictures the texture manager does not have show the picture for none.
    Set("CGR_ShadToItem", "7,1");
    EXPECT_EQ(CellPicture(7), DOVGridTarget::kNoIconPicture);

    // Refused are a cell past the end or below 0, an entry past the last, an entry below -1, a
    // message without a comma and a cell that is no number. Only -1 is a valid negative entry.
    for (const char* ignored : {"16,-1", "-1,2", "2,7", "2,-2", "2", "x,1"}) {
        Set("CGR_ShadToItem", ignored);
        EXPECT_EQ(CellPicture(2), blank) << ignored;
    }
    // Also covers "x,1": had the x been read as 0, cell 0 would now show the picture for none, as
    // entry 1 does in cell 7.
    for (int32_t cell = 0; cell < DOVGridTarget::kNumCells; ++cell) {
        if (cell == 3 || cell == 7) continue;
        EXPECT_EQ(CellPicture(cell), blank) << cell;
    }
}

TEST_F(DOVGridTargetTest, TheHighlightedEntryGivesItsSetAndOnlyAnEntryWithoutTheFlagMayBeDeleted)
{
    Open(kTorsoFocus);
    const std::vector<ClothingSetIndexInfo>& list = m_grid->GetPartList();
    ASSERT_FALSE(list.empty());
    // Bit 0 of the flags bars deletion. It is checked here so that the deletable answer below
    // rests on a known entry.
    ASSERT_EQ(list[0].m_nFlags & 1, 0) << "the nude torso may go";
    Set("CGR_Hi", "0");
    EXPECT_EQ(m_grid->GetHighlightedOption(), list[0].m_nClothingSetIndex);
    EXPECT_TRUE(m_grid->GetIsHighlightedOptionDeletable());
    m_grid.reset();

    Open(kFaceFocus);
    Set("CGR_Hi", "4");
    EXPECT_EQ(m_grid->GetHighlightedOption(), 4);
    EXPECT_FALSE(m_grid->GetIsHighlightedOptionDeletable()) << "a tattoo stays";
    // Entry 7 is one past the last tattoo and -1 is before the first. Both give the option -1, the
    // instance 0 and no deletion, rather than a read outside the list.
    for (const char* past : {"7", "-1"}) {
        Set("CGR_Hi", past);
        EXPECT_EQ(m_grid->GetHighlightedOption(), -1) << past;
        EXPECT_EQ(m_grid->GetHighlightedClothingItemInstanceID(), 0) << past;
        EXPECT_FALSE(m_grid->GetIsHighlightedOptionDeletable()) << past;
    }
}

TEST_F(DOVGridTargetTest, EachFocusHasItsPartChangeAndTitleByTheSexAndTheArchetypeMode)
{
    struct Case {
        int32_t focus;
        bool male;
        int32_t mode;        // "DOV_mode": 0 an archetype is in use, 1 not
        int32_t changePart;  // -1 none
        eBodyPart bodyPart;
        const char* title;  // "" none
        uint32_t icon;
    } const cases[] = {
        {12, true, 0, Change::HAIR, Character::kVOK_HAIR_MORVO, "dov_head_hair", 0xAA628CADu},
        {29, false, 0, Change::HAIR, Character::kVOK_HAIR_MORVO, "dov_head_hair", 0xAA628CADu},
        {32, true, 0, Change::FACIAL_FEATURE, Character::kVOK_FACIALFEATURE_MORVO, "dov_body_moustache", 0x5E4C57ABu},
        {32, false, 0, -1, Character::kVOK_FACIALFEATURE_MORVO, "", 0},
        {33, false, 0, Change::TATTOO_FACE, Character::kVOK_UNUSED_BODY_PART_MORVO, "dov_body_makeup", 0xF174A11Au},
        {33, false, 1, Change::TATTOO_FACE, Character::kVOK_UNUSED_BODY_PART_MORVO, "dov_body_male_facial_tattoos",
         0xC881326Eu},
        {33, true, 0, Change::TATTOO_FACE, Character::kVOK_UNUSED_BODY_PART_MORVO, "dov_body_male_facial_tattoos",
         0xC881326Eu},
        {35, true, 0, Change::INNER_LAYER_TORSO, Character::kVOK_TORSO_MORVO, "dov_tops_under", 0xF35C8D23u},
        {37, true, 0, Change::LOWERBODY, Character::kVOK_LOWERBODY_MORVO, "dov_body_pants", 0xF1397628u},
        {37, false, 0, Change::LOWERBODY, Character::kVOK_LOWERBODY_MORVO, "dov_body_pants_skirts", 0xF1397628u},
        {42, true, 0, 35, Character::kVOK_NECKLACE_EARRING_MORVO, "dov_body_jewelry", 0xAC09B4A8u},
        {36, true, 0, -1, Character::kVOK_UNUSED_BODY_PART_MORVO, "", 0},
    };
    // Focus 33 is titled makeup for a woman in mode 0, but male facial tattoos in mode 1 or for a
    // man, with the same change each time. Focus 32 for a woman still names its body part, yet has
    // no change and no title.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "focus " << c.focus << (c.male ? ", man" : ", woman") << ", mode "
                                        << c.mode);
        EditAnew(c.male);
        UIDB::UIDBSetInt("DOV_mode", c.mode);
        Open(c.focus);
        // Starts at -1 so that the rows without a change also prove that a false answer leaves the
        // caller's variable alone.
        int part = -1;
        EXPECT_EQ(m_grid->ConvertCurUIFocusToChangeEvent(part), c.changePart >= 0);
        EXPECT_EQ(part, c.changePart);
        EXPECT_EQ(m_grid->GetCurrentUIFocusBodyPart(), c.bodyPart);

        // Filled beforehand to tell an untouched buffer from one set to the empty text. A focus
        // without a title must not write at all.
        char16_t title[4096] = u"as it was";
        m_grid->SubGetLocalizable("CMU_title", title, 4096);
        // The picture is installed by asking for the title, so it is looked up after that call.
        // Rows without one follow rows that have one, so a picture left over from an earlier grid
        // would show.
        const UI2DEntry* const icon = Slot("CMU_titleIcon");
        if (*c.title) {
            EXPECT_EQ(std::u16string(title), Wide(c.title));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->shaderId, c.icon);
        } else {
            EXPECT_EQ(std::u16string(title), u"as it was");
            EXPECT_EQ(icon, nullptr);
        }
        m_grid.reset();
    }
}

TEST_F(DOVGridTargetTest, OnlyTheEditorsTitleIsChangedAndAShortTextIsCutToFit)
{
    Open(12);
    char16_t text[8] = u"other";
    m_grid->SubGetLocalizable("CGR_title", text, 8);
    EXPECT_EQ(std::u16string(text), u"other");
    m_grid->SubGetLocalizable("CMU_title", text, 8);
    // The size counts the ending zero: of "dov_head_hair", seven units fit into eight.
    EXPECT_EQ(std::u16string(text), u"dov_hea");
}

TEST_F(DOVGridTargetTest, ItHoldsOneFilterThroughASecondBuildAndGivesBackFilterScreenAndShaders)
{
    const int32_t filters = Filters();
    // Taken before the grid exists; each count must be one higher while it is open and the same
    // again at the end.
    std::vector<int16_t> refs;
    for (const ERShader* shader : m_shaders) refs.push_back(shader->GetNumRefs());

    Open(kFaceFocus);
    EXPECT_TRUE(Managed(UIScreenID_CGR));
    EXPECT_EQ(m_grid->GetMediator(), &*m_mediator);
    for (size_t i = 0; i < m_shaders.size(); ++i) EXPECT_EQ(m_shaders[i]->GetNumRefs(), refs[i] + 1) << i;
    EXPECT_EQ(m_grid->GetIconShader(0), m_shaders[0]);
    EXPECT_EQ(m_grid->GetBlankShader(), m_shaders[16]);
    const uint32_t first = m_grid->GetButtonFilter();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(Filters(), filters + 1);

    // Bonus clothing while the grid is open: the list is built again.
    Focus(kTorsoFocus);
    // A second build on the same grid has to give back the first filter before or after taking its
    // own. A leaked one would make the count two above the start, and the first id would still be
    // found on the pad.
    m_grid->Initialize();
    const uint32_t second = m_grid->GetButtonFilter();
    EXPECT_EQ(Filters(), filters + 1);
    EXPECT_EQ(m_pad.GetFilterIndex(first), -1);
    EXPECT_GE(m_pad.GetFilterIndex(second), 0);
    EXPECT_EQ(m_grid->GetPartUIFocus(), kTorsoFocus);
    EXPECT_EQ(size_t(m_grid->GetTotalOptions()), m_grid->GetPartList().size()) << "the list is not added to";

    m_grid.reset();
    EXPECT_EQ(Filters(), filters);
    // Checks the second id, since the first was already gone after the rebuild.
    EXPECT_EQ(m_pad.GetFilterIndex(second), -1);
    EXPECT_TRUE(Unloading(UIScreenID_CGR));
    for (size_t i = 0; i < m_shaders.size(); ++i) EXPECT_EQ(m_shaders[i]->GetNumRefs(), refs[i]) << i;
    EXPECT_EQ(Slot("CGR_item00"), nullptr);
    EXPECT_EQ(Get("CGR_TotInv"), "<null>") << "no longer registered";
}

}  // namespace dov_grid_target_test
