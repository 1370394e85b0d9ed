// Mid-lot instances and the trees among them over models built in code:
// the cookie's type and style, the animation notes' firing window, the
// continual effects, hiding, the sort mode of sorted entries, and a tree's
// branch style, tip and branches moved between trees.
#include "target/game/level/MidLotInstance.h"

#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/EParticleObj.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/level/TreeInstance.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "tests/target/game/CameraRig.h"
#include "tests/target/game/animation/EffectsResources.h"
#include "tests/target/game/level/LevelModelWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Builds mid-lot instances over records made in the tests, moves them by time steps, notes and
// draw calls, and checks the state they leave behind. The fixture puts a sound player and an
// effects store with one quiet attachment, "splash", around each test, so a note's outcome can be
// counted as a played sound or a listed particle object. An instance works on the caller's record
// and not on a copy, so a record has to outlive the instance built over it. The last tests turn to
// trees and branches, where a shared manager remembers the position at which a branch was last
// drawn.
class EMidLotInstanceTest : public LevelModelWorld {
protected:
    void SetUp() override
    {
        LevelModelWorld::SetUp();
        m_sound = std::make_unique<SoundPlayerOn>();
        m_effects.Open();
        // The pointer AddQuietAttachment returns stands for one reference, which the reference
        // counts checked below include.
        m_splash = m_effects.AddQuietAttachment(ResId("splash"));
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the effects close first, then the sound player
        // goes, and the base class's world goes last.
        m_effects.Close();
        m_sound.reset();
        LevelModelWorld::TearDown();
    }

    // The default value is the name registered in SetUp. A particle note finds the attachment by
    // it, while a sound note turns the same string into an event id.
    static EAnimNote Note(int32_t time, int32_t kind, const char* value = "splash")
    {
        EAnimNote n;
        n.m_time = time;
        n.m_kind = kind;
        n.m_value = value;
        return n;
    }

    std::unique_ptr<SoundPlayerOn> m_sound;
    EffectsResources m_effects;
    const REffectsAttachment* m_splash = nullptr;
};

TEST_F(EMidLotInstanceTest, TheCookieGivesTypeStyleAndFlagsUnlessThePropTypeWasGiven)
{
    // The cookie 0x00230401 carries the flags 0x23 in its upper half and leaves 0x0401 for type
    // and style. A generic object or a boat takes all three from it; the two prop types keep the
    // type they were built with, and style and flags stay at none and 0.
    const struct {
        EMidLotInstance::eMidLotObjectType built;
        EMidLotInstance::eMidLotObjectType type;
        EMidLotInstance::eMidLotObjectStyle style;
        uint32_t flags;
    } cases[] = {
        {EMidLotInstance::kGenericObject, EMidLotInstance::kPalmTree, EMidLotInstance::kPapayaBranch, 0x23},
        {EMidLotInstance::kBoatType, EMidLotInstance::kPalmTree, EMidLotInstance::kPapayaBranch, 0x23},
        {EMidLotInstance::kPropVok4Pole, EMidLotInstance::kPropVok4Pole, EMidLotInstance::kNone, 0},
        {EMidLotInstance::kPropVokMicrophone, EMidLotInstance::kPropVokMicrophone, EMidLotInstance::kNone, 0},
    };
    for (const auto& c : cases) {
        // A new record for each case, since an instance may write to its record and one case must
        // not feed the next.
        MidLotObject record;
        record.magicCookie = 0x00230401;
        EMidLotInstance* const inst = MidLotInstanceFactory::CreateMidLotInstance(c.built, &record);
        ASSERT_NE(inst, nullptr);
        EXPECT_EQ(inst->GetObjectType(), c.type) << c.built;
        EXPECT_EQ(inst->m_eObjectStyle, c.style) << c.built;
        EXPECT_EQ(inst->m_nFlags, c.flags) << c.built;
        EXPECT_EQ(inst->GetInstAlpha(), 1.0f);
        inst->SafeDelete();
    }
}

