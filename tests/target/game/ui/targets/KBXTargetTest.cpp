// The pet-naming screen over the object world: the name the keyboard starts
// from, what accepting and backing out leave in the neighbour and tell the
// waiting tree and the game flow, and what the screen holds while it lives
// (every button, the lot's ambient sounds, the cursor) and gives back.
#include "target/game/ui/targets/KBXTarget.h"

#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/ui/core/UIAMBIENT.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"
#include "tests/target/game/ui/targets/KeyboardWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kKBXPetGUID = 0x4B00;

// Gives a test one pet with a neighbour bound to it, so the test can set a name through Names(),
// open the screen over m_neighbor and read back what the screen wrote there.
class KBXTargetTest : public TKeyboardWorld<ObjectWorld> {
protected:
    void SetUp() override
    {
        // The base goes first: Load, Make and m_hood below work on the world it sets up.
        TKeyboardWorld<ObjectWorld>::SetUp();
        ObjDefinitionRecord pet = TypeRow(0x4B0, kKBXPetGUID);
        pet.Set<DL::type>(2);
        Load({pet}, {{cXObject::kGlobalMainTreeID, Tree({Prim(0, kT, kT)})}});
        m_pet = Make<cXPerson>(kKBXPetGUID);
        // The neighbour is looked up before one is added, so a pet type that already has one does
        // not get a second.
        m_neighbor = m_hood->FindNeighborByType(m_pet->GetSelector());
        if (!m_neighbor) m_neighbor = m_hood->AddNewNeighbor(m_pet->GetSelector());
        // A fatal failure here leaves SetUp and gtest skips the test body, so the helpers may use
        // m_neighbor unchecked.
        ASSERT_NE(m_neighbor, nullptr);
        m_neighbor->SetPerson(m_pet);
    }
    void TearDown() override
    {
        // The pointer is static and would outlast this test's neighbour, so it is cleared while
        // the world still stands.
        KBXTarget::SetNeighborToBeNamed(nullptr);
        TKeyboardWorld<ObjectWorld>::TearDown();
    }

    ObjSelector& Names() const { return *m_neighbor->GetSelector(); }
    void Name(const char16_t* first, const char16_t* last)
    {
        Names().SetUserName(BString2(first));
        Names().SetUserLastName(BString2(last));
    }
    // Deletes the neighbour's name and types "Koko".
    void RetypeKoko()
    {
        while (!Entry().empty()) Set("K2Y_back");
        // Codes 0000, 0001, 0002 and 0001 again give K, o, k, o; the entry must be empty first
        // because the keys add to what is there.
        for (const char* key : {"k2y_0000", "k2y_0001", "k2y_0002", "k2y_0001"}) Set("K2Y_add", key);
    }
    // A BString2 may hand back a null pointer, which std::u16string must not be built from; null
    // reads as the empty string.
    static std::u16string Str(const BString2& s) { return s.c_str() ? std::u16string(s.c_str()) : u""; }

    cXPerson* m_pet = nullptr;
    Neighbor* m_neighbor = nullptr;
};

TEST_F(KBXTargetTest, AcceptingATypedNameRenamesTheNeighbourAndResumesTheTreeOnItsTrueBranch)
{
    // The last name is set so that the test can see accepting empty it: "Ann" "Lee" becomes "Koko"
    // "".
    Name(u"Ann", u"Lee");
    KBXTarget::SetNeighborToBeNamed(m_neighbor);
    KBXTarget screen;
    EXPECT_EQ(Entry(), u"Ann") << "the keyboard starts from the neighbour's name";
    RetypeKoko();
    Set("K2Y_enter");
    EXPECT_EQ(Str(Names().GetUserName()), u"Koko");
    EXPECT_EQ(Str(Names().GetUserLastName()), u"");
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_HUD);
    EXPECT_NE(screen.GetKeyboard(), nullptr) << "the keyboard goes with the screen, not before";
}

