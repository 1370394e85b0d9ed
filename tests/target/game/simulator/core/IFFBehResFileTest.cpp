// The behaviour container: it keeps the tree types, and a missing file whose
// ".xml" companion is there gets a packed file of the companion's tree
// blocks under its own path while the companion stays as it was.
#include "target/game/simulator/core/IFFBehResFile.h"

#include "tests/target/game/simulator/core/IffStoreFixture.h"

#include <gtest/gtest.h>

namespace {

using IFFBehResFileTest = IffStoreTest;

constexpr uint32_t kBehBhav = MakeFourCC('B', 'H', 'A', 'V');
constexpr uint32_t kBehTree = MakeFourCC('T', 'R', 'E', 'E');
constexpr uint32_t kBehTprp = MakeFourCC('T', 'P', 'R', 'P');

// Tree blocks mixed with text and a free block. TREE stands before BHAV on purpose, so the packed
// file's order can be told from the companion's. The fourth argument is the first data byte and
// the rest count up from it: "main" holds 40 to 47.
std::vector<TreeSetBlock> CompanionBlocks()
{
    return {IffResource(1, "text", 6, 1),
            IffResource(4097, "tree one", 10, 20, kBehTree),
            IffFree(200),
            IffResource(4096, "main", 8, 40, kBehBhav),
            IffResource(2, "more text", 3, 60),
            IffResource(4100, "props", 5, 80, kBehTprp)};
}

// Both containers open the same file, so a difference in the counts comes from the class and not
// from the data. The text resources are kept along with the trees when the file itself is there,
// unlike when it is packed from a companion.
TEST_F(IFFBehResFileTest, KeepsTheTreeTypesThatThePlainContainerDrops)
{
    Put("beh.iff", IffContainer(CompanionBlocks()));
    IFFResFile2 plain;
    IFFBehResFile behaviour;
    ASSERT_EQ(plain.Open("beh.iff"), 0);
    ASSERT_EQ(behaviour.Open("beh.iff"), 0);
    for (const uint32_t type : {kBehBhav, kBehTree, kBehTprp}) {
        EXPECT_EQ(plain.Count(int32_t(type)), 0);
        EXPECT_EQ(behaviour.Count(int32_t(type)), 1);
    }
    EXPECT_EQ(behaviour.Count(int32_t(kStrType)), 2);
    // This object has the file open already. Another container holding the same path was no
    // obstacle above, so the refusal concerns the object.
    EXPECT_EQ(behaviour.Open("beh.iff"), -47);
}

TEST_F(IFFBehResFileTest, AMissingFileIsPackedFromItsCompanionWhichStaysAsItWas)
{
    const IffBytes companion = IffContainer(CompanionBlocks());
    Put("objs/beh.xml", companion);
    {
        IFFBehResFile file;
        ASSERT_EQ(file.Open("objs/beh.bhf"), 0);
        StackString<64> name;
        file.GetFileName(name);
        EXPECT_STREQ(name.c_str(), "objs/beh.bhf");
        // No text even on this first open: the container shows the packed file's contents, not the
        // companion's.
        EXPECT_EQ(file.Count(int32_t(kStrType)), 0);
        Memory::HandleNode* const main = file.GetByID(int32_t(kBehBhav), 4096, nullptr);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(HandleBytes(main), (IffBytes{40, 41, 42, 43, 44, 45, 46, 47}));
    }
    EXPECT_EQ(Stored("objs/beh.xml"), companion);

    const IffBytes packed = Stored("objs/beh.bhf");
    ASSERT_GE(packed.size(), size_t(64));
    uint8_t header[IffFileHeader::kStoredSize];
    IffFileHeader::Build(header, '5', 0);
    EXPECT_EQ(IffBytes(packed.begin(), packed.begin() + 64), IffBytes(header, header + sizeof header));
    // In the order BHAV, TREE, POSI, TPRP, back to back, nothing after them.
    const std::vector<StoredBlock> chain = StoredChain(packed);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0].type, kBehBhav);
    EXPECT_EQ(chain[0].name, "main");
    EXPECT_EQ(chain[0].id, 4096);
    EXPECT_EQ(chain[1].type, kBehTree);
    // 64 bytes of file header, then the first block with its 76-byte header and 8 data bytes,
    // which puts the second at 148.
    EXPECT_EQ(chain[1].offset, 64u + 76u + 8u);
    EXPECT_EQ(chain[2].type, kBehTprp);
    // 64 + 228 + 23 = 315 bytes: three block headers and the data of 8, 10 and 5. The free block
    // of 200 and any map would make it longer.
    EXPECT_EQ(packed.size(), 64u + 3 * 76u + 8u + 10u + 5u);
    EXPECT_EQ(IffBytes(packed.begin() + 64 + 76, packed.begin() + 64 + 76 + 8),
              (IffBytes{40, 41, 42, 43, 44, 45, 46, 47}));

    // The packed file is what opens from now on.
    IFFBehResFile again;
    ASSERT_EQ(again.Open("objs/beh.bhf"), 0);
    EXPECT_EQ(again.Count(int32_t(kBehTree)), 1);
    EXPECT_EQ(again.Count(int32_t(kStrType)), 0);
}

TEST_F(IFFBehResFileTest, WithNeitherFileThereOpenFails)
{
    IFFBehResFile file;
    EXPECT_NE(file.Open("none/beh.bhf"), 0);
    EXPECT_FALSE(file.ValidFile());
    // Ten zero bytes are no container. The companion is found this time, yet the open fails with
    // its own error and must not leave a half-made packed file, which a later open would take for
    // the real one.
    Put("none/beh.xml", IffBytes(10, 0));
    EXPECT_EQ(file.Open("none/beh.bhf"), -93);
    EXPECT_TRUE(Stored("none/beh.bhf").empty());
}

}  // namespace
