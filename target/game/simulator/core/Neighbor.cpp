/*
 * Keeps one person's persistent record in step with the save stream, the relationship store and
 * the character-creation slots. DoStream uses a single field sequence for reading and writing, and
 * the type pointer is looked up again from the GUID after a read. The relationship queries all
 * read per-person value arrays in the owned store, and levels are worked out from band tables that
 * are loaded on first use. Friend and enemy counts are cached behind a dirty flag. The store may
 * be null when memory was short, so code that uses it checks first.
 */
#include "target/game/simulator/core/Neighbor.h"

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "target/game/animation/EVok.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/ZodiacSign.h"
#include "target/game/simulator/core/ENeighborhoodCustomChar.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/SimRandom.h"

#include <cstring>
#include <utility>

namespace {

// Old index to new, -1 where the field is gone.
constexpr int8_t kOldNeighborPersondataIndexArray[Neighbor::kNumOldPersonData] = {
    -1, -1, 1,  2,  3,  4,  5,  6,  -1, 8,  9,  10, 11, 12, 13, 14, 15, 16, 17, -1,  //  0..19
    0,  -1, -1, -1, 34, -1, 43, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 20..39
    -1, -1, -1, -1, -1, -1, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 32, 33, 37, -1,  // 40..59
    38, 40, -1, 35, -1, 39, -1, 41, 44, 36, 7,  -1, -1, -1, 42, -1, 28, 29, 30, 31,  // 60..79
};
// The table above reaches each new index 0..44 exactly once, so the reverse search has a single
// answer. Person data 45..48 has no old number.
constexpr int32_t kNumNewOldFields = 45;

// In this set constants 0..17 are the minimum and maximum pairs of levels 1..9, and the two memory
// thresholds follow them.
constexpr int16_t kRelationshipConstantsID = 306;
constexpr int32_t kCrushThresholdConstant = 18;
constexpr int32_t kLoverThresholdConstant = 19;
constexpr int32_t kLoverMemory = 5;
constexpr int32_t kCrushMemory = 6;

// Save versions at which the record's layout changed.
constexpr int32_t kFirstVersionWithUnusedHead = 30;
constexpr int32_t kLastVersionWithUnusedHead = 105;
constexpr int32_t kFirstVersionWithUnusedTail = 95;
constexpr int32_t kLastVersionWithUnusedTail = 102;
constexpr int32_t kFirstVersionWithoutOldBlock = 128;
constexpr int32_t kFirstVersionWithStoredOldCounts = 106;
constexpr int32_t kFirstVersionWithThirdOldValue = 104;
constexpr int32_t kFirstVersionWithFourthOldValue = 96;
constexpr int32_t kFirstVersionWithChimpName = 129;
constexpr int32_t kFixedOldRecords = 20;
constexpr int32_t kFixedOldWords = 7;

const char16_t kDefaultChimpName[] = u"Chimp";

// Set by the first load even when the constants were not found, so a missing set is not looked up
// again at each query.
bool sLevelsLoaded = false;

// The ranges of person data character creation hands over.
constexpr std::pair<int32_t, int32_t> kCharacterRanges[] = {{0, 2}, {4, 6}, {8, 17}, {32, 35}, {37, 37}, {48, 48}};

// Both ends belong to the band. The type indexes the tables unchecked and must be 0..9.
bool InBand(int32_t type, int32_t d)
{
    return d >= Neighbor::sRelationshipLevelMin[type] && d <= Neighbor::sRelationshipLevelMax[type];
}

RelMatrix* NewStore()
{
    RelMatrix* const store = RelMatrix::CreateInstance();
    if (store) store->Init();
    return store;
}

}  // namespace

Neighbor::Neighbor() : m_pRelations(NewStore()), m_relationshipDirty(true)
{
    fMotives.Init();
}

Neighbor::Neighbor(int16_t id, ObjSelector* selector)
    : m_ID(id), m_GUID(selector ? selector->GetGUID() : 0), fSelector(selector), m_pRelations(NewStore())
{
    if (selector) fOriginalFileName.copy(selector->GetShortFilename());
    const DovVokDescription* const description = selector ? selector->GetVokDescription() : nullptr;
    SetVokType(description ? description->GetVokType() : kAdult);
}

// The copy starts with an empty store of its own and CopyFields fills it. Taking over the pointer
// instead would make both destructors destroy the same store.
Neighbor::Neighbor(const Neighbor& other) : m_pRelations(NewStore())
{
    CopyFields(other);
}

