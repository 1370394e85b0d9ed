// The object drawable manager over objects of the object module: handles,
// the class each object gets, shadows, what a level adds, highlights,
// re-placement and the meter's counts.
#include "tests/target/game/level/DrawableWorld.h"

#include "target/game/level/ERLevel.h"
#include "target/game/ui/targets/KFTTarget.h"
#include "tests/target/game/level/ObjectManDoubles.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace object_man_test {

// The values from kPlainGUID count up from 0xF00, so kAnimatedGUID is 0xF0B and a name inserted
// among them shifts the later ones harmlessly. The two with explicit values must keep them,
// because the code under test knows those types by number.
enum : int32_t {
    kPlainGUID = 0xF00,
    kWallGUID,
    kCounterGUID,
    kHedgeGUID,
    kWallPartGUID,
    kHedgePartGUID,
    kNoShadowGUID,
    kWindowGUID,
    kPersonGUID,
    kNoModelGUID,
    kSometimesGUID,
    kAnimatedGUID,
    kNoDrawableGUID = 1988,
    // What stands in for the hut of plan 262 while it is placed.
    kHutStandInGUID = int32_t(0x3E0B455Eu),
};
// Arbitrary ids for the fake resources. The two models differ in what SetUp registers for them:
// kModel receives no shadows and has size 4096, kShadowModel receives them and has size 1024.
constexpr uint32_t kModel = 0x7100;
constexpr uint32_t kShadowModel = 0x7101;
constexpr uint32_t kSkeleton = 0x7200;

class EIObjectManTest : public DrawableWorld {
protected:
    // Builds one object type per case, each differing from a plain one in as few fields as
    // possible, so that a failing test points at the field that decided the outcome. The base
    // SetUp runs first because the rows, models and skeleton go into the world it prepares.
    void SetUp() override
    {
        DrawableWorld::SetUp();
        // The hedge rows carry no flag of their own. The model id computed from this name is what
        // sets them apart, so it has to be calculated rather than picked like kModel.
        const uint32_t hedge = EResourceManager::CalcId("boxwood_hedge", true);
        ResDataRecord wall;
        wall.Set<ResDataLayout::bIsWallObj>(1);
        ResDataRecord counter;
        counter.Set<ResDataLayout::bIsCounter>(1);
        ResDataRecord animated;
        animated.Set<ResDataLayout::ulmcharacterID>(kSkeleton);
        std::vector<ObjDefinitionRecord> rows;
        // Appends a type with the next free id, 150 for the first row, 151 for the second and so
        // on, and hands it back for further fields. An empty state list skips Drawn and leaves the
        // type without graphics. The returned pointer is good only until the next call, since
        // push_back may move the rows, so each use sets its field in the same statement.
        auto row = [&](int32_t guid, std::initializer_list<DrawnState> states, ResDataRecord data = ResDataRecord()) {
            rows.push_back(TypeRow(int16_t(150 + rows.size()), guid));
            if (states.size() != 0) Drawn(rows.size() - 1, states, data);
            return &rows.back();
        };
        row(kPlainGUID, {{.model = kModel}});
        row(kWallGUID, {{.model = kModel}}, wall);
        row(kCounterGUID, {{.model = kModel}}, counter);
        row(kHedgeGUID, {{.model = hedge}});
        // A non-zero masterID makes this a tile of a larger object. The wall flag outranks it and
        // the hedge model does not: this row still gets the wall class, while the next gets the
        // multi-tile class instead of the shrub one.
        row(kWallPartGUID, {{.model = kModel}}, wall)->Set<DL::masterID>(5);
        row(kHedgePartGUID, {{.model = hedge}})->Set<DL::masterID>(6);
        // Uses the model that does receive shadows, so that the 0x4 flag alone can be the reason
        // for a missing shadow.
        row(kNoShadowGUID, {{.model = kShadowModel}})->Set<DL::miscFlags>(0x4);
        row(kWindowGUID, {{.model = kModel}})->Set<DL::type>(8);
        row(kPersonGUID, {})->Set<DL::type>(2);
        // The second state has a usable model on purpose: the object must still get no drawable,
        // which shows that the first state decides.
        row(kNoModelGUID, {{.model = 0}, {.model = kModel}});
        row(kSometimesGUID, {{.model = kModel}})->Set<DL::miscFlags>(0x10);
        row(kAnimatedGUID, {{.model = kShadowModel}}, animated);
        // Has a valid model like the plain type, so a null drawable for it can come only from its
        // GUID.
        row(kNoDrawableGUID, {{.model = kModel}});
        row(kHutStandInGUID, {{.model = kModel}});
        Load(rows);
        AddModel(kModel, 4096);
        AddModel(kShadowModel, 1024, true);
        AddModel(hedge);
        // The node count matters to the meter test, which expects these 27 nodes to cost 5.
        AddSkeleton(kSkeleton, 27);
    }
    // An object without a drawable, for a manager of the test's own.
    cXObject* Undrawn(int32_t guid) { return Make(guid); }
    // Copies the list from head to tail into a vector, so that a test can compare contents and
    // order in a single expectation.
    static std::vector<IVokInstance*> Listed(const TNodeList<IVokInstance*>& list)
    {
        std::vector<IVokInstance*> out;
        for (auto it = list.Head(); it; it = list.Next(it)) out.push_back(TNodeList<IVokInstance*>::GetData(it));
        return out;
    }
};

