// The animation, effect and sound primitives of an object: the animation a
// passive influence shows (44), an object model's animation with its table,
// flags, sync partner and event tag (55) against object models whose
// animations are still loading, particle effects (61), playing and quieting
// sounds (23, 48) and synchronised audio (21), against a recording stand-in
// of the animator and the real sound player, whose queue keeps the requests;
// the synchronised audio is the real one, over the device's voices.
#include "tests/target/game/simulator/object/ObjectWorld.h"
#include "tests/target/game/simulator/object/RecordingAnimator.h"

#include "target/game/level/IVoksObjectModel.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/simulator/core/SkillLookup.h"
#include "target/game/simulator/core/SyncAudio.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <new>
#include <vector>

namespace {

// Tries single primitives on an object and checks the answer, the error number and what the call
// left behind. Run hands a record's operand bytes and a hand-built frame straight to TryElement,
// so an answer such as kEngaged comes back to the test instead of holding up a tree; one test goes
// through Simulate to cover that part. Effects are read where they land: in the drawable's pending
// animation, the passive influence system, the sound queue, the channel map, or temps, locals and
// data fields. The fixture gives each table its own ids, so the id that arrives tells which table
// was searched.
constexpr int32_t kThingGUID = 0x4400, kPersonGUID = 0x4401, kAnimatedGUID = 0x4402;
// The frames carry this tree number, which makes a sound look-up begin in the thing's own
// namespace before the global one.
constexpr int16_t kPrivateTree = 4096;
constexpr uint32_t kTableAnim = 0x700, kTableAnim2 = 0x701, kStateAnim = 0x702, kTreeAnim = 0x703;

// The cases fill this by position and leave off trailing members, which then stay zero. Reordering
// the members would silently change what those lists mean.
struct AnimateObjectOperands {
    uint8_t flags = 0;
    uint8_t tag = 0;
    // With owner 7 the data is the graphic number itself, and with 8 it is the index of the temp
    // that holds it. Under the table bit the data is the table index, and 0 there means that temp
    // 0 holds the index.
    int16_t owner = 0;
    int16_t data = 0;
    uint8_t syncLoc = 0;
};

TStoredRecord<AnimateObjectParamLayout> AnimateObjectRecord(const AnimateObjectOperands& o)
{
    using L = AnimateObjectParamLayout;
    TStoredRecord<L> r;
    r.Set<L::flags>(o.flags);
    r.Set<L::animTagTarget>(o.tag);
    r.Set<L::graphicStateOwner>(o.owner);
    r.Set<L::graphicStateData>(o.data);
    r.Set<L::syncObjectLoc>(o.syncLoc);
    return r;
}

// Bits of the flags operand, combined freely: preloading on the stack object with a sync partner
// is 0x01, 0x04 and 0x08, which gives 0x0D.
constexpr uint8_t kUseStack = 0x01, kIgnoreTags = 0x02, kPreload = 0x04, kSyncLoc = 0x08, kTable = 0x10,
                  kRunNow = 0x20;

// m_me runs the primitives and has m_model as its drawable, while m_other starts without one. A
// test that attaches a local model has to detach it, or put m_model back, before that model goes
// out of scope, because the object holds only its address.
class AnimPrimitivesTest : public ObjectWorld {
protected:
    // The tables, states and sounds must be filled in before Load, which builds the world from
    // them. The skill look-up is reset before the load and set up after it, and the objects are
    // made only once the influence system is registered.
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ResetSkillLookupForTest();
        SyncAudio::Shutdown();
        // The thing's own adult table, and the global stock table 128.
        m_animTables = {{129, {0xA0, 0xA1, 0}}, {135, {0, kTableAnim, kTableAnim2}}};
        // The thing's graphic 0 plays an animation not loaded, graphic 1
        // none; the animated thing's graphic 4 one that has not arrived.
        m_resData = {States(0, {kStateAnim, 0}), States(2, {0, 0, 0, 0, kTreeAnim})};
        m_globalAnimTables = {{128, {0xC0, 0xC1}}};
        // Sound 5 exists in both maps under different events, so the event shows which map was
        // used. Sound 6 is global only, and 7 is in neither.
        m_sounds = {{5, 0x5005}};
        m_globalSounds = {{5, 0x9005}, {6, 0x9006}};
        ObjDefinitionRecord person = TypeRow(129, kPersonGUID);
        person.Set<DL::type>(2);
        // The animated thing's main tree plays graphic state 4 and, once
        // done, sets attribute 0 to 1.
        ObjectDataFunctionTable table;
        // Node 0 plays the graphic state and passes to node 1 when it completes with true. Node 1
        // writes the 1 to attribute 0 and node 2 waits, so that attribute stays 0 for as long as
        // the animation holds the tree at node 0.
        table.resID = 130;
        table.fTreeID[kOEP_main] = 300;
        const AssembledTree animated =
            Tree({Prim(55, 1, kBehaviorReturnFalse, AssembleOperands(AnimateObjectRecord({0, 0, 7, 4}))),
                  Prim(2, 2, 2, Expr(0, 0, 5, 7, 1)), Prim(0, 0, 0)});
        // The order of the types matters: States refers to them by position, so 0 is the thing and
        // 2 the animated thing.
        Load({TypeRow(128, kThingGUID), person, TypeRow(130, kAnimatedGUID)},
             {{300, animated}, {391, Tree({Prim(0, 0, 0)})}}, {table});
        InitSkillLookup();
        m_pis = std::make_unique<PassiveInfluenceSystem>();
        m_sim->SetPassiveInfluenceSystem(m_pis.get());
        m_me = Make(kThingGUID);
        m_other = Make(kThingGUID);
        _animman.Init("anims");
        m_model.SetXOb(m_me);
        m_me->SetIVokInstance(&m_model);
        m_sound = std::make_unique<SoundPlayerOn>();
    }

