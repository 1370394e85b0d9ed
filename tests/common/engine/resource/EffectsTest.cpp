// The effects kinds read from entries built by the effects writer:
// attachment points of both versions, emitters of versions 1 to 3 with their
// texture held and given back, sequencers, the entries refused for not
// fitting their records, and the managers creating each kind from the disc.
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/KindManagers.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tests/common/engine/resource/ReachFile.h"
#include "tools/DataHeaderWriter.h"
#include "tools/EffectsWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using AL = AttachmentNodeLayout;
using AV1 = AttachmentNodeV1Layout;
using PB = FastParticleBirthLayout;
using EI = FastParticleEmitterInitLayout;
using EV1 = FastParticleEmitterInitV1Layout;

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function that returns void. After a failed
// build the message is recorded, the entry is still returned, and the calling test runs on with
// whatever bytes were written.
std::vector<uint8_t> Built(const WriteStatus& status, std::vector<uint8_t> entry)
{
    EXPECT_TRUE(status.Ok()) << status.Message();
    return entry;
}

std::vector<uint8_t> AttachmentEntry(const std::vector<AttachmentNodeRecord>& nodes)
{
    std::vector<uint8_t> entry;
    // The status gets a statement of its own so that the entry is filled before Built copies it.
    // C++ leaves the order of arguments open, so building inside the call could copy the vector
    // while it is still empty.
    const WriteStatus status = BuildEffectsAttachmentEntry("points", nodes, entry);
    return Built(status, entry);
}

// The position counts up from x and the direction is -x on each axis: x = 2 gives position (2, 3,
// 4) and direction (-2, -2, -2).
AttachmentNodeV1Record V1Node(int8_t type, int8_t bone, uint32_t effectId, float x)
{
    AttachmentNodeV1Record node;
    for (uint32_t i = 0; i < 3; ++i) {
        node.SetAt<AV1::pos>(i, x + float(i));
        node.SetAt<AV1::dir>(i, -x);
    }
    node.Set<AV1::effectAttachmentType>(type);
    node.Set<AV1::boneId>(bone);
    node.Set<AV1::effectId>(effectId);
    return node;
}

// Loads through the reader of the kind, the entry followed by other bytes so
// a read past it would show in reach.
template <class Kind>
void LoadEntry(Kind& kind, const std::vector<uint8_t>& entry, uint32_t* pReach = nullptr)
{
    const std::vector<uint8_t> bytes = EntryThen(entry, std::vector<uint8_t>(64, 0xEE));
    // The file is given the 64 filler bytes as part of its size, so a reader that overruns the
    // entry gets 0xEE bytes and a larger m_reach instead of being stopped by the end of the file.
    // Load is told the size of the entry alone.
    ReachFile file(bytes.data(), uint32_t(bytes.size()));
    kind.Load(&file, uint32_t(entry.size()));
    if (pReach) *pReach = file.m_reach;
}

TEST(EffectsAttachmentTest, AVersion1EntryConvertsEachRecordToANodeWithoutSortOffset)
{
    std::vector<uint8_t> entry;
    ASSERT_TRUE(BuildEffectsAttachmentV1Entry("old", {V1Node(1, 7, 0xAABB0011u, 2.0f), V1Node(3, -1, 42, 5.0f)}, entry)
                    .Ok());
    REffectsAttachment attachment;
    uint32_t reach = 0;
    LoadEntry(attachment, entry, &reach);
    // The resource size counts the payload without its header: two version-1 records of 32 bytes
    // make 64. The reach is compared with the whole entry, header included.
    EXPECT_EQ(attachment.GetResSize(), 64u);
    EXPECT_EQ(reach, entry.size());
    const TArray<AttachmentNode>& nodes = attachment.GetNodes();
    ASSERT_EQ(nodes.GetSize(), 2);
    EXPECT_EQ(nodes[0].GetAttachmentType(), 1);
    EXPECT_EQ(nodes[0].GetBoneId(), 7);
    EXPECT_EQ(nodes[0].effectId, 0xAABB0011u);
    EXPECT_EQ(nodes[1].GetAttachmentType(), 3);
    EXPECT_EQ(nodes[1].GetBoneId(), -1);
    EXPECT_EQ(nodes[1].effectId, 42u);
    // V1Node sets no sort offset, so the converted nodes must hold a definite 0 here and not
    // leftover memory.
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(nodes[i].sortOffset, 0) << i;
}

