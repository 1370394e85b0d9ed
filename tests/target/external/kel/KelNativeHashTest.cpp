// The member dictionary: case-blind names, the probe window, doubling,
// deleted slots, the prototype links, counting and the collector's walks.
#include "target/external/kel/source/Kel/KelValue/KelValueWithHash.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

// These tests drive the member dictionary directly through small helpers that turn a name into a
// key, and HashOwner opens the table inside a value for the tests that need an owner. Generated
// names are picked by their hash, so a test can choose which slots fill up and when the table must
// double. Reference counts show who holds a value: the table takes one reference for each stored
// member or link and gives it up on replacing, removing or destroying. Tables made through the
// fixture are torn down by it, while a HashOwner is left to the runtime.
class HashOwner final : public KelValueWithHash {
public:
    explicit HashOwner(int size) : KelValueWithHash(KelVFT_Object, size) {}
    KelNativeHash& Members() { return mNativeHash; }
};

void SetMember(KelNativeHash& table, const std::string& name, KelValue* value)
{
    const OvStringC key(name.c_str());
    table.Set(&key, value);
}

KelValue* FindMember(const KelNativeHash& table, const std::string& name)
{
    const OvStringC key(name.c_str());
    return table.Lookup(&key);
}

void RemoveMember(KelNativeHash& table, const std::string& name)
{
    const OvStringC key(name.c_str());
    table.Unset(&key);
}

// The member names in iteration (slot) order.
std::vector<std::string> MemberNames(KelNativeHash& table)
{
    std::vector<std::string> names;
    for (const KelHashItem* item = table.GetFirstItem(); item; item = table.GetNextItem(item)) {
        names.emplace_back(item->Key.c_str());
    }
    return names;
}

std::string GeneratedName(uint32_t i)
{
    return "m" + std::to_string(i);
}

uint16_t NameHash(const std::string& name)
{
    return OvStringC::CalculateHashValue(name.c_str());
}

// The first count generated names whose home slot in a table of size slots is home.
std::vector<std::string> NamesWithHome(int home, int size, size_t count)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; names.size() < count; ++i) {
        // The home slot is the low bits of the hash, which needs a size that is a power of two:
        // for 32 slots the mask is 31. Names are tried in a fixed order, so asking for 18 gives
        // the same first 17 as asking for 17, plus one more. Later tests rely on that.
        if ((NameHash(GeneratedName(i)) & (size - 1)) == home) names.push_back(GeneratedName(i));
    }
    return names;
}

// count generated names that share one 16-bit hash.
std::vector<std::string> NamesOfOneHash(size_t count)
{
    // One list for each 16-bit hash, so the search must end. For 18 names it needs at most 17 *
    // 65536 + 1 = 1114113 tries, because by then some list has its eighteenth entry.
    std::vector<std::vector<uint32_t>> byHash(0x10000);
    for (uint32_t i = 0;; ++i) {
        std::vector<uint32_t>& same = byHash[NameHash(GeneratedName(i))];
        same.push_back(i);
        if (same.size() < count) continue;
        std::vector<std::string> names;
        for (uint32_t index : same) names.push_back(GeneratedName(index));
        return names;
    }
}

class KelNativeHashTest : public KelRuntimeTest {
protected:
    // The tables give up their references before the base class's TearDown runs. The callback is
    // static and would otherwise stay set for the next test.
    void TearDown() override
    {
        for (KelNativeHash* table : mTables) {
            table->DestroyGCPointers();
            delete table;
        }
        KelValue::sReferenceRegistrationCb = nullptr;
        KelRuntimeTest::TearDown();
    }

    // The vector holds pointers, so a returned reference stays good when a later call makes the
    // vector grow.
    KelNativeHash& Table(int size)
    {
        mTables.push_back(new KelNativeHash(size));
        return *mTables.back();
    }

    std::vector<KelNativeHash*> mTables;
};

using Reference = std::tuple<const KelValue*, const KelValue*, std::string>;
// Shared by the tests that record, so each one clears it before it sets the callback.
std::vector<Reference> gReported;

void RecordReference(const KelValue* owner, KelValue* referenced, const char* name)
{
    gReported.emplace_back(owner, referenced, name);
}