    // Drawable and sound player go before the world does. The simulator is still used after the
    // base TearDown, so that call must leave it alive, and its pointer to the influence system is
    // cleared before the system is destroyed.
    void TearDown() override
    {
        m_me->SetIVokInstance(nullptr);
        m_sound.reset();
        ObjectWorld::TearDown();
        m_sim->SetPassiveInfluenceSystem(nullptr);
        m_pis.reset();
        PassiveInfluenceSystem::ResetForTest();
        ResetSkillLookupForTest();
        SyncAudio::Shutdown();
        _animman.Shutdown();
    }

    // The type's graphic states, listed without graphic numbers, playing
    // these animations.
    static ObjectDataResData States(size_t definition, std::initializer_list<uint32_t> animations)
    {
        ObjectDataResData data;
        data.definition = definition;
        // A state's graphic follows from its place in the list: the four zeros in front of
        // kTreeAnim make it graphic 4.
        for (const uint32_t a : animations) {
            ObjAnimDefRecord state;
            state.SetAnimationID(a);
            state.Set<ObjAnimDefLayout::graphic>(-1);
            data.states.push_back(state);
        }
        return data;
    }

    // A frame of my private tree with the stack object and locals given.
    StackElem* Frame(int16_t stackObject, uint8_t numLocals = 0)
    {
        // There is one buffer, so each call overwrites the frame of the call before it. A test
        // must not go on using an older frame after asking for a new one.
        m_frameBytes.fill(0);
        auto* const frame = new (m_frameBytes.data()) StackElem;
        frame->SetTreeID(kPrivateTree);
        frame->SetBehavior(m_me->GetBehavior());
        frame->fObjectID = stackObject;
        frame->fNumLocalVars = numLocals;
        return frame;
    }