// The manager is local, so its handles start at 0 whatever the fixture's own manager has given
// out. Freeing the drawable with handle 0 must not bring that number back: the next one added gets
// 2, even though it belongs to the same object as the first.
TEST_F(EIObjectManTest, HandlesCountUpAndAreNeverReused)
{
    EIObjectMan objects(&m_house);
    cXObject* const a = Undrawn(kPlainGUID);
    cXObject* const b = Undrawn(kPlainGUID);
    IVokInstance* const first = objects.AddObject(a, nullptr);
    IVokInstance* const second = objects.AddObject(b, nullptr);
    EXPECT_EQ(objects.GetHandle(first), 0u);
    EXPECT_EQ(objects.GetHandle(second), 1u);
    objects.FreeVoksObjectInstance(first);
    IVokInstance* const third = objects.AddObject(a, nullptr);
    EXPECT_EQ(objects.GetHandle(third), 2u);
    EXPECT_EQ(objects.GetHandle(nullptr), EIObjectMan::kNoHandle);

    TNodeList<IVokInstance*> all(false);
    objects.GetObjects(all);
    EXPECT_EQ(Listed(all), (std::vector<IVokInstance*>{second, third})) << "in handle order";

    // A drawable the manager never held is still deleted (the sanitizer
    // build sees a leak otherwise).
    objects.FreeVoksObjectInstance(objects.AllocVoksObjectInstance(b));
    // With no level given the manager must still empty itself, which the list fetched afterwards
    // confirms.
    objects.RemoveObjectsFromHouse(nullptr);
    TNodeList<IVokInstance*> none(false);
    objects.GetObjects(none);
    EXPECT_EQ(none.GetCount(), 0);
}

// Each case compares the address of the drawable's type info with that of the expected class. A
// null type means that no drawable may be made at all.
TEST_F(EIObjectManTest, EachObjectGetsTheClassOfItsGraphicsAndOnlyUsableOnesGetOne)
{
    struct Case {
        const char* what;
        int32_t guid;
        const ETypeInfo* type;
    } const cases[] = {
        {"a plain object", kPlainGUID, &IVoksObjectModel::m_typeInfo},
        {"a one-tile wall object", kWallGUID, &IVoksWallObjectModel::m_typeInfo},
        {"a counter", kCounterGUID, &IVoksCounterTopObject::m_typeInfo},
        {"a hedge", kHedgeGUID, &IShrubObject::m_typeInfo},
        {"a multi-tile wall object", kWallPartGUID, &IVoksWallObjectModel::m_typeInfo},
        {"a multi-tile hedge", kHedgePartGUID, &IVoksMultiTileObjectModel::m_typeInfo},
        {"a first state without a model", kNoModelGUID, nullptr},
        {"the type that is never drawn", kNoDrawableGUID, nullptr},
        {"a type without graphics", kPersonGUID, nullptr},
    };
    EIObjectMan objects(&m_house);
    for (const Case& c : cases) {
        // AllocVoksObjectInstance makes a drawable without entering it in the manager's list, so
        // the loop has to free each one itself.
        IVokInstance* const drawable = objects.AllocVoksObjectInstance(Undrawn(c.guid));
        EXPECT_EQ(drawable ? drawable->GetTypeInfo() : nullptr, c.type) << c.what;
        if (drawable) objects.FreeVoksObjectInstance(drawable);
    }
    EXPECT_EQ(objects.AllocVoksObjectInstance(nullptr), nullptr);
}

