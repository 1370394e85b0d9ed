// The mediator, its listeners and events, and the edited state: delivery in
// registration order with nested posts first, the typed handlers a category
// reaches, the scene's references, the aspect conversions, and what the
// state does with init, store, reset, change and morph events.
#include "target/game/dov/DovMediator.h"

#include "target/game/dov/DovListener.h"
#include "target/game/dov/DovSceneInGame.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/ui/core/UIDB.h"
#include "tests/target/game/dov/BodyPartWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Character;
using Change = DovEventChangeCharacter;

// Writes "name:what" for every handler it reaches into a shared log.
class RecordingListener : public DovListener {
public:
    // The log is borrowed, not owned: several listeners write to the same vector, so the order of
    // its entries is the order of delivery across all of them.
    RecordingListener(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

    void HandleEventChangeFocus(const DovEventChangeFocus&) override { Note("focus"); }
    void HandleEventChangeCharacter(const DovEventChangeCharacter& e) override
    {
        // The change type is logged as its number: NEXT is 0, PREVIOUS 1 and SET 2. A SET to index
        // 3 therefore reads "change 2 3".
        Note("change " + std::to_string(e.GetChangeType()) + " " + std::to_string(e.GetNewIndex()));
    }
    void HandleEventInitCharacter(const DovEventInitCharacter&) override { Note("init"); }
    void HandleEventResetCharacter(const DovEventResetCharacter&) override { Note("reset"); }
    void HandleEventStoreCharacter(const DovEventStoreCharacter&) override { Note("store"); }
    void HandleEventMorphCharacter(const DovEventMorphCharacter&) override { Note("morph"); }
    void HandleEventResetCharacterDraw(const DovEventResetCharacterDraw& e) override
    {
        Note(std::string("draw") + (e.DidSpeciesChange() ? " species" : ""));
    }
    void HandleEventSetMorphRegion(const DovEventSetMorphRegion&) override { Note("region"); }

    // Posts this event once, from within its first store handler.
    const DovEvent* m_pRepost = nullptr;

private:
    void Note(const std::string& what) { m_log->push_back(m_name + ":" + what); }

    std::string m_name;
    std::vector<std::string>* m_log;
};

// Counts how often a post logs its event. Log() is const and the tests post const events, so the
// counter has to be mutable.
class CountedStore : public DovEventStoreCharacter {
public:
    void Log() const override { ++m_logs; }
    mutable int32_t m_logs = 0;
};

// Counts the reference calls and passes them on to the base, so the real lifetime still applies.
// The deletion flag lives outside the object, where a test can read it after the scene has deleted
// itself.
class CountedScene : public DovSceneInGame {
public:
    explicit CountedScene(bool* deleted) : m_deleted(deleted) {}
    ~CountedScene() override { *m_deleted = true; }
    uint32_t AddRef() override
    {
        ++m_refs;
        return DovSceneInGame::AddRef();
    }
    uint32_t Release() override
    {
        // Counted before the base call, because that call may delete this object and m_releases
        // with it.
        ++m_releases;
        return DovSceneInGame::Release();
    }
    int32_t m_refs = 0;
    int32_t m_releases = 0;

private:
    bool* m_deleted;
};

// Listeners are declared before their mediator: they outlive it, as the
// screens' do.
class DovMediatorTest : public BodyPartWorld {
protected:
    // The count of listener changes during a post is read through a static function, so it belongs
    // to no single mediator; the reset comes before each test makes its own.
    void SetUp() override
    {
        BodyPartWorld::SetUp();
        DovMediator::ResetForTest();
        ASSERT_NE(EnterAppearance(RecordTables()), nullptr);
    }

    std::vector<std::string> m_log;
};

// Registers b, a, b again and null. The second b neither doubles its deliveries nor moves it
// behind a, and the null adds nothing, so one post gives two entries, b first. Removing b also
// clears its back pointer to the mediator.
TEST_F(DovMediatorTest, APostLogsOnceAndReachesEachListenerOnceInRegistrationOrder)
{
    RecordingListener a("a", &m_log), b("b", &m_log);
    DovMediator mediator;
    mediator.AddListener(&b);
    mediator.AddListener(&a);
    mediator.AddListener(&b);
    mediator.AddListener(nullptr);
    EXPECT_EQ(a.GetMediator(), &mediator);
    const CountedStore store;
    mediator.PostEvent(store);
    EXPECT_EQ(store.m_logs, 1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"b:store", "a:store"}));

    mediator.RemoveListener(&b);
    EXPECT_EQ(b.GetMediator(), nullptr);
    m_log.clear();
    mediator.PostEvent(store);
    EXPECT_EQ(store.m_logs, 2);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:store"}));
}

