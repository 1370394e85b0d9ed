// Chained resource files over containers in memory: which member takes an
// addition and what stays when none can, lookups across members, the type
// lists, fitting a path to a member kind, and the sequences that open their
// members from one path.
#include "target/game/simulator/core/ChainResFile.h"

#include "target/game/simulator/core/IFFResFile2.h"
#include "tests/target/game/simulator/core/IffStoreFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ChainResFileTest = IffStoreTest;

// Opens small in-memory containers as files and checks how a chain spreads work over them. A chain
// goes through its members in the order they were added, and a type list beside each limits what
// may be added there, not what lookups find. The sequence classes build their own members from a
// path without extension and delete them at the end, while a plain chain only borrows the test's
// files. Failures come back as negative numbers, and a handle that Add refuses stays with the
// caller.
constexpr int32_t kChainStr = int32_t(kStrType);
constexpr int32_t kSpr2 = int32_t(MakeFourCC('S', 'P', 'R', '2'));
constexpr int32_t kSprHash = int32_t(MakeFourCC('S', 'P', 'R', '#'));
constexpr int32_t kBhav = int32_t(MakeFourCC('B', 'H', 'A', 'V'));
constexpr int32_t kBcon = int32_t(MakeFourCC('B', 'C', 'O', 'N'));

// Only the Writable answer differs from the base, so opening and lookups still work and just the
// chain's choice of a member for an addition is affected.
class ReadOnlyIFF : public IFFResFile2 {
public:
    bool Writable() override { return false; }
};

// The bytes are seed, seed + 1 and 9, so seed 40 gives 40, 41, 9 and a stored copy can be told
// from another by its first byte.
Memory::HandleNode* ChainHandle(uint8_t seed) { return IffHandle(IffBytes{seed, uint8_t(seed + 1), 9}); }

// Walks the list of living resource files, in which a chain counts as one itself; comparing two
// counts shows whether members were left behind.
int LiveFiles()
{
    int n = 0;
    for (const iResFile* f = iResFile::GetFileList(); f; f = f->GetNextFile()) ++n;
    return n;
}

TEST_F(ChainResFileTest, AnAdditionGoesToTheFirstWritableMemberThatAcceptsItsType)
{
    Put("a.iff", IffContainer({}));
    Put("b.iff", IffContainer({}));
    IFFResFile2 a;
    IFFResFile2 b;
    ASSERT_EQ(a.Open("a.iff"), 0);
    ASSERT_EQ(b.Open("b.iff"), 0);
    ChainResFile chain;
    chain.AddFile(&a);
    chain.AddFile(&b);
    // From here a takes kSpr2 and nothing else, while b with its empty list takes either type;
    // kBhav therefore passes over a although a comes first.
    chain.AddExclusiveType(&a, kSpr2);

    EXPECT_EQ(chain.Add(ChainHandle(1), kSpr2, 5, StackString<8>("s"), false), 0);
    EXPECT_EQ(chain.Add(ChainHandle(2), kBhav, 7, StackString<8>("t"), false), 0);
    EXPECT_EQ(a.Count(kSpr2), 1);
    EXPECT_EQ(b.Count(kSpr2), 0);
    EXPECT_EQ(a.Count(kBhav), 0);
    EXPECT_EQ(b.Count(kBhav), 1);
    EXPECT_TRUE(chain.TypeWritable(kSpr2));

    // Replacing a resource: the new bytes go in and only one copy is left.
    EXPECT_EQ(chain.Add(ChainHandle(40), kSpr2, 5, StackString<8>("s2"), false), 0);
    EXPECT_EQ(chain.Count(kSpr2), 1);
    Memory::HandleNode* const h = chain.GetByID(kSpr2, 5, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HandleBytes(h), (IffBytes{40, 41, 9}));
    // The chain's own handle given back replaces the stored copy too.
    EXPECT_EQ(chain.Add(h, kSpr2, 5, StackString<8>("s3"), false), 0);
    EXPECT_EQ(chain.Count(kSpr2), 1);
    StackString<64> name;
    chain.GetName(chain.GetByID(kSpr2, 5, nullptr), name);
    EXPECT_STREQ(name.c_str(), "s3");
}

