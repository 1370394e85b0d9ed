// Loading slot lists: from a file's quick-data SLOT table read in place, and
// from 'SLOT' resources of an IFF file registered for a namespace, through
// the object-data factory and SlotLoader; and the slots an object gets when
// it initialises.
#include "target/game/simulator/object/Slots.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "target/game/simulator/core/IFFResFile2.h"
#include "target/game/simulator/objectdata/SlotDescLists.h"
#include "tests/target/game/simulator/core/IffStoreFixture.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/animation/ESpriteRender.h"
#include "target/game/animation/ESpriteRenderMan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using SD = SlotDescriptorLayout;

constexpr uint32_t kSlotIffNamespace = 7;
constexpr int32_t kSlotted = 0x3501;

// Sets just the kind and the x offset. The offset differs from slot to slot and so identifies a
// slot after loading; the other fields keep the descriptor's defaults.
SlotDescriptor Described(int16_t type, float x)
{
    SlotDescriptor d;
    d.Set<SD::type>(type);
    d.Set<SD::xoffset>(x);
    return d;
}

}  // namespace

// Two sources stand side by side: namespace 1 has the quick-data lists 5 and 9 from SetUp, and
// namespace 7 reads from an IFF file once a test calls OpenIff. The three vectors receive what
// SlotLoader makes.
class SlotLoaderTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        GetWexFileManager()->SetStore(&m_store);
        EGlobal::ResetForTest();
        ObjectDataSlotList first;
        first.resID = 5;
        // An object slot, a sprite slot, a routing slot and one of a kind
        // no slot has, in that order.
        first.slots = {Described(0, 1.0f), Described(1, 2.0f), Described(3, 3.0f), Described(2, 4.0f)};
        ObjectDataSlotList second;
        second.resID = 9;
        second.slots = {Described(3, 5.0f), Described(3, 6.0f)};
        // The position matters as well as the id: look-ups by index count from one, so list 5 is
        // entry 1 and list 9 is entry 2.
        m_slotLists = {first, second};
        ObjDefinitionRecord slotted = TypeRow(128, kSlotted);
        // Ties the type to list 5, which its objects get their slots from when they initialise.
        slotted.Set<DL::slotsID>(5);
        Load({slotted});
    }
    // The file is closed while the store it was opened from is still attached, and the manager
    // lets go of the store before the fixture destroys it.
    void TearDown() override
    {
        m_file.Close();
        EGlobal::ResetForTest();
        GetWexFileManager()->SetStore(nullptr);
        ObjectWorld::TearDown();
    }
    // Starts from an IFF file without resources; each test adds its own. The file has to be
    // registered for the namespace and the factory told to read that namespace from IFF before a
    // loader can find anything there.
    void OpenIff()
    {
        const IffBytes bytes = IffContainer({});
        ASSERT_TRUE(m_store.Put("slots.iff", bytes.data(), uint32_t(bytes.size())));
        ASSERT_EQ(m_file.Open("slots.iff"), 0);
        m_folder.SetNamespaceFile(kSlotIffNamespace, &m_file);
        GetSmartDataFactory()->SetDataProvider(IID_DefaultDataProvider, ObjectDataID(kSlotIffNamespace, 0),
                                               ISmartDataFactory::kFromIFF);
    }

    WexFileStore m_store;
    IFFResFile2 m_file;
    std::vector<ObjectSlot> m_objects;
    std::vector<RoutingSlot> m_routes;
    std::vector<SpriteSlot> m_sprites;
};

// List 5 holds kinds 0, 1, 3 and 2, which become an object slot, a sprite slot, a routing slot and
// nothing.
TEST_F(SlotLoaderTest, AListMakesEachKindOfSlotInOrderAndSkipsOthers)
{
    SlotLoader loader(1);
    TestObject owner(m_folder.GetSelectorByGUID(kSlotted), m_module.get());
    ASSERT_TRUE(loader.Load(5, &m_objects, &m_routes, &m_sprites, &owner));
    ASSERT_EQ(m_objects.size(), 1u);
    ASSERT_EQ(m_routes.size(), 1u);
    ASSERT_EQ(m_sprites.size(), 1u);
    EXPECT_EQ(m_objects[0].GetXOffset(), 1.0f);
    EXPECT_EQ(m_sprites[0].xoffset, 2.0f);
    EXPECT_EQ(m_sprites[0].GetPPerson(), &owner);
    EXPECT_EQ(m_routes[0].xoffset, 3.0f);
    EXPECT_EQ(m_routes[0].GetOptimalDist(), 16) << "the descriptor's default routing fields";

    // A null vector means that the kind is not wanted. List 9 adds its two routing slots to the
    // one already there, so index 2 is its second, at 6.0.
    ASSERT_TRUE(loader.Load(9, nullptr, &m_routes, &m_sprites, nullptr));
    ASSERT_EQ(m_routes.size(), 3u) << "appended";
    EXPECT_EQ(m_routes[2].xoffset, 6.0f);
    // List 5 does have a sprite slot, but it needs an owner to be made for, so the count stays at
    // 1 and the load still succeeds.
    ASSERT_TRUE(loader.Load(5, nullptr, nullptr, &m_sprites, nullptr));
    EXPECT_EQ(m_sprites.size(), 1u) << "no sprite slot without an owner";
}