TEST_F(EMidLotInstanceTest, TheFactoryMakesTreesForTreeTypesAndNothingOutsideTheTypes)
{
    MidLotObject record;
    record.magicCookie = EMidLotInstance::kBananaTree;
    EMidLotInstance* const tree = MidLotInstanceFactory::CreateMidLotInstance(EMidLotInstance::kBananaTree, &record);
    // This has to be an assertion that ends the test: the static_cast below is valid only once the
    // object is known to be a TreeInstance.
    ASSERT_NE(dynamic_cast<TreeInstance*>(tree), nullptr);
    EXPECT_EQ(static_cast<TreeInstance*>(tree)->GetTreeType(), WindTree::kBananaTree);
    tree->SafeDelete();
    // The values just outside both ends of the type range, the end marker above and -1 below, must
    // give null rather than an instance.
    EXPECT_EQ(MidLotInstanceFactory::CreateMidLotInstance(EMidLotInstance::kMidLotObjectTypes, &record), nullptr);
    EXPECT_EQ(MidLotInstanceFactory::CreateMidLotInstance(EMidLotInstance::eMidLotObjectType(-1), &record), nullptr);
}

TEST_F(EMidLotInstanceTest, InitTurnsTheRecordsDegreesToRadiansAndPlacesTheDrawMatrix)
{
    MidLotObject record;
    record.fTransform = EVec3(3.0f, 4.0f, 5.0f);
    record.fRotation = EVec3(0.0f, 0.0f, 90.0f);
    record.fScale = EVec3(2.0f, 2.0f, 2.0f);
    EMidLotInstance inst(&record, EMidLotInstance::kGenericObject);
    inst.Init();
    // Init writes through to the caller's record: 90 degrees has become pi / 2 in the record
    // itself, not just in the matrix.
    EXPECT_NEAR(record.fRotation.z, 1.5707964f, 1e-6f);
    const EMat4& m = inst.GetDrawMatrix();
    EXPECT_NEAR(m[3][0], 3.0f, 1e-6f);
    EXPECT_NEAR(m[3][2], 5.0f, 1e-6f);
    // A quarter turn about z, twice as large: x goes to ±y.
    EXPECT_NEAR(m[0][0], 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(m[0][1]), 2.0f, 1e-5f);
    // A 1 here rules out both effects at once: the quarter turn would have made it 0 and the scale
    // alone 2. The position is still carried, as the next line shows.
    EXPECT_EQ(inst.m_mNonScaledOrient[0][0], 1.0f) << "the effects' matrix is not turned";
    EXPECT_EQ(inst.m_mNonScaledOrient[3][1], 4.0f);
}

// Both notes stand at 1000. The sound's firing point is 1000 - 400 = 600, so a step to 599 plays
// nothing and one more millisecond plays it. The particle note waits until the position goes from
// 999 to 1000.
TEST_F(EMidLotInstanceTest, SoundNotesFire400MsEarlyOtherNotesOnTime)
{
    ERAnim anim;
    anim.m_duration = 2000;
    anim.m_notes.Add(Note(1000, EMidLotInstance::kNoteSound));
    anim.m_notes.Add(Note(1000, EMidLotInstance::kNoteParticle));
    MidLotObject record;
    EMidLotInstance inst(&record, EMidLotInstance::kGenericObject);

    inst.AdvanceNotes(anim, 599);
    EXPECT_EQ(m_sound->Played(), 0);
    inst.AdvanceNotes(anim, 1);
    EXPECT_EQ(m_sound->Played(), 1) << "the sound fires as the position passes 600";
    EXPECT_EQ(m_sound->Last().m_EventID, EResourceManager::CalcId("splash"));
    EXPECT_EQ(inst.m_pParticleObjs.GetSize(), 0);
    inst.AdvanceNotes(anim, 399);
    EXPECT_EQ(inst.m_pParticleObjs.GetSize(), 0);
    inst.AdvanceNotes(anim, 1);
    EXPECT_EQ(inst.m_pParticleObjs.GetSize(), 1) << "the particle note fires at 1000";
    EXPECT_EQ(m_sound->Played(), 1);
    // Despite its name this field holds the current position in the animation: 599 + 1 + 399 + 1 =
    // 1000, while the length is 2000.
    EXPECT_EQ(inst.m_iAnimDuration, 1000u);
}