TEST_F(EIObjectManTest, AModelThatReceivesShadowsCastsOneUnlessItsTypeSaysNot)
{
    cXObject* const casting = MakeDrawn(kAnimatedGUID);
    IVoksObjectModel* const model = ModelOf(casting);
    ASSERT_NE(model, nullptr);
    // The shadow is not a separate instance here: the model serves as its own, and the caster flag
    // is set on that same model.
    EXPECT_EQ(model->GetShadow(), model);
    EXPECT_NE(model->GetInstanceFlags() & EInstance::kShadowCaster, 0u);
    // The qualified name picks the controller pointer of the static model base. IVokInstance has
    // an m_AC object of its own, the one whose node count the meter test reads.
    EXPECT_EQ(model->EIStaticModel::m_AC, model->GetAnimController());

    IVoksObjectModel* const plain = ModelOf(MakeDrawn(kNoShadowGUID));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetShadow(), nullptr) << "miscFlags 0x4";
    EXPECT_EQ(plain->GetInstanceFlags() & EInstance::kShadowCaster, 0u);
    EXPECT_EQ(ModelOf(MakeDrawn(kPlainGUID))->GetShadow(), nullptr) << "its model receives none";
}

// Adds the same type twice, first without a level and then with one. Whatever the first drawable
// lacks and the second has must therefore come from the level and not from the window type.
TEST_F(EIObjectManTest, ALevelGivesTheDrawableItsRoomHiddenAndWindowLightFunctions)
{
    EIObjectMan objects(&m_house);
    IVokInstance* const bare = objects.AddObject(Undrawn(kWindowGUID), nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->m_pPortalLight[0], nullptr);
    EXPECT_EQ(bare->m_pPortalLight[1], nullptr);
    EXPECT_EQ(bare->GetThisSideFn(), nullptr);
    EXPECT_EQ(bare->GetOtherSideFn(), nullptr);
    EXPECT_EQ(bare->m_hiddenFn, nullptr);

    ERLevel* const level = m_house.GetRLevel();
    cXObject* const window = Undrawn(kWindowGUID);
    IVokInstance* const placed = objects.AddObject(window, level);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(level->HoldsInstance(placed));
    EXPECT_EQ(placed->GetThisSideFn(), &ThisSide);
    // The callback data is the object's address stored as an integer, which is how the shared
    // ThisSide function can tell which object it is asked about.
    EXPECT_EQ(placed->GetThisSideData(), reinterpret_cast<uintptr_t>(window));
    EXPECT_EQ(placed->GetOtherSideFn(), &OtherSide);
    EXPECT_NE(placed->m_pPortalLight[0], nullptr);
    EXPECT_NE(placed->m_pPortalLight[1], nullptr);
    // Changes only the object's data after placement. The drawable is told nothing, so IsHidden
    // can turn true only by asking the object at the time of the call.
    window->SetData(34, 1);
    EXPECT_TRUE(placed->IsHidden());
    // Starts at 0 so that the -1 below must have been written by GetOtherSide.
    int16_t room = 0;
    int16_t group = 0;
    placed->GetOtherSide(room, group);
    EXPECT_EQ(room, -1) << "no wall piece found yet";
    objects.RemoveObjectsFromHouse(level);
    EXPECT_FALSE(level->HoldsInstance(placed));
}

// Object and drawable point at each other, so when the manager lets the drawables go it must also
// clear the objects' side. A person holds its drawable through two getters, and both have to come
// back null.
TEST_F(EIObjectManTest, TheHouseLettingItsDrawablesGoLeavesTheirObjectsWithoutOne)
{
    cXObject* const chair = MakeDrawn(kPlainGUID);
    cXPerson* const person = Make<cXPerson>(kPersonGUID);
    ASSERT_NE(chair->GetBaseIVokInstance(), nullptr);
    ASSERT_NE(person->GetEVokPerson(), nullptr);
    EXPECT_EQ(person->GetEVokPerson()->GetXOb(), person) << "a person's drawable is bound when made";
    m_objects.RemoveObjectsFromHouse(m_house.GetRLevel());
    EXPECT_EQ(chair->GetBaseIVokInstance(), nullptr);
    EXPECT_EQ(person->GetBaseIVokInstance(), nullptr);
    EXPECT_EQ(person->GetEVokPerson(), nullptr);
    // Dying in a house, the objects have nothing left to free twice (the
    // sanitizer build checks).
    m_module->KillObject(chair->GetID());
    m_module->KillObject(person->GetID());
}