TEST_F(SlotLoaderTest, AMissingListLeavesTheSlotsAsTheyWere)
{
    // Two slots are put in first, so that a failed load which cleared or added to the vector would
    // show.
    m_routes.resize(2);
    EXPECT_FALSE(SlotLoader(1).Load(7, &m_objects, &m_routes, &m_sprites, nullptr)) << "no list 7";
    EXPECT_FALSE(SlotLoader(40).Load(5, &m_objects, &m_routes, &m_sprites, nullptr)) << "no such file";
    // List 5 is still in the file, but namespace 1 now reads from another kind of source. This
    // step comes last because it changes what later loads from namespace 1 find.
    GetSmartDataFactory()->SetDataProvider(IID_DefaultDataProvider, ObjectDataID(1, 0),
                                           ISmartDataFactory::kFromDatabase);
    EXPECT_FALSE(SlotLoader(1).Load(5, &m_objects, &m_routes, &m_sprites, nullptr)) << "no list of that source";
    EXPECT_EQ(m_routes.size(), 2u);
    EXPECT_TRUE(m_objects.empty());
}

TEST_F(SlotLoaderTest, AnObjectGetsItsTypesSlotsAfterItsSiblingLink)
{
    ESpriteRenderMan sprites;
    // The manager is a local, so the global pointer is set just for the making of the object and
    // cleared before the checks, where a failed ASSERT would leave the test and destroy it.
    GetULMGlobals()->m_pSpriteMan = &sprites;
    TestObject* const obj = Make(kSlotted);
    GetULMGlobals()->m_pSpriteMan = nullptr;
    EXPECT_EQ(obj->CountObjectSlots(), 1);
    EXPECT_EQ(obj->GetObjectSlot(0)->GetXOffset(), 1.0f);
    EXPECT_EQ(obj->GetNumRoutingSlots(), 1);
    ASSERT_NE(obj->GetSpriteSlot(0u), nullptr);
    EXPECT_EQ(obj->GetSpriteSlot(1u), nullptr);
    ASSERT_EQ(sprites.GetSprites().size(), 1u) << "its sprite slot asks for a renderer";
    EXPECT_EQ(sprites.GetSprites()[0]->GetObject(), obj);
}

TEST_F(SlotLoaderTest, AQuickDataListIsReadOnlyAndCountsEntriesFromOne)
{
    ConsoleAutoRefCount<QuickDataSlotDescList> list = new QuickDataSlotDescList;
    // Entries run from 1 to 2 here, so 0 and 3 are both refused, and entry 2 is list 9. Slots
    // inside a list count from zero, which makes slot 1 the one at 6.0.
    EXPECT_FALSE(list->LoadFromIndex(1, 0));
    EXPECT_FALSE(list->LoadFromIndex(1, 3));
    ASSERT_TRUE(list->LoadFromIndex(1, 2));
    EXPECT_EQ(list->GetDataID().GetResourceID(), 9);
    EXPECT_EQ(list->GetNumSlots(), 2);
    EXPECT_EQ(list->GetSlot(1).xoffset(), 6.0f);
    EXPECT_EQ(list->GetSlot(2).type(), SlotDescriptor::kNone) << "past the end: the default descriptor";
    // Adding, removing and saving are refused with false, and the count stays at 2.
    EXPECT_FALSE(list->AddSlot(Described(3, 0.0f)));
    EXPECT_FALSE(list->RemoveSlot(0));
    EXPECT_FALSE(list->SaveDataByID(ObjectDataID(1, 9)));
    EXPECT_EQ(list->GetNumSlots(), 2);
    EXPECT_EQ(list->GetDataSourceType(), kObjectDataTypeQuickData);
    StackString<64> name;
    EXPECT_FALSE(list->GetResourceName(name));
}