// 300 - 400 lies before the start, and the note is not carried back to the end of the loop:
// reaching 1900 plays nothing. The next step goes to 2100, which wraps to 100, and the sound plays
// on that frame. Moving on to 1100 passes 300 without a second sound.
TEST_F(EMidLotInstanceTest, ASoundNoteBefore400MsFiresOnTheFrameThatWraps)
{
    ERAnim anim;
    anim.m_duration = 2000;
    anim.m_notes.Add(Note(300, EMidLotInstance::kNoteSound));
    MidLotObject record;
    EMidLotInstance inst(&record, EMidLotInstance::kGenericObject);
    inst.AdvanceNotes(anim, 1900);
    EXPECT_EQ(m_sound->Played(), 0);
    inst.AdvanceNotes(anim, 200);
    EXPECT_EQ(inst.m_iAnimDuration, 100u);
    EXPECT_EQ(m_sound->Played(), 1);
    inst.AdvanceNotes(anim, 1000);
    EXPECT_EQ(m_sound->Played(), 1) << "not again within the loop";
}

TEST_F(EMidLotInstanceTest, AnAnimationWithoutLengthFiresNoNotes)
{
    // With a length of 0 there is no loop to wrap the position in. Both notes stand at 0, where a
    // firing window could most easily catch them, and three frames are run so that a later frame
    // is covered as well as the first.
    ERAnim anim;
    anim.m_duration = 0;
    anim.m_notes.Add(Note(0, EMidLotInstance::kNoteParticle));
    anim.m_notes.Add(Note(0, EMidLotInstance::kNoteSound));
    MidLotObject record;
    EMidLotInstance inst(&record, EMidLotInstance::kGenericObject);
    for (int i = 0; i < 3; ++i) inst.AdvanceNotes(anim, 16);
    EXPECT_EQ(inst.m_pParticleObjs.GetSize(), 0);
    EXPECT_EQ(m_sound->Played(), 0);
}

TEST_F(EMidLotInstanceTest, NotesStandStillWhileTheSimulatorIsPausedInLiveMode)
{
    cSimulator sim;
    cSimulator* const saved = GetSimulator();
    // The simulator is a global pointer, here set to a local object. It has to be put back before
    // this function returns, or later code would use a dead object; the checks below are EXPECTs,
    // so a failure still reaches the restore.
    SetSimulator(&sim);
    const float dt = 0.5f;
    // A new simulator is paused: its speed multiplier is 0.
    struct {
        cSimulator::Mode mode;
        bool running;
        uint32_t step;
    } const cases[] = {
        {cSimulator::kZadMode, false, 0},
        {cSimulator::kBuildMode, false, 500},
        {cSimulator::kZadMode, true, 500},
    };
    // All cases share one simulator and nothing in the loop pauses it again, so the running case
    // has to stay last. A step of 0.5 s at rate 1 gives 500 ms, except when kZadMode meets a
    // paused simulator, which gives 0.
    for (const auto& c : cases) {
        sim.SetMode(c.mode);
        if (c.running) sim.SetSpeedForDOVandCAP();
        EXPECT_EQ(EMidLotInstance::NoteStep(dt, 1.0f), c.step) << c.mode << " " << c.running;
    }
    SetSimulator(saved);
}

