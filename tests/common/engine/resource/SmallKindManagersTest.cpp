// The managers of the seven small kinds over a disc built at test time:
// each makes its kind's object from its archive entry, registered under
// its type name, and hands out an object whose entry it refused empty.
#include "common/base/core/ETypeInfo.h"
#include "common/engine/resource/AmbientScore.h"
#include "common/engine/resource/Binary.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/SocialAnimationSet.h"
#include "common/engine/resource/SoundEvent.h"
#include "common/engine/resource/SoundTrackData.h"
#include "tests/common/engine/resource/ResourceWorld.h"
#include "tools/AmbientScoreWriter.h"
#include "tools/BinaryWriter.h"
#include "tools/CharacterWriter.h"
#include "tools/DatasetWriter.h"
#include "tools/SocialAnimationSetWriter.h"
#include "tools/SoundEventWriter.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// Compile-time checks that these managers return their own kind's pointer, so callers need no
// cast. The call inside decltype is never executed.
static_assert(std::is_same_v<decltype(g_ambientscoreman.AddRef(1u)), ERAmbientScore*>);
static_assert(std::is_same_v<decltype(g_socialanimationsetman.AddRef(1u)), ERSocialAnimationSet*>);

// Builds one archive entry or more for each of the seven kinds, mounts them as a disc and starts
// all seven managers. The managers are globals that outlive a test, so each test must release what
// it takes and the fixture must shut them down again.
class SmallKindsWorldTest : public ResourceWorld {
protected:
    void SetUp() override
    {
        ResourceWorld::SetUp();
        std::vector<ResourceEntry> entries;
        std::vector<uint8_t> bytes;
        CharacterFields skeleton;
        // Two nodes that agree with each other: node 0 lists node 1 as its child, and node 1 names
        // node 0 as its parent.
        skeleton.nodes.resize(2);
        skeleton.nodes[0].children = {1};
        skeleton.nodes[1].parent = 0;
        ASSERT_TRUE(BuildCharacterEntry("vok", skeleton, bytes).Ok());
        entries.push_back({"characters", "vok", bytes, 0});
        // The same skeleton with node 1 as its own parent. The writer still builds the entry, so
        // the refusal is left to the reader when the resource is loaded.
        skeleton.nodes[1].parent = 1;
        ASSERT_TRUE(BuildCharacterEntry("knot", skeleton, bytes).Ok());
        entries.push_back({"characters", "knot", bytes, 0});
        AmbientScoreFields jungle;
        jungle.sounds.resize(3);
        ASSERT_TRUE(BuildAmbientScoreEntry(jungle, bytes).Ok());
        entries.push_back({"ambientscores", "jungle", bytes, 0});
        ASSERT_TRUE(BuildSocialAnimationSetEntry("greetings", {{1, 2}}, bytes).Ok());
        entries.push_back({"socialanimationsets", "greetings", bytes, 0});
        ASSERT_TRUE(BuildBinaryEntry("recipes", {1, 2, 3}, bytes).Ok());
        entries.push_back({"binaries", "recipes", bytes, 0});
        ASSERT_TRUE(BuildSoundTrackDataEntry("melody", {SoundRegInstruction(1, 2, 3, 4)}, bytes).Ok());
        entries.push_back({"soundtrackdatas", "melody", bytes, 0});
        SoundEventFields chime;
        chime.hitLists = {{{1, 2}}};
        ASSERT_TRUE(BuildSoundEventEntry("chime", chime, bytes).Ok());
        entries.push_back({"soundevents", "chime", bytes, 0});
        // A dataset with a single member, a binary whose four bytes its reader turns down.
        ASSERT_TRUE(BuildDatasetEntry("pack", {{"binaries", "inner", {0, 0, 0, 6}, {}}}, bytes).Ok());
        entries.push_back({"datasets", "pack", bytes, 0});
        BuildDisc(entries);
        StartLoader();
        // The managers come last, once the disc is mounted and the loader is running. The kind
        // string has to match the one given to the entries above, as it ties a manager to its
        // resources.
        for (const auto& k : kKinds) k.manager.Init(k.kind);
    }
    void TearDown() override
    {
        // The managers go before the base fixture, which shuts the loader down and resets the file
        // system under them.
        for (const auto& k : kKinds) k.manager.Shutdown();
        ResourceWorld::TearDown();
    }

