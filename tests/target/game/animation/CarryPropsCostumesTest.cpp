// What the animator puts on a person, on a real controller with
// writer-built clips: props worn once and drawn only when the drawable is
// free, the bones placement keeps, the carry track suspended under a carry
// override and resumed at the request's end, a stopped carry blending out,
// and costumes that always give back the person's own clothes, also after
// a save. Each costume dresses the torso in a set of its own name.
#include "tests/target/game/animation/AnimatorRequestWorld.h"

#include "common/engine/resource/ERModel.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/qdata/PropRef.h"
#include "tests/target/game/dov/AppearanceImage.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kHatModel = 0x4A7, kChildHatModel = 0x4A8;
constexpr int8_t kCarryRequest = 0x10;
// Flags 0x1 and 0x10 together ask for a skill that overrides the carry.
constexpr int8_t kCarryOverrideRequest = 0x11;
// The torso set of the person's own clothes.
constexpr const char* kOwnClothes = "plain";
// Each name serves both as a costume and as the torso set it puts on, so reading the torso set's
// name tells which costume is worn.
constexpr const char* kCostumes[] = {"naked",    "swimsuit", "swimsuit2", "swimsuit3",
                                     "marriage", "PJ",       "workout",   "sci_fi_jumpsuit",
                                     "yeti",     "panda",    "robot"};

// A torso set per costume, after the own clothes, and the costumes that
// dress the torso in them.
AppearanceTablesData CostumeTables()
{
    AppearanceTablesData tables;
    tables.typeInfo = AppearanceImage::TypesNamed({"Head", "Face", "Hair", "Glasses", "Torso"});
    // Only the female tables are filled, which is why the descriptions in these tests are
    // constructed with false.
    auto& torso = tables.female.emplace().bodyparts[DovUtils::GetBodyPartDBIndex(Character::kVOK_TORSO_MORVO)];
    torso = {AppearanceImage::Set(kOwnClothes)};
    for (const char* name : kCostumes) {
        torso.push_back(AppearanceImage::Set(name));
        AppearanceCostume costume;
        costume.name = name;
        // The name stands fifth, the place "Torso" has in the type list above; the two lists must
        // keep the same order.
        costume.femaleClothingSets = {"", "", "", "", name};
        tables.costumes.push_back(costume);
    }
    return tables;
}

// The person's description hangs on its selector, so the animator changes m_own in place and the
// tests read the result back through Wearing(). Outfits, props and carry requests all go through
// the animator that the base class sets up.
class CarryPropsCostumesTest : public AnimatorRequestWorld {
protected:
    void SetUp() override
    {
        AnimatorRequestWorld::SetUp();
        _modelman.Init("models");
        ASSERT_NE(m_costumes.Enter(CostumeTables()), nullptr);
        // Created once the costume tables are in force and then given to the person's selector;
        // the fixture keeps a plain pointer and does not delete it.
        m_own = new DovVokDescription(false);
        m_own->SetFirstName(BString2(u"Ana"));
        m_folder.GetSelectorByGUID(kPersonGUID)->SetVokDescription(m_own);
    }
    void TearDown() override
    {
        // Props may hold models from the model manager, so they are removed before it shuts down.
        // The base class goes last because the animator is its own.
        m_animator->removeAllProps();
        _modelman.Shutdown();
        m_costumes.Leave();
        AnimatorRequestWorld::TearDown();
    }

    PropRef Prop(uint32_t id, uint32_t child)
    {
        // Every call rewrites the one m_prop record, so a test should finish with one PropRef
        // before asking for the next.
        m_prop.Set<PropRefLayout::id>(id);
        m_prop.Set<PropRefLayout::childID>(child);
        return PropRef(m_prop.Bytes());
    }

    static std::string TorsoSet(const DovVokDescription* d)
    {
        return d->GetBodyPart(Character::kVOK_TORSO_MORVO)->GetClothingSetName();
    }
    std::string Wearing() const { return TorsoSet(m_own); }