TEST(EffectsAttachmentTest, AVersion2NodeKeepsItsSortOffsetAndItsFlagBitsApartFromTheType)
{
    REffectsAttachment attachment;
    // 0xC1 is 0x80 + 0x40 + 0x01. The type getter drops only the 0x80 bit, which leaves 0x41, so
    // both flags read as set while one of them still shows in the type. The second node, with type
    // 0x01, has neither flag. The offset -300 would not survive being narrowed to a signed byte.
    LoadEntry(attachment, AttachmentEntry({MakeAttachmentNode(0xC1, 12, -300, 0x1234u), MakeAttachmentNode(0x01, 2, 5, 9)}));
    const TArray<AttachmentNode>& nodes = attachment.GetNodes();
    ASSERT_EQ(nodes.GetSize(), 2);
    EXPECT_EQ(nodes[0].GetAttachmentType(), 0x41) << "the foreground bit stays in the type";
    EXPECT_TRUE(nodes[0].GetFlag(AttachmentNode::kUseEmitterPosForAlphaSort));
    EXPECT_TRUE(nodes[0].GetFlag(AttachmentNode::kSendEmitterPosToForeground));
    EXPECT_EQ(nodes[0].GetBoneId(), 12);
    EXPECT_EQ(nodes[0].sortOffset, -300);
    EXPECT_EQ(nodes[0].effectId, 0x1234u);
    EXPECT_FALSE(nodes[1].GetFlag(AttachmentNode::kUseEmitterPosForAlphaSort));
    EXPECT_FALSE(nodes[1].GetFlag(AttachmentNode::kSendEmitterPosToForeground));
}

TEST(EffectsAttachmentTest, AnEntryThatIsNotWholeRecordsOrMatchesNoVersionKeepsTheNodesItHad)
{
    std::vector<uint8_t> ragged2, ragged1, version3;
    // Each entry fails for one reason. A version-2 node takes 8 bytes, so 12 is one and a half
    // nodes. A version-1 record takes 32, so 40 leaves 8 over, although 40 would divide evenly
    // into version-2 nodes. The version-3 payload is one whole 8-byte node, so only its version
    // can refuse it.
    ASSERT_TRUE(BuildDataEntry({2, kEffectsAttachmentSignature, 0, "r"}, std::vector<uint8_t>(12, 0x11), ragged2).Ok());
    ASSERT_TRUE(BuildDataEntry({1, kEffectsAttachmentSignature, 0, "r"}, std::vector<uint8_t>(40, 0x11), ragged1).Ok());
    ASSERT_TRUE(BuildDataEntry({3, kEffectsAttachmentSignature, 0, "r"}, std::vector<uint8_t>(8, 0x11), version3).Ok());
    const struct {
        const char* what;
        const std::vector<uint8_t>& entry;
    } cases[] = {{"version 2 of 12 bytes", ragged2}, {"version 1 of 40 bytes", ragged1}, {"version 3", version3}};
    for (const auto& c : cases) {
        REffectsAttachment attachment;
        // A good entry goes in first, so that a refusal which emptied or overwrote the nodes would
        // show. Node 77 has to outlive the second load.
        LoadEntry(attachment, AttachmentEntry({MakeAttachmentNode(1, 4, 0, 77)}));
        uint32_t reach = 0;
        LoadEntry(attachment, c.entry, &reach);
        // A refused entry may be left partly read, so the reach is only bounded by the entry size
        // and not required to equal it.
        EXPECT_LE(reach, c.entry.size()) << c.what;
        ASSERT_EQ(attachment.GetNodes().GetSize(), 1) << c.what;
        EXPECT_EQ(attachment.GetNodes()[0].effectId, 77u) << c.what;
    }
}

TEST(EffectsAttachmentTest, RefreshReplacesTheNodes)
{
    REffectsAttachment attachment;
    LoadEntry(attachment, AttachmentEntry({MakeAttachmentNode(1, 4, 0, 77), MakeAttachmentNode(1, 5, 0, 78)}));
    const std::vector<uint8_t> entry = AttachmentEntry({MakeAttachmentNode(2, 6, 1, 99)});
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    // Refresh takes the file without a size, so the file holds exactly one entry and no filler.
    // Going from two nodes to one tells replacing from appending, which would leave three.
    attachment.Refresh(&file);
    ASSERT_EQ(attachment.GetNodes().GetSize(), 1);
    EXPECT_EQ(attachment.GetNodes()[0].effectId, 99u);
}

