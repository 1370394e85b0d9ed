// Particles of the older system read from entries built by the effects
// writer: the model or shader each names, held in its name slots as a
// handle and given back as the id, both entry forms, and the records
// refused for not fitting the record or its table.
#include "common/engine/resource/Particle.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ResourceLoader.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tests/common/engine/resource/ReachFile.h"
#include "tools/DataHeaderWriter.h"
#include "tools/EffectsWriter.h"
#include "tools/ModelWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using PL = PEmitterInfoLayout;

// The effects data names a resource by its id in decimal text. The cast makes the text signed, so
// an id of 0x80000000 is written as -2147483648.
std::string IdText(const char* name) { return std::to_string(int32_t(Id(name))); }

// The three models are built from the same default fields, so tests tell them apart by id and
// address and not by content.
std::vector<uint8_t> AnyModel()
{
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildModelEntry("", 69, ModelFields{}, entry).Ok());
    return entry;
}

// The flags choose how the name is resolved: kParticleOneModel looks for a model, 0 for a shader.
// The lifetime of 2.5 is a marker that shows the record was read.
ParticleInfoRecord OneNamed(uint32_t flags, const std::string& texName)
{
    ParticleInfoRecord r;
    r.Set<PL::nFlags>(flags);
    r.Set<PL::fLifeMin>(2.5f);
    EXPECT_TRUE(SetParticleTexName(r, texName).Ok());
    return r;
}

// Names fill the table from index 0 and nTableInfo takes their number, so a test that wants a
// count that doesn't match has to overwrite it afterwards.
ParticleInfoRecord Table(const std::vector<std::string>& names, uint32_t flags = kParticleModelTable)
{
    ParticleInfoRecord r;
    r.Set<PL::nFlags>(flags);
    r.Set<PL::nTableInfo>(uint32_t(names.size()));
    for (uint32_t i = 0; i < names.size(); ++i) EXPECT_TRUE(SetParticleTableName(r, i, names[i]).Ok());
    return r;
}

// Wraps the record in the current entry form; BuildParticleLegacyEntry makes the other one.
std::vector<uint8_t> PartEntry(const ParticleInfoRecord& r)
{
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildParticleEntry("p", r, entry).Ok());
    return entry;
}

class ParticleTest : public GraphicsKindsWorld {
protected:
    // The base comes first, then the archive with its entries, then the model manager that reads
    // "models". The order m1, m2, m3 matters: a handle is the entry's position plus one, so these
    // get 1, 2 and 3.
    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        StartKinds({KindEntry("models", "m1", AnyModel()), KindEntry("models", "m2", AnyModel()),
                    KindEntry("models", "m3", AnyModel()), KindEntry("shaders", "glow", ShaderEntry(OnePass(0)))});
        _modelman.Init("models");
    }

    // The reverse of SetUp: the model manager goes down while the world under it still stands.
    void TearDown() override
    {
        _modelman.Shutdown();
        GraphicsKindsWorld::TearDown();
    }

    // GetRef only looks a resource up and takes no reference, so asking doesn't alter the count. A
    // result of 0 means either not loaded or loaded with no holders.
    static int16_t Refs(EResourceManager& manager, const char* name)
    {
        const EResource* const res = manager.GetRef(Id(name));
        return res ? res->GetNumRefs() : 0;
    }

    // A particle read through its manager's create-and-load, outside the map.
    static RParticle* ParticleFrom(const std::vector<uint8_t>& entry, uint32_t* pReach = nullptr)
    {
        // Filler follows the entry so that a read past its end still gets bytes and shows up as a
        // reach greater than the entry size.
        const std::vector<uint8_t> bytes = EntryThen(entry, std::vector<uint8_t>(32, 0xEE));
        ReachFile file(bytes.data(), uint32_t(bytes.size()));
        // The particle is given id 0x7000 and belongs to the caller, who must delete it; the
        // delete also gives back the references it holds.
        auto* const particle =
            static_cast<RParticle*>(_particleman.AllocateAndLoadResource(&file, uint32_t(entry.size()), 0x7000));
        if (pReach) *pReach = file.m_reach;
        return particle;
    }
};

// With both bits set the single model wins and the table is ignored. Slot 0 is followed through a
// full cycle: handle 1 while the model is held, the id once it is released, and handle 1 again
// when it is taken back.
TEST_F(ParticleTest, OneModelFromTheTextureNameEvenWithTheTableBitSet)
{
    RParticle* const particle =
        ParticleFrom(PartEntry(OneNamed(kParticleOneModel | kParticleModelTable, IdText("m1"))));
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->GetResId(), 0x7000u);
    EXPECT_EQ(particle->GetResSize(), PL::kStoredSize);
    EXPECT_EQ(particle->GetResourceCount(), 1);
    EXPECT_EQ(particle->GetResource(0), _modelman.GetRef(Id("m1")));
    EXPECT_EQ(Refs(_modelman, "m1"), 1);
    EXPECT_EQ(particle->GetTexNameWord(), 1u) << "the handle of entry 0";
    EXPECT_EQ(particle->GetSlot(0), 1u);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma in the template list.
    EXPECT_EQ((StoredGet<PL, PL::fLifeMin>(particle->GetData())), 2.5f);

    // Releasing must write the id back into the slot, since the next AddRefSubResources has
    // nothing else to find the model by.
    particle->DelRefSubResources();
    EXPECT_EQ(particle->GetResource(0), nullptr);
    EXPECT_EQ(particle->GetSlot(0), Id("m1")) << "the id, for the revival";
    particle->AddRefSubResources();
    EXPECT_EQ(particle->GetResource(0), _modelman.GetRef(Id("m1")));
    EXPECT_EQ(particle->GetSlot(0), 1u);
    delete particle;
    EXPECT_EQ(Refs(_modelman, "m1"), 0);
}