    void Wear(int16_t outfit)
    {
        // Setting the outfit only stores a number; the clothes change when Step lets the animator
        // act on it. If the drawable is busy during that step, the clothes stay as they are and a
        // later Wear can try again.
        m_person->SetPersonData(SAnimator2::kPersonDataOutfit, outfit);
        Step();
    }

    AppearanceImage m_costumes;
    DovVokDescription* m_own = nullptr;
    PropRefRecord m_prop;
};

TEST_F(CarryPropsCostumesTest, APropIsWornOnceAndAnAdultWearsTheChildModelWhenThereIsOne)
{
    // With child 0 the prop's own id 0x4A7 is worn; with child 0x4A8 that id is worn instead,
    // although the person is an adult.
    const struct {
        uint32_t child;
        uint32_t worn;
    } cases[] = {{0, kHatModel}, {kChildHatModel, kChildHatModel}};
    for (const auto& c : cases) {
        const PropRef hat = Prop(kHatModel, c.child);
        m_animator->Dress(&hat);
        m_animator->Dress(&hat);
        ASSERT_EQ(m_animator->m_PropItemArray.size(), 1u) << c.child;
        EXPECT_EQ(m_animator->m_PropItemArray[0].Id, c.worn);
        EXPECT_FALSE(m_animator->m_PropItemArray[0].DrawInWindow) << "a dressed prop stays out of windows";
        EXPECT_EQ(m_animator->getIndexOfPropID(c.worn), 0);
        // Undress gets the same reference as Dress and must settle on the same id, c.worn, to find
        // the entry it removes.
        m_animator->Undress(&hat);
        EXPECT_TRUE(m_animator->m_PropItemArray.empty()) << c.child;
    }
    EXPECT_EQ(m_animator->getIndexOfPropID(kHatModel), -1);
}

TEST_F(CarryPropsCostumesTest, PropsAreNeitherLookedUpNorDrawnWhileTheDrawableHasAQueuedOperation)
{
    m_animator->AddProp(kHatModel, true);
    EXPECT_EQ(m_animator->m_PropItemArray[0].m_model, nullptr) << "not loaded yet";
    auto* const model = new ERModel;
    model->m_hasAlphaShaders = true;
    // Registered only after the prop was added, so the prop's model pointer has to be filled in
    // later, by DrawProps.
    ASSERT_TRUE(_modelman.AddResource(model, kHatModel));

    // A queued operation holds back the lookup itself, not just the drawing: the model is
    // available by now, yet the pointer stays null and no alpha is reported.
    m_vok->m_iQueueCount = 1;
    m_animator->DrawProps(nullptr, false, nullptr);
    EXPECT_EQ(m_animator->m_PropItemArray[0].m_model, nullptr);
    EXPECT_FALSE(m_animator->PropsHaveAlpha());

    m_vok->m_iQueueCount = 0;
    m_animator->DrawProps(nullptr, false, nullptr);
    EXPECT_EQ(m_animator->m_PropItemArray[0].m_model, model);
    EXPECT_TRUE(m_animator->PropsHaveAlpha());
    // The prop lets go of the model before the test gives up its own reference to it.
    m_animator->removeAllProps();
    _modelman.DelRef(model, DISABLE_CACHING);
}

TEST_F(CarryPropsCostumesTest, BonePositionsComeFromPlacementAndOtherBonesLeaveTheOutputAlone)
{
    m_animator->m_CarryPos = EVec3(1.0f, 2.0f, 3.0f);
    m_animator->m_HeadPos = EVec3(4.0f, 5.0f, 6.0f);
    m_animator->m_PelvisPos = EVec3(7.0f, 8.0f, 9.0f);
    const EVec3 untouched(-1.0f, -1.0f, -1.0f);
    const struct {
        SAnimator::BoneIdx bone;
        EVec3 expected;
    } cases[] = {{SAnimator::kRightHandBoneID, m_animator->m_CarryPos},
                 {SAnimator::kHeadBoneID, m_animator->m_HeadPos},
                 {SAnimator::kPelvisBoneID, m_animator->m_PelvisPos},
                 {SAnimator::kTorsoBoneID, untouched},
                 {SAnimator::kLeftHandBoneID, untouched}};
    for (const auto& c : cases) {
        // Filled with -1 beforehand, so a bone that placement does not keep shows up as an
        // unchanged output.
        EVec3 out = untouched;
        m_animator->GetBonePos(c.bone, out);
        EXPECT_EQ(out.x, c.expected.x) << int(c.bone);
        EXPECT_EQ(out.z, c.expected.z) << int(c.bone);
    }
}