TEST_F(KelNativeHashTest, PrototypeLinksTakeNoSlotWhateverTheirCase)
{
    KelNativeHash& table = Table(8);
    KelInteger* prototype = KelInteger::Create(1);
    KelInteger* proto = KelInteger::Create(2);
    SetMember(table, "PROTOtype", prototype);
    SetMember(table, "__Proto__", proto);
    EXPECT_TRUE(table.IsEmpty()) << "no slot array was made";
    EXPECT_EQ(table.GetPrototype(), prototype);
    EXPECT_EQ(table.Get__Proto__(), proto);
    EXPECT_EQ(FindMember(table, "PROTOTYPE"), prototype);
    EXPECT_EQ(FindMember(table, "__PROTO__"), proto);
    EXPECT_EQ(prototype->getRefCount(), 1u);

    // A third spelling still reaches the link. Its reference is given up, and the other link
    // stays.
    RemoveMember(table, "Prototype");
    EXPECT_EQ(table.GetPrototype(), nullptr);
    EXPECT_EQ(prototype->getRefCount(), 0u);
    EXPECT_EQ(table.Get__Proto__(), proto);
}

TEST_F(KelNativeHashTest, NamesThatDifferInCaseAreOneMember)
{
    KelNativeHash& table = Table(8);
    KelInteger* first = KelInteger::Create(1);
    KelInteger* second = KelInteger::Create(2);
    SetMember(table, "Foo", first);
    SetMember(table, "FOO", second);
    EXPECT_EQ(MemberNames(table), std::vector<std::string>{"Foo"}) << "the slot keeps its first spelling";
    EXPECT_EQ(FindMember(table, "foo"), second);
    EXPECT_EQ(first->getRefCount(), 0u);
    EXPECT_EQ(second->getRefCount(), 1u);
}

TEST_F(KelNativeHashTest, SizesArePowersOfTwoAndANinthMemberDoublesEight)
{
    // A size is rounded up to a power of two, so 5 becomes 8, and one that is too large is cut to
    // the limit.
    EXPECT_EQ(Table(5).GetHashSize(), 8);
    EXPECT_EQ(Table(1).GetHashSize(), 1);
    EXPECT_EQ(Table(100000).GetHashSize(), KelNativeHash::kMaxTotalSize);

    KelNativeHash& table = Table(8);
    // Eight slots are fewer than a full window, so every name can reach every slot. All eight
    // therefore fit whatever their hashes, and only the ninth forces a doubling.
    for (uint32_t i = 0; i < 8; ++i) SetMember(table, GeneratedName(i), KelInteger::Create(static_cast<int32_t>(i)));
    EXPECT_EQ(table.GetHashSize(), 8);
    SetMember(table, GeneratedName(8), KelInteger::Create(8));
    EXPECT_EQ(table.GetHashSize(), 16);
    for (uint32_t i = 0; i < 9; ++i) {
        const auto* value = static_cast<const KelInteger*>(FindMember(table, GeneratedName(i)));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(value->GetInt(), static_cast<int32_t>(i));
        EXPECT_EQ(value->getRefCount(), 1u) << "doubling moves the members with their references";
    }
}

TEST_F(KelNativeHashTest, ATableOfSizeZeroTakesOneSlotAtItsFirstMember)
{
    KelNativeHash& table = Table(0);
    EXPECT_EQ(table.GetHashSize(), 0);
    SetMember(table, "a", KelInteger::Create(1));
    EXPECT_EQ(table.GetHashSize(), 1);
    // The only slot is taken by "a", so the table doubles from 1 to 2 and must carry "a" over.
    SetMember(table, "b", KelInteger::Create(2));
    EXPECT_EQ(table.GetHashSize(), 2);
    EXPECT_EQ(static_cast<const KelInteger*>(FindMember(table, "a"))->GetInt(), 1);
    EXPECT_EQ(static_cast<const KelInteger*>(FindMember(table, "b"))->GetInt(), 2);
}

TEST_F(KelNativeHashTest, ProbeOrderIsHomeThenUpThenDownInsideTheWindow)
{
    // A full window is 17 slots, eight on each side of the home: home 12 gets 4 to 20. Near an end
    // it slides inward and keeps its size, so home 30 of 32 gets 15 to 31 and home 3 gets 0 to 16.
    // A table smaller than the window is covered whole. In each case the probe starts at home,
    // goes up to the window's end, and then goes down from just below home.
    const struct {
        int32_t home;
        int32_t size;
        std::vector<int32_t> order;
    } cases[] = {
        {30, 32, {30, 31, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15}},
        {3, 32, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 2, 1, 0}},
        {12, 32, {12, 13, 14, 15, 16, 17, 18, 19, 20, 11, 10, 9, 8, 7, 6, 5, 4}},
        {5, 8, {5, 6, 7, 4, 3, 2, 1, 0}},
        {0, 1, {0}},
    };
    for (const auto& c : cases) {
        int32_t order[KelNativeHash::kWindowSize];
        const int count = KelNativeHash::ProbeOrder(c.home, c.size, order);
        // Only the first count entries are compared, since a small table leaves the rest of the
        // array unset.
        EXPECT_EQ(std::vector<int32_t>(order, order + count), c.order) << "home " << c.home << " of " << c.size;
    }
}