// No flag is set, so the name is looked up among the shaders. The particle holds one reference
// there, and the delete returns it.
TEST_F(ParticleTest, AShaderParticleResolvesThroughTheShaderManager)
{
    RParticle* const particle = ParticleFrom(PartEntry(OneNamed(0, IdText("glow"))));
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->GetResourceCount(), 1);
    ASSERT_NE(particle->GetResource(0), nullptr);
    EXPECT_EQ(particle->GetResource(0), _shaderman.GetRef(Id("glow")));
    delete particle;
    EXPECT_EQ(Refs(_shaderman, "glow"), 0);
}

// Taking a table's models is all or nothing. If one isn't loaded, TryIncrementSubResources returns
// false, gives back what it took and leaves ids in the slots, so the call can be repeated later.
TEST_F(ParticleTest, ATableWhoseSecondModelIsNotLoadedGivesBackTheFirstAndKeepsTheIds)
{
    RParticle* const particle = ParticleFrom(PartEntry(Table({IdText("m1"), IdText("m2"), IdText("m3")})));
    ASSERT_NE(particle, nullptr);
    ASSERT_EQ(particle->GetResourceCount(), 3);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NE(particle->GetResource(int32_t(i)), nullptr) << i;
        EXPECT_EQ(particle->GetSlot(i), i + 1) << i;
    }
    // With the particle's references gone, the test holds m1 and m3 itself. The sweep then evicts
    // m2 alone, the middle entry, so the attempt fails after one success.
    particle->DelRefSubResources();
    ERModel* const m1 = _modelman.AddRef("m1");
    ERModel* const m3 = _modelman.AddRef("m3");
    _pResLoader->FreeUnreferencedResources();
    ASSERT_EQ(_modelman.GetRef(Id("m2")), nullptr) << "m2 evicted";

    // The attempt doesn't load m2 from the archive. It takes m1 from 1 to 2, finds m2 missing and
    // puts m1 back to 1; m3 ends at the 1 the test holds.
    EXPECT_FALSE(particle->TryIncrementSubResources());
    EXPECT_EQ(Refs(_modelman, "m1"), 1) << "the first model's reference given back";
    EXPECT_EQ(Refs(_modelman, "m3"), 1);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(particle->GetResource(int32_t(i)), nullptr) << i;
    EXPECT_EQ(particle->GetSlot(0), Id("m1"));
    EXPECT_EQ(particle->GetSlot(1), Id("m2"));
    EXPECT_EQ(particle->GetSlot(2), Id("m3"));

    // Once m2 is in memory again the same call succeeds. The 2 on m1 is the test's reference plus
    // the particle's.
    ERModel* const m2 = _modelman.AddRef("m2");
    ASSERT_NE(m2, nullptr);
    EXPECT_TRUE(particle->TryIncrementSubResources());
    EXPECT_EQ(particle->GetResource(1), m2);
    EXPECT_EQ(particle->GetSlot(1), 2u);
    EXPECT_EQ(Refs(_modelman, "m1"), 2);
    delete particle;
    // These are the test's own references; the particle's went with the delete above.
    for (ERModel* m : {m1, m2, m3}) _modelman.DelRef(m, ENABLE_CACHING);
}

// An id of 0 means no resource, yet it keeps its place in the table, so m3 stays at index 1 and
// does not move down to 0.
TEST_F(ParticleTest, AnIdTextOfZeroGivesANullResourceThatIsStillCounted)
{
    RParticle* const particle = ParticleFrom(PartEntry(Table({"0", IdText("m3")})));
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->GetResourceCount(), 2);
    EXPECT_EQ(particle->GetResource(0), nullptr);
    EXPECT_EQ(particle->GetResource(1), _modelman.GetRef(Id("m3")));
    EXPECT_EQ(particle->GetSlot(0), 0u);
    delete particle;
}