TEST_F(CarryPropsCostumesTest, ACarryUnderAnOverridingSkillIsSuspendedAtItsFloorAndResumedWhenTheRequestEnds)
{
    // The carry request completes at once while its track goes on playing; the three steps give
    // that track time to blend up to full intensity.
    ASSERT_EQ(m_animator->TryAnimate(TreeFrame(1), Animate(kPlain, kCarryRequest)), kTrueComplete);
    for (int32_t i = 0; i < 3; ++i) Step();
    ASSERT_EQ(AC().GetTrackIntensity(E_AC_CARRY_TRACK), 1.0f);

    StackElem* const frame = TreeFrame(1, 1);  // the clip's event goes to parameter 0
    const AnimateNewParam skill = Animate(kSecond, kCarryOverrideRequest);
    ASSERT_EQ(m_animator->TryAnimate(frame, skill), kEngaged);
    ASSERT_NE(m_animator->m_StateFlags & SAnimator2::kOverrideCarryFlag, 0u);
    const EACTrack* const carry = AC().FindTrack(E_AC_CARRY_TRACK);
    ASSERT_NE(carry, nullptr);
    int32_t suspendedAt = -1;
    float intensityWhenSuspended = 0.0f;
    // The intensity is read before each step because the step that suspends the track acts on the
    // value left by the one before. The limit of 100 turns a carry that is never suspended into a
    // failed assertion instead of an endless loop.
    for (int32_t i = 0; i < 100 && suspendedAt < 0; ++i) {
        const float before = AC().GetTrackIntensity(E_AC_CARRY_TRACK);
        Step();
        if ((carry->flags & E_AC_SUSPENDED_TRACK) != 0) {
            suspendedAt = i;
            intensityWhenSuspended = before;
        }
    }
    ASSERT_GE(suspendedAt, 0) << "never suspended";
    // The floor is 0.0001 and not zero. Any larger value here would mean the track was frozen
    // halfway through its blend.
    EXPECT_EQ(intensityWhenSuspended, 0.0001f) << "suspended only once the blend has reached its floor";

    // Once the overriding skill has ended, both the track's suspension and the animator's override
    // flag must be gone, and the carry blends back to 1 over the default time rather than jumping
    // there.
    const Run run = RunToEnd(skill, frame, 0);
    ASSERT_EQ(run.codes.back(), kTrueComplete);
    EXPECT_EQ(carry->flags & E_AC_SUSPENDED_TRACK, 0u);
    EXPECT_EQ(m_animator->m_StateFlags & SAnimator2::kOverrideCarryFlag, 0u);
    EXPECT_EQ(carry->blendTarget, 1.0f);
    EXPECT_FLOAT_EQ(carry->blendDuration, BlendingTweakTool::kDefaultBlendTime);
}

TEST_F(CarryPropsCostumesTest, ACarryEndsWhenThePersonCarriesNothingAndBlendsOutOverTheCarryTime)
{
    ASSERT_EQ(m_animator->TryAnimate(TreeFrame(1), Animate(kPlain, kCarryRequest)), kTrueComplete);
    Step();
    const EACTrack* const carry = AC().FindTrack(E_AC_CARRY_TRACK);
    ASSERT_NE(carry, nullptr);
    // The flag claims a carry that the person does not have. The next step notices the mismatch,
    // clears the flag and sends the track towards its floor.
    m_animator->m_StateFlags |= SAnimator2::kHandCarryFlag;
    ASSERT_FALSE(m_person->IsCarrying());
    Step();
    EXPECT_EQ(m_animator->m_StateFlags & SAnimator2::kHandCarryFlag, 0u);
    EXPECT_EQ(carry->blendTarget, 0.0001f);
    EXPECT_FLOAT_EQ(carry->blendDuration, BlendingTweakTool::kCarryBlendTime);

    // Stopped while suspended, it drops to its floor at once.
    m_animator->m_StateFlags |= SAnimator2::kHandCarryFlag | SAnimator2::kOverrideCarryFlag;
    // Put at full intensity so that the drop to 0.0001 can only come from stopCarry. With the
    // override flag set, it lowers the intensity directly instead of starting a blend, and clears
    // both flags.
    AC().SetTrackIntensity(E_AC_CARRY_TRACK, 1.0f);
    m_animator->stopCarry();
    EXPECT_EQ(carry->intensity, 0.0001f);
    EXPECT_EQ(carry->blendTarget, 1.0f) << "then resumed towards full";
    EXPECT_EQ(m_animator->m_StateFlags & (SAnimator2::kHandCarryFlag | SAnimator2::kOverrideCarryFlag), 0u);
}