Neighbor& Neighbor::operator=(const Neighbor& other)
{
    // On self-assignment the Clear below would empty the very store that is about to be copied.
    if (this != &other) {
        if (m_pRelations)
            m_pRelations->Clear();
        else
            m_pRelations = NewStore();
        CopyFields(other);
    }
    return *this;
}

void Neighbor::CopyFields(const Neighbor& other)
{
    m_PersonDataVersion = other.m_PersonDataVersion;
    m_ID = other.m_ID;
    m_GUID = other.m_GUID;
    fSelector = other.fSelector;
    // The contents are copied, never the pointer. If either side has no store, the relationships
    // are left out and the other fields are still copied.
    if (m_pRelations && other.m_pRelations) other.m_pRelations->CopyTo(*m_pRelations);
    fCurrentHouse = other.fCurrentHouse;
    m_Person = other.m_Person;
    fFriendCount = other.fFriendCount;
    fEnemyCount = other.fEnemyCount;
    m_relationshipDirty = other.m_relationshipDirty;
    fOriginalFileName = other.fOriginalFileName;
    std::memcpy(m_PersonData, other.m_PersonData, sizeof m_PersonData);
    fMotives = other.fMotives;
    fKeptChimpName = other.fKeptChimpName;
}

// Only the store is owned. The type and the person on the lot are borrowed pointers, which copies
// of the record share.
Neighbor::~Neighbor()
{
    RelMatrix::DestroyInstance(m_pRelations);
}

// Because this is noexcept, a null result makes the new expression skip the constructor and yield
// null, so callers must test what they get.
void* Neighbor::operator new(size_t size) noexcept
{
    void* const p = MainHeap()->MallocWrapper(size, 0);
    if (p) std::memset(p, 0, size);
    return p;
}

void Neighbor::operator delete(void* p) noexcept
{
    if (p) MainHeap()->Free(p);
}

// The order of the calls is the save format: moving, adding or dropping one shifts everything
// after it. A layout change therefore needs a version test, as with the integer present only in
// versions 30 to 105.
void Neighbor::DoStream(ReconBuffer* r, int32_t version)
{
    if (version >= kFirstVersionWithUnusedHead && version <= kLastVersionWithUnusedHead) {
        int32_t unused = 0;
        r->ReconInt(&unused, 1);
    }
    r->ReconString(fOriginalFileName);
    r->ReconInt(&fCurrentHouse, 1);
    r->ReconInt(&m_PersonDataVersion, 1);
    // The test uses the version streamed just above, so the two lines cannot be swapped. Version 0
    // means that no person data is in the stream, and reading then leaves the array as it was.
    if (m_PersonDataVersion != 0) r->Recon16(m_PersonData, kNumPersonData);
    r->ReconFloat(fMotives.Motive, kNumMotives);
    r->ReconFloat(fMotives.oldMotive, kNumMotives);
    r->Recon16(&m_ID, 1);
    r->Recon32(&m_GUID, 1);
    // Pointers are not saved. The type is found again by its GUID, and stays null when the folder
    // does not have it; the record keeps its GUID, so it can still be saved.
    if (r->IsReading()) {
        ObjectFolder* const folder = GetObjectFolder();
        fSelector = folder ? folder->GetSelectorByGUID(m_GUID) : nullptr;
    }
    if (!m_pRelations) m_pRelations = NewStore();
    // Without a store the rest of the record cannot be kept in step.
    if (!m_pRelations) {
        r->SetFailed();
        return;
    }
    m_pRelations->DoStream(r, version);
    if (version >= kFirstVersionWithUnusedTail && version <= kLastVersionWithUnusedTail) {
        int32_t unused = 0;
        r->ReconInt(&unused, 1);
    }
    if (version < kFirstVersionWithoutOldBlock && r->IsReading()) StreamOldRelationshipBlock(r, version);
    if (fSelector) {
        // For a type with service data, the age there replaces the streamed species. This must
        // come before the IsChimp test below, which reads that species.
        const Vok::NPC npc = fSelector->GetServiceNPC();
        if (npc) SetVokType(npc.Get<VokNPCLayout::age>());
    }
    if (version >= kFirstVersionWithChimpName && IsChimp()) StreamChimpName(r);
}