TEST(EffectsSequencerTest, RecordsThePayloadSizeWithoutReadingIt)
{
    std::vector<uint8_t> entry, version2;
    ASSERT_TRUE(BuildEffectsSequencerEntry("seq", std::vector<uint8_t>(37, 0x5A), entry).Ok());
    ASSERT_TRUE(BuildDataEntry({2, kEffectsSequencerSignature, 0, "seq"}, std::vector<uint8_t>(37, 0), version2).Ok());
    REffectsSequencer sequencer;
    uint32_t reach = 0;
    LoadEntry(sequencer, entry, &reach);
    EXPECT_EQ(sequencer.GetResSize(), 37u);
    // Taking the 37 payload bytes off the entry leaves the header part, which is as far as the
    // reader may go. The size reported above therefore comes from the entry's size and not from
    // reading the data.
    EXPECT_EQ(reach, entry.size() - 37) << "the payload is left unread";
    REffectsSequencer refused;
    // Version 2 is refused and the size stays 0, yet the sub-resource call still succeeds, since a
    // sequencer has no further resource to take.
    LoadEntry(refused, version2);
    EXPECT_EQ(refused.GetResSize(), 0u);
    EXPECT_TRUE(refused.TryIncrementSubResources());
}

// A particle record and an emitter record whose fields say where they came from.
ParticleBirthRecord SomeParticle()
{
    ParticleBirthRecord p;
    // Index 2 is read back as Acceleration.z and index 3 as the fourth colour component, so the
    // array fields are checked away from their first element.
    p.SetAt<PB::Acceleration>(2, -9.5f);
    p.SetAt<PB::RGBA0>(3, 128.0f);
    p.Set<PB::MaxSize>(3.25f);
    p.Set<PB::oneOverNbFramesV>(0.125f);
    return p;
}

EmitterInitRecord SomeEmitter(uint32_t textureId)
{
    EmitterInitRecord e;
    e.Set<EI::m_particleLifetime>(1.5f);
    e.Set<EI::m_particleReservoir>(-1);
    e.Set<EI::m_flags>(0x40000200u);
    e.SetAt<EI::m_systemSize>(1, 4.0f);
    e.Set<EI::m_arcAngle>(0.75f);
    e.Set<EI::m_uiAlphaTestValue>(200);
    // An id of 0 stands for an emitter without a texture. Tests that are not about textures pass 0
    // and so take no texture reference.
    e.Set<EI::m_textureID>(textureId);
    e.Set<EI::m_delayBeforeStart>(2.0f);
    // Written for whichever version is asked for. The version-2 reader has to clear it, so the
    // stored value must not be zero or the clearing could not be seen.
    e.Set<EI::m_nudgeTowardsCamera>(0.5f);
    return e;
}

std::vector<uint8_t> EmitterEntry(uint32_t version, uint32_t textureId)
{
    std::vector<uint8_t> entry;
    const WriteStatus status = BuildEffectsEmitterEntry("emitter", version, SomeParticle(), SomeEmitter(textureId), entry);
    return Built(status, entry);
}

std::vector<uint8_t> EmitterV1Entry(uint32_t textureId)
{
    EmitterInitV1Record v1;
    StoredSet<EI, EI::m_particleLifetime>(v1.Bytes(), 1.5f);  // the shared head
    // The head fields are stored through the current layout's offsets, directly into the version-1
    // bytes. That works only while both layouts agree there; the fields below go through EV1 for
    // their version-1 places.
    StoredSetAt<EI, EI::m_systemSize>(v1.Bytes(), 2, 6.0f);
    v1.Set<EV1::m_soundNum>(33);
    v1.Set<EV1::m_hardLifetime>(9.0f);
    v1.Set<EV1::m_burstParticleCountRange>(-4);
    v1.SetAt<EV1::m_offsetPosition>(1, 0.25f);
    v1.Set<EV1::m_arcAngle>(1.25f);
    v1.Set<EV1::m_angleLimit>(0.5f);
    v1.Set<EV1::m_seed>(0xC0FFEEu);
    v1.Set<EV1::m_useEmitterVelocity>(0.375f);
    v1.Set<EV1::m_particleFlags>(0xFF);
    v1.Set<EV1::m_iUVMirroring>(1);
    v1.Set<EV1::m_uiAlphaTestValue>(90);
    v1.Set<EV1::m_radiusDrag>(7.0f);
    v1.Set<EV1::m_textureID>(textureId);
    v1.Set<EV1::m_lod_end>(100.0f);
    std::vector<uint8_t> entry;
    const WriteStatus status = BuildEffectsEmitterV1Entry("old", SomeParticle(), v1, entry);
    return Built(status, entry);
}