TEST_F(CarryPropsCostumesTest, AChainOfCostumesEndsInThePersonsOwnClothes)
{
    Wear(SAnimator2::kOutfitSwimSuit);
    // Only the beginning is compared, since the swimsuit outfit may pick "swimsuit", "swimsuit2"
    // or "swimsuit3".
    EXPECT_EQ(Wearing().rfind("swimsuit", 0), 0u) << Wearing();
    EXPECT_EQ(m_animator->GetLastCostume(), SAnimator2::kOutfitSwimSuit);
    ASSERT_NE(m_animator->GetNonCostumedVokDescription(), nullptr);
    EXPECT_TRUE(m_vok->m_bUpdateVokModel) << "the model is rebuilt";
    // Cleared by hand so that the last check of this flag needs a later change of clothes to raise
    // it again.
    m_vok->m_bUpdateVokModel = false;

    Wear(SAnimator2::kOutfitSleep);
    EXPECT_EQ(Wearing(), "PJ");
    // Were the copy taken anew at each change, it would now hold a swimsuit and the own clothes
    // would be lost.
    EXPECT_EQ(TorsoSet(m_animator->GetNonCostumedVokDescription()), kOwnClothes) << "the first saved copy is kept";

    Wear(SAnimator2::kOutfitNormal);
    EXPECT_EQ(Wearing(), kOwnClothes);
    EXPECT_EQ(m_own->GetFirstName(), BString2(u"Ana"));
    // The saved copy exists only while a costume is worn; after the own clothes are back it is
    // dropped, and null means there is nothing to restore.
    EXPECT_EQ(m_animator->GetNonCostumedVokDescription(), nullptr);
    EXPECT_EQ(m_animator->GetLastCostume(), SAnimator2::kOutfitNormal);
    EXPECT_TRUE(m_vok->m_bUpdateVokModel);
}

TEST_F(CarryPropsCostumesTest, TheCostumeWaitsForTheDrawableAndTheJobOutfitIsTheOwnClothes)
{
    // Stage 0 already counts as a skin change in progress; -1 means none. The two conditions are
    // tried one at a time so that each is shown to block by itself.
    m_vok->m_SkinChangeStage = 0;
    Wear(SAnimator2::kOutfitRobot);
    EXPECT_EQ(Wearing(), kOwnClothes) << "not while the skin changes";
    m_vok->m_SkinChangeStage = -1;
    m_vok->m_iQueueCount = 1;
    Wear(SAnimator2::kOutfitRobot);
    EXPECT_EQ(Wearing(), kOwnClothes) << "nor while an operation is queued";
    m_vok->m_iQueueCount = 0;
    // The same outfit is asked for a third time and now takes effect, so the blocked attempts were
    // not recorded as done.
    Wear(SAnimator2::kOutfitRobot);
    EXPECT_EQ(Wearing(), "robot");

    // The job outfit has no costume name, so it leads back to the own clothes as the normal outfit
    // does, but it is still remembered as the last costume.
    Wear(SAnimator2::kOutfitJob);
    EXPECT_EQ(Wearing(), kOwnClothes);
    EXPECT_EQ(m_animator->GetLastCostume(), SAnimator2::kOutfitJob);
}