// Reads the block only to move past it; no value is kept. Version 100, for example, has 20 records
// of 4 values (three plus the fourth-value field) and 7 words, while from 106 on the two counts
// are in the stream.
void Neighbor::StreamOldRelationshipBlock(ReconBuffer* r, int32_t version)
{
    int32_t records = kFixedOldRecords;
    int32_t words = kFixedOldWords;
    if (version >= kFirstVersionWithStoredOldCounts) {
        r->ReconInt(&records, 1);
        r->ReconInt(&words, 1);
    }
    const int32_t perRecord =
        3 + (version >= kFirstVersionWithThirdOldValue ? 1 : 0) + (version >= kFirstVersionWithFourthOldValue ? 1 : 0);
    // A compressed value takes at least a bit; a plain one its whole width.
    const bool packed = r->IsCompressionEnabled();
    // The counts may come from the stream, so the product is taken in 64 bits, where a huge count
    // cannot wrap round to a small one.
    const int64_t values = int64_t(records) * perRecord;
    // For version 100 uncompressed this is 80 * 16 + 7 * 32 = 1504 bits. For a compressed stream
    // it is only the lower bound of 87 bits.
    const int64_t needed = packed ? values + words : values * 16 + int64_t(words) * 32;
    // Negative or impossible counts fail the stream before the loops run, so the bits left also
    // limit how often they go round.
    if (r->Failed() || records < 0 || words < 0 || needed > r->BitsLeft()) {
        r->SetFailed();
        return;
    }
    // Five is the largest perRecord: three values plus the two optional ones. A further optional
    // value needs a larger buffer.
    int16_t record[5] = {};
    for (int32_t i = 0; i < records; ++i) r->Recon16(record, perRecord);
    for (int32_t i = 0; i < words; ++i) {
        int32_t word = 0;
        r->ReconInt(&word, 1);
    }
}

// A writer takes the type's name, else the name kept from an earlier read, else the default. A
// string is streamed in each case, so the layout does not depend on whether the type is there.
void Neighbor::StreamChimpName(ReconBuffer* r)
{
    BString2 name(kDefaultChimpName);
    if (!r->IsReading()) {
        if (fSelector)
            name = fSelector->GetUserName();
        else if (fKeptChimpName.length() > 0)
            name = fKeptChimpName;
    }
    r->ReconString(name);
    // The default stands for a chimp that was not named, so reading it changes neither the type's
    // name nor the kept one.
    if (!r->IsReading() || name == BString2(kDefaultChimpName)) return;
    if (fSelector)
        fSelector->SetUserName(name);
    else
        fKeptChimpName = name;
}

int32_t Neighbor::TranslasteToNewNeighborPersonDataIndex(int32_t oldIndex)
{
    return oldIndex >= 0 && oldIndex < kNumOldPersonData ? kOldNeighborPersondataIndexArray[oldIndex] : -1;
}

int32_t Neighbor::TranslasteToOldNeighborPersonDataIndex(int32_t newIndex)
{
    // This guard also keeps out -1, which would otherwise match the first dropped field and come
    // back as old index 0.
    if (newIndex < 0 || newIndex >= kNumNewOldFields) return -1;
    for (int32_t i = 0; i < kNumOldPersonData; ++i)
        if (kOldNeighborPersondataIndexArray[i] == newIndex) return i;
    return -1;
}

bool Neighbor::isValidNeighborPersonDataField(int32_t oldIndex)
{
    return TranslasteToNewNeighborPersonDataIndex(oldIndex) != -1;
}

bool Neighbor::IsCharacter() const
{
    return fSelector && fSelector->FromUserObject();
}

// Asks the families themselves and does not look at the family entry in the person data. GUID 0
// means a record without a type and matches no family.
Family* Neighbor::GetFamily() const
{
    Neighborhood* const hood = GetNeighborhood();
    if (!hood || m_GUID == 0) return nullptr;
    for (int32_t i = 0; i < hood->GetNumFamilies(); ++i) {
        Family* const family = hood->GetFamilyByIndex(i);
        if (family && family->TestMember(m_GUID)) return family;
    }
    return nullptr;
}

int16_t* Neighbor::GetFamilyStatRef(int32_t index) const
{
    Family* const family = GetFamily();
    int16_t* stat = nullptr;
    return family && family->GetStatRef(index, &stat) ? stat : nullptr;
}

bool Neighbor::GetRelationship(const Neighbor* other, int32_t& value) const
{
    value = 0;
    return other && GetRelationshipById(other->m_ID, value);
}