// Calls HandleEvent directly, without a mediator, through base pointers, so the event's category
// has to pick the typed handler. The log must show one entry for each of the eight events, in the
// order they were handed over.
TEST_F(DovMediatorTest, EachCategoryReachesItsOneHandlerAndAnUnknownOneNone)
{
    RecordingListener l("l", &m_log);
    const DovVokDescription d(true);
    const DovEventInitCharacter init(d, true, 0, false);
    const DovEventResetCharacter reset(kVokMale);
    const DovEventChangeFocus focus(DovEventChangeFocus::VOK_HAIR, 0, 0, 0);
    const DovEventStoreCharacter store;
    const DovEventChangeCharacter change(Change::HAIR, Change::SET, 3, 0, false);
    const DovEventMorphCharacter morph(DovEventMorphCharacter::VOK_NOSE, 0.5f);
    const DovEventResetCharacterDraw draw(false, true, 0, false);
    const DovEventSetMorphRegion region(DovEventMorphCharacter::VOK_LIPS);
    for (const DovEvent* e :
         std::vector<const DovEvent*>{&init, &reset, &focus, &store, &change, &morph, &draw, &region})
        l.HandleEvent(*e);
    EXPECT_EQ(m_log, (std::vector<std::string>{"l:init", "l:reset", "l:focus", "l:store", "l:change 2 3", "l:morph",
                                               "l:draw", "l:region"}));

    m_log.clear();
    DovEventSetMorphRegion unknown(DovEventMorphCharacter::VOK_LIPS);
    // The cast makes a category that belongs to none of the events above; it must fall through
    // without reaching a handler.
    unknown.SetCategory(DovEvent::EventCategory(8));
    l.HandleEvent(unknown);
    // A category that names another class's handler reaches none either.
    DovEventStoreCharacter mislabelled;
    // If the category alone decided, the change handler would get a store event as a change event
    // and read a type and an index that it does not carry.
    mislabelled.SetCategory(DovEvent::CATEGORY_CHANGE_CHAR);
    l.HandleEvent(mislabelled);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DovMediatorTest, ANestedPostReachesEveryListenerBeforeTheOuterGoesOn)
{
    // Answers its first store event by posting another event from inside the handler, while the
    // mediator is still walking its listeners for the outer one.
    class Reposter : public RecordingListener {
    public:
        using RecordingListener::RecordingListener;
        void HandleEventStoreCharacter(const DovEventStoreCharacter& e) override
        {
            RecordingListener::HandleEventStoreCharacter(e);
            if (m_pRepost) {
                // The pointer is cleared before the nested post, so a delivery that came back into
                // this handler would not post again and recurse.
                const DovEvent* const once = m_pRepost;
                m_pRepost = nullptr;
                GetMediator()->PostEvent(*once);
            }
        }
    };
    Reposter a("a", &m_log);
    RecordingListener b("b", &m_log);
    DovMediator mediator;
    mediator.AddListener(&a);
    mediator.AddListener(&b);
    const DovEventSetMorphRegion region(DovEventMorphCharacter::VOK_EYES);
    a.m_pRepost = &region;
    // The walk is a:store, then the nested region event to both a and b, and only then b:store. So
    // b learns of the nested event before the one that caused it.
    mediator.PostEvent(DovEventStoreCharacter());
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:store", "a:region", "b:region", "b:store"}));
}