TEST_F(KelNativeHashTest, NamesOfOneHomeTakeTheWindowInProbeOrder)
{
    KelNativeHash& table = Table(32);
    const std::vector<std::string> names = NamesWithHome(30, 32, 17);
    for (const std::string& name : names) SetMember(table, name, KelInteger::Create(0));
    EXPECT_EQ(table.GetHashSize(), 32);
    // Visited 30, 31, then 29 down to 15: slot order lists them backwards
    // from the 17th, then the first and the second.
    std::vector<std::string> bySlot(names.rbegin(), names.rend() - 2);
    bySlot.push_back(names[0]);
    bySlot.push_back(names[1]);
    EXPECT_EQ(MemberNames(table), bySlot);

    // The eighteenth name with home 30 finds no free slot in the window, although slots 0 to 14
    // are empty. With 64 slots one more bit of the hash counts, so these names have their home at
    // 30 or 62.
    SetMember(table, NamesWithHome(30, 32, 18).back(), KelInteger::Create(0));
    EXPECT_EQ(table.GetHashSize(), 64) << "the window 15..31 was full";
    for (const std::string& name : NamesWithHome(30, 32, 18)) EXPECT_NE(FindMember(table, name), nullptr) << name;
}

TEST_F(KelNativeHashTest, AnUnsetSlotIsSkippedAndReusedByAFullWindow)
{
    KelNativeHash& table = Table(8);
    for (uint32_t i = 0; i < 8; ++i) SetMember(table, GeneratedName(i), KelInteger::Create(0));
    // Eight members fill eight slots, so a name's index in this list is also its slot number.
    std::vector<std::string> names = MemberNames(table);
    ASSERT_EQ(names.size(), 8u);
    KelValue* removed = FindMember(table, names[2]);

    RemoveMember(table, names[2]);
    EXPECT_EQ(removed->getRefCount(), 0u);
    EXPECT_EQ(FindMember(table, names[2]), nullptr);
    std::vector<std::string> withoutIt = names;
    withoutIt.erase(withoutIt.begin() + 2);
    EXPECT_EQ(MemberNames(table), withoutIt);

    // The window covers the whole table, so "extra" ends in slot 2, the only one without a member,
    // whatever its own hash.
    SetMember(table, "extra", KelInteger::Create(0));
    EXPECT_EQ(table.GetHashSize(), 8) << "the deleted slot took it";
    names[2] = "extra";
    EXPECT_EQ(MemberNames(table), names);
}

TEST_F(KelNativeHashTest, AnUnsetSlotKeepsNoPointerForTheWalksToReleaseAgain)
{
    KelNativeHash& table = Table(8);
    KelInteger* value = KelInteger::Create(7);
    // The test's own reference keeps the value alive and makes an extra release visible. The count
    // is 2 once stored and 1 after the removal, and a second release by the table would bring it
    // to 0.
    value->AddRef();
    SetMember(table, "gone", value);
    RemoveMember(table, "gone");
    ASSERT_EQ(value->getRefCount(), 1u);

    gReported.clear();
    KelValue::sReferenceRegistrationCb = RecordReference;
    table.RegisterReferences(nullptr);
    EXPECT_TRUE(gReported.empty());
    // Eight names fill the table, the deleted slot included; the ninth doubles it.
    for (uint32_t i = 0; i < 9; ++i) SetMember(table, GeneratedName(i), KelInteger::Create(0));
    EXPECT_EQ(table.GetHashSize(), 16);
    // TearDown walks this table again, so the walk must also stand being repeated.
    table.DestroyGCPointers();
    EXPECT_EQ(value->getRefCount(), 1u);
    value->Release();
}

TEST_F(KelNativeHashTest, StoringTheHeldValueAgainKeepsItsCount)
{
    KelNativeHash& table = Table(8);
    KelInteger* value = KelInteger::Create(1);
    // Three stores of one value must leave one reference, not three. The last spelling reaches the
    // same slot as the first two.
    for (const char* name : {"a", "a", "A"}) {
        SetMember(table, name, value);
        EXPECT_EQ(value->getRefCount(), 1u) << name;
    }
    KelInteger* other = KelInteger::Create(2);
    SetMember(table, "a", other);
    EXPECT_EQ(value->getRefCount(), 0u);
    EXPECT_EQ(other->getRefCount(), 1u);
}