    // The primitive gets a pointer into the local bytes, which live only until TryElement returns.
    // The record's layout must be the one that belongs to the opcode, since nothing here compares
    // the two.
    template <class L>
    TreeReturnCode Run(cXObject* self, int16_t opcode, const TStoredRecord<L>& r, StackElem* frame)
    {
        const auto bytes = OperandBytes(r);
        return self->TryElement(frame, opcode, XPrimParam(bytes.data()));
    }

    // Null stands both for an object that is not registered and for a registered one without a
    // skill, so a test that must tell them apart has to register the object first.
    const AnimRef* SkillOf(cXObject* obj) const
    {
        const PassiveInfluencePerson* const item = m_pis->FindPerson(obj);
        return item ? item->GetSkillName() : nullptr;
    }

    std::unique_ptr<PassiveInfluenceSystem> m_pis;
    std::unique_ptr<SoundPlayerOn> m_sound;
    IVoksObjectModel m_model;
    TestObject* m_me = nullptr;
    TestObject* m_other = nullptr;
    // A plain byte array promises no alignment, so alignas is what makes it fit for the StackElem
    // placed in it.
    alignas(8) std::array<uint8_t, 64> m_frameBytes{};
};

// ---------------------------------------------------------------- 44

TEST_F(AnimPrimitivesTest, AnimateNewRegistersThePassiveInfluenceAnimationOfItsTarget)
{
    using L = AnimateNewParamLayout;
    constexpr uint32_t kOld = 0xDEAD;
    // Both objects are registered up front, since the skill is stored in an object's entry and an
    // unregistered one would have nowhere to keep it.
    ASSERT_TRUE(m_pis->AddObjectToMap(m_me, 0, 3, 2, PassiveInfluenceSystem::kKindPerson, 0, 0));
    ASSERT_TRUE(m_pis->AddObjectToMap(m_other, 0, 3, 2, PassiveInfluenceSystem::kKindPerson, 0, 0));
    struct Case {
        const char* what;
        uint8_t additionalBehaviors;
        int8_t flags;
        int8_t source;
        int16_t animID;
        bool withStackObject;
        TreeReturnCode rc;
        int16_t error;
        uint32_t mySkill;  // 0: none; kOld: left as it was
        uint32_t otherSkill;
    } const cases[] = {
        {"behaviour 7 is me", 4, 0, 0, 1, true, kTrueComplete, 0, 0xA1, kOld},
        {"behaviour 8 the stack object", 5, 0, 0, 0, true, kTrueComplete, 0, kOld, 0xA0},
        {"from the global stock table", 4, 0, 2, 1, false, kTrueComplete, 0, 0xC1, kOld},
        {"a look-up that fails answers it, and clears the skill", 4, 0, 0, 2, false, kError, 0, 0, kOld},
        {"behaviour 8 with no stack object looks up only", 5, 0, 2, 0, false, kTrueComplete, 0, kOld, kOld},
        {"behaviour 1 has no object form", 0, 0x01, 0, 0, true, kError, 5, kOld, kOld},
    };
    const AnimRef old{kOld};
    // Each case starts with kOld on both objects, so a skill that was left alone, one that was
    // replaced and one that was cleared can be told apart. Additional behaviour 4 means behaviour
    // 7 and 5 means 8. Entry 2 of the thing's table is zero, which is the failed look-up: it
    // answers kError but raises no error number.
    for (const Case& c : cases) {
        m_pis->SetSkillNameID(m_me, &old);
        m_pis->SetSkillNameID(m_other, &old);
        m_me->ClearError();
        TStoredRecord<L> r;
        r.Set<L::additionalBehaviors>(c.additionalBehaviors);
        r.Set<L::flags>(c.flags);
        r.Set<L::source>(c.source);
        r.Set<L::animID>(c.animID);
        EXPECT_EQ(Run(m_me, 44, r, Frame(c.withStackObject ? m_other->GetID() : int16_t(0))), c.rc) << c.what;
        EXPECT_EQ(m_me->GetError(), c.error) << c.what;
        const AnimRef* const mine = SkillOf(m_me);
        const AnimRef* const other = SkillOf(m_other);
        EXPECT_EQ(mine ? mine->id : 0u, c.mySkill) << c.what;
        EXPECT_EQ(other ? other->id : 0u, c.otherSkill) << c.what;
    }
}

