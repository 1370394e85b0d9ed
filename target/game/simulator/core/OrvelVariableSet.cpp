/*
 * Keeps an object's numbered fields in three layers: a small array for the hot fields, the
 * object's own map, and a map of defaults shared by the objects of one kind. Initialize fills the
 * maps and then the array. In normal running the hot fields are read and written in the array
 * alone, so the maps lag behind it until ReconStream writes the array back before saving; after
 * loading, the array is refilled from the maps. The static s_serializing switch sends reads and
 * writes past the array to the maps.
 */
#include "target/game/simulator/core/OrvelVariableSet.h"

#include "target/game/simulator/core/ReconBuffer.h"

#include <array>

namespace {

// Initialize gives these no default, and Insert and WriteVar refuse them.
constexpr std::array<int, 6> kUnusedFields = {22, 44, 57, 69, 70, 71};
// Each object keeps its own entry for these, with no shared default to compare against, so a write
// never removes the entry.
constexpr std::array<int, 18> kForcedFields = {1, 3, 4, 8, 11, 13, 14, 27, 28, 29, 34, 40, 41, 42, 43, 55, 59, 63};

template <size_t K>
constexpr bool Listed(const std::array<int, K>& list, int index)
{
    for (const int f : list)
        if (f == index) return true;
    return false;
}

constexpr bool InRange(int index) { return index >= 0 && index < OrvelVariableSet::kNumVariables; }

// Streams one 32-bit word of the key set.
void ReconKeyWord(ReconBuffer* r, uint32_t* word, bool eightBits)
{
    // The 72 keys fill two 32-bit words and eight bits more, so the last word travels as one byte.
    // Going back through uint8_t keeps a byte such as 0x80 from sign-extending to 0xFFFFFF80.
    if (eightBits) {
        int8_t b = static_cast<int8_t>(*word & 0xFF);
        r->Recon8(&b, 1);
        *word = static_cast<uint8_t>(b);
    } else {
        int32_t w = static_cast<int32_t>(*word);
        r->Recon32(&w, 1);
        *word = static_cast<uint32_t>(w);
    }
}

}  // namespace

OrvelVariableSet::CategoryMapSet OrvelVariableSet::s_CategoryVariableMapSet;
bool OrvelVariableSet::s_serializing = false;
bool OrvelVariableSet::s_bTaggedGraphicField = false;

bool OrvelVariableSet::IsUsed(int index) { return InRange(index) && !Listed(kUnusedFields, index); }
bool OrvelVariableSet::IsForced(int index) { return Listed(kForcedFields, index); }

int OrvelVariableSet::FastSlot(int index) { return InRange(index) ? kFastSlotOf[static_cast<size_t>(index)] : -1; }

void OrvelVariableSet::ResetStaticsForTest()
{
    s_CategoryVariableMapSet = CategoryMapSet();
    s_serializing = false;
    s_bTaggedGraphicField = false;
}

OrvelVariableSet::VariableMap* OrvelVariableSet::GetCategoryVariableMap(unsigned short category)
{
    const auto it = s_CategoryVariableMapSet.find(category);
    return it == s_CategoryVariableMapSet.end() ? nullptr : &it.value();
}

OrvelVariableSet::VariableMap* OrvelVariableSet::CreateCategoryVariableMap(unsigned short category)
{
    if (category >= kNumCategories) return nullptr;
    const auto inserted = s_CategoryVariableMapSet.find(category);
    // An existing map is handed back untouched, since earlier objects of the kind read their
    // defaults from it.
    if (inserted != s_CategoryVariableMapSet.end()) return &inserted.value();
    return &s_CategoryVariableMapSet.insert({category, VariableMap()}).first.value();
}

const OrvelVariableSet::VariableMap* OrvelVariableSet::CategoryMap() const
{
    return GetCategoryVariableMap(m_Category);
}

