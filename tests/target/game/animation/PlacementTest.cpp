// Placing a person's model: the compute decision by the views that see the
// person (the main window, the inset window, the selection), and the wall
// test over the shared list of a house's wall pieces, with walls set at
// exact distances in front of the person.
#include "common/engine/graphics/E3DWindow.h"
#include "target/game/animation/EPictureInPicture.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERLevel.h"
#include "tests/target/game/animation/AnimatorWorld.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

// A wall piece whose kind a test sets.
class TestWallPiece : public EIWallPart {
public:
    void MakeWindow(bool on) { m_bIsWindow = on; }
    void MakeDiagonal(bool on) { m_seg = on ? kHorizDiag : kNoWalls; }
};

class PlacementTest : public AnimatorWorld {
protected:
    void SetUp() override
    {
        AnimatorWorld::SetUp();
        SAnimator2::ResetStaticsForTest();
        SAnimator2::InitStaticAnimationElements();
        AC().SetTrackAnim(E_AC_IDLE_TRACK, kClip, -1, -1.0f, nullptr);
        AC().SetPostComputeCallback(&CountCompute, reinterpret_cast<uintptr_t>(&m_computes));
        m_keptPiP = GetULMGlobals()->m_pPiP;
        GetULMGlobals()->m_pPiP = &m_pip;
        GetULMGlobals()->_pCurHouse = &m_house;
        m_eye.SetLookAt(EVec3(0.0f, 0.0f, 2.0f), EVec3(10.0f, 0.0f, 2.0f), EVec3(0.0f, 0.0f, 1.0f));
    }
    void TearDown() override
    {
        for (const auto& piece : m_pieces) m_house.GetRLevel()->RemoveInstance(piece.get());
        GetULMGlobals()->_pCurHouse = nullptr;
        GetULMGlobals()->_pSelectedVok = nullptr;
        GetULMGlobals()->m_pPiP = m_keptPiP;
        SAnimator2::ResetStaticsForTest();
        AnimatorWorld::TearDown();
    }

    static void CountCompute(uintptr_t count, const EMat4&, ERCharacter*, EMat4*) { ++*reinterpret_cast<int*>(count); }

    // Computes made by one placement in a new frame.
    int Place()
    {
        ++_framecount;
        m_animator->m_bMustComputeAnimationThisFrame = false;
        const int before = m_computes;
        m_animator->positionCharacter(nullptr);
        return m_computes - before;
    }

    // A window whose eye is 10 units from the pelvis, looking at it or away.
    void Aim(E3DWindow& window, bool atPerson)
    {
        const EVec3 pelvis = m_animator->m_PelvisPos;
        const EVec3 eye = pelvis + EVec3(0.0f, -10.0f, 5.0f);
        window.SetProjection(90.0f, 1.0f, 1.0f, 101.0f);
        window.SetLookAt(eye, atPerson ? pelvis : eye + (eye - pelvis), EVec3(0.0f, 0.0f, 1.0f));
    }

    // A wall piece across the x axis whose near face is at x, in the level.
    TestWallPiece* Wall(float x)
    {
        m_pieces.push_back(std::make_unique<TestWallPiece>());
        TestWallPiece* const piece = m_pieces.back().get();
        piece->SetBounds(EBound3(EVec3(x, -1.0f, 0.0f), EVec3(x + 0.25f, 1.0f, 3.0f)));
        m_house.GetRLevel()->InsertInstance(piece);
        return piece;
    }

    // Whether the person at x = 8 is hidden from the eye at the origin.
    bool Hidden()
    {
        EVec3 pos(8.0f, 0.0f, 0.0f);
        const bool hidden = m_animator->IsVokOccluded(&m_eye, pos);
        EXPECT_EQ(pos.z, 2.0f) << "the test looks at the height of the head";
        return hidden;
    }

    int m_computes = 0;
    EPictureInPicture m_pip;
    EPictureInPicture* m_keptPiP = nullptr;
    EHouse m_house;
    E3DWindow m_eye;
    std::vector<std::unique_ptr<TestWallPiece>> m_pieces;
};