// A person is the caller here, but the skill lands on the stack object. Source 2 is the global
// table, whose entry 0 is 0xC0.
TEST_F(AnimPrimitivesTest, APersonHandsBehavioursSevenAndEightToTheObjectForm)
{
    using L = AnimateNewParamLayout;
    cXPerson* const person = Make<cXPerson>(kPersonGUID);
    ASSERT_TRUE(m_pis->AddObjectToMap(m_other, 0, 3, 2, PassiveInfluenceSystem::kKindPerson, 0, 0));
    TStoredRecord<L> r;
    r.Set<L::additionalBehaviors>(5);
    r.Set<L::source>(2);
    EXPECT_EQ(Run(person, 44, r, Frame(m_other->GetID())), kTrueComplete);
    ASSERT_NE(SkillOf(m_other), nullptr);
    EXPECT_EQ(SkillOf(m_other)->id, 0xC0u);
}

// ---------------------------------------------------------------- 55

TEST_F(AnimPrimitivesTest, AnimateObjectPicksItsAnimationFromTheTableOrTheGraphicState)
{
    struct Case {
        const char* what;
        AnimateObjectOperands op;
        int16_t temp0;
        TreeReturnCode rc;
        int16_t error;
        uint32_t requested;  // the animation the drawable asked to load
        int16_t graphic;     // data field 0 afterwards
        int16_t field35;
    } const cases[] = {
        {"the table index from the operand", {kTable, 0, 0, 1}, 0, kEngaged, 0, kTableAnim, 77, 1},
        {"index 0 takes temp 0", {kTable, 0, 0, 0}, 2, kEngaged, 0, kTableAnim2, 77, 2},
        {"temp 0 naming no animation stops the object", {kTable, 0, 0, 0}, 0, kError, 66, 0, 77, -9},
        {"an operand index past the table plays nothing", {kTable, 0, 0, 9}, 0, kTrueComplete, 0, 0, 77, 9},
        {"a literal graphic state without animation", {0, 0, 7, 1}, 0, kTrueComplete, 0, 0, 1, 0},
        {"the graphic state in temp 1", {0, 0, 8, 1}, 0, kEngaged, 0, kStateAnim, 0, 0},
    };
    // A fresh model per case keeps a pending animation from carrying over into the next one.
    for (const Case& c : cases) {
        IVoksObjectModel model;
        model.SetXOb(m_me);
        m_me->SetIVokInstance(&model);
        m_me->ClearError();
        // 77 and -9 are marks that show whether a field was written. The table form leaves field 0
        // at 77 and puts the index in field 35; the graphic form writes the graphic to field 0 and
        // 0 to field 35. The case that fails touches neither.
        m_me->SetData(0, 77);
        m_me->SetData(35, -9);
        m_me->SetTemp(0, c.temp0);
        m_me->SetTemp(1, 0);
        EXPECT_EQ(Run(m_me, 55, AnimateObjectRecord(c.op), Frame(0)), c.rc) << c.what;
        EXPECT_EQ(m_me->GetError(), c.error) << c.what;
        EXPECT_EQ(model.m_AnimPending, c.requested) << c.what;
        EXPECT_EQ(m_me->GetData(0), c.graphic) << c.what;
        EXPECT_EQ(m_me->GetData(35), c.field35) << c.what;
        // The local model ends with this pass of the loop, so the object goes back to the
        // fixture's model first.
        m_me->SetIVokInstance(&m_model);
    }
}