class EffectsEmitterTest : public GraphicsKindsWorld {
protected:
    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        std::vector<uint8_t> sequencer;
        ASSERT_TRUE(BuildEffectsSequencerEntry("seq", {1, 2, 3}, sequencer).Ok());
        // The entries form a chain by id: the attachment's node names the emitter, and the emitter
        // names the texture. They are put in place before the managers start, and each directory
        // name here must match the one given to Init below.
        StartKinds({KindEntry("textures", "spark", SmallTextureEntry(3)),
                    KindEntry("effectsEmitters", "emitter", EmitterEntry(3, Id("spark"))),
                    KindEntry("effectsAttachments", "points",
                              AttachmentEntry({MakeAttachmentNode(1, 2, 3, Id("emitter"))})),
                    KindEntry("effectsSequencers", "seq", sequencer)});
        g_effectsAttachmentMan.Init("effectsAttachments");
        g_effectsEmitterMan.Init("effectsEmitters");
        g_effectsSequencerMan.Init("effectsSequencers");
    }

    void TearDown() override
    {
        // Takes down in the reverse order of SetUp, with the base world last because it was set up
        // first.
        g_effectsSequencerMan.Shutdown();
        g_effectsEmitterMan.Shutdown();
        g_effectsAttachmentMan.Shutdown();
        GraphicsKindsWorld::TearDown();
    }

    static int16_t SparkRefs()
    {
        // GetRef only looks the texture up and adds no reference, so calling it does not disturb
        // the count. A result of 0 means either that the texture is not present or that nobody
        // holds it.
        const EResource* const texture = _textureman.GetRef(Id("spark"));
        return texture ? texture->GetNumRefs() : 0;
    }
};

