// What the notes of a clip do: sounds asked for 400 ms early, backwards
// dispatch from the end, the rumble window shared by every animator, bone
// particles started and stopped by their notes (never for a bone with its
// top bit set), and the footstep named from ground, footwear and step.
#include "tests/target/game/animation/AnimatorRequestWorld.h"

#include "tests/common/engine/core/ScriptedClockMan.h"
#include "tests/target/game/animation/EffectsResources.h"

#include "common/engine/core/EControllerManager.h"
#include "common/engine/ngc/EVibrate.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/animation/EBoneParticle.h"
#include "target/game/dov/DovVokDescription.h"
#include "tests/target/game/dov/AppearanceImage.h"

namespace {

// The kinds decide what eventHandler does with a note, while the note's value carries the name or
// number it needs.
constexpr int32_t kFootstepKind = 1, kRumbleKind = 7, kParticleKind = 10;
constexpr uint32_t kNotesClip = 0x707E;

// Stands in for a pad and records what the rumble code asks for. Only the first intensity and
// duration are kept, and returning true reports success.
class CountingController : public EController {
public:
    bool VibrateAll(float one, float, float durationOne, float) override
    {
        ++calls;
        lastIntensity = one;
        lastDuration = durationOne;
        return true;
    }
    int32_t calls = 0;
    float lastIntensity = 0.0f;
    float lastDuration = 0.0f;
};

class AnimatorNotesTest : public AnimatorRequestWorld {
protected:
    void SetUp() override
    {
        // The rumble row is in place before the base SetUp runs, so whatever that builds from the
        // note tables already knows "pulse".
        m_noteTables.rumble = {{"pulse", MakeRumbleRow(255, 0.5f)}};
        AnimatorRequestWorld::SetUp();
        AnimFields f = AcStillClip(AdultVokAnimator::kNumNodes);
        // Note 0 is a sound and notes 1 to 3 are events at 200, 300 and 400 ms. The event queue
        // holds these positions in the list, not the notes' values.
        f.notes = {{100, kSoundKind, "thud"}, {200, kXEvtKind, "1"}, {300, kXEvtKind, "2"}, {400, kXEvtKind, "3"}};
        AddClip(kNotesClip, f);
        // The rumble window is static, so one opened by an earlier test would otherwise decide
        // whether this one rumbles.
        SAnimator2::ResetRumbleWindowForTest();
        m_hub = GetULMGlobals();
        m_savedVibrate = m_hub->m_pVibrate;
        m_savedOptions = m_hub->m_pOptionsRecon;
        m_savedClock = _pClockMan;
        m_effects.Open();
    }

    // The tests point the globals at objects on their own stack, which are gone by now, so every
    // pointer is restored or cleared before the base class shuts down. The pad was made with new
    // and is left to DeleteControllersForTest.
    void TearDown() override
    {
        m_effects.Close();
        m_hub->m_pVibrate = m_savedVibrate;
        m_hub->m_pOptionsRecon = m_savedOptions;
        m_hub->_pSelectedVok = nullptr;
        _pClockMan = m_savedClock;
        _pCtrlMan = nullptr;
        EControllerManager::DeleteControllersForTest();
        SAnimator2::ResetRumbleWindowForTest();
        AnimatorRequestWorld::TearDown();
    }