TEST_F(AnimPrimitivesTest, AnimateObjectEngagesTheAnimationOnlyOnceUnlessRunImmediately)
{
    using F = cXObject::ObjAnimFlags;
    struct Case {
        const char* what;
        uint8_t flags;
        int16_t data;  // graphic 0, or table entry 1: both still loading
        int16_t before;
        TreeReturnCode rc;
        int16_t after;
    } const cases[] = {
        {"a first request restarts and engages", 0, 0, 0, kEngaged, F::kObjAnimRestart | F::kObjAnimEngaged},
        {"an engaged one is not restarted again", 0, 0, F::kObjAnimEngaged, kEngaged, F::kObjAnimEngaged},
        {"run immediately neither restarts nor engages", kRunNow, 0, 0, kTrueComplete, F::kRunImmediate},
        {"the table bit is kept, run immediately cleared", kTable, 1, F::kRunImmediate | F::kObjAnimEngaged,
         kEngaged, F::kUseObjAnimTable | F::kObjAnimEngaged},
    };
    // No clip is ever added here, so the animation stays loading and the answer depends on the
    // flags alone. In the last case the old run-immediate bit goes, the table bit comes in and the
    // engaged bit stays, so no restart is added.
    for (const Case& c : cases) {
        IVoksObjectModel model;
        model.SetXOb(m_me);
        m_me->SetIVokInstance(&model);
        m_me->SetData(56, c.before);
        EXPECT_EQ(Run(m_me, 55, AnimateObjectRecord({c.flags, 0, 7, c.data}), Frame(0)), c.rc) << c.what;
        EXPECT_EQ(m_me->GetData(56), c.after) << c.what;
        m_me->SetIVokInstance(&m_model);
    }
}

TEST_F(AnimPrimitivesTest, AnimateObjectNeedsATargetThatIsAnObjectModel)
{
    TestObject* const plain = Make(kThingGUID);
    cXPerson* const person = Make<cXPerson>(kPersonGUID);
    struct Case {
        const char* what;
        uint8_t flags;
        int16_t stackObject;
    } const cases[] = {
        {"no stack object", kUseStack, 0},
        {"a stack object without a drawable", kUseStack, plain->GetID()},
        {"a person's drawable is no object model", kUseStack, person->GetID()},
    };
    // All three ways of lacking an object model end in the same error, 21.
    for (const Case& c : cases) {
        m_me->ClearError();
        EXPECT_EQ(Run(m_me, 55, AnimateObjectRecord({c.flags}), Frame(c.stackObject)), kError) << c.what;
        EXPECT_EQ(m_me->GetError(), 21) << c.what;
    }
    IVoksObjectModel otherModel;
    otherModel.SetXOb(m_other);
    m_other->SetIVokInstance(&otherModel);
    m_me->SetData(0, 5);
    // Graphic 1 has no animation, so the call completes at once. The restart bit remains in field
    // 56 but the engaged bit does not, and my own field 0 keeps its 5.
    EXPECT_EQ(Run(m_me, 55, AnimateObjectRecord({kUseStack, 0, 7, 1}), Frame(m_other->GetID())), kTrueComplete);
    EXPECT_EQ(m_other->GetData(0), 1) << "the stack object shows the graphic";
    EXPECT_EQ(m_other->GetData(56), cXObject::kObjAnimRestart) << "engaged until it finished, at once";
    EXPECT_EQ(m_me->GetData(0), 5);
    m_other->SetIVokInstance(nullptr);
}