TEST_F(ChainResFileTest, WithNoWritableTakerTheOldResourceStays)
{
    const IffBytes stored = IffContainer({IffResource(5, "old", 4, 50, uint32_t(kSpr2))});
    const auto expectOldKept = [](ChainResFile& chain, const char* what) {
        Memory::HandleNode* const kept = chain.GetByID(kSpr2, 5, nullptr);
        ASSERT_NE(kept, nullptr) << what;
        EXPECT_EQ(HandleBytes(kept), (IffBytes{50, 51, 52, 53})) << what;
    };
    {
        // The old copy sits in a writable member that no longer takes its type.
        Put("holder.iff", stored);
        IFFResFile2 holder;
        ASSERT_EQ(holder.Open("holder.iff"), 0);
        ChainResFile chain;
        chain.AddFile(&holder);
        // An exclusive list without kSpr2 bars new copies, yet the stored one must still be found
        // by GetByID.
        chain.AddExclusiveType(&holder, kChainStr);
        Memory::HandleNode* const fresh = ChainHandle(1);
        EXPECT_EQ(chain.Add(fresh, kSpr2, 5, StackString<8>("new"), false), -92);
        EXPECT_EQ(chain.GetError(), -92);
        Memory::HFree(fresh);
        expectOldKept(chain, "refused");
    }
    {
        Put("ro.iff", stored);
        ReadOnlyIFF ro;
        ASSERT_EQ(ro.Open("ro.iff"), 0);
        ChainResFile chain;
        chain.AddFile(&ro);
        // Here the list admits the type and only the member's read-only answer stands in the way,
        // hence -94 rather than the -92 of a chain with no member for the type.
        chain.AddExclusiveType(&ro, kSpr2);
        EXPECT_FALSE(chain.TypeWritable(kSpr2));
        Memory::HandleNode* const fresh = ChainHandle(1);
        EXPECT_EQ(chain.Add(fresh, kSpr2, 5, StackString<8>("new"), false), -94);
        Memory::HFree(fresh);
        expectOldKept(chain, "read-only");
    }
}

TEST_F(ChainResFileTest, LookupsRunAcrossTheMembers)
{
    // Resources given without a type are strings, so a holds three and b four.
    Put("a.iff", IffContainer({IffResource(1, "a1", 2, 1), IffResource(2, "a2", 2, 2), IffResource(3, "a3", 2, 3),
                               IffResource(1, "sprite", 2, 4, uint32_t(kSpr2))}));
    Put("b.iff", IffContainer({IffResource(11, "b1", 2, 11), IffResource(12, "b2", 2, 12),
                               IffResource(13, "b3", 2, 13), IffResource(14, "b4", 2, 14),
                               IffResource(1, "c", 2, 15, uint32_t(kBcon))}));
    IFFResFile2 a;
    IFFResFile2 b;
    ASSERT_EQ(a.Open("a.iff"), 0);
    ASSERT_EQ(b.Open("b.iff"), 0);
    ChainResFile chain;
    chain.AddFile(&a);
    chain.AddFile(&b);

    EXPECT_EQ(chain.Count(kChainStr), 7);
    // Indexes start at 1 and run on from member to member: 1 to 3 are a's, 4 is b1 and 5 is b2
    // with ID 12. Index 8, tried below, is one past the seven.
    Memory::HandleNode* const fifth = chain.GetByIndex(kChainStr, 5, nullptr);
    ASSERT_NE(fifth, nullptr);
    int16_t id = 0;
    chain.GetID(fifth, id);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(chain.GetResType(fifth), kChainStr);
    EXPECT_EQ(chain.GetByIndex(kChainStr, 8, nullptr), nullptr);
    EXPECT_EQ(chain.GetError(), -98);

    StackString<64> name;
    name.copy("b3");
    Memory::HandleNode* const byName = chain.GetByName(kChainStr, name, nullptr);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(HandleBytes(byName), (IffBytes{13, 14}));
    EXPECT_EQ(chain.GetByID(kChainStr, 99, nullptr), nullptr);
    EXPECT_NE(chain.GetError(), 0);

    // A handle no member knows.
    Memory::HandleNode* const stranger = ChainHandle(1);
    EXPECT_EQ(chain.GetResType(stranger), 0);
    EXPECT_EQ(chain.GetError(), -98);  // the last member's answer
    EXPECT_EQ(chain.SetInfo(stranger, 3, name, 0), -99);
    Memory::HFree(stranger);

    // Strings are in both members but count once, so the list is a's two types followed by kBcon,
    // which only b has.
    EXPECT_EQ(chain.CountTypes(), 3);
    std::vector<int32_t> types;
    for (int16_t i = 1; i <= 3; ++i) types.push_back(chain.GetIndType(i));
    EXPECT_EQ(types, (std::vector<int32_t>{kSpr2, kChainStr, kBcon}));
    EXPECT_EQ(chain.GetIndType(4), 0);
    EXPECT_EQ(chain.Load(fifth), -95);
}

