// The smart-data factory: which provider each interface and namespace gets,
// what each provider makes, and the order of data ids.
#include "target/game/simulator/objectdata/SmartDataFactory.h"

#include "target/game/simulator/objectdata/FloatConstants.h"
#include "target/game/simulator/objectdata/IFFBehavior.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorTree.h"
#include "target/game/simulator/objectdata/ObjectDataObjDefinition.h"
#include "target/game/simulator/objectdata/ResourceBehavior.h"
#include "target/game/simulator/objectdata/SoundInfo.h"
#include "target/game/simulator/objectdata/SlotDescLists.h"
#include "target/game/simulator/objectdata/StringSet.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

namespace {

using Provider = ISmartDataFactory::tDataProvider;

// The object-data face of what the factory stored for iid (null for the
// definition holder and the behaviour, which have none).
IObjectDataResource* AsData(uint32_t iid, void* p)
{
    // A cast from void* shifts no address, so the case must first name the type the factory stored
    // for that iid; the conversion to IObjectDataResource on return then finds the right base part
    // of the object.
    switch (iid) {
    case IID_StringSet: return static_cast<StringSet*>(p);
    case IID_FloatConstants: return static_cast<FloatConstants*>(p);
    case IID_ObjFnTable: return static_cast<ObjFnTable*>(p);
    case IID_BehaviorConstants: return static_cast<ObjectDataBehaviorConstants*>(p);
    case IID_SoundInfo: return static_cast<SoundInfo*>(p);
    case IID_BehaviorTree: return static_cast<ObjectDataBehaviorTree*>(p);
    case IID_ITreeTable: return static_cast<ITreeTable*>(p);
    case IID_SlotDescList: return static_cast<ObjectDataSlotDescList*>(p);
    // MadeSource deals with the definition holder and the behaviour before it calls this, and it
    // uses the result without a null test, so a further iid the factory can make needs its own
    // case above.
    default: return nullptr;
    }
}

// Creates the object of iid for id: -1 when none is made, else its source
// type (0 for the definition holder, 8 for a resource behaviour, 2 for an
// IFF one); the
// caller's reference is given back.
int32_t MadeSource(uint32_t iid, const ObjectDataID& id)
{
    void* p = nullptr;
    // A false return means no reference was handed out, so there is nothing to release on this
    // path.
    if (!GetSmartDataFactory()->CreateObject(iid, id, &p)) return -1;
    if (iid == IID_ObjDefinition) {
        // Release returns the count that is left, so 0 shows that CreateObject handed over exactly
        // one reference and kept none for itself.
        EXPECT_EQ(static_cast<ObjectDataInterface*>(p)->Release(), 0u) << "the caller held the only reference";
        return kObjectDataTypeNone;
    }
    if (iid == IID_Behavior) {
        auto* const behavior = static_cast<Behavior*>(p);
        // The source of a behaviour is told from its concrete class. Both casts have to run before
        // the Release below, which destroys the object they inspect.
        const bool resource = dynamic_cast<ResourceBehavior*>(behavior) != nullptr;
        const bool iff = dynamic_cast<IFFBehavior*>(behavior) != nullptr;
        EXPECT_EQ(behavior->Release(), 0u) << "the caller held the only reference";
        // A behaviour of neither class gives -2, which no test expects, so it fails the comparison
        // and is not mistaken for -1, nothing made.
        return resource ? kObjectDataTypeResource : iff ? kObjectDataTypeIFF : -2;
    }
    IObjectDataResource* const object = AsData(iid, p);
    // Read before the Release, after which the object no longer exists.
    const int32_t source = object->GetDataSourceType();
    EXPECT_EQ(object->Release(), 0u) << "the caller held the only reference";
    return source;
}

// Adds nothing to the shared world; a type of its own gives these tests their own suite name.
class SmartDataFactoryTest : public ObjectDataWorld {};

TEST_F(SmartDataFactoryTest, AnEmptyMapGivesEachKindItsDefault)
{
    SmartDataFactory* const factory = GetSmartDataFactory();
    // GetDataProvider reports what was entered, here nothing, while ChooseDataProvider resolves
    // that to a provider that depends on the kind: quick data for a string set, resource for a
    // tree or a behaviour.
    EXPECT_EQ(factory->GetDataProvider(IID_StringSet, ObjectDataID(5, 3)), ISmartDataFactory::kDefaultDataProvider);
    EXPECT_EQ(factory->ChooseDataProvider(IID_StringSet, ObjectDataID(5, 3)), ISmartDataFactory::kFromQuickData);
    EXPECT_EQ(factory->ChooseDataProvider(IID_BehaviorTree, ObjectDataID(5, 3)), ISmartDataFactory::kFromResource);
    EXPECT_EQ(factory->ChooseDataProvider(IID_Behavior, ObjectDataID(5, 0)), ISmartDataFactory::kFromResource);
    // The same choices seen from the other end: the made object's source must agree with the
    // provider chosen above.
    EXPECT_EQ(MadeSource(IID_StringSet, ObjectDataID(5, 3)), kObjectDataTypeQuickData);
    EXPECT_EQ(MadeSource(IID_BehaviorTree, ObjectDataID(5, 3)), kObjectDataTypeResource);
    EXPECT_EQ(MadeSource(IID_Behavior, ObjectDataID(5, 0)), kObjectDataTypeResource);
    EXPECT_EQ(MadeSource(IID_ITreeTable, ObjectDataID(5, 3)), kObjectDataTypeQuickData);
}

TEST_F(SmartDataFactoryTest, EachProviderMakesItsOwnKindsOnly)
{
    // One row is an interface, the provider set for it and the source MadeSource should report.
    // For example, IFF makes behaviour constants but no string set, so those rows expect
    // kObjectDataTypeIFF and -1. The definition rows expect kObjectDataTypeNone, which still means
    // an object was made.
    const struct {
        uint32_t iid;
        Provider provider;
        int32_t source;
    } cases[] = {
        {IID_StringSet, ISmartDataFactory::kFromQuickData, kObjectDataTypeQuickData},
        {IID_StringSet, ISmartDataFactory::kFromIFF, -1},
        {IID_StringSet, ISmartDataFactory::kFromDatabase, -1},
        {IID_StringSet, ISmartDataFactory::kFromResource, -1},
        {IID_FloatConstants, ISmartDataFactory::kFromQuickData, kObjectDataTypeQuickData},
        {IID_FloatConstants, ISmartDataFactory::kFromIFF, -1},
        {IID_ObjFnTable, ISmartDataFactory::kFromQuickData, kObjectDataTypeQuickData},
        {IID_ObjFnTable, ISmartDataFactory::kFromDatabase, -1},
        {IID_BehaviorConstants, ISmartDataFactory::kFromQuickData, kObjectDataTypeQuickData},
        {IID_BehaviorConstants, ISmartDataFactory::kFromIFF, kObjectDataTypeIFF},
        {IID_SoundInfo, ISmartDataFactory::kFromQuickData, kObjectDataTypeQuickData},
        {IID_SoundInfo, ISmartDataFactory::kFromIFF, -1},
        {IID_ObjDefinition, ISmartDataFactory::kFromIFF, kObjectDataTypeNone},
        {IID_ObjDefinition, ISmartDataFactory::kFromResource, kObjectDataTypeNone},
        {IID_SlotDescList, ISmartDataFactory::kFromQuickData, kObjectDataTypeQuickData},
        {IID_SlotDescList, ISmartDataFactory::kFromIFF, kObjectDataTypeIFF},
        {IID_SlotDescList, ISmartDataFactory::kFromDatabase, -1},
        {IID_ITreeTable, ISmartDataFactory::kFromQuickData, kObjectDataTypeQuickData},
        {IID_ITreeTable, ISmartDataFactory::kFromIFF, -1},
        {IID_ITreeTable, ISmartDataFactory::kFromDatabase, -1},
        {IID_BehaviorTree, ISmartDataFactory::kFromResource, kObjectDataTypeResource},
        {IID_BehaviorTree, ISmartDataFactory::kFromQuickData, -1},
        {IID_BehaviorTree, ISmartDataFactory::kFromIFF, kObjectDataTypeIFF},
        {IID_Behavior, ISmartDataFactory::kFromResource, kObjectDataTypeResource},
        {IID_Behavior, ISmartDataFactory::kFromQuickData, -1},
        {IID_Behavior, ISmartDataFactory::kFromIFF, kObjectDataTypeIFF},
        {0x12345678, ISmartDataFactory::kFromQuickData, -1},
    };
    for (const auto& c : cases) {
        // The rows share one id, so a later row for the same interface replaces the provider an
        // earlier one set, and CreateObject sees the current row's.
        const ObjectDataID id(2, 1);
        GetSmartDataFactory()->SetDataProvider(c.iid, id, c.provider);
        EXPECT_EQ(MadeSource(c.iid, id), c.source) << std::hex << c.iid << " " << c.provider;
    }
    void* p = nullptr;
    EXPECT_FALSE(GetSmartDataFactory()->CreateObject(IID_StringSet, ObjectDataID(2, 1), nullptr));
    EXPECT_FALSE(GetSmartDataFactory()->CreateObject(IID_IConsoleUnknown, 2u, &p));
}

TEST_F(SmartDataFactoryTest, ANamespacesDefaultServesItsIdsOnly)
{
    SmartDataFactory* const factory = GetSmartDataFactory();
    // Resource 0 under IID_DefaultDataProvider stands for the whole namespace. The lookup goes
    // from the id's own entry to this one and then to the kind's default: (5, 3) gets IFF from
    // here, while (6, 3) finds no entry and falls through to quick data.
    factory->SetDataProvider(IID_DefaultDataProvider, ObjectDataID(5, 0), ISmartDataFactory::kFromIFF);
    EXPECT_EQ(factory->ChooseDataProvider(IID_StringSet, ObjectDataID(5, 3)), ISmartDataFactory::kFromIFF);
    // Another kind and another resource number, neither with an entry of its own, so the
    // namespace's default takes the place of the resource default for trees.
    EXPECT_EQ(factory->ChooseDataProvider(IID_BehaviorTree, ObjectDataID(5, 9)), ISmartDataFactory::kFromIFF);
    EXPECT_EQ(factory->ChooseDataProvider(IID_StringSet, ObjectDataID(6, 3)), ISmartDataFactory::kFromQuickData);
    // The choice is final: when the chosen provider cannot make the kind, creation fails and quick
    // data is not tried instead.
    EXPECT_EQ(MadeSource(IID_StringSet, ObjectDataID(5, 3)), -1) << "the IFF factory makes nothing";
    EXPECT_EQ(MadeSource(IID_StringSet, ObjectDataID(6, 3)), kObjectDataTypeQuickData);

    // The namespace's IFF default is still in place here, so getting quick data back shows the
    // order of the two lookups.
    factory->SetDataProvider(IID_StringSet, ObjectDataID(5, 3), ISmartDataFactory::kFromQuickData);
    EXPECT_EQ(factory->ChooseDataProvider(IID_StringSet, ObjectDataID(5, 3)), ISmartDataFactory::kFromQuickData)
        << "an id's own entry comes first";
    // A second entry under the same interface and id replaces the first.
    factory->SetDataProvider(IID_StringSet, ObjectDataID(5, 3), ISmartDataFactory::kFromDatabase);
    EXPECT_EQ(factory->GetDataProvider(IID_StringSet, ObjectDataID(5, 3)), ISmartDataFactory::kFromDatabase);
}

TEST_F(SmartDataFactoryTest, TheFactoryAnswersItsOwnInterface)
{
    SmartDataFactory* const factory = GetSmartDataFactory();
    void* p = nullptr;
    ASSERT_TRUE(factory->QueryInterface(IID_ISmartDataFactory, &p));
    // The pointer travels through void*, so it must already be the address of the
    // ISmartDataFactory part, which need not equal the address of the whole factory.
    EXPECT_EQ(p, static_cast<ISmartDataFactory*>(factory));
    // Gives back the reference the successful query added; the refused query below adds none.
    factory->Release();
    EXPECT_FALSE(factory->QueryInterface(IID_StringSet, &p));
}

TEST(ObjectDataID, OrdersByNamespaceThenResourceBothUnsigned)
{
    EXPECT_TRUE(ObjectDataID(1, 2) < ObjectDataID(1, 3));
    // The namespace decides first, so the larger resource number on the left does not matter.
    EXPECT_TRUE(ObjectDataID(1, 0xFFFF) < ObjectDataID(2, 0));
    // Read as signed, 0xFFFFFFFF would be -1 and sort before namespace 2.
    EXPECT_TRUE(ObjectDataID(2, 0) < ObjectDataID(0xFFFFFFFF, 0));
    // Equal ids are not less than each other, as ordered containers require of their comparison.
    EXPECT_FALSE(ObjectDataID(1, 3) < ObjectDataID(1, 3));
    // A default id carries the highest namespace number, so it sorts behind the ids of lower
    // namespaces.
    EXPECT_EQ(ObjectDataID(), ObjectDataID(0xFFFFFFFF, 0));
}

}  // namespace