// The listener is added from within a's handler, in the middle of the walk. The mediator gives up
// the rest of that delivery: neither b, already registered, nor the late one gets the store event,
// and the change is counted once.
TEST_F(DovMediatorTest, AListenerAddedDuringDeliveryStopsTheWalkAndIsCounted)
{
    class Adder : public RecordingListener {
    public:
        using RecordingListener::RecordingListener;
        void HandleEventStoreCharacter(const DovEventStoreCharacter& e) override
        {
            RecordingListener::HandleEventStoreCharacter(e);
            GetMediator()->AddListener(m_pLate);
        }
        DovListener* m_pLate = nullptr;
    };
    Adder a("a", &m_log);
    RecordingListener b("b", &m_log), late("late", &m_log);
    DovMediator mediator;
    a.m_pLate = &late;
    mediator.AddListener(&a);
    mediator.AddListener(&b);
    mediator.PostEvent(DovEventStoreCharacter());
    EXPECT_EQ(DovMediator::GetListenerChangesDuringPostForTest(), 1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:store"}));
}

// Follows the count through the calls. The first scene goes to 1 with its creator, 2 with the
// mediator and back to 1 when the creator lets go. Setting it again takes it to 2 and back to 1;
// releasing first would have reached 0 and deleted the scene being set.
TEST_F(DovMediatorTest, TheMediatorHoldsOneReferenceOnItsSceneAndSettingItAgainKeepsItAlive)
{
    bool firstGone = false, secondGone = false;
    auto* const first = new CountedScene(&firstGone);
    auto* const second = new CountedScene(&secondGone);
    first->AddRef();
    second->AddRef();  // the creators'
    {
        DovMediator mediator;
        mediator.SetScene(first);
        first->Release();  // the creator's: the mediator's is now the last
        ASSERT_EQ(first->GetRefCount(), 1u);
        mediator.SetScene(first);
        EXPECT_FALSE(firstGone) << "the scene held is referenced again before it is released";
        EXPECT_EQ(mediator.GetScene(), first);
        EXPECT_EQ(first->m_refs, 3);
        EXPECT_EQ(first->m_releases, 2);

        mediator.SetScene(second);
        // The first scene is gone here, so its outside flag is read and its pointer is not used
        // again.
        EXPECT_TRUE(firstGone) << "its last reference went with the replacement";
        EXPECT_EQ(second->m_refs, 2);
        EXPECT_EQ(second->GetRefCount(), 2u);
        // Drops the creator's reference and leaves the mediator's as the last one, so the end of
        // the block, which destroys the mediator, must delete the scene.
        second->Release();
    }
    EXPECT_TRUE(secondGone) << "the mediator lets its scene go";
}

TEST_F(DovMediatorTest, FiltersModeAndTheEditedDescriptionAreKeptAsTheScreensSetThem)
{
    DovVokState state;
    DovMediator mediator;
    EXPECT_EQ(mediator.GetEditVokDescription(), nullptr);
    mediator.SetVokState(&state);
    EXPECT_EQ(mediator.GetEditVokDescription(), state.GetVokDescription());
    // The filter slots that take a value are 0 and 1. Slot 2 is out of range: setting it is
    // ignored and reading it gives 0, with slot 1 left at 7.
    mediator.SetControllerFilterId(7, 1);
    mediator.SetControllerFilterId(9, 2);
    EXPECT_EQ(mediator.GetControllerFilterId(0), 0u);
    EXPECT_EQ(mediator.GetControllerFilterId(1), 7u);
    EXPECT_EQ(mediator.GetControllerFilterId(2), 0u);
    // The mode is kept in the mediator and also written to the UI database, where code without a
    // mediator can read it.
    mediator.SetDovMode(6);
    EXPECT_EQ(mediator.GetDovMode(), 6);
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), 6);
    RecordingListener l("l", &m_log);
    {
        DovMediator shortLived;
        shortLived.AddListener(&l);
    }
    EXPECT_EQ(l.GetMediator(), nullptr) << "a mediator that goes detaches its listeners";
}