TEST_F(AnimPrimitivesTest, PreloadOnlyLoadsAndMakesMeTheTargetsSyncPartner)
{
    IVoksObjectModel otherModel;
    otherModel.SetXOb(m_other);
    m_other->SetIVokInstance(&otherModel);
    // Temp 0 is read from me although the stack object is the target. It holds my own id, so the
    // target gets me as its partner.
    m_me->SetTemp(0, m_me->GetID());
    // Operand 2 is temp 0, read in my context.
    const auto preload = AnimateObjectRecord({kUseStack | kPreload | kSyncLoc, 0, 7, 0, 2});
    EXPECT_EQ(Run(m_me, 55, preload, Frame(m_other->GetID())), kEngaged);
    EXPECT_EQ(otherModel.m_AnimPending, kStateAnim);
    EXPECT_FALSE(otherModel.m_iAnimPlaying) << "only loading";
    EXPECT_EQ(m_other->GetSyncObject(), m_me);

    m_me->SetTemp(0, m_other->GetID());
    // Temp 0 now names the other object, so the same operand 2 gives me a partner that the next
    // call can let go.
    ASSERT_TRUE(m_me->SetSyncObject(2, nullptr));
    ASSERT_EQ(m_me->GetSyncObject(), m_other);
    EXPECT_EQ(Run(m_me, 55, AnimateObjectRecord({kPreload, 0, 7, 1}), Frame(0)), kTrueComplete)
        << "a graphic without animation has nothing to load";
    EXPECT_EQ(m_me->GetSyncObject(), nullptr) << "without the sync bit my own partner is let go";
    m_other->SetIVokInstance(nullptr);
}

// Tag 2 names the last of the frame's three locals. The drawable writes -1 there when there is no
// event, so the 5 put in beforehand shows whether it wrote at all. Tag 3 is one past the end and
// must leave the locals untouched.
TEST_F(AnimPrimitivesTest, TheDrawableWritesEventsIntoTheNamedLocalOfMyFrame)
{
    StackElem* const frame = Frame(0, 3);
    int16_t* const locals = frame->GetLocals();
    locals[2] = 5;
    EXPECT_EQ(Run(m_me, 55, AnimateObjectRecord({0, 2, 7, 1}), frame), kTrueComplete);
    EXPECT_EQ(locals[2], -1) << "no event";
    locals[2] = 5;
    EXPECT_EQ(Run(m_me, 55, AnimateObjectRecord({kIgnoreTags, 2, 7, 1}), frame), kTrueComplete);
    EXPECT_EQ(locals[2], 5);
    EXPECT_EQ(Run(m_me, 55, AnimateObjectRecord({0, 3, 7, 1}), frame), kTrueComplete)
        << "a local past the frame's gets no events";
    EXPECT_EQ(locals[2], 5);
}

TEST_F(AnimPrimitivesTest, AnimateObjectRunsFromATreeUntilTheAnimationEnds)
{
    TestObject* const obj = Make(kAnimatedGUID);
    IVoksObjectModel model;
    model.SetXOb(obj);
    obj->SetIVokInstance(&model);
    // The reset with simonce already takes one main step, and the Simulate after it finds the same
    // animation still loading, so the tree has not moved past node 0.
    obj->Reset(true);
    obj->Simulate(0);
    EXPECT_EQ(model.m_AnimPending, kTreeAnim) << "loading";
    EXPECT_EQ(obj->GetAttr(0), 0);
    // An animation of no length is over as soon as it has arrived.
    auto* const clip = new ERAnim;
    ASSERT_TRUE(_animman.AddResource(clip, kTreeAnim));
    // The drawable's request holds the first reference, the test the second.
    clip->AddRef();
    // One step is enough for both effects: the primitive completes at node 0 and the tree goes on
    // to node 1 within the same call.
    obj->Simulate(0);
    EXPECT_EQ(obj->GetData(0), 4);
    EXPECT_EQ(obj->GetAttr(0), 1);
    // The model is local, so the object lets go of it here; the test then gives back the reference
    // it took on the clip.
    obj->SetIVokInstance(nullptr);
    _animman.DelRef(clip, DISABLE_CACHING);
}

// ---------------------------------------------------------------- 61