TEST_F(EMidLotInstanceTest, ContinualEffectsStartOnceAndStopOnlyWhenRunning)
{
    MidLotObject record;
    EMidLotInstance inst(&record, EMidLotInstance::kGenericObject);

    inst.HandleAnimationEvent(Note(0, EMidLotInstance::kNoteParticleContinualOff), 0);
    EXPECT_EQ(inst.m_pParticleObjs.GetSize(), 0) << "stopping none does nothing";

    inst.HandleAnimationEvent(Note(0, EMidLotInstance::kNoteParticleContinualOn), 0);
    ASSERT_EQ(inst.m_pParticleObjs.GetSize(), 1);
    const Effects::EParticleObj* const running = inst.m_pParticleObjs.GetData(inst.m_pParticleObjs.Head());
    EXPECT_EQ(running->GetAttachment(), m_splash);
    inst.HandleAnimationEvent(Note(0, EMidLotInstance::kNoteParticleContinualOn), 0);
    EXPECT_EQ(inst.m_pParticleObjs.GetSize(), 1) << "a running effect starts nothing";
    // A second start must not take another reference. The count would be 3 if the repeated note
    // had set the effect again.
    EXPECT_EQ(m_splash->GetNumRefs(), 2) << "the test's and the one set's";
    inst.HandleAnimationEvent(Note(0, EMidLotInstance::kNoteParticleContinualOff), 0);
    EXPECT_EQ(inst.m_pParticleObjs.GetSize(), 0);
    EXPECT_EQ(m_splash->GetNumRefs(), 1);
    // No attachment is registered under this name, so the start fails. The list must stay empty,
    // or a dead entry would make the next start look like one already running.
    inst.HandleAnimationEvent(Note(0, EMidLotInstance::kNoteParticleContinualOn, "absent"), 0);
    EXPECT_EQ(inst.m_pParticleObjs.GetSize(), 0) << "a failed start is not kept";
}

TEST_F(EMidLotInstanceTest, AHiddenInstanceIsOutsideWhateverItsBounds)
{
    MidLotObject record;
    EMidLotInstance inst(&record, EMidLotInstance::kGenericObject);
    E3DWindow win;
    inst.m_bPos = EBound3(EVec3(-1.0f), EVec3(1.0f));
    inst.SetVisible(false);
    EXPECT_EQ(inst.VisibilityTest(win), 1u);
    inst.SetVisible(true);
    // No camera has been set on the window, so showing the instance again is checked by its
    // cleared flags and not by a second visibility test.
    EXPECT_EQ(inst.m_visMidFlags, 0u);
}

TEST_F(EMidLotInstanceTest, SortedEntriesTakeTheShadersModeOr0x2000)
{
    AddModel("prop", {"glass", "sky", "wood"});
    const struct {
        float alpha;
        std::vector<int32_t> modes;
        int drawnAtOnce;
    } cases[] = {{1.0f, {0x2000}, 2}, {0.5f, {0x2000, 0x200, 0x2000}, 0}};
    for (const auto& c : cases) {
        ERLevel level;
        LevelModelRC rc;
        MidLotObject record;
        record.modelID = ResId("prop");
        EMidLotInstance* const inst = MidLotInstanceFactory::CreateMidLotInstance(EMidLotInstance::kGenericObject, &record);
        ASSERT_NE(inst->GetModel(), nullptr);
        // The entries are read from this level's order table, so the instance must know its level
        // before it draws.
        inst->SetLevel(&level);
        inst->SetInstAlpha(c.alpha);
        inst->Draw(&rc);
        std::vector<int32_t> modes;
        for (const EOrderTableData* e = level.m_orderTable.head; e; e = e->pNext) {
            // Each mode goes in at the front, so the vector holds the list in reverse, from its
            // tail to its head.
            modes.insert(modes.begin(), e->sortMode);
            EXPECT_EQ(e->pInstance, inst);
            EXPECT_EQ(e->pfnCallback, &EMidLotInstance::MidlotOrderTableCallback);
        }
        EXPECT_EQ(modes, c.modes) << c.alpha;
        EXPECT_EQ(rc.lists, c.drawnAtOnce) << c.alpha;
        inst->SafeDelete();
    }
}

TEST_F(EMidLotInstanceTest, ATreeWithoutStyleHangsTheFrondsOfItsOwnType)
{
    MidLotObject record;
    record.charID = 0x1234;
    // The cookie holds the tree type alone and leaves the style bits at 0, so the branch style has
    // to be derived from the type.
    record.magicCookie = EMidLotInstance::kBananaTree;
    TreeInstance tree(WindTree::kBananaTree, &record);
    tree.Init();
    EXPECT_EQ(tree.GetBranchStyle(), WindTree::kBananaBranch);
    // No skeleton belongs to this character id, so there are no nodes. The tip must then come out
    // as the origin instead of being read from a last node that does not exist.
    EXPECT_EQ(tree.m_AC.GetNodeCount(), 0);
    const EVec3 tip = tree.GetTreeTipPos();
    EXPECT_EQ(tip.x, 0.0f);
    EXPECT_EQ(tip.y, 0.0f);
    EXPECT_EQ(tip.z, 0.0f);
}