// The conversion is not a full two-way mapping. A part and category without an aspect of their
// own, such as the head's style, give INVALID_CHARACTER_PART. On the way back, aspects without a
// body part give the unused part, and the torso style does so too although the sleeve style finds
// the sleeves.
TEST_F(DovMediatorTest, AspectsConvertToBodyPartsTattoosAndBack)
{
    const struct {
        eBodyPart part;
        Change::eChangeCategory category;
        Change::CharacterPart aspect;
    } pairs[] = {{kVOK_HAIR_MORVO, Change::CHANGE_MODEL_CODE, Change::HAIR_MODEL_CODE},
                 {kVOK_HEAD_MORVO, Change::CHANGE_STYLE, Change::INVALID_CHARACTER_PART},
                 {kVOK_HEAD_MORVO, Change::CHANGE_PART, Change::HEAD},
                 {kVOK_SLEEVES_MORVO, Change::CHANGE_DEGRADATION, Change::INNER_LAYER_TORSO_SLEEVE_DEGRADATION},
                 {kVOK_BELT_MORVO, Change::CHANGE_TEXTURE, Change::BELT_TEXTURE},
                 {kVOK_ADDON_UPPER_BODY_MORVO, Change::CHANGE_PART, Change::INVALID_CHARACTER_PART},
                 {kVOK_UNUSED_BODY_PART_MORVO, Change::CHANGE_PART, Change::INVALID_CHARACTER_PART},
                 {kINVALID_BODY_PART, Change::CHANGE_PART, Change::INVALID_CHARACTER_PART}};
    for (const auto& p : pairs)
        EXPECT_EQ(Change::CalculateCharacterPart(p.part, p.category), p.aspect) << p.part << " " << p.category;

    const struct {
        Change::CharacterPart aspect;
        eBodyPart part;
    } parts[] = {{Change::TATTOO_FACE, kVOK_UNUSED_BODY_PART_MORVO},
                 {Change::INNER_LAYER_TORSO_TORSO_STYLE, kVOK_UNUSED_BODY_PART_MORVO},
                 {Change::INNER_LAYER_TORSO_DEGRADATION, kVOK_TORSO_MORVO},
                 {Change::INNER_LAYER_TORSO_SLEEVE_STYLE, kVOK_SLEEVES_MORVO},
                 {Change::HAIR_DEGRADATION, kVOK_HAIR_MORVO},
                 {Change::NECKLACE_EARRING_TEXTURE, kVOK_NECKLACE_EARRING_MORVO},
                 {Change::SKIN_COLOR, kVOK_UNUSED_BODY_PART_MORVO}};
    for (const auto& p : parts) EXPECT_EQ(Change::GetBodyPart(p.aspect), p.part) << p.aspect;
    EXPECT_EQ(Change::GetTattooLocation(Change::TATTOO_LOWER_BODY), kTATTOO_LOWERBODY);
    // An aspect that is no tattoo falls back to the arm, so the result alone does not tell a
    // caller whether the aspect was a tattoo.
    EXPECT_EQ(Change::GetTattooLocation(Change::HAIR), kTATTOO_ARM);
}

// The state is registered before the renderer, so it handles the step first, works out the index
// and posts a SET from inside its handler. That nested post reaches the renderer before the step
// itself, whose logged index is the 0 it was posted with and not the result.
TEST_F(DovMediatorTest, AStepReachesTheRendererAsTheResolvedSetFirstThenAsTheStep)
{
    DovVokState state(DovVokDescription(true), 0);
    RecordingListener renderer("renderer", &m_log);
    DovMediator mediator;
    mediator.AddListener(&state);
    mediator.AddListener(&renderer);
    DovVokDescription& d = *state.GetVokDescription();
    // The torso has three sets, so a step on from index 2 has to wrap to 0.
    d.SetClothingSetIndex(kVOK_TORSO_MORVO, kVest);
    mediator.PostEvent(Change(Change::INNER_LAYER_TORSO, Change::NEXT, 0, 0, false));
    EXPECT_EQ(m_log, (std::vector<std::string>{"renderer:change 2 0", "renderer:change 0 0"}))
        << "the vest, the last set, steps to the tee";
    EXPECT_EQ(d.GetClothingSetIndex(kVOK_TORSO_MORVO), kTee);

    m_log.clear();
    // Steps back from colour 0, which wraps to the last of the five colours in the tables, index
    // 4.
    mediator.PostEvent(Change(Change::SKIN_COLOR, Change::PREVIOUS, 0, 0, false));
    EXPECT_EQ(m_log, (std::vector<std::string>{"renderer:change 2 4", "renderer:change 1 0"}));
    EXPECT_EQ(d.GetSkinColor(), 4) << "set by the nested SET";
}