TEST_F(CarryPropsCostumesTest, EachOutfitNamesItsCostume)
{
    // Null means that no costume is to be put on. It is the answer for the normal and job outfits
    // and also for 11, which has no costume. Every other name must be one that the tables accept.
    const struct {
        int32_t outfit;
        const char* name;
    } cases[] = {{SAnimator2::kOutfitNormal, nullptr}, {SAnimator2::kOutfitNaked, "naked"},
                 {SAnimator2::kOutfitJob, nullptr},    {SAnimator2::kOutfitFormal, "marriage"},
                 {SAnimator2::kOutfitSleep, "PJ"},     {SAnimator2::kOutfitWorkout, "workout"},
                 {SAnimator2::kOutfitSciFiJumpsuit, "sci_fi_jumpsuit"},
                 {SAnimator2::kOutfitYeti, "yeti"},    {SAnimator2::kOutfitPanda, "panda"},
                 {SAnimator2::kOutfitRobot, "robot"},  {11, nullptr}};
    DovVokDescription probe(false);
    for (const auto& c : cases) {
        const char* const name = SAnimator2::GetCostumeName(c.outfit);
        if (!c.name) {
            EXPECT_EQ(name, nullptr) << c.outfit;
            continue;
        }
        ASSERT_NE(name, nullptr) << c.outfit;
        EXPECT_STREQ(name, c.name);
        EXPECT_TRUE(probe.ChangeToCostume(name)) << name;
        EXPECT_EQ(TorsoSet(&probe), name);
    }
    bool seen[3] = {};
    // The swimsuit is picked afresh at each call. If the three were equally likely, the chance
    // that 60 calls miss one of them would be about 3 * (2/3)^60, less than one in ten billion.
    for (int32_t i = 0; i < 60; ++i) {
        const std::string name = SAnimator2::GetCostumeName(SAnimator2::kOutfitSwimSuit);
        seen[name == "swimsuit" ? 0 : name == "swimsuit2" ? 1 : name == "swimsuit3" ? 2 : 0] = true;
        EXPECT_TRUE(probe.ChangeToCostume(name.c_str())) << name;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "every swimsuit turns up";
    // A known costume goes on first, so that the refused "cape" has something it could have
    // disturbed.
    ASSERT_TRUE(probe.ChangeToCostume("robot"));
    EXPECT_FALSE(probe.ChangeToCostume("cape"));
    EXPECT_EQ(TorsoSet(&probe), "robot") << "a refused name changes nothing";
}

TEST_F(CarryPropsCostumesTest, APersonSavedInCostumeReloadsWithItsOwnDescriptionKept)
{
    Wear(SAnimator2::kOutfitYeti);
    ASSERT_EQ(Wearing(), "yeti");
    // Both passes share this buffer. The writer's Failed() check shows that the 512 bytes were
    // enough before anything is read back.
    std::vector<uint8_t> bytes(512, 0);
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    m_animator->ReconStream(&writer, 130);
    ASSERT_FALSE(writer.Failed());

    // The copy in memory is thrown away, so the one found after reading can only come from the
    // bytes. The pointer is nulled as well, since the animator would otherwise still hold the
    // deleted object.
    delete m_animator->m_pNonCostumedVokDesc;
    m_animator->m_pNonCostumedVokDesc = nullptr;
    // The reader is given only as many bytes as were written, not all 512, and the same 130 is
    // passed as when writing.
    ReconBuffer reader(bytes.data(), writer.GetPosition(), ReconBuffer::kReading, false);
    m_animator->ReconStream(&reader, 130);
    ASSERT_FALSE(reader.Failed());
    const DovVokDescription* const saved = m_animator->GetNonCostumedVokDescription();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetFirstName(), BString2(u"Ana"));

    // Back in the normal outfit the reloaded copy is what the person wears.
    m_animator->SetLastCostume(SAnimator2::kOutfitYeti);
    // Renamed so that finding "Ana" at the end proves the reloaded copy was put back over m_own;
    // otherwise the name could simply have been there all along.
    m_own->SetFirstName(BString2(u"Yeti"));
    Wear(SAnimator2::kOutfitNormal);
    EXPECT_EQ(m_own->GetFirstName(), BString2(u"Ana"));
}

}  // namespace