TEST_F(EMidLotInstanceTest, AHiddenBranchIsOutsideWithoutTestingItsSphere)
{
    MidLotObject record;
    BranchInstance branch(&record);
    branch.Init();
    E3DWindow win;
    // The window is left as constructed: the flag alone has to decide the answer.
    branch.m_visFlags = 1;
    EXPECT_EQ(branch.VisibilityTest(win), 1u);
}

// An object drawable carrying branches, its tip where the test puts it.
struct BranchOwner : IVokInstance {
    // The callback reads the place to hang the branch from GetLastNodePos, and the manager files
    // the last position under the tree type, so both owners here share one remembered position.
    explicit BranchOwner(const EVec3& tip) : tip(tip) {}
    WindTree::eTreeType GetTreeType() const override { return WindTree::kDateTree; }
    EVec3 GetLastNodePos() const override { return tip; }
    EVec3 tip;
};

TEST_F(EMidLotInstanceTest, ABranchDrawnForTwoOwnersMovesByTheDifferenceOfTheirTips)
{
    CameraRig rig;
    rig.Up();
    constexpr uint32_t kFrond = 0x5151;
    rig.AddSkeleton(kFrond);
    // The manager is shared by the whole program and remembers positions. Without a reset here and
    // at the end, the first move would start from another test's tip instead of the origin.
    TreeBranchManager::ResetForTest();
    TreeBranchManager& branches = *TreeBranchManager::GetManager();
    {
        MidLotObject record;
        record.charID = kFrond;
        BranchInstance branch(&record);
        branch.Init();
        branch.SetBranchOrientation(WindTree::kBranchDown_CCW30);
        branch.DoAnimation();
        ASSERT_EQ(branch.m_AC.GetNodeCount(), 1);
        // The translation is copied out now because the callback changes the node matrix in place.
        const EVec3 start(branch.m_AC.GetNodeMatrix(0)[3][0], branch.m_AC.GetNodeMatrix(0)[3][1],
                          branch.m_AC.GetNodeMatrix(0)[3][2]);

        BranchOwner first(EVec3(1.0f, 2.0f, 3.0f));
        BranchOwner second(EVec3(4.0f, 0.0f, 3.5f));
        first.SetInstAlpha(0.25f);
        ELevelDrawData dd;
        EOrderTableData e;
        e.pInstance = &branch;
        e.callbackParam3 = reinterpret_cast<uintptr_t>(&branch.m_instanceData);
        e.callbackParam1 = reinterpret_cast<uintptr_t>(&first);
        BranchInstance::BranchVokOrderTableCallback(dd, &e);
        EXPECT_EQ(branch.GetInstAlpha(), 0.25f) << "the branch takes its owner's alpha";
        EXPECT_FLOAT_EQ(branch.m_AC.GetNodeMatrix(0)[3][0] - start.x, 1.0f);
        // Only the owner changes. The branch already stands at (1, 2, 3) from its start, so it
        // moves by (4, 0, 3.5) - (1, 2, 3) = (3, -2, 0.5) and ends at (4, 0, 3.5). Adding the
        // whole second tip would give x = 5.
        e.callbackParam1 = reinterpret_cast<uintptr_t>(&second);
        BranchInstance::BranchVokOrderTableCallback(dd, &e);

        const EMat4& m = branch.m_AC.GetNodeMatrix(0);
        EXPECT_FLOAT_EQ(m[3][0] - start.x, 4.0f) << "moved from the origin to the first tip, then by the difference";
        EXPECT_FLOAT_EQ(m[3][1] - start.y, 0.0f);
        EXPECT_FLOAT_EQ(m[3][2] - start.z, 3.5f);
        const EVec3 last = branches.GetLastPosition(WindTree::kDateTree, WindTree::kBranchDown_CCW30);
        EXPECT_EQ(last, second.tip);
    }
    TreeBranchManager::ResetForTest();
    rig.Down();
}

}  // namespace
