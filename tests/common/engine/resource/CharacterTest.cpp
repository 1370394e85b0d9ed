// Characters read from entries built by the character writer, with and
// without their data header: nodes, children, names, matrices and bounds as
// stored, and the entries refused because a count runs past the entry, a
// name has no end, or a parent or child index is not a node the animation
// controller could index.
#include "common/engine/resource/Character.h"
#include "common/engine/resource/CharacterLayout.h"
#include "tests/common/engine/resource/ReachFile.h"
#include "tools/CharacterWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

// Loads characters from entries made by the character writer and compares them with the same
// Skeleton fields that went in. ChrcEntry builds either stored form, ChrcLoad reads it through a
// ReachFile, and ExpectSkeleton compares the result. For the refusals, ChrcNodeAt finds a node's
// offset in the payload so that a spoiler can damage one value there. Skeleton, ChrcNodeAt and the
// spoiler table depend on one another: a change to the nodes, their children or their names moves
// the offsets and alters what each spoiler hits.
static_assert(std::is_same_v<decltype(_characterman.AddRef(1u)), ERCharacter*>);

// A root with two children, the second with one of its own.
CharacterFields Skeleton()
{
    CharacterFields f;
    CharacterNodeFields root;
    root.children = {1, 2};
    root.name = "Root";
    CharacterNodeFields spine;
    spine.parent = 0;
    spine.pivot = {0.0f, 0.0f, 1.25f};
    spine.rotation = {0.0f, 0.5f, 0.0f, 0.75f};
    spine.identity = 0;
    // The two matrices differ in sign at this element, so a reader that swapped them would fail
    // the comparison.
    spine.localRot[12] = 3.0f;
    spine.invLocalRot[12] = -3.0f;
    spine.name = "Spine";
    CharacterNodeFields head;
    head.parent = 0;
    head.children = {3};
    // Neither 0 nor 1: the loaded flag is expected to be 1 for a stored 7, so the reader has to
    // normalise it.
    head.identity = 7;
    head.name = "Head";
    CharacterNodeFields jaw;
    jaw.parent = 2;
    // An empty name still takes one byte in the payload, its terminator.
    jaw.name = "";
    f.nodes = {root, spine, head, jaw};
    f.center = {0.5f, -1.0f, 2.0f};
    f.radius = 4.5f;
    f.outerRadius = 6.0f;
    return f;
}

std::vector<uint8_t> ChrcEntry(const CharacterFields& fields, bool withHeader = true)
{
    std::vector<uint8_t> entry;
    const WriteStatus s = withHeader ? BuildCharacterEntry("vok", fields, entry)
                                     : BuildHeaderlessCharacterEntry("vok", fields, entry);
    EXPECT_TRUE(s.Ok()) << s.Message();
    return entry;
}

// The length is passed apart from the buffer, so a test can claim fewer or more bytes than the
// buffer holds. pReach may be null when the reach is of no interest.
bool ChrcLoad(ERCharacter& character, const std::vector<uint8_t>& bytes, uint32_t length, uint32_t* pReach = nullptr)
{
    ReachFile file(bytes.data(), uint32_t(bytes.size()));
    const bool loaded = character.Load(file, length);
    if (pReach) *pReach = file.m_reach;
    return loaded;
}

// A failed ASSERT returns from this helper alone, so the calling test carries on to its own checks
// and its SafeDelete.
void ExpectSkeleton(const ERCharacter& c, const char* form)
{
    const CharacterFields f = Skeleton();
    ASSERT_EQ(c.m_nodes.GetSize(), 4) << form;
    for (int32_t i = 0; i < 4; ++i) {
        const ECharacterNode& node = c.m_nodes[i];
        const CharacterNodeFields& stored = f.nodes[size_t(i)];
        EXPECT_EQ(node.nParentIndex, stored.parent) << form << " node " << i;
        EXPECT_EQ(node.name.c_str(), stored.name) << form << " node " << i;
        // Stops before the loop below would index the stored children with a count that doesn't
        // match.
        ASSERT_EQ(node.childIndices.GetSize(), int32_t(stored.children.size())) << form << " node " << i;
        for (int32_t k = 0; k < node.childIndices.GetSize(); ++k) {
            EXPECT_EQ(node.childIndices[k], stored.children[size_t(k)]);
        }
        // One pivot component and two rotation components are compared, those the spine sets:
        // 1.25, 0.5 and 0.75.
        EXPECT_EQ(node.vPivot.z, stored.pivot[2]) << form << " node " << i;
        EXPECT_EQ(node.qLocal.y, stored.rotation[1]) << form << " node " << i;
        EXPECT_EQ(node.qLocal.w, stored.rotation[3]) << form << " node " << i;
        EXPECT_EQ(node.localRotIsIdentity, stored.identity != 0 ? 1 : 0) << form << " node " << i;
        for (int e = 0; e < 16; ++e) {
            EXPECT_EQ(node.mLocalRot.d[e], stored.localRot[size_t(e)]) << form << " node " << i << " element " << e;
            EXPECT_EQ(node.mInvLocalRot.d[e], stored.invLocalRot[size_t(e)]) << form << " node " << i;
        }
    }
    EXPECT_EQ(c.m_boundSphere.vCenter.x, 0.5f) << form;
    EXPECT_EQ(c.m_boundSphere.vCenter.y, -1.0f) << form;
    EXPECT_EQ(c.m_boundSphere.vCenter.z, 2.0f) << form;
    EXPECT_EQ(c.m_boundSphere.radius, 4.5f) << form;
    EXPECT_EQ(c.m_radius, 6.0f) << form;
}