// The clearing calls build on each other, so their order matters: 0x1FF less 0x01 and 0x04 is
// 0x1FA, and that less 0x08 and 0x20 is 0x1D2. The bits above 0x20 survive both kinds.
TEST_F(EIObjectManTest, HighlightsAreClearedByKindAndListedByMask)
{
    cXObject* const a = MakeDrawn(kPlainGUID);
    cXObject* const b = MakeDrawn(kPlainGUID);
    IVokInstance* const first = a->GetIVokInstance();
    IVokInstance* const second = b->GetIVokInstance();
    first->SetCursFlags(0x1FF);
    second->SetCursFlags(0x08);
    TNodeList<IVokInstance*> lit(false);
    // The mask selects drawables with that bit set, whatever else is lit: 0x01 finds the first
    // alone, 0x08 finds both.
    m_objects.GetObjectsWithCursorHighlight(0x01, lit);
    EXPECT_EQ(Listed(lit), std::vector<IVokInstance*>{first});
    TNodeList<IVokInstance*> direct(false);
    m_objects.GetObjectsWithCursorHighlight(0x08, direct);
    EXPECT_EQ(Listed(direct), (std::vector<IVokInstance*>{first, second}));

    m_objects.TurnOffAllHighlights(2);
    EXPECT_EQ(first->GetCursFlags(), 0x1FFu) << "another kind clears nothing";
    m_objects.TurnOffAllHighlights(0);
    EXPECT_EQ(first->GetCursFlags(), 0x1FAu) << "kind 0: 0x01 and 0x04 only";
    m_objects.TurnOffAllHighlights(1);
    EXPECT_EQ(first->GetCursFlags(), 0x1D2u) << "kind 1: 0x08 and 0x20";
    EXPECT_EQ(second->GetCursFlags(), 0u);
}

TEST_F(EIObjectManTest, ReOrientingTheHousePlacesObjectsButNotPeople)
{
    // Both drawables are of the same counting class. They differ in the object bound to them, so
    // it is the bound person that must keep the first from being placed.
    auto* const person = new CountingDrawable;
    person->SetXOb(Make<cXPerson>(kPersonGUID));
    auto* const thing = new CountingDrawable;
    thing->SetXOb(MakeDrawn(kPlainGUID));
    m_objects.AttachObject(person);
    m_objects.AttachObject(thing);
    m_objects.ReOrientHouse(true);
    m_objects.PostLoad();
    EXPECT_EQ(person->orients, 0);
    // The sum over ReOrientHouse and PostLoad together, both of which ran before the counts are
    // read.
    EXPECT_EQ(thing->orients, 2);
}

// The expectations grow from step to step because the drawables stay in the manager, while the
// counts themselves start afresh in each call: the second total is 3, not 2 + 3.
TEST_F(EIObjectManTest, TheMeterCountsModelsOnceNodesByCostAndLeavesSomeTypesOut)
{
    MakeDrawn(kPlainGUID);
    MakeDrawn(kPlainGUID);
    // Values no count can produce, so an output that CountObjects leaves unwritten shows up.
    float unique = -1, total = -1, nodes = -1, structures = -1, ram = -1;
    m_objects.CountObjects(unique, total, nodes, structures, ram);
    EXPECT_EQ(unique, 1.0f);
    EXPECT_EQ(total, 2.0f);
    EXPECT_EQ(nodes, 2.0f) << "no nodes: a cost of 1 each";
    EXPECT_EQ(structures, 0.0f);
    EXPECT_EQ(ram, 4096.0f) << "the model's size once";

    IVokInstance* const animated = MakeDrawn(kAnimatedGUID)->GetIVokInstance();
    ASSERT_EQ(animated->m_AC.GetNodeCount(), 27);
    m_objects.CountObjects(unique, total, nodes, structures, ram);
    EXPECT_EQ(unique, 2.0f);
    EXPECT_EQ(total, 3.0f);
    // The two plain objects still cost 1 each, so 2 + 5 makes 7.
    EXPECT_FLOAT_EQ(nodes, 7.0f) << "27 nodes cost 5";
    EXPECT_EQ(ram, 4096.0f + 1024.0f);

    // Ties the constant to the hut data. If the two drifted apart, the checks below would no
    // longer be about a placement object.
    ASSERT_EQ(KFTTarget::FindHutData(262)->placementObjectGuid, kHutStandInGUID);
    EXPECT_TRUE(APlacementObject(uint32_t(kHutStandInGUID)));
    EXPECT_FALSE(APlacementObject(uint32_t(kAnimatedGUID)));
    MakeDrawn(kHutStandInGUID);
    m_objects.CountObjects(unique, total, nodes, structures, ram);
    EXPECT_EQ(total, 3.0f) << "a hut's placement object is left out";

    // Fifteen of these are left out; the sixteenth counts.
    for (int32_t i = 0; i < 16; ++i) MakeDrawn(kSometimesGUID);
    m_objects.CountObjects(unique, total, nodes, structures, ram);
    // Sixteen is the smallest number that shows the rule: the total was 3, and exactly one of the
    // new objects raises it to 4.
    EXPECT_EQ(total, 4.0f);
}

}  // namespace object_man_test