// Writes a list with save version 8 and reads it back both through SlotLoader and directly, so the
// checks cover the conversion and not just the copying.
TEST_F(SlotLoaderTest, AnIffListSavedInAnOldLayoutLoadsConverted)
{
    OpenIff();
    ConsoleAutoRefCount<IFFSlotDescList> saved = new IFFSlotDescList;
    SlotDescriptor route = Described(3, 1.25f);
    route.Set<SD::rsFlags>(0x401);
    route.Set<SD::maxProximity>(2);
    EXPECT_TRUE(saved->AddSlot(route));
    EXPECT_TRUE(saved->AddSlot(Described(0, 7.0f)));
    EXPECT_TRUE(saved->AddSlot(Described(1, 8.0f)));
    // Takes out the sprite slot, the last of three. The same index is then past the end, and like
    // -1 it is refused without harm to the two slots left.
    EXPECT_TRUE(saved->RemoveSlot(2));
    EXPECT_FALSE(saved->RemoveSlot(2));
    EXPECT_FALSE(saved->RemoveSlot(-1));
    saved->SetSaveVersion(8);
    ASSERT_TRUE(saved->SaveDataByID(ObjectDataID(kSlotIffNamespace, 40)));
    // Resources in the file also count from one, so this is the list just saved. Its handle is
    // needed to give the resource a name, which is read back below.
    Memory::HandleNode* const h = m_file.GetByIndex(IFFSlotDescList::kResType, 1, nullptr);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(m_file.SetInfo(h, 40, StackString<64>("counter"), 0), 0);

    ASSERT_TRUE(SlotLoader(kSlotIffNamespace).Load(40, &m_objects, &m_routes, nullptr, nullptr));
    ASSERT_EQ(m_routes.size(), 1u);
    ASSERT_EQ(m_objects.size(), 1u);
    EXPECT_EQ(m_routes[0].xoffset, 1.25f);
    EXPECT_EQ(m_routes[0].GetFacingDirection(), -1);
    // Of the saved 0x401 only 0x01 comes back; the bit 0x400 does not survive the old layout.
    EXPECT_EQ(m_routes[0].rsFlags, 0x01);
    // The saved maxProximity of 2 reads back as a distance of 2 x 16 = 32.
    EXPECT_EQ(m_routes[0].GetMaxDist(), 32);
    EXPECT_EQ(m_objects[0].GetXOffset(), 7.0f);

    ConsoleAutoRefCount<IFFSlotDescList> byIndex = new IFFSlotDescList;
    ASSERT_TRUE(byIndex->LoadOnlyNameAndIDFromIndex(kSlotIffNamespace, 1));
    EXPECT_EQ(byIndex->GetDataID().GetResourceID(), 40);
    // The slot count is available after this call too, though its name speaks of name and ID only.
    EXPECT_EQ(byIndex->GetNumSlots(), 2);
    StackString<64> name;
    ASSERT_TRUE(byIndex->GetResourceName(name));
    EXPECT_STREQ(name.c_str(), "counter");
    EXPECT_FALSE(byIndex->LoadFromIndex(kSlotIffNamespace, 2));
    EXPECT_FALSE(byIndex->LoadFromDataID(ObjectDataID(kSlotIffNamespace, 41)));
}

TEST_F(SlotLoaderTest, ADamagedIffListLoadsNothing)
{
    OpenIff();
    // A count of a million descriptors over a few bytes.
    const uint8_t blob[] = {0, 0, 0, 0, 10, 0, 0, 0, 'T', 'O', 'L', 'S', 0x40, 0x42, 0x0F, 0x00, 1, 2, 3};
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(sizeof blob));
    ASSERT_NE(h, nullptr);
    std::memcpy(Memory::HLock(h), blob, sizeof blob);
    Memory::HUnlock(h);
    ASSERT_EQ(m_file.Add(h, IFFSlotDescList::kResType, 3, StackString<64>(""), true), 0);
    ConsoleAutoRefCount<IFFSlotDescList> list = new IFFSlotDescList;
    EXPECT_FALSE(list->LoadFromDataID(ObjectDataID(kSlotIffNamespace, 3)));
    EXPECT_EQ(list->GetNumSlots(), 0);
}