// The store holds an array of values for each other person's id: 0 is the daily value, 1 the flags
// and 2 the memory word. Arrays can be shorter than that, so the size is checked before a value is
// read.
bool Neighbor::GetRelationshipById(int32_t id, int32_t& value) const
{
    value = 0;
    if (!m_pRelations || m_pRelations->GetArraySize(id) < 1) return false;
    value = m_pRelations->GetValue(id, 0);
    return true;
}

int32_t Neighbor::GetMiscRelFlags(int32_t otherID) const
{
    if (!m_pRelations || m_pRelations->GetArraySize(otherID) < 2) return 0;
    return m_pRelations->GetValue(otherID, 1);
}

bool Neighbor::GetMiscRelFlag(const Neighbor* other, int32_t mask) const
{
    return other && (GetMiscRelFlags(other->m_ID) & mask) != 0;
}

// Looks only at this record's flags towards the other. The other's own flags are a separate entry
// and may differ.
bool Neighbor::IsMarriedTo(const Neighbor* other) const
{
    return other && !IsPet() && !other->IsPet() && GetMiscRelFlag(other, kMarriedBit);
}

// The bond is stored on the pet's side, so the dog's flags towards this person are read. The
// master and mine bits are the same bit, and only the species test tells them apart.
bool Neighbor::IsMasterTo(const Neighbor* dog) const
{
    return dog && dog->IsDog() && !IsPet() && dog->GetMiscRelFlag(this, kMasterBit);
}

bool Neighbor::IsMineTo(const Neighbor* cat) const
{
    return cat && cat->IsCat() && !IsPet() && cat->GetMiscRelFlag(this, kMineBit);
}

// Also read from the dog's side, but here this record may be of any species, pets included.
bool Neighbor::IsPackTo(const Neighbor* dog) const
{
    return dog && dog->IsDog() && dog->GetMiscRelFlag(this, kPackBit);
}

// Clears only what this person holds towards others; their entries towards this person are in
// their own stores and stay.
void Neighbor::RemoveAllRelationships()
{
    if (m_pRelations) m_pRelations->Clear();
}

void Neighbor::LoadRelationshipLevels()
{
    ObjectFolder* const folder = GetObjectFolder();
    NamespaceSelector* const globals =
        folder ? folder->GetNamespaceSelector(ObjectFolder::GetGlobNamespaceID()) : nullptr;
    const ObjectDataBehaviorConstants* const set =
        globals ? globals->GetBehaviorConstants(kRelationshipConstantsID) : nullptr;
    const auto value = [set](int32_t i) { return set ? int32_t(set->GetValue(i)) : 0; };
    sRelationshipLevelMin[Rel_All] = sRelationshipLevelMax[Rel_All] = 0;
    // Level t has its pair at constants 2(t-1) and 2(t-1)+1, so Enemy (2) reads 2 and 3, and Lover
    // (9) reads 16 and 17. After the swaps below, BestFriend has 14 and 15 and Crush 12 and 13.
    for (int32_t t = 1; t < kNumRelationshipTypes; ++t) {
        sRelationshipLevelMin[t] = value(2 * (t - 1));
        sRelationshipLevelMax[t] = value(2 * (t - 1) + 1);
    }
    sCrushMemoryThreshold = value(kCrushThresholdConstant);
    sLoverMemoryThreshold = value(kLoverThresholdConstant);
    // The set lists the crush band before the best friend's.
    std::swap(sRelationshipLevelMin[Rel_BestFriend], sRelationshipLevelMin[Rel_Crush]);
    std::swap(sRelationshipLevelMax[Rel_BestFriend], sRelationshipLevelMax[Rel_Crush]);
    sLevelsLoaded = true;
}

void Neighbor::ResetRelationshipLevelsForTest()
{
    sLevelsLoaded = false;
    for (int32_t t = 0; t < kNumRelationshipTypes; ++t) sRelationshipLevelMin[t] = sRelationshipLevelMax[t] = 0;
    sCrushMemoryThreshold = sLoverMemoryThreshold = 0;
}

// Lover and Crush are tried first because they need enough memories as well as the band. A value
// in their band without the memories falls through to the plain levels, and one in no band at all
// is Neutral.
Neighbor::tRelationshipType Neighbor::CalculateRelationshipLevel(int32_t daily, int32_t memories)
{
    if (!sLevelsLoaded) LoadRelationshipLevels();
    if (InBand(Rel_Lover, daily) && GetIndividualMemory(memories, kLoverMemory) >= sLoverMemoryThreshold)
        return Rel_Lover;
    if (InBand(Rel_Crush, daily) && GetIndividualMemory(memories, kCrushMemory) >= sCrushMemoryThreshold)
        return Rel_Crush;
    for (const tRelationshipType t : {Rel_Enemy, Rel_Dislike, Rel_Neutral, Rel_Friend, Rel_BestFriend})
        if (InBand(t, daily)) return t;
    return Rel_Neutral;
}