TEST_F(ParticleTest, TheLegacyFormWithANameReadsTheSameRecord)
{
    const ParticleInfoRecord record = OneNamed(kParticleOneModel, IdText("m1"));
    std::vector<uint8_t> legacy;
    ASSERT_TRUE(BuildParticleLegacyEntry("sparks.par", record, legacy).Ok());
    RParticle* const fromPart = ParticleFrom(PartEntry(record));
    uint32_t reach = 0;
    RParticle* const fromLegacy = ParticleFrom(legacy, &reach);
    ASSERT_NE(fromPart, nullptr);
    ASSERT_NE(fromLegacy, nullptr);
    // The reach equals the entry's size: the name, whose length varies, was stepped over correctly
    // and the record was read to its last byte and no further.
    EXPECT_EQ(reach, legacy.size());
    EXPECT_EQ(fromLegacy->GetResSize(), PL::kStoredSize);
    // The slots are part of the compared bytes. They match because both particles hold the same
    // model and so the same handle.
    EXPECT_EQ(std::vector<uint8_t>(fromLegacy->GetData(), fromLegacy->GetData() + PL::kStoredSize),
              std::vector<uint8_t>(fromPart->GetData(), fromPart->GetData() + PL::kStoredSize));
    EXPECT_EQ(fromLegacy->GetResource(0), fromPart->GetResource(0));
    delete fromPart;
    delete fromLegacy;
}

// A load that fails still returns a particle, but with an all-zero record and no resources, so
// callers can't detect the failure from the pointer.
TEST_F(ParticleTest, ARecordThatDoesNotFitLeavesItZeroAndHoldsNothing)
{
    const ParticleInfoRecord one = OneNamed(kParticleOneModel, IdText("m1"));
    std::vector<uint8_t> tooLong, legacyTooLong, nameWithoutEnd, nineInTable;
    // BuildParticleEntry takes a record of fixed size, so the payload with one byte too many is
    // wrapped by the general entry builder.
    std::vector<uint8_t> payload(one.Bytes(), one.Bytes() + PL::kStoredSize);
    payload.push_back(0);
    ASSERT_TRUE(BuildDataEntry({kParticleVersion, kParticleSignature, 0, "p"}, payload, tooLong).Ok());
    ASSERT_TRUE(BuildParticleLegacyEntry("n", one, legacyTooLong).Ok());
    legacyTooLong.push_back(0);
    // The legacy length covers the name and the record: 2 bytes for "n" and its terminator, the
    // record, and the 1 extra byte, hence 3 more than the stored size.
    StoreBE32(legacyTooLong.data() + kParticleLegacyLengthOffset, PL::kStoredSize + 3);
    nameWithoutEnd.assign(kParticleLegacyPrefixSize, 0);
    StoreBE32(nameWithoutEnd.data() + kParticleLegacyLengthOffset, 4);
    for (char c : std::string("name")) nameWithoutEnd.push_back(uint8_t(c));
    ParticleInfoRecord nine = Table({IdText("m1"), IdText("m2")});
    // Only two names were written; the count alone is raised to 9, and that is enough to have the
    // record refused.
    nine.Set<PL::nTableInfo>(9);
    nineInTable = PartEntry(nine);
    const struct {
        const char* what;
        const std::vector<uint8_t>& entry;
    } cases[] = {{"a 'PART' payload of 1,421 bytes", tooLong},
                 {"a legacy record of 1,421 bytes", legacyTooLong},
                 {"a legacy length shorter than its name", nameWithoutEnd},
                 {"a table of 9", nineInTable}};
    for (const auto& c : cases) {
        uint32_t reach = 0;
        RParticle* const particle = ParticleFrom(c.entry, &reach);
        ASSERT_NE(particle, nullptr) << c.what;
        EXPECT_LE(reach, c.entry.size()) << c.what;
        ASSERT_NE(particle->GetData(), nullptr) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(particle->GetData(), particle->GetData() + PL::kStoredSize),
                  std::vector<uint8_t>(PL::kStoredSize, 0))
            << c.what;
        EXPECT_EQ(particle->GetResourceCount(), 0) << c.what;
        // Three of the four entries name m1 in a readable place, so a count of 0 shows that
        // nothing was taken before the refusal.
        EXPECT_EQ(Refs(_modelman, "m1"), 0) << c.what;
        delete particle;
    }
}

// Refresh replaces the record's values but not the set of held resources. The new record names m3
// alone, yet the particle still counts 2 and its slots hold the handles of m1 and m2, which keeps
// the slots in step with the references it will give back.
TEST_F(ParticleTest, RefreshRereadsTheRecordAndPutsTheHandlesBackWithoutTakingAgain)
{
    RParticle* const particle = ParticleFrom(PartEntry(Table({IdText("m1"), IdText("m2")})));
    ASSERT_NE(particle, nullptr);
    ParticleInfoRecord changed = Table({IdText("m3")});
    changed.Set<PL::fLifeMin>(7.0f);
    const std::vector<uint8_t> entry = PartEntry(changed);
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    particle->Refresh(&file);
    EXPECT_EQ((StoredGet<PL, PL::fLifeMin>(particle->GetData())), 7.0f);
    EXPECT_EQ(particle->GetResourceCount(), 2);
    EXPECT_EQ(particle->GetSlot(0), 1u);
    EXPECT_EQ(particle->GetSlot(1), 2u);
    EXPECT_EQ(Refs(_modelman, "m1"), 1);
    EXPECT_EQ(Refs(_modelman, "m2"), 1);
    EXPECT_EQ(Refs(_modelman, "m3"), 0);
    // The delete releases what was taken at load, not what the refreshed record names.
    delete particle;
    EXPECT_EQ(Refs(_modelman, "m1"), 0);
}

}  // namespace