TEST(CharacterTest, AnEntryWithAndWithoutItsHeaderReadsTheSameNodesNamesAndBounds)
{
    for (const bool withHeader : {true, false}) {
        const std::vector<uint8_t> entry = ChrcEntry(Skeleton(), withHeader);
        auto* const character = new ERCharacter;
        ASSERT_NE(character, nullptr);
        uint32_t reach = 0;
        ASSERT_TRUE(ChrcLoad(*character, entry, uint32_t(entry.size()), &reach));
        ExpectSkeleton(*character, withHeader ? "with header" : "without header");
        // Both forms must be read up to their last byte, which ties the bounds at the end of the
        // payload to the end of the entry.
        EXPECT_EQ(reach, entry.size());
        character->SafeDelete();
    }
}

// The payload offset of a node's head in the writer's skeleton: the count,
// then each earlier node's head, children, body and name.
uint32_t ChrcNodeAt(size_t index)
{
    // Node 0 starts right after the count. Node 1 starts one head, two child words, one body and
    // five bytes later, the five being "Root" and its terminator.
    const CharacterFields f = Skeleton();
    uint32_t at = kCharacterWordSize;
    for (size_t i = 0; i < index; ++i) {
        at += CharacterNodeHeadLayout::kStoredSize + kCharacterWordSize * uint32_t(f.nodes[i].children.size()) +
              CharacterNodeBodyLayout::kStoredSize + uint32_t(f.nodes[i].name.size()) + 1;
    }
    return at;
}

// One way to damage a good payload. The function edits the bytes in place and may also shorten the
// vector.
struct ChrcSpoiler {
    const char* what;
    void (*spoil)(std::vector<uint8_t>& payload);
};

// Within a node, the parent is at +0, the child count at +4 and the children from +8. So +12 in
// node 0 is the root's second child, set to 4 when the last index is 3. Cutting at two bytes
// before node 3 drops the "d" and the terminator of "Head", so that name runs to the end of the
// entry.
const ChrcSpoiler kChrcSpoilers[] = {
    {"node count past the entry", [](std::vector<uint8_t>& p) { StoreBE32(&p[0], 0x00100000); }},
    {"one node too many", [](std::vector<uint8_t>& p) { StoreBE32(&p[0], 5); }},
    {"child count past the entry", [](std::vector<uint8_t>& p) { StoreBE32(&p[ChrcNodeAt(0) + 4], 0x10000000); }},
    {"a parent that is the node itself", [](std::vector<uint8_t>& p) { StoreBE32(&p[ChrcNodeAt(2)], 2); }},
    {"a parent after the node", [](std::vector<uint8_t>& p) { StoreBE32(&p[ChrcNodeAt(1)], 3); }},
    {"a second root", [](std::vector<uint8_t>& p) { StoreBE32(&p[ChrcNodeAt(3)], 0xFFFFFFFF); }},
    {"a child index past the nodes", [](std::vector<uint8_t>& p) { StoreBE32(&p[ChrcNodeAt(0) + 12], 4); }},
    {"a negative child index", [](std::vector<uint8_t>& p) { StoreBE32(&p[ChrcNodeAt(2) + 8], 0xFFFFFFFF); }},
    {"a name running to the entry's end", [](std::vector<uint8_t>& p) { p.resize(ChrcNodeAt(3) - 2); }},
    {"no bounds", [](std::vector<uint8_t>& p) { p.erase(p.end() - CharacterBoundsLayout::kStoredSize, p.end()); }},
};

TEST(CharacterTest, RefusedEntriesLeaveTheCharacterEmpty)
{
    for (const ChrcSpoiler& bad : kChrcSpoilers) {
        std::vector<uint8_t> payload;
        ASSERT_TRUE(BuildCharacterPayload(Skeleton(), payload).Ok());
        bad.spoil(payload);
        // The headerless form: the name "vok", then the payload.
        std::vector<uint8_t> entry = {'v', 'o', 'k', 0};
        entry.insert(entry.end(), payload.begin(), payload.end());
        // A good entry follows the spoiled one, so a reader that runs on finds plausible data
        // instead of a failed read, and reach tells.
        const std::vector<uint8_t> bytes = EntryThen(entry, ChrcEntry(Skeleton(), false));
        auto* const character = new ERCharacter;
        // Loads a good character first, so the empty state checked below has to come from the
        // refusal. The length ~0u is the largest possible and doesn't limit this read.
        ASSERT_TRUE(ChrcLoad(*character, ChrcEntry(Skeleton()), ~0u));
        uint32_t reach = 0;
        EXPECT_FALSE(ChrcLoad(*character, bytes, uint32_t(entry.size()), &reach)) << bad.what;
        EXPECT_EQ(character->m_nodes.GetSize(), 0) << bad.what;
        EXPECT_EQ(character->m_boundSphere.radius, 0.0f) << bad.what;
        EXPECT_EQ(character->m_radius, 0.0f) << bad.what;
        EXPECT_LE(reach, entry.size()) << bad.what;
        character->SafeDelete();
    }
}

TEST(CharacterTest, AnotherVersionIsReadAsTheHeaderlessFormAndRefused)
{
    std::vector<uint8_t> entry = ChrcEntry(Skeleton());
    // Overwrites the first word of the entry and leaves the rest as the writer made it, so the
    // refusal follows from that word alone.
    StoreBE32(&entry[0], 8);
    auto* const character = new ERCharacter;
    EXPECT_FALSE(ChrcLoad(*character, entry, uint32_t(entry.size())));
    EXPECT_EQ(character->m_nodes.GetSize(), 0);
    character->SafeDelete();
}

}  // namespace