Neighbor::tRelationshipType Neighbor::CalculateRelationshipLevel(const Neighbor* other) const
{
    if (!other || !m_pRelations) return Rel_Neutral;
    const int32_t n = m_pRelations->GetArraySize(other->m_ID);
    if (n == 0) return Rel_Neutral;
    // An array of fewer than three values has no memory word yet, so it counts as having no
    // memories.
    return CalculateRelationshipLevel(m_pRelations->GetValue(other->m_ID, 0),
                                      n < 3 ? 0 : m_pRelations->GetValue(other->m_ID, 2));
}

// Dislike and Friend are groups: Dislike includes Enemy, and Friend includes BestFriend, Crush and
// Lover. The other levels match only themselves, and the two unused ones match nothing.
bool Neighbor::RelCountsAsRel(int32_t level, int32_t type)
{
    switch (type) {
        case Rel_All:
            return true;
        case Rel_Dislike:
            return level == Rel_Enemy || level == Rel_Dislike;
        case Rel_Friend:
            return level == Rel_Friend || level == Rel_BestFriend || level == Rel_Crush || level == Rel_Lover;
        case Rel_Enemy:
        case Rel_Neutral:
        case Rel_BestFriend:
        case Rel_Crush:
        case Rel_Lover:
            return level == type;
        default:
            return false;
    }
}

int32_t Neighbor::CountRelationshipsOfType(tRelationshipType type, bool userMadeOnly) const
{
    if (!m_pRelations) return 0;
    Neighborhood* const hood = userMadeOnly ? GetNeighborhood() : nullptr;
    int32_t count = 0;
    for (int32_t i = 0; i < m_pRelations->CountKeys(); ++i) {
        const int32_t key = m_pRelations->GetNthKey(i);
        const int32_t n = m_pRelations->GetArraySize(key);
        // An entry without a daily value is not a relationship, and is left out even for Rel_All.
        if (n < 1) continue;
        const tRelationshipType level =
            CalculateRelationshipLevel(m_pRelations->GetValue(key, 0), n < 3 ? 0 : m_pRelations->GetValue(key, 2));
        if (!RelCountsAsRel(level, type)) continue;
        if (userMadeOnly) {
            // Without a neighbourhood, or when the id is no longer found in it, nobody can be
            // shown to be player-made, so the entry is not counted.
            const Neighbor* const other = hood ? hood->FindNeighborByID(int16_t(key)) : nullptr;
            if (!other || !other->IsCharacter()) continue;
        }
        ++count;
    }
    return count;
}

// Both counts are refreshed together here. GetEnemyCount returns the stored number without a
// recount, so it is current only after this call when the flag was set.
int32_t Neighbor::GetFriendCount()
{
    if (m_relationshipDirty) {
        fFriendCount = int16_t(CountRelationshipsOfType(Rel_Friend, false));
        fEnemyCount = int16_t(CountRelationshipsOfType(Rel_Enemy, false));
        m_relationshipDirty = false;
    }
    return fFriendCount;
}

void Interests::SetInterests(int16_t* personData)
{
    if (!personData) return;
    struct Band {
        int32_t count;
        int32_t base;
        uint32_t span;
    };
    // The counts add up to the 14 interests. With SRand staying below its argument, the bands are
    // 0..299, 300..499, 500..799 and 800..1000.
    constexpr Band kBands[] = {{3, 0, 300}, {3, 300, 200}, {5, 500, 300}, {3, 800, 201}};
    int16_t values[kNumInterests] = {};
    int32_t k = 0;
    for (const Band& band : kBands)
        for (int32_t i = 0; i < band.count; ++i) values[k++] = int16_t(band.base + int32_t(SRand(band.span)));
    int32_t slots[kNumInterests];
    for (int32_t i = 0; i < kNumInterests; ++i) slots[i] = sInterestMap[i];
    // Deals the values out without repeating a slot. With r = 2 in the first round, person data 20
    // gets values[0], then slots[2] takes over 31 from the end and the next draw is among 13.
    // Values and slots together take 28 draws from the random stream, so changing that number
    // shifts later results.
    for (int32_t v = 0; v < kNumInterests; ++v) {
        const int32_t remaining = kNumInterests - v;
        const int32_t r = int32_t(SRand(uint32_t(remaining)));
        personData[slots[r]] = values[v];
        slots[r] = slots[remaining - 1];
    }
}