TEST_F(PlacementTest, APersonNoViewSeesIsNotComputedUnlessTheInsetShowsItOrItIsSelected)
{
    m_animator->m_bMustComputeAnimationThisFrame = true;
    ++_framecount;
    m_animator->positionCharacter(nullptr);
    EXPECT_EQ(m_computes, 1) << "a required computation runs whatever the views";
    EXPECT_FALSE(m_animator->m_bMustComputeAnimationThisFrame);

    // The inset watching the person, its camera aimed as the test says.
    const auto showInset = [this](bool on, bool atPerson) {
        m_pip.DoPictureInPicture(on, m_person, false, 0, 1, 0, false, false, nullptr, false);
        Aim(*m_pip.GetWin(), atPerson);
    };
    showInset(true, false);
    EXPECT_EQ(Place(), 0) << "the inset looks away and there is no main view";
    showInset(false, true);
    EXPECT_EQ(Place(), 0) << "the inset is not shown";
    showInset(true, true);
    EXPECT_EQ(Place(), 1) << "behind every main view, but seen in the inset";

    showInset(false, true);
    GetULMGlobals()->_pSelectedVok = m_person;
    EXPECT_EQ(Place(), 1) << "the selected person is always computed";
}

TEST_F(PlacementTest, AWallHidesAPersonOnlyFromOneUnitInFrontAndOnlyWhenSolid)
{
    EXPECT_FALSE(Hidden()) << "no walls";
    Wall(7.1f);
    SAnimator2::SetWallArrayDirty();
    EXPECT_FALSE(Hidden()) << "0.9 in front";

    struct Case {
        const char* what;
        bool window;
        bool diagonal;
        bool hides;
    };
    for (const Case& c : {Case{"a window piece", true, false, false}, Case{"a diagonal piece", false, true, false},
                          Case{"a solid piece", false, false, true}}) {
        TestWallPiece* const piece = Wall(7.0f);
        piece->MakeWindow(c.window);
        piece->MakeDiagonal(c.diagonal);
        EXPECT_FALSE(Hidden()) << c.what << ": not seen until a wall change marks the list";
        SAnimator2::SetWallArrayDirty();
        EXPECT_EQ(Hidden(), c.hides) << c.what << " exactly one unit in front";
        m_house.GetRLevel()->RemoveInstance(piece);
        SAnimator2::SetWallArrayDirty();
        EXPECT_FALSE(Hidden()) << c.what << " taken away";
    }
}

TEST_F(PlacementTest, ANewLotsLevelRebuildsTheListWithoutAWallChange)
{
    Wall(7.0f);
    SAnimator2::SetWallArrayDirty();
    EXPECT_TRUE(Hidden());

    // The next lot's house: its level holds no walls, and the old pieces
    // must not be read once it is current.
    EHouse next;
    GetULMGlobals()->_pCurHouse = &next;
    EXPECT_FALSE(Hidden());
    EXPECT_TRUE(SAnimator2::WallPartArray().empty());
    GetULMGlobals()->_pCurHouse = &m_house;
}

// The animations a drawable's load referenced go back when it goes, also
// for a person whose neighbour turned out to be a pet.
TEST_F(PlacementTest, ADrawableReleasesExactlyTheAnimationsItsLoadTook)
{
    const ERAnim* const required = AddClip(AdultVokAnimator::s_lRequiredAnimations[0], AcStillClip(8));
    const int16_t before = required->GetNumRefs();
    for (const bool pet : {false, true}) {
        SCOPED_TRACE(pet);
        cXPerson* const person = Make<cXPerson>(kPersonGUID);
        EXPECT_EQ(required->GetNumRefs(), before + 1) << "taken by the load";
        Neighbor* const neighbor = m_hood->AddNewNeighbor(person->GetSelector());
        ASSERT_NE(neighbor, nullptr);
        neighbor->SetNeighborPersonData(Neighbor::kSpeciesIndex, pet ? Neighbor::kCat : Neighbor::kAdult);
        person->SetNeighbor(neighbor);
        ASSERT_EQ(person->IsPet(), pet);
        IBaseVokInstance* base = person->GetBaseIVokInstance();
        EGlobal::DestroyInstance(&base);
        person->SetIVokInstance(nullptr);
        person->SetEVokPerson(nullptr);
        EXPECT_EQ(required->GetNumRefs(), before);
    }
}