TEST_F(ChainResFileTest, TypeListsKeepTheirModeAndMembersMoveDownOnRemoval)
{
    Put("a.iff", IffContainer({IffResource(1, "anonymous 0", 2, 1)}));
    Put("b.iff", IffContainer({}));
    IFFResFile2 a;
    IFFResFile2 b;
    ASSERT_EQ(a.Open("a.iff"), 0);
    ASSERT_EQ(b.Open("b.iff"), 0);
    ChainResFile chain;
    chain.AddFile(&a);
    chain.AddExclusiveType(&a, kSpr2);
    chain.AddProhibitedType(&a, kChainStr);  // ignored: the list is exclusive
    EXPECT_TRUE(chain.TypeWritable(kSpr2));
    EXPECT_FALSE(chain.TypeWritable(kChainStr));
    EXPECT_FALSE(chain.TypeWritable(kBhav));

    StackString<64> name;
    chain.FindUniqueName(kChainStr, name);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix;
    // the next line checks that the name is not the bare prefix.
    EXPECT_EQ(std::string(name.c_str()).rfind("anonymous 0", 0), 0u);
    EXPECT_STRNE(name.c_str(), "anonymous 0");  // a holds that one
    name.erase();
    // Names need to be unique only within a type: a has no kSpr2 resource, so the plain first name
    // is free here.
    chain.FindUniqueName(kSpr2, name);
    EXPECT_STREQ(name.c_str(), "anonymous 0");

    chain.AddFile(&b);
    // The exclusive list must leave together with a; if it stayed at position 0, b would inherit
    // it and refuse strings below.
    chain.RemoveFile(&a);
    EXPECT_EQ(chain.CountFiles(), 1);
    EXPECT_EQ(chain.GetFile(0), &b);
    EXPECT_EQ(chain.GetFile(1), nullptr);
    EXPECT_TRUE(chain.TypeWritable(kChainStr));  // b came with its own empty list
    EXPECT_EQ(chain._dyncastimpl(ChainResFile::kClassID), &chain);
    EXPECT_EQ(chain._dyncastimpl(SeqResFile::kClassID), nullptr);
}

TEST(ChainPathFit, APathFitsAKindByItsExtensionOrGetsOne)
{
    const SeqResFile::OpenKind xml{2, ".xml"};
    struct Case {
        const char* path;
        SeqResFile::OpenKind kind;
        bool applies;
        const char* result;
    };
    // A matching extension is accepted whatever its letter case and left as written, and the dot
    // in a directory such as a.d does not count as one. A path ending in a slash has no name to
    // extend. A kind numbered 0, or one whose extension is a lone dot or lacks the dot, fits
    // nothing.
    const Case cases[] = {
        {"a/b", xml, true, "a/b.xml"},
        {"a/b.XML", xml, true, "a/b.XML"},
        {"a/b.spf", xml, false, ""},
        {"a/", xml, false, ""},
        {"a.d/b", xml, true, "a.d/b.xml"},
        {"b", {0, ".xml"}, false, ""},
        {"b", {2, "."}, false, ""},
        {"b", {2, "xml"}, false, ""},
    };
    for (const Case& c : cases) {
        StackString<64> out;
        EXPECT_EQ(SeqResFile::TryCatExtension(c.path, c.kind, out), c.applies) << c.path;
        if (c.applies) {
            EXPECT_STREQ(out.c_str(), c.result) << c.path;
        }
    }
}