void OrvelVariableSet::Initialize(uint8_t category, short objectId, int hierSlotCount)
{
    s_serializing = true;
    s_CategoryVariableMapSet.reserve(kNumCategories);
    m_Category = category;
    VariableMap* shared = GetCategoryVariableMap(category);
    if (!shared) {
        shared = CreateCategoryVariableMap(category);
        if (shared) shared->reserve(46);
    }
    m_InstanceVariableMap.reserve(18);

    for (int i = 0; i < kNumVariables; ++i) {
        if (!IsUsed(i)) continue;
        short value = 0;
        bool own = IsForced(i);
        switch (i) {
        case 3:
        case 14: value = -1; break;
        case 11: value = objectId; break;
        case 23: value = 2; break;
        case 24: value = GameTime::GameStartHour; break;
        case 45: value = GameTime::GameStartYear; break;
        case 46: value = GameTime::GameStartMonth; break;
        case 47: value = GameTime::GameStartDay; break;
        case 49: value = 50; break;
        // The value depends on the object, so it goes into the object's own map although IsForced
        // does not list the field. Three slots store 2; an empty list stores -1.
        case 67:
            value = static_cast<short>(hierSlotCount - 1);
            own = true;
            break;
        default: break;
        }
        VariableMap* target = own ? &m_InstanceVariableMap : shared;
        // A type kind beyond the category maps' bound has no shared defaults;
        // its shared fields then read 0 and drop writes.
        if (target) target->insert({static_cast<unsigned long>(i), value});
    }
    // This has to follow the loop: once the switch is off, reads of the hot fields see only the
    // array.
    LoadFastArray();
    s_serializing = false;
}

// The object's own entry hides the shared default, and a field in neither map reads 0. The fast
// array is not consulted, so a hot field may show an older value here.
short OrvelVariableSet::ReadMaps(int index) const
{
    const auto own = m_InstanceVariableMap.find(static_cast<unsigned long>(index));
    if (own != m_InstanceVariableMap.end()) return own.value();
    if (const VariableMap* shared = CategoryMap()) {
        const auto it = shared->find(static_cast<unsigned long>(index));
        if (it != shared->end()) return it.value();
    }
    return 0;
}

short OrvelVariableSet::ReadSlow(int index) const { return InRange(index) ? ReadMaps(index) : 0; }

short OrvelVariableSet::WriteVar(int index, short value)
{
    if (!InRange(index)) return 0;
    const int slot = FastSlot(index);
    // Outside streaming a hot field changes in the array only; neither map is touched.
    if (!s_serializing && slot >= 0) return m_FastArray[slot] = value;

    const unsigned long key = static_cast<unsigned long>(index);
    if (IsOwnOnly(index)) {
        const auto own = m_InstanceVariableMap.find(key);
        // Own-only fields are changed in place and never created here, so before Initialize such a
        // write is dropped.
        if (own == m_InstanceVariableMap.end()) return 0;
        if (own.value() != value) own.value() = value;
        return value;
    }
    if (!IsUsed(index)) return 0;
    const VariableMap* shared = CategoryMap();
    const auto def = shared ? shared->find(key) : VariableMap::const_iterator();
    // A field with no shared default drops the write.
    if (!shared || def == shared->end()) return 0;
    // Going back to the default removes the object's own entry. With a default of 50 for field 49,
    // writing 60 adds an entry; writing 50 later erases it, and ReadMaps falls through to the
    // shared 50.
    if (def.value() == value) {
        RemoveInstanceVariable(static_cast<unsigned char>(index));
        return value;
    }
    m_InstanceVariableMap.insert({key, value});
    return value;
}

short OrvelVariableSet::Insert(const std::pair<unsigned long, short>& elem)
{
    // The range is tested before narrowing, so a large key becomes -1, which IsUsed rejects, and
    // cannot wrap into a valid field number.
    const int index = elem.first < static_cast<unsigned long>(kNumVariables) ? static_cast<int>(elem.first) : -1;
    if (!IsUsed(index)) return 0;
    if (!IsOwnOnly(index)) {
        VariableMap* shared = CreateCategoryVariableMap(m_Category);
        if (shared) {
            const auto def = shared->find(elem.first);
            // With no default yet, the loaded value becomes the default for the whole kind.
            if (def == shared->end()) return shared->insert(elem).first.value();
            if (def.value() == elem.second) {
                RemoveInstanceVariable(static_cast<unsigned char>(index));
                return elem.second;
            }
        }
    }
    // Reached by own-only fields, by values that differ from the default, and by kinds that can
    // have no shared map.
    return m_InstanceVariableMap.insert(elem).first.value();
}