TEST_F(AnimPrimitivesTest, AParticleEffectNeedsAPersonAndItsAnimatorsStart)
{
    using L = ParticleEffectParamLayout;
    TStoredRecord<L> r;
    r.Set<L::guid>(0xE0E0E0E0u);
    r.Set<L::duration>(300);
    // The thing is no person, so the primitive fails with 28 before any animator is involved.
    EXPECT_EQ(Run(m_me, 61, r, Frame(0)), kError);
    EXPECT_EQ(m_me->GetError(), 28);

    cXPerson* const person = Make<cXPerson>(kPersonGUID);
    ASSERT_NE(person->GetSAnimator(), nullptr);
    EXPECT_EQ(Run(person, 61, r, Frame(0)), kFalseComplete) << "the animator starts no effect yet";
    RecordingAnimator* const animator = RecordingAnimator::Install(person);
    EXPECT_EQ(Run(person, 61, r, Frame(0)), kTrueComplete);
    EXPECT_EQ(animator->m_LastParticleGuid, 0xE0E0E0E0u);
    EXPECT_EQ(animator->m_LastParticleDuration, 300u);
    // After the start that worked, 0, 2 and -1 all count as not started, so the animator's answer
    // is not taken as a plain non-zero test. A refused start completes with false and raises no
    // error.
    for (const int32_t answer : {0, 2, -1}) {
        animator->m_ParticleEffectAnswer = answer;
        EXPECT_EQ(Run(person, 61, r, Frame(0)), kFalseComplete) << answer;
    }
    EXPECT_EQ(person->GetError(), 0);
}

// ---------------------------------------------------------------- 23, 48

TEST_F(AnimPrimitivesTest, PlaySoundFindsTheSoundInMyTreesNamespaceThenTheGlobalOne)
{
    using L = PlaySoundParamLayout;
    SoundPlayerOn& sound = *m_sound;
    struct Case {
        const char* what;
        int16_t soundID;
        uint8_t flags;
        int16_t temp0;
        bool played;
        uint32_t event;
        bool stackSource;
    } const cases[] = {
        {"my tree's namespace first", 5, 0, 0, true, 0x5005, false},
        {"then the global one", 6, 0, 0, true, 0x9006, false},
        {"in neither: nothing", 7, 0, 0, false, 0, false},
        {"the stack object as the source", 5, 0x02, 0, true, 0x5005, true},
        {"the sound from temp 0", 0, 0x80, 6, true, 0x9006, false},
        {"255: temp 0's sound, and me although the stack bit is set", 9, 255, 5, true, 0x5005, false},
    };
    // The queue is emptied for each case so that the number played is this call's alone. A sound
    // found nowhere still completes with true. 255 contains both the 0x80 and the 0x02 bit, yet
    // only the temp is honoured and the source stays me.
    for (const Case& c : cases) {
        sound.Player().KillAllEvent();
        m_me->SetTemp(0, c.temp0);
        TStoredRecord<L> r;
        r.Set<L::soundID>(c.soundID);
        r.Set<L::flags>(c.flags);
        EXPECT_EQ(Run(m_me, 23, r, Frame(m_other->GetID())), kTrueComplete) << c.what;
        EXPECT_EQ(sound.Played(), c.played ? 1 : 0) << c.what;
        // With nothing played there is no last request to look at.
        if (!c.played) continue;
        EXPECT_EQ(sound.Last().m_EventID, c.event) << c.what;
        EXPECT_EQ(sound.Last().m_objectID, c.stackSource ? m_other->GetID() : m_me->GetID()) << c.what;
        EXPECT_EQ(sound.Last().m_delay_mod, -400) << c.what;
        EXPECT_FALSE(sound.Last().m_isFootstep) << c.what;
    }
}

TEST_F(AnimPrimitivesTest, KillSoundsQuietsTheStackObjectOrMe)
{
    using L = KillSoundsParamLayout;
    cSoundPlayer& player = m_sound->Player();
    // Any non-zero value selects the stack object, which is why -1 is tried beside 1.
    for (const int16_t useStack : {0, 1, -1}) {
        // One request waiting for each: the quieted object's goes.
        player.KillAllEvent();
        player.PlayBySource(0x5005u, m_me->GetID(), 0, false);
        player.PlayBySource(0x5005u, m_other->GetID(), 0, false);
        TStoredRecord<L> r;
        r.Set<L::useStackObject>(useStack);
        EXPECT_EQ(Run(m_me, 48, r, Frame(m_other->GetID())), kTrueComplete);
        // This is the survivor, the opposite of the object quieted: with 0 my request goes and the
        // other one's stays.
        const int kept = useStack ? m_me->GetID() : m_other->GetID();
        EXPECT_EQ(m_sound->Sources(), std::vector<int>{kept}) << useStack;
    }
}