void Neighbor::ResetInterests()
{
    if (!IsPet()) Interests::SetInterests(m_PersonData);
}

// The species must be set beforehand, since ResetInterests leaves a pet's interests alone.
void Neighbor::InitDefaultValues()
{
    ResetInterests();
    fMotives.Motive[0] = 0.0f;
    fMotives.oldMotive[0] = 0.0f;
    for (int32_t i = 8; i <= 17; ++i) m_PersonData[i] = 0;
    for (int32_t i = 32; i <= 35; ++i) m_PersonData[i] = 0;
    if (Neighborhood* const hood = GetNeighborhood()) hood->RemoveNeighborRelationships(this);
    // Sets one bit of the flags entry; the other flags keep their values.
    SetJustCreated(true);
}

// Hands over 22 person-data entries. Interests (18..31) and the zodiac sign (7) are not among
// them. A record without a type gives only these numbers and leaves the slot's description and
// thumbnail as they were.
void Neighbor::SaveToCharacter(ENeighborhoodCustomChar* slot) const
{
    if (!slot) return;
    for (const auto& [first, last] : kCharacterRanges)
        for (int32_t i = first; i <= last; ++i) slot->SetNeighborData(i, m_PersonData[i]);
    if (!fSelector) return;
    DovVokDescription* const slotDescription = slot->GetCustomVokDescription();
    if (slotDescription) {
        slotDescription->SetFirstName(fSelector->GetUserName());
        slotDescription->SetLastName(fSelector->GetUserLastName());
        if (const DovVokDescription* const own = fSelector->GetVokDescription()) slotDescription->CopyFrom(*own);
    }
    ERShader* shader = nullptr;
    if (fSelector->GetThumbnail(&shader) && shader) {
        const ERTexture* const texture = shader->GetRTextureCount() > 0 ? shader->GetRTextureForRenderPass(0) : nullptr;
        slot->SetThumbnailTexturePtr(texture ? texture->GetTexture() : nullptr);
        // Gives back the reference taken by GetThumbnail, once the texture pointer has been read
        // out of the shader.
        shader->DelRef();
    }
}

void Neighbor::LoadFromCharacter(ENeighborhoodCustomChar* slot)
{
    if (!slot) return;
    const ENeighborhoodCustomChar::NeighborData& data = slot->GetNeighborData();
    for (const auto& [first, last] : kCharacterRanges) {
        for (int32_t i = first; i <= last; ++i) {
            const auto it = data.find(i);
            // An entry missing from the slot becomes 0, so no value of the record's earlier person
            // survives within the ranges.
            m_PersonData[i] = it == data.end() ? int16_t(0) : it->second;
        }
    }
    // The sign is derived from the person data, so this must follow the loop that fills it.
    m_PersonData[kZodiacIndex] = ComputeZodiacSign(m_PersonData);
    // A version other than 0 also makes DoStream save the person data at all.
    m_PersonDataVersion = kLatestPersDataVersion;
    const DovVokDescription* const slotDescription = slot->GetCustomVokDescription();
    DovVokDescription* const own = fSelector ? fSelector->GetVokDescription() : nullptr;
    if (own && slotDescription) own->CopyFrom(*slotDescription);
    // 1 only when the slot has a description whose flag 0 is clear; without a description the
    // entry is 0.
    m_PersonData[kDescriptionFlagIndex] = slotDescription && !slotDescription->GetFlag(0) ? 1 : 0;
    if (fSelector) fSelector->SetThumbnail(slot->GetThumbnailTexturePtr());
}

bool Neighbor::UpdateVokModel(int32_t changeFlags)
{
    if (!fSelector || !fSelector->GetVokDescription()) return false;
    EVok* const vok = m_Person ? m_Person->GetEVokPerson() : nullptr;
    constexpr int32_t kModelChanged = int32_t(VokBodyPart::kChangedStyle | VokBodyPart::kChangedDegradationState);
    // The drawable is reached through the person on the lot, so a record without one has nothing
    // to rebuild. Change bits other than the style and degradation ones are ignored.
    if (!vok || (changeFlags & kModelChanged) == 0) return false;
    vok->UpdateVokModel();
    return true;
}