void OrvelVariableSet::Reset()
{
    // Only the object's own entries are zeroed. The shared map stays as it is because other
    // objects read it, so a field 49 that was never overridden still reads 50.
    for (auto it = m_InstanceVariableMap.begin(); it != m_InstanceVariableMap.end(); ++it) it.value() = 0;
    // Without this the fast copies of the held fields would keep their old
    // values, and a reset object would go on burning or being killed.
    const bool was = s_serializing;
    s_serializing = true;
    LoadFastArray();
    s_serializing = was;
}

bool OrvelVariableSet::Contains(int index) const
{
    if (!InRange(index)) return false;
    const unsigned long key = static_cast<unsigned long>(index);
    if (m_InstanceVariableMap.find(key) != m_InstanceVariableMap.end()) return true;
    const VariableMap* shared = CategoryMap();
    return shared && shared->find(key) != shared->end();
}

bool OrvelVariableSet::RemoveInstanceVariable(unsigned char key)
{
    const auto it = m_InstanceVariableMap.find(key);
    if (it == m_InstanceVariableMap.end()) return false;
    m_InstanceVariableMap.erase(it);
    ShrinkToExactSize(m_InstanceVariableMap);
    return true;
}

void OrvelVariableSet::ShrinkToExactSize(VariableMap& map)
{
    if (map.capacity() <= map.size()) return;
    VariableMap exact;
    exact.reserve(map.size());
    for (auto it = map.begin(); it != map.end(); ++it) exact.insert({it.key(), it.value()});
    map.swap(exact);
}

void OrvelVariableSet::LoadFastArray()
{
    // ReadMaps is used because operator[] would return the array's own old value while the switch
    // is off.
    for (int s = 0; s < kNumFastSlots; ++s) m_FastArray[s] = ReadMaps(kFastFields[static_cast<size_t>(s)]);
}

// The category is not in the stream, so m_Category must be right before loading: Insert uses it to
// choose the shared map.
void OrvelVariableSet::ReconStream(ReconBuffer* r, int /*version*/)
{
    s_serializing = true;
    if (!r->IsReading()) {
        // The array goes back to the maps before the key words are taken, since WriteVar can add
        // or remove keys. With the switch off, WriteVar would only store each value in the array
        // again.
        for (int s = 0; s < kNumFastSlots; ++s) WriteVar(kFastFields[static_cast<size_t>(s)], m_FastArray[s]);
        uint32_t words[3] = {m_InstanceVariableMap.key_word(0), m_InstanceVariableMap.key_word(1),
                             m_InstanceVariableMap.key_word(2)};
        for (int w = 0; w < 3; ++w) ReconKeyWord(r, &words[w], w == 2);
        // The values must come out in ascending key order, because the reader pairs them with
        // rising key numbers.
        for (auto it = m_InstanceVariableMap.begin(); it != m_InstanceVariableMap.end(); ++it) {
            int16_t v = it.value();
            r->Recon16(&v, 1);
        }
    } else {
        uint32_t words[3] = {0, 0, 0};
        for (int w = 0; w < 3; ++w) ReconKeyWord(r, &words[w], w == 2);
        for (int key = 0; key < kNumVariables; ++key) {
            // Key 66 is bit 2 of word 2 (66 / 32 = 2, 66 % 32 = 2). A clear bit has no value in
            // the stream.
            if ((words[key / 32] >> (key % 32) & 1u) == 0) continue;
            int16_t v = 0;
            r->Recon16(&v, 1);
            if (r->Failed()) break;
            // The value of an unused field has been read by now and is dropped here, so later
            // values stay matched to their keys.
            Insert({static_cast<unsigned long>(key), v});
        }
        ShrinkToExactSize(m_InstanceVariableMap);
        LoadFastArray();
    }
    s_serializing = false;
}