TEST_F(EffectsEmitterTest, Version2ClearsTheNudgeAndVersion3KeepsIt)
{
    const struct {
        uint32_t version;
        float nudge;
    } cases[] = {{2, 0.0f}, {3, 0.5f}};
    for (const auto& c : cases) {
        REffectsEmitter emitter;
        uint32_t reach = 0;
        const std::vector<uint8_t> entry = EmitterEntry(c.version, 0);
        LoadEntry(emitter, entry, &reach);
        // Both versions are read to the end of the entry. They share one payload size, so version
        // 2 differs here only in the nudge being cleared after the same bytes are loaded.
        EXPECT_EQ(reach, entry.size());
        EXPECT_EQ(emitter.GetResSize(), kEffectsEmitterPayloadSize);
        const Effects::FastParticleEmitterInitData* const e = emitter.GetEmitterInitData();
        const FastParticleBirthDataNgc* const p = emitter.GetParticleBirthData();
        ASSERT_NE(e, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(e->m_nudgeTowardsCamera, c.nudge) << c.version;
        EXPECT_EQ(e->m_particleLifetime, 1.5f);
        EXPECT_EQ(e->m_particleReservoir, -1);
        EXPECT_EQ(e->m_flags, 0x40000200u);
        EXPECT_EQ(e->m_systemSize.y, 4.0f);
        EXPECT_EQ(e->m_arcAngle, 0.75f);
        EXPECT_EQ(e->m_uiAlphaTestValue, 200);
        EXPECT_EQ(e->m_delayBeforeStart, 2.0f);
        EXPECT_EQ(p->m_particleInit.Acceleration.z, -9.5f);
        EXPECT_EQ(p->m_particleInit.RGBA0[3], 128.0f);
        EXPECT_EQ(p->m_particleInit.MaxSize, 3.25f);
        EXPECT_EQ(p->m_particleInit.oneOverNbFramesV, 0.125f);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
        // No flag is set because the emitter record is used in place inside the loaded block. A
        // converted version-1 entry reports kSeparateEmitterRecord instead.
        EXPECT_EQ(emitter.GetResourceFlags(), 0u);
    }
}

TEST_F(EffectsEmitterTest, Version1IsConvertedIntoARecordOfItsOwn)
{
    REffectsEmitter emitter;
    LoadEntry(emitter, EmitterV1Entry(Id("spark")));
    const Effects::FastParticleEmitterInitData* const e = emitter.GetEmitterInitData();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(emitter.GetResourceFlags(), REffectsEmitter::kSeparateEmitterRecord);
    EXPECT_EQ(emitter.GetResSize(), kEffectsEmitterV1PayloadSize);
    EXPECT_EQ(e->m_particleLifetime, 1.5f);
    EXPECT_EQ(e->m_systemSize.z, 6.0f);
    EXPECT_EQ(e->m_hardLifetime, 9.0f);
    EXPECT_EQ(e->m_burstParticleCountRange, -4);
    EXPECT_EQ(e->m_offsetPosition.y, 0.25f);
    EXPECT_EQ(e->m_arcAngle, 1.25f);
    EXPECT_EQ(e->m_angleLimit, 0.5f);
    EXPECT_EQ(e->m_seed, 0xC0FFEEu);
    EXPECT_EQ(e->m_useEmitterVelocity, 0.375f);
    EXPECT_EQ(e->m_iUVMirroring, 1);
    EXPECT_EQ(e->m_uiAlphaTestValue, 90);
    EXPECT_EQ(e->m_radiusDrag, 7.0f);
    EXPECT_EQ(e->m_textureID, Id("spark"));
    // The version-1 entry was given no delay and no nudge, so the conversion must leave these
    // fields at zero.
    EXPECT_EQ(e->m_delayBeforeStart, 0.0f);
    EXPECT_EQ(e->m_nudgeTowardsCamera, 0.0f);
    EXPECT_EQ(e->m_pad1, 0);
    EXPECT_EQ(emitter.GetParticleBirthData()->m_particleInit.MaxSize, 3.25f);
    EXPECT_EQ(emitter.GetTexture(), _textureman.GetRef(Id("spark")));

    const std::vector<uint8_t> entry = EmitterEntry(3, 0);
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    emitter.Refresh(&file);
    // The equality also proves that kSeparateEmitterRecord was cleared. If it stayed set, the
    // emitter would still claim a record of its own although the new one lies in the block.
    EXPECT_EQ(emitter.GetResourceFlags(), REffectsEmitter::kRefreshed);
    ASSERT_NE(emitter.GetEmitterInitData(), nullptr);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(emitter.GetEmitterInitData()) -
                  static_cast<const uint8_t*>(emitter.GetDataBlock()),
              ptrdiff_t(sizeof(FastParticleBirthDataNgc)))
        << "the emitter record lies inside the new block";
    EXPECT_EQ(emitter.GetEmitterInitData()->m_nudgeTowardsCamera, 0.5f);
    EXPECT_EQ(emitter.GetTexture(), nullptr);
    EXPECT_EQ(SparkRefs(), 0) << "the version-1 texture was given back";
}

TEST_F(EffectsEmitterTest, TheTextureIsHeldFromLoadToDeallocateAndTakenOnlyWhenLoaded)
{
    REffectsEmitter emitter;
    LoadEntry(emitter, EmitterEntry(3, Id("spark")));
    ASSERT_NE(emitter.GetTexture(), nullptr);
    EXPECT_EQ(emitter.GetTexture(), _textureman.GetRef(Id("spark")));
    EXPECT_EQ(SparkRefs(), 1);
    // Dropping the sub-resources clears the pointer and gives the reference back. Taking them
    // again finds the texture by its id, and the count returns to 1, not 2.
    emitter.DelRefSubResources();
    EXPECT_EQ(emitter.GetTexture(), nullptr);
    EXPECT_TRUE(emitter.TryIncrementSubResources());
    EXPECT_EQ(SparkRefs(), 1);
    emitter.Deallocate();
    EXPECT_EQ(emitter.GetTexture(), nullptr);
    EXPECT_EQ(emitter.GetEmitterInitData(), nullptr);
    EXPECT_EQ(emitter.GetParticleBirthData(), nullptr);
    EXPECT_EQ(SparkRefs(), 0);

    REffectsEmitter missing;
    LoadEntry(missing, EmitterEntry(3, Id("nowhere")));
    EXPECT_EQ(missing.GetTexture(), nullptr);
    // An id that names no texture makes the call fail, while the id of 0 below succeeds. The
    // caller can thus tell a texture that is not there yet from an emitter that needs none.
    EXPECT_FALSE(missing.TryIncrementSubResources());
    EXPECT_EQ(missing.GetTexture(), nullptr);
    REffectsEmitter none;
    LoadEntry(none, EmitterEntry(3, 0));
    EXPECT_TRUE(none.TryIncrementSubResources()) << "no texture to take";
}