TEST_F(ChainResFileTest, StdResFileGivesTheGraphicsToTheSpfMemberAndDropsTreesFromPlainMembers)
{
    Put("obj.spf", IffContainer({IffResource(1, "s", 2, 1)}));
    Put("obj.xml", IffContainer({IffResource(1, "tree", 4, 1, uint32_t(kBhav)), IffResource(2, "x", 2, 2)}));
    StdResFile file;
    ASSERT_EQ(file.Open("obj"), 0);
    ASSERT_EQ(file.CountFiles(), 2);
    iResFile* const spf = file.GetFile(0);
    iResFile* const xml = file.GetFile(1);
    StackString<64> name;
    file.GetFileName(name);
    EXPECT_STREQ(name.c_str(), "obj");
    // The tree stored in obj.xml is left out of the count, while the strings of both members add
    // up to 2.
    EXPECT_EQ(file.Count(kBhav), 0);
    EXPECT_EQ(file.Count(kChainStr), 2);

    // Graphics go to the .spf member; other types to the first that takes them.
    EXPECT_EQ(file.Add(ChainHandle(3), kSprHash, 4, StackString<8>("g"), false), 0);
    EXPECT_EQ(file.Add(ChainHandle(4), kChainStr, 9, StackString<8>("t"), false), 0);
    EXPECT_EQ(spf->Count(kSprHash), 1);
    EXPECT_EQ(xml->Count(kSprHash), 0);
    EXPECT_EQ(spf->Count(kChainStr), 2);  // the .spf member comes first
    // Without the .spf member no member takes graphics.
    file.RemoveFile(spf);
    EXPECT_FALSE(file.TypeWritable(kSprHash));
    EXPECT_EQ(file.Add(ChainHandle(5), kSprHash, 6, StackString<8>("h"), false) , -92);
    file.AddFile(spf);  // the sequence deletes only the members in its chain
    EXPECT_EQ(file._dyncastimpl(SeqResFile::kClassID), &file);
    EXPECT_EQ(file._dyncastimpl(StdResFile::kClassID), &file);
}

TEST_F(ChainResFileTest, ASequenceKeepsTheMembersThatOpenedAndNeverMoreThanEight)
{
    Put("only.spf", IffContainer({}));
    {
        StdResFile file;
        // There is no only.xml; one opened member is enough for success.
        EXPECT_EQ(file.Open("only"), 0);
        EXPECT_EQ(file.CountFiles(), 1);
        StdResFile none;
        EXPECT_NE(none.Open("missing"), 0);
        EXPECT_EQ(none.CountFiles(), 0);
    }

    // The entry with kind 0 ends the list, so nine kinds are tried on the same file, one more than
    // the chain keeps.
    static const SeqResFile::OpenKind nine[] = {{2, ".iff"}, {2, ".iff"}, {2, ".iff"}, {2, ".iff"}, {2, ".iff"},
                                                {2, ".iff"}, {2, ".iff"}, {2, ".iff"}, {2, ".iff"}, {0, ""}};
    Put("many.iff", IffContainer({}));
    const int before = LiveFiles();
    {
        SeqResFile file(nine);
        EXPECT_EQ(file.Open("many"), 0);
        EXPECT_EQ(file.CountFiles(), 8);
        // The chain and its eight members; the ninth was closed and deleted.
        EXPECT_EQ(LiveFiles(), before + 9);
    }
    EXPECT_EQ(LiveFiles(), before);

    // Kind number 7 is not one the sequence can open, and the result is the same -250 that Delete
    // gives further down for a path no extension fits.
    static const SeqResFile::OpenKind unknown[] = {{7, ".iff"}, {0, ""}};
    SeqResFile odd(unknown);
    EXPECT_EQ(odd.Open("many"), -250);
}

TEST_F(ChainResFileTest, CreateAndDeleteWorkPerExtensionAndSucceedWhenAnyDid)
{
    // Create and Delete need no Open first: they work from the path alone, once for .spf and once
    // for .xml.
    StdResFile file;
    EXPECT_EQ(file.Create("made"), 0);
    EXPECT_FALSE(Stored("made.spf").empty());
    EXPECT_FALSE(Stored("made.xml").empty());

    // Only the .spf member is there: deleting it is a success although the
    // .xml deletion that came last failed.
    Put("half.spf", IffContainer({}));
    EXPECT_EQ(file.Delete("half"), 0);
    EXPECT_TRUE(Stored("half.spf").empty());
    // Now neither half is there, so no deletion succeeds and the failure is reported.
    EXPECT_NE(file.Delete("half"), 0);
    EXPECT_EQ(file.Delete("a/"), -250);
}

}  // namespace
