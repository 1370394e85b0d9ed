// The string pool: predeclared names, interning with its use count, and the
// recycling of string values.
#include "target/external/kel/source/Kel/KelValueFactory.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <string>
#include <vector>

namespace {

using StringPoolTest = KelRuntimeTest;

// Lists the entries of a text's bucket from the front of its chain, including other texts that
// fall into the same bucket. It divides by the bucket count, so it must not be called between
// Teardown and Initialize, when that count is 0.
std::vector<KelString*> BucketOf(const char* text)
{
    std::vector<KelString*> chain;
    const int bucket = OvStringC::CalculateHashValue(text) % StringPool::spPoolSize;
    for (KelString* value = StringPool::spPool[bucket]; value; value = value->mpNext) chain.push_back(value);
    return chain;
}

// Looks for a value in the free list by address. The list uses the same mpNext link as the bucket
// chains, so a value must be unlinked from its bucket before it is recycled.
bool IsRecycled(const KelString* value)
{
    for (const KelString* dead = StringPool::spFirstFree; dead; dead = dead->mpNext) {
        if (dead == value) return true;
    }
    return false;
}

TEST_F(StringPoolTest, PredeclaredNamesWithTheirHashes)
{
    const struct {
        StringCode code;
        const char* text;
    } cases[] = {
        {SC___proto__, "__proto__"}, {SC_true, "true"},   {SC_Object, "object"},
        {SC_Boolean, "boolean"},     {SC_Array, "Array"}, {SC_onEnterFrame, "onEnterFrame"},
        {SC_yMin, "yMin"},
    };
    for (const auto& c : cases) {
        const OvStringC& name = StringPool::GetString(c.code);
        EXPECT_EQ(name, c.text);
        // Predeclared names carry their hash from the start; no call here computes it.
        EXPECT_EQ(name.GetHashValue(), OvStringC::CalculateHashValue(c.text));
    }
    // Pins the number of the name, so that inserting or removing a code before it is noticed.
    EXPECT_EQ(SC_yMin, 177);
    // A stored hash of 0 means not computed, so every name is checked to have a hash ready.
    // SC_LAST itself is not a name.
    for (int code = SC_FIRST; code < SC_LAST; ++code) {
        EXPECT_NE(StringPool::GetString(static_cast<StringCode>(code)).GetHashValue(), 0u) << code;
    }
}

TEST_F(StringPoolTest, InterningCountsUsesAndTheLastRemovalUnlinks)
{
    KelString* value = StringPool::GetFromPool("label");
    EXPECT_EQ(StringPool::GetFromPool("label"), value);
    // The GC root field serves as the use count and rises with each GetFromPool, while the
    // reference count stays at the pool's single reference.
    EXPECT_EQ(value->getGCRoot(), 2u);
    EXPECT_EQ(value->getRefCount(), 1u) << "one reference, held by the pool";
    EXPECT_EQ(value->str.GetHashValue(), OvStringC::CalculateHashValue("label"));

    // With two uses, the first removal just lowers the count and the entry stays linked. The
    // second takes it out of its bucket and drops the pool's reference.
    StringPool::RemoveFromPool(value);
    EXPECT_EQ(BucketOf("label"), std::vector<KelString*>{value});
    StringPool::RemoveFromPool(value);
    EXPECT_TRUE(BucketOf("label").empty());
    EXPECT_EQ(value->getRefCount(), 0u);

    // A value whose references are gone waits until ReleaseValues runs, which is why its count
    // could still be read above. After this call it stands in the free list.
    gpValuesToRelease->ReleaseValues();
    EXPECT_TRUE(IsRecycled(value));
}

TEST_F(StringPoolTest, TextsThatDifferInCaseAreTwoEntriesOfOneBucket)
{
    KelString* mixed = StringPool::GetFromPool("Abc");
    KelString* lower = StringPool::GetFromPool("abc");
    EXPECT_NE(mixed, lower);
    // The hash folds case, so both texts reach one bucket, but interning compares exact bytes. New
    // entries go in front, so the later one comes first.
    EXPECT_EQ(BucketOf("abc"), (std::vector<KelString*>{lower, mixed}));
    StringPool::RemoveFromPool(mixed);
    EXPECT_EQ(BucketOf("abc"), std::vector<KelString*>{lower});
    StringPool::RemoveFromPool(lower);
    gpValuesToRelease->ReleaseValues();
}

TEST_F(StringPoolTest, SixtyThreeUsesMakeAnEntryPermanent)
{
    KelString* value = nullptr;
    for (int i = 0; i < 70; ++i) value = StringPool::GetFromPool("forever");
    // The use count stops at 63. Once there it no longer goes down, so 100 removals after 70 uses
    // change nothing.
    EXPECT_EQ(value->getGCRoot(), 63u);
    for (int i = 0; i < 100; ++i) StringPool::RemoveFromPool(value);
    EXPECT_EQ(BucketOf("forever"), std::vector<KelString*>{value});
    EXPECT_EQ(value->getGCRoot(), 63u);
    EXPECT_EQ(StringPool::GetFromPool("forever"), value);
}

TEST_F(StringPoolTest, RecyclingKeepsOnlySmallBlocks)
{
    // The two lengths lie on either side of the limit: 32 bytes need a capacity of 35, and 31 fit
    // a block of 31.
    KelString* large = KelString::Create(std::string(32, 'l').c_str());
    KelString* small = KelString::Create(std::string(31, 's').c_str());
    ASSERT_EQ(large->str.GetMaxSize(), 35u);
    ASSERT_EQ(small->str.GetMaxSize(), 31u);
    const StringDataC* smallBlock = small->str.GetStringData();
    const uint32_t largeSerial = large->getID();
    // Neither value has been referenced, so both die here. The large one gives its block back, and
    // the small one takes its block along into the free list.
    gpValuesToRelease->ReleaseValues();
    EXPECT_TRUE(large->str.IsEmpty()) << "its block went back at death";
    EXPECT_EQ(small->str.GetStringData(), smallBlock);

    // Last recycled, first reused.
    KelString* again = KelString::Create();
    // The free list works as a stack. The large value comes back first and keeps the ID it had, so
    // an ID names the object and not one use of it.
    EXPECT_EQ(again, large);
    EXPECT_TRUE(again->str.IsEmpty());
    EXPECT_EQ(again->getID(), largeSerial);
    EXPECT_EQ(again->getRefCount(), 0u);
    EXPECT_TRUE(again->IsReleaseAtEnd());

    // The small value is next on the stack, and its kept block of 31 has room for the new text.
    KelString* reused = KelValueFactory::CreateString("short");
    EXPECT_EQ(reused, small);
    EXPECT_EQ(reused->str, "short");
    EXPECT_EQ(reused->str.GetStringData(), smallBlock) << "the kept block takes the new text";
    gpValuesToRelease->ReleaseValues();

    EXPECT_EQ(KelString::Create(), large);
    KelString* emptied = KelString::Create();
    EXPECT_EQ(emptied, small);
    EXPECT_EQ(emptied->str.GetStringData(), smallBlock) << "cut to length 0 in its own block";
    EXPECT_EQ(emptied->str.Size(), 0);
    gpValuesToRelease->ReleaseValues();

    // ClearTemporaryPool frees both recycled values and the block kept by the small one. The large
    // value holds just the shared empty block, so the difference is three items.
    const uint32_t out = gpNonGCPoolManager->GetItemsAllocated();
    StringPool::ClearTemporaryPool();
    EXPECT_EQ(StringPool::spFirstFree, nullptr);
    EXPECT_EQ(gpNonGCPoolManager->GetItemsAllocated(), out - 3) << "two values and one text block";
}

TEST_F(StringPoolTest, TeardownReleasesEntriesAndNames)
{
    KelString* kept = StringPool::GetFromPool("kept");
    // A second reference lets the value outlive the pool, which gives up just its own.
    kept->AddRef();
    StringPool::GetFromPool("dropped");
    StringPool::Teardown();
    EXPECT_EQ(StringPool::spPoolSize, 0);
    EXPECT_EQ(StringPool::spPool, nullptr);
    EXPECT_TRUE(StringPool::GetString(SC_true).IsEmpty());
    EXPECT_EQ(kept->getRefCount(), 1u) << "only the pool's reference goes";
    EXPECT_FALSE(IsRecycled(kept));
    kept->Release();
    // Teardown left no buckets and empty names; this call restores both.
    StringPool::Initialize(KelInitParmsT().iStringPoolSize);
    EXPECT_EQ(StringPool::GetString(SC_true), "true");
}

TEST_F(StringPoolTest, ABucketCountBelowOneStillInterns)
{
    KelInitParmsT parms;
    // A bucket is chosen by a remainder, so a count of 0 would divide by zero. The pool raises it
    // to 1, and every text then shares one chain.
    parms.iStringPoolSize = 0;
    Restart(parms);
    EXPECT_EQ(StringPool::spPoolSize, 1);
    KelString* value = StringPool::GetFromPool("one");
    EXPECT_EQ(StringPool::GetFromPool("one"), value);
}

}  // namespace