TEST_F(KelNativeHashTest, ANullValueRemovesTheMember)
{
    KelNativeHash& table = Table(8);
    KelInteger* value = KelInteger::Create(1);
    SetMember(table, "a", value);
    // The removal goes by the case-blind name too, and it gives up the table's reference.
    SetMember(table, "A", nullptr);
    EXPECT_EQ(FindMember(table, "a"), nullptr);
    EXPECT_EQ(value->getRefCount(), 0u);
    EXPECT_TRUE(MemberNames(table).empty());
    // Removing a name that was not there must not leave a member behind.
    SetMember(table, "missing", nullptr);
    SetMember(table, "", KelInteger::Create(3));
    EXPECT_TRUE(MemberNames(table).empty()) << "an empty name is no member";
}

TEST_F(KelNativeHashTest, RegisterReferencesReportsTheLinksThenTheSlotsInOrder)
{
    auto* owner = new HashOwner(8);
    KelNativeHash& members = owner->Members();
    EXPECT_EQ(owner->GetNativeHashVirtual(), &members);
    EXPECT_TRUE(owner->ContainsNativeHashVirtual());
    KelInteger* prototype = KelInteger::Create(1);
    KelInteger* proto = KelInteger::Create(2);
    SetMember(members, "prototype", prototype);
    SetMember(members, "__proto__", proto);
    for (const char* name : {"x", "y", "z"}) SetMember(members, name, KelInteger::Create(0));

    // "__proto__" is expected first although it was set second. The order of x, y and z depends on
    // their hashes, so it is read from the table instead of being written down here.
    std::vector<Reference> expected = {{owner, proto, "__proto__"}, {owner, prototype, "prototype"}};
    for (const std::string& name : MemberNames(members)) expected.emplace_back(owner, FindMember(members, name), name);
    gReported.clear();
    KelValue::sReferenceRegistrationCb = RecordReference;
    owner->RegisterReferences();
    EXPECT_EQ(gReported, expected);
}

TEST_F(KelNativeHashTest, ADyingOwnerReleasesItsMembersAndLinks)
{
    auto* owner = new HashOwner(8);
    KelInteger* member = KelInteger::Create(1);
    KelInteger* link = KelInteger::Create(2);
    // Without references of the test's own, the counts could not be read once the owner is gone.
    member->AddRef();
    link->AddRef();
    SetMember(owner->Members(), "m", member);
    SetMember(owner->Members(), "__proto__", link);
    owner->Members().SetEventHandler(0x104);
    // The answer is the part of the stored flags that was asked for: 0x104 & 0x4 is 0x4.
    EXPECT_EQ(owner->Members().HasEventHandler(0x4), 0x4);
    EXPECT_EQ(member->getRefCount(), 2u);

    // Nothing took a reference to the owner, so this drain destroys it. Its table then gives up
    // one reference each, and both counts go from 2 to 1.
    gpValuesToRelease->ReleaseValues();
    EXPECT_EQ(member->getRefCount(), 1u);
    EXPECT_EQ(link->getRefCount(), 1u);
    member->Release();
    link->Release();
}

TEST_F(KelNativeHashTest, EighteenNamesOfOneHashStopTheDoublingAndTheLastIsNotStored)
{
    const std::vector<std::string> names = NamesOfOneHash(18);
    KelNativeHash& table = Table(8);
    // The ninth name doubles the table to 16 and the seventeenth to 32. There the window has
    // exactly 17 slots, and these names fill it.
    for (size_t i = 0; i < 17; ++i) SetMember(table, names[i], KelInteger::Create(static_cast<int32_t>(i)));
    EXPECT_EQ(table.GetHashSize(), 32) << "17 slots of one window";
    EXPECT_EQ(KelNativeHash::GetDroppedKeyCount(), 0u);

    KelInteger* last = KelInteger::Create(17);
    // Names with equal hashes share a home at every size, so no doubling can part them. The table
    // grows to its limit, still finds the window full, and then counts the key as dropped.
    SetMember(table, names[17], last);
    EXPECT_EQ(table.GetHashSize(), KelNativeHash::kMaxTotalSize);
    EXPECT_EQ(KelNativeHash::GetDroppedKeyCount(), 1u);
    EXPECT_EQ(FindMember(table, names[17]), nullptr);
    // A value that was not stored must not keep a reference from the table.
    EXPECT_EQ(last->getRefCount(), 0u);
    // The first 17 members must come through every doubling with their values and a single
    // reference each.
    for (size_t i = 0; i < 17; ++i) {
        const auto* value = static_cast<const KelInteger*>(FindMember(table, names[i]));
        ASSERT_NE(value, nullptr) << names[i];
        EXPECT_EQ(value->GetInt(), static_cast<int32_t>(i));
        EXPECT_EQ(value->getRefCount(), 1u);
    }
}

}  // namespace