    EGlobal* m_hub = nullptr;
    EVibrate* m_savedVibrate = nullptr;
    OptionsRecon* m_savedOptions = nullptr;
    EClockMan* m_savedClock = nullptr;
    EffectsResources m_effects;
};

TEST_F(AnimatorNotesTest, ASoundNoteGoesFourHundredMillisecondsEarly)
{
    const AnimRef clip{kNotesClip};
    // The window covers only the first millisecond. The sound at 100 ms less its 400 ms lead is
    // already due, while the first event at 200 ms is not, so the queue stays empty.
    m_animator->processEvents(&clip, 0, 1, false, false);
    EXPECT_EQ(m_sound->Played(), 1) << "due at -300 ms, so in the first window";
    EXPECT_EQ(m_sound->Last().m_delay_mod, -300);
    EXPECT_EQ(m_sound->Last().m_EventID, EResourceManager::CalcId("thud", true));
    EXPECT_EQ(m_sound->Last().m_objectID, m_person->GetID());
    EXPECT_TRUE(m_animator->m_eventQueue.empty());
}

TEST_F(AnimatorNotesTest, ABackwardsClipDispatchesFromTheEnd)
{
    const AnimRef clip{kNotesClip};  // 31 frames: 516 ms
    const struct {
        // Times count back from the end at 516 ms, so the note at 400 is reached after 116 ms, the
        // one at 300 after 216 and the one at 200 after 316. The first 150 ms therefore hold note
        // 3, and 150 to 250 ms hold note 2. A count of -1 takes the whole clip.
        int32_t start, count;
        std::vector<int32_t> queued;
    } cases[] = {{0, -1, {3, 2, 1}}, {0, 150, {3}}, {150, 100, {2}}};
    for (const auto& c : cases) {
        // Dispatching appends to the queue, so each case must start with an empty one.
        m_animator->m_eventQueue.clear();
        m_animator->processEvents(&clip, c.start, c.count, true, false);
        EXPECT_EQ(m_animator->m_eventQueue, c.queued) << c.start << " " << c.count;
    }
}

TEST_F(AnimatorNotesTest, RumblePlaysWithinATwoSecondWindowOpenedAtMostEveryFiveSeconds)
{
    ScriptedClockMan clock;
    _pClockMan = &clock;
    EControllerManager controllers;
    controllers.MapPlayerToController(0);
    _pCtrlMan = &controllers;
    auto* const pad = new CountingController;
    EControllerManager::_ctrlPads[0] = pad;
    EVibrate vibrate;
    m_hub->m_pVibrate = &vibrate;
    OptionsRecon options;
    options.m_bRumble = true;
    m_hub->m_pOptionsRecon = &options;
    m_hub->_pSelectedVok = m_person;

    // The note at 10 s opens a window, and 11 s is still inside it. 13 s is past its two seconds
    // but too early for a new one, so the count stays at 2. 16 s is six seconds after the opening,
    // so a new window begins.
    const struct {
        float at;
        int32_t calls;
    } steps[] = {{10.0f, 1}, {11.0f, 2}, {13.0f, 2}, {16.0f, 3}};
    for (const auto& s : steps) {
        clock.m_now = s.at;
        m_animator->eventHandler(MakeNote(kRumbleKind, "pulse"), 0, 0);
        EXPECT_EQ(pad->calls, s.calls) << s.at;
    }
    // The row's 255 arrives as full intensity 1, and its half second is passed on unchanged.
    EXPECT_EQ(pad->lastIntensity, 1.0f);
    EXPECT_EQ(pad->lastDuration, 0.5f);

    options.m_bRumble = false;
    // 30 s is long past the last window, so timing cannot be what holds the rumble back. First the
    // option blocks it, then the missing selection with the option on again.
    clock.m_now = 30.0f;
    m_animator->eventHandler(MakeNote(kRumbleKind, "pulse"), 0, 0);
    m_hub->_pSelectedVok = nullptr;
    options.m_bRumble = true;
    m_animator->eventHandler(MakeNote(kRumbleKind, "pulse"), 0, 0);
    EXPECT_EQ(pad->calls, 3) << "rumble off, then a person not selected";
}

TEST_F(AnimatorNotesTest, ParticleNotesStartAndStopEffectsButNeverOnATopBitBone)
{
    // As a signed byte 0x80 is negative, and that node must be skipped although it names an
    // effect. The third node has a usable bone but effect 0. Only bone 12 with effect 0xE1 is left
    // to start.
    m_effects.AddAttachment("sparks", {MakeAttachmentNode(0, 12, 0, 0xE1), MakeAttachmentNode(0, int8_t(0x80), 0, 0xE2),
                             MakeAttachmentNode(0, 14, 0, 0)});
    m_animator->eventHandler(MakeNote(kParticleKind, "sparks"), 0, 0);
    ASSERT_EQ(m_animator->m_activeParticles.size(), 1u) << "bone 0x80 and effect 0 start nothing";
    const auto& bone = m_animator->m_activeParticles.at(12);
    ASSERT_EQ(bone.count(0xE1), 1u);
    EXPECT_FALSE(bone.at(0xE1)->GetShouldContinueOnSkillStart()) << "a one-shot note ends with its skill";
    m_animator->eventHandler(MakeNote(kParticleKind, "sparks"), 0, 0);
    // Stopping removes the effect but leaves the bone's entry in the outer map, so a bone that is
    // present may have nothing running.
    EXPECT_TRUE(m_animator->m_activeParticles.at(12).empty()) << "a second note stops the running effect";
}

TEST_F(AnimatorNotesTest, AFootstepIsNamedFromGroundFootwearAndStep)
{
    // A woman's feet: set 0, the nude set, is bare; sets 1 to 4 are shoes.
    AppearanceTablesData tables;
    tables.typeInfo = AppearanceImage::TypesNamed({"Head", "Face", "Hair", "Glasses", "Torso", "Legs", "Feet"});
    tables.female.emplace();
    // The order of the sets matters, since a case's shoeSet is the index into this list.
    tables.female->bodyparts[DovUtils::GetBodyPartDBIndex(Character::kVOK_SHOES_MORVO)] = {
        AppearanceImage::Set("bare"), AppearanceImage::Set("clogs"), AppearanceImage::Set("boots"),
        AppearanceImage::Set("pumps"), AppearanceImage::Set("flats")};
    AppearanceImage image;
    ASSERT_NE(image.Enter(tables), nullptr);
    auto* const description = new DovVokDescription(false);
    m_person->GetSelector()->SetVokDescription(description);
    VokBodyPart* const shoes = description->GetBodyPart(Character::kVOK_SHOES_MORVO);
    ASSERT_NE(shoes, nullptr);
    // The sound name is built as footstep, ground, footwear and step. Polygon flags 3, 8 and 0
    // give grass, stone and dirt. The values "1" and "2" both become "step", while "scuff" is used
    // as it is.
    const struct {
        uint32_t polyFlags;
        uint8_t shoeSet;
        const char* value;
        const char* sound;
    } cases[] = {{3, 0, "2", "footstep_grass_bare_step"},
                 {8, 4, "1", "footstep_stone_shoe_step"},
                 {0, 4, "scuff", "footstep_dirt_shoe_scuff"}};
    for (const auto& c : cases) {
        // The ground comes from the person's last elevation hit, so it has to be set before the
        // note is handled.
        m_vok->m_lastElevationHit.polyFlags = c.polyFlags;
        shoes->SetClothingSetIndex(c.shoeSet);
        m_animator->eventHandler(MakeNote(kFootstepKind, c.value), 0, 0);
        EXPECT_EQ(m_sound->Last().m_EventID, EResourceManager::CalcId(c.sound, true)) << c.sound;
        EXPECT_TRUE(m_sound->Last().m_isFootstep) << c.sound;
        // The note is handled at time 0, so the 400 ms lead appears in full as the delay.
        EXPECT_EQ(m_sound->Last().m_delay_mod, -400) << c.sound;
    }
}

}  // namespace