// ---------------------------------------------------------------- 21

// The channel goes back to the tree only after a reservation that worked;
// a refused command raises its code as the tree's error.
TEST_F(AnimPrimitivesTest, SyncAudioWritesTheReservedChannelBackOnlyOnSuccess)
{
    using L = SyncAudioParamLayout;
    // The test uses EXPECT throughout, so the lines at the end that clear this pointer run even
    // when a check has failed.
    _pActualAudio = &_ngcAudio;
    struct Case {
        const char* what;
        int8_t command;
        int16_t object;
        int16_t channelIn;
        TreeReturnCode rc;
        int16_t channelAfter;
        int16_t errorRaised;
    } const cases[] = {
        {"a reservation gives the first channel", 0, 44, 3, kTrueComplete, 0, 0},
        {"a reservation with no object", 0, 0, 3, kError, 3, 51},
        {"a play of a sample never preloaded", 3, 44, 3, kError, 3, 105},
        {"a play past the last channel", 3, 44, 6, kError, 6, 104},
        {"a release of a channel no one holds", 5, 44, 3, kTrueComplete, 3, 0},
    };
    for (const Case& c : cases) {
        // Starting anew drops earlier reservations, which is why the one that works gets channel 0
        // and the map is otherwise empty.
        SyncAudio::Shutdown();
        m_me->ClearError();
        m_me->SetTemp(2, c.channelIn);  // the channel, operand 4
        m_me->SetTemp(3, c.object);     // the object value, operand 5
        TStoredRecord<L> r;
        r.Set<L::sampleID>(0x12345);
        r.Set<L::command>(c.command);
        r.Set<L::channel>(4);
        r.Set<L::object>(5);
        // The channel goes in through temp 2 and is overwritten there only by a reservation, from
        // 3 to 0. The play on channel 6 uses a sample that is not preloaded either, yet answers
        // 104 and not 105, so the channel is checked before the sample.
        EXPECT_EQ(Run(m_me, 21, r, Frame(0)), c.rc) << c.what;
        EXPECT_EQ(m_me->GetTemp(2), c.channelAfter) << c.what;
        EXPECT_EQ(m_me->GetError(), c.errorRaised) << c.what;
        EXPECT_EQ(SyncAudio::Instance()->mChannelMap[0].objectID, c.rc == kTrueComplete && c.command == 0 ? 44 : 0)
            << c.what;
    }
    SyncAudio::Shutdown();
    _pActualAudio = nullptr;
}

TEST_F(AnimPrimitivesTest, SyncAudioTakesTheSampleFromTwoTemps)
{
    using L = SyncAudioParamLayout;
    // Temp 0 is the high half and temp 1 the low half. -2 is 0xFFFE as 16 bits, which gives
    // 0x8001FFFE; a low half joined with its sign extended would wipe out the high one. The flag
    // makes the record's own sample, 7, go unused.
    m_me->SetTemp(0, int16_t(0x8001));
    m_me->SetTemp(1, int16_t(-2));
    TStoredRecord<L> r;
    r.Set<L::sampleID>(7);
    r.Set<L::command>(1);
    r.Set<L::flags>(1);
    EXPECT_EQ(Run(m_me, 21, r, Frame(0)), kTrueComplete);
    EXPECT_EQ(SyncAudio::Instance()->mSampleStatus[0].sampleID, 0x8001FFFEu);
    EXPECT_EQ(SyncAudio::Instance()->mSampleStatus[0].refCount, 1);
}

}  // namespace