    struct Kind {
        const char* kind;
        EResourceManager& manager;
    };
    // One list drives both start and shutdown, so a kind added here gets both. The entries are
    // references to the global managers, not copies.
    const Kind kKinds[7] = {
        {"characters", _characterman},
        {"ambientscores", g_ambientscoreman},
        {"socialanimationsets", g_socialanimationsetman},
        {"binaries", _binaryman},
        {"soundtrackdatas", g_soundtrackdataman},
        {"soundevents", g_soundeventman},
        {"datasets", _datasetman},
    };
};

TEST_F(SmallKindsWorldTest, EachManagerMakesItsKindFromItsArchive)
{
    const struct {
        EResourceManager& manager;
        const char* name;
        const char* type;
        int32_t items;
        // Counts the kind's contents through an unchecked downcast, so the function in a row must
        // fit that row's manager. The lambdas capture nothing, which lets them convert to plain
        // function pointers.
        int32_t (*count)(EResource*);
    } cases[] = {
        {_characterman, "vok", "ERCharacter", 2,
         [](EResource* r) { return static_cast<ERCharacter*>(r)->m_nodes.GetSize(); }},
        {g_ambientscoreman, "jungle", "ERAmbientScore", 3,
         [](EResource* r) { return static_cast<ERAmbientScore*>(r)->m_sounds.GetSize(); }},
        {g_socialanimationsetman, "greetings", "ERSocialAnimationSet", 1,
         [](EResource* r) { return static_cast<ERSocialAnimationSet*>(r)->m_animSetIndex.GetSize(); }},
        {_binaryman, "recipes", "ERBinary", 3,
         [](EResource* r) { return int32_t(static_cast<ERBinary*>(r)->GetDataSize()); }},
        {g_soundtrackdataman, "melody", "ERSoundTrackData", 1,
         [](EResource* r) { return static_cast<ERSoundTrackData*>(r)->GetProgramSize(); }},
        {g_soundeventman, "chime", "ERSoundEvent", 1,
         [](EResource* r) { return static_cast<ERSoundEvent*>(r)->m_hitlists.GetSize(); }},
        // A binary whose entry its reader refused is still a member.
        {_datasetman, "pack", "ERDataset", 1,
         [](EResource* r) { return static_cast<ERDataset*>(r)->GetResourceList().GetSize(); }},
    };
    for (const auto& c : cases) {
        // Takes the resource by name and gets it back at once, with no separate wait for the
        // loader.
        EResource* const res = c.manager.AddRef(c.name);
        ASSERT_NE(res, nullptr) << c.name;
        EXPECT_STREQ(res->GetTypeName(), c.type);
        EXPECT_TRUE(res->GetTypeInfo()->IsDerivedFrom(EResource::m_typeInfo)) << c.type;
        // The id is calculated from the name alone, so the test can work out the expected value
        // without asking the manager.
        EXPECT_EQ(res->GetResId(), Id(c.name)) << c.type;
        // The counts follow from what the fixture wrote: two skeleton nodes, three ambient sounds,
        // three bytes of binary data, one instruction, one hit list.
        EXPECT_EQ(c.count(res), c.items) << c.type;
        // Balances the AddRef above; with caching disabled the resource is not kept for later use.
        c.manager.DelRef(res, DISABLE_CACHING);
    }
}

TEST_F(SmallKindsWorldTest, AnEntryTheReaderRefusesIsHandedOutEmpty)
{
    ERCharacter* const knot = _characterman.AddRef("knot");
    ASSERT_NE(knot, nullptr);
    // A refused entry does not give null: the caller gets a valid object with no nodes and must
    // release it like any other.
    EXPECT_EQ(knot->m_nodes.GetSize(), 0) << "its second node is its own parent";
    EXPECT_EQ(knot->GetResSize(), _characterman.GetSize(Id("knot"))) << "the entry's length, as the kind set none";
    _characterman.DelRef(knot, DISABLE_CACHING);
}

}  // namespace