TEST_F(EffectsEmitterTest, AShortPayloadLeavesNoRecordsInVersion1AndZeroFieldsInVersion3)
{
    const std::vector<uint8_t> full = EmitterV1Entry(0);
    std::vector<uint8_t> shortV1, shortV3, version4;
    // Drops the last byte, so the version-1 payload is one byte short of its record.
    const std::vector<uint8_t> v1Payload(full.end() - kEffectsEmitterV1PayloadSize, full.end() - 1);
    ASSERT_TRUE(BuildDataEntry({1, kEffectsEmitterSignature, 0, "s"}, v1Payload, shortV1).Ok());
    const std::vector<uint8_t> v3 = EmitterEntry(3, Id("spark"));
    // Cuts 160 bytes from the end. The particle record and the start of the emitter record remain,
    // with the lifetime among them, while the texture id and the nudge fall in the part cut off.
    const std::vector<uint8_t> v3Payload(v3.end() - kEffectsEmitterPayloadSize, v3.end() - 160);
    ASSERT_TRUE(BuildDataEntry({3, kEffectsEmitterSignature, 0, "s"}, v3Payload, shortV3).Ok());
    ASSERT_TRUE(BuildDataEntry({4, kEffectsEmitterSignature, 0, "s"}, std::vector<uint8_t>(352, 0), version4).Ok());

    for (const auto* entry : {&shortV1, &version4}) {
        REffectsEmitter emitter;
        // Loads a good entry first to show that a refused one clears the records. This differs
        // from attachments, which keep their old nodes.
        LoadEntry(emitter, EmitterEntry(3, 0));
        uint32_t reach = 0;
        LoadEntry(emitter, *entry, &reach);
        EXPECT_LE(reach, entry->size());
        EXPECT_EQ(emitter.GetEmitterInitData(), nullptr);
        EXPECT_EQ(emitter.GetParticleBirthData(), nullptr);
    }
    REffectsEmitter emitter;
    LoadEntry(emitter, shortV3);
    const Effects::FastParticleEmitterInitData* const e = emitter.GetEmitterInitData();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_particleLifetime, 1.5f) << "stored";
    EXPECT_EQ(e->m_textureID, 0u) << "past the payload";
    EXPECT_EQ(e->m_nudgeTowardsCamera, 0.0f);
    // The full entry named the spark texture, but its id was cut off and reads as 0, so no texture
    // is looked up.
    EXPECT_EQ(emitter.GetTexture(), nullptr);
}

TEST_F(EffectsEmitterTest, TheManagersCreateEachKindFromItsEntry)
{
    REffectsAttachment* const attachment = g_effectsAttachmentMan.AddRef("points");
    REffectsEmitter* const emitter = g_effectsEmitterMan.AddRef("emitter");
    REffectsSequencer* const sequencer = g_effectsSequencerMan.AddRef("seq");
    ASSERT_NE(attachment, nullptr);
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(sequencer, nullptr);
    EXPECT_EQ(attachment->GetResId(), Id("points"));
    ASSERT_EQ(attachment->GetNodes().GetSize(), 1);
    EXPECT_EQ(attachment->GetNodes()[0].effectId, Id("emitter"));
    EXPECT_EQ(emitter->GetResId(), Id("emitter"));
    ASSERT_NE(emitter->GetEmitterInitData(), nullptr);
    EXPECT_EQ(emitter->GetTexture(), _textureman.GetRef(Id("spark")));
    EXPECT_EQ(sequencer->GetResSize(), 3u);
    // All three are released with caching allowed. The emitter is let go regardless, which is why
    // the texture count falls to 0 here and not only at TearDown.
    g_effectsAttachmentMan.DelRef(attachment, ENABLE_CACHING);
    g_effectsEmitterMan.DelRef(emitter, ENABLE_CACHING);
    g_effectsSequencerMan.DelRef(sequencer, ENABLE_CACHING);
    EXPECT_EQ(SparkRefs(), 0) << "the emitter is not cached: its texture goes with it";
}

}  // namespace