// The state is registered first and posts the draw event while it handles the reset, so the screen
// is told to draw before it sees the reset. The draw event carries the species flag only in the
// second reset, where the sex differs from the stored man's.
TEST_F(DovMediatorTest, AResetRestoresTheStoredPersonKeepingItsNamesWhenTheSexChanges)
{
    DovVokDescription man(true);
    man.SetFirstName(BString2(u"Ari"));
    man.SetLastName(BString2(u"Vale"));
    DovVokState state(man, 0);
    RecordingListener screen("screen", &m_log);
    DovMediator mediator;
    mediator.AddListener(&state);
    mediator.AddListener(&screen);

    // SkinColor() gives a reference, so this edits the description with no event posted, and the
    // stored copy still holds 0.
    state.GetVokDescription()->SkinColor() = 3;
    mediator.PostEvent(DovEventResetCharacter(kVokMale));
    EXPECT_EQ(state.GetVokDescription()->GetSkinColor(), 0) << "the edit is dropped";
    EXPECT_EQ(m_log, (std::vector<std::string>{"screen:draw", "screen:reset"}));

    m_log.clear();
    mediator.PostEvent(DovEventResetCharacter(kVokFemale));
    const DovVokDescription& woman = *state.GetVokDescription();
    EXPECT_FALSE(woman.GetFlag(DovVokDescription::kFlagMale));
    EXPECT_EQ(woman.GetFirstName(), BString2(u"Ari"));
    EXPECT_EQ(woman.GetLastName(), BString2(u"Vale"));
    EXPECT_EQ(m_log, (std::vector<std::string>{"screen:draw species", "screen:reset"}));
}

// Hands the events straight to the state, with no mediator. It follows the two descriptions: an
// init for the state's own id, 5, replaces both the edited and the stored one, while a direct edit
// reaches the stored one only through a store event.
TEST_F(DovMediatorTest, TheStateTakesInitsForItsIdStoresEditsAndWritesMorphValues)
{
    DovVokState state(DovVokDescription(true), 5);
    DovVokDescription other(false);
    other.SkinColor() = 2;
    state.HandleEvent(DovEventInitCharacter(other, true, 4, false));
    EXPECT_EQ(state.GetVokDescription()->GetSkinColor(), 0) << "another character's init";
    state.HandleEvent(DovEventInitCharacter(other, true, 5, false));
    EXPECT_EQ(state.GetVokDescription()->GetSkinColor(), 2);
    EXPECT_EQ(state.GetStoredVokDescription()->GetSkinColor(), 2);

    state.GetVokDescription()->SkinColor() = 4;
    state.HandleEvent(DovEventStoreCharacter());
    EXPECT_EQ(state.GetStoredVokDescription()->GetSkinColor(), 4);

    DovVokDescription& d = *state.GetVokDescription();
    const float eyes = d.GetMorphTargetValue(kMORPH_TARGET_REGION_VOK_EYES);
    // The torso is a lattice region and the eyes are a morph target, which are separate tables in
    // the description. A write to one must leave the other as it was, hence the value of the eyes
    // kept beforehand.
    state.HandleEvent(DovEventMorphCharacter(DovEventMorphCharacter::VOK_TORSO, 0.7f));
    EXPECT_EQ(d.GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO), 0.7f);
    EXPECT_EQ(d.GetMorphTargetValue(kMORPH_TARGET_REGION_VOK_EYES), eyes);
    state.HandleEvent(DovEventMorphCharacter(DovEventMorphCharacter::VOK_EYES, 0.25f));
    EXPECT_EQ(d.GetMorphTargetValue(kMORPH_TARGET_REGION_VOK_EYES), 0.25f);
    EXPECT_EQ(d.GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_HEAD), 2.0f) << "the head lattice stays neutral";
    // With no region named, the value 9 must not land anywhere.
    state.HandleEvent(DovEventMorphCharacter(DovEventMorphCharacter::VOK_NONE, 9.0f));
    EXPECT_EQ(d.GetMorphTargetValue(kMORPH_TARGET_REGION_VOK_EYES), 0.25f);
}

}  // namespace