TEST_F(KBXTargetTest, BackingOutKeepsBothNamesAndResumesTheTreeOnItsFalseBranch)
{
    Name(u"Ann", u"Lee");
    KBXTarget::SetNeighborToBeNamed(m_neighbor);
    KBXTarget screen;
    // The entry is changed before backing out, so finding "Ann" and "Lee" afterwards shows that
    // typing alone does not reach the neighbour.
    RetypeKoko();
    Set("K2Y_exit");
    EXPECT_EQ(Str(Names().GetUserName()), u"Ann");
    EXPECT_EQ(Str(Names().GetUserLastName()), u"Lee");
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_HUD);
}

TEST_F(KBXTargetTest, AcceptingWithNoNeighbourStillAnswersTrue)
{
    // SetNeighborToBeNamed is not called here, so the screen opens with a null neighbour and must
    // accept without writing to one.
    KBXTarget screen;
    EXPECT_EQ(Entry(), u"") << "nobody's name to start from";
    Set("K2Y_add", "k2y_0003");
    Set("K2Y_enter");
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete);
    // The fixture's own neighbour was not given to the screen, so the typed character must not
    // turn up in its name.
    EXPECT_EQ(Str(Names().GetUserName()), u"");
}

TEST_F(KBXTargetTest, ANeighbourStillNamedAsANewPlayerIsOfferedThePetNameOfItsSex)
{
    const struct {
        bool male;
        const char16_t* offered;
    } cases[] = {{true, u"BUBBA"}, {false, u"FIFI"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.male);
        Names().SetVokDescription(new DovVokDescription(c.male));
        // Confirms that the pet takes its sex from the description just set; otherwise the offered
        // name would prove nothing.
        ASSERT_EQ(m_pet->IsMale(), c.male);
        Name(u"ROBIN", u"");
        KBXTarget::SetNeighborToBeNamed(m_neighbor);
        // The screen is local to the loop body, so the first case's screen is gone before the
        // second sets the neighbour again.
        KBXTarget screen;
        EXPECT_EQ(Entry(), c.offered);
    }
}

TEST_F(KBXTargetTest, TheScreenHoldsEveryButtonAndTheAmbienceAndGivesBackTheCursorWithItsKeyboard)
{
    UIAMBIENT* const ambience = UIAMBIENT::Instance();
    ambience->InitAmbientSounds(eUIAMBIENT_screen_frontend);
    // Read before the screen exists, as the value the cursor must return to after the delete.
    const int32_t cursorTop = CURTarget::Instance()->GetTopRefForTest();
    // Held by a plain pointer so that the test can delete it halfway and look at what is left.
    auto* const screen = new KBXTarget;
    const uint32_t filter = m_viewer->GetCurrentKelButtonFilter();
    ASSERT_NE(filter, 0u);
    EXPECT_NE(m_pad.GetFilterEntry(m_pad.GetFilterIndex(filter)).m_filterMask & 0x1u, 0u) << "select is held";
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_K2Y));
    EXPECT_TRUE(CURTarget::Instance()->IsVisible()) << "the keyboard's shown request over the screen's hidden one";
    // Three strobe spans pass while the screen lives, and the ambience must outlast them. After
    // the delete a single span is enough for it to stop, so something has to keep renewing it in
    // the meantime.
    for (int frame = 0; frame < 3 * UIAMBIENT::kStrobeUpdates; ++frame) {
        UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
        ambience->Update();
    }
    EXPECT_TRUE(ambience->IsActive()) << "the lot's ambience goes on while the game is held";

    // Drains the sounds played so far, so that the list read after the delete holds the closing
    // sound alone.
    TakePlayed();
    delete screen;
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_K2Y)) << "the keyboard went with it";
    EXPECT_EQ(TakePlayed(), std::vector<uint32_t>{K2YTarget::kScreenCloseSound});
    // An index of -1 means the pad no longer knows the filter; its number was read earlier, while
    // the screen still held it.
    EXPECT_EQ(m_pad.GetFilterIndex(filter), -1);
    EXPECT_EQ(CURTarget::Instance()->GetTopRefForTest(), cursorTop);
    EXPECT_EQ(KBXTarget::GetNeighborToBeNamed(), nullptr);
    for (int frame = 0; frame < UIAMBIENT::kStrobeUpdates; ++frame) {
        UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
        ambience->Update();
    }
    EXPECT_FALSE(ambience->IsActive()) << "nothing keeps it up once the screen is gone";
}

}  // namespace
