// OrvelVariableSet: an object's 72 numbered 16-bit data fields. Fields most
// objects leave at their type kind's default are shared through one category
// map per kind; the object holds only the fields that differ and the forced
// ones, and keeps its eight hottest fields in a fixed array. The object calls
// it through GetData, SetData and ContainsData and saves it with its record.
//
// Field numbers outside 0..71 read 0, drop writes and are never contained.
#pragma once

#include "target/game/simulator/core/ByteKeyMap.h"
#include "target/game/simulator/core/GameTime.h"

#include <array>
#include <cstdint>
#include <utility>

class ReconBuffer;

class OrvelVariableSet {
public:
    static constexpr int kNumVariables = 72;
    static constexpr int kNumCategories = 18;
    static constexpr int kNumFastSlots = 8;
    using VariableMap = vokstd::byte_key_map<72, short>;
    using CategoryMapSet = vokstd::byte_key_map<18, VariableMap>;

    OrvelVariableSet() = default;
    OrvelVariableSet(const OrvelVariableSet&) = default;
    OrvelVariableSet& operator=(const OrvelVariableSet&) = default;

    // Fills the defaults. The object hands what the defaults depend on: its
    // type kind, its id and the size of its containment-slot list.
    void Initialize(uint8_t category, short objectId, int hierSlotCount);

    // The hot fields are read on every primitive: inline, one look-up.
    short operator[](int index) const
    {
        if (static_cast<unsigned>(index) < static_cast<unsigned>(kNumVariables)) {
            const int slot = kFastSlotOf[static_cast<unsigned>(index)];
            if (slot >= 0 && !s_serializing) return m_FastArray[slot];
        }
        return ReadSlow(index);
    }
    // The value the field now holds, or 0 when the write was dropped.
    short WriteVar(int index, short value);
    // The load-time write; the value now held, or 0 when dropped.
    short Insert(const std::pair<unsigned long, short>& elem);
    // Held values become 0 (keys stay), and the fast array follows them.
    void Reset();
    bool Contains(int index) const;
    bool RemoveInstanceVariable(unsigned char key);
    static void ShrinkToExactSize(VariableMap& map);

    static VariableMap* GetCategoryVariableMap(unsigned short category);
    static VariableMap* CreateCategoryVariableMap(unsigned short category);

    void ReconStream(ReconBuffer* r, int version);

    uint8_t GetCategory() const { return m_Category; }
    const VariableMap& InstanceVariables() const { return m_InstanceVariableMap; }

    static bool IsUsed(int index);
    static bool IsForced(int index);
    // The fast slot of a field, or -1.
    static int FastSlot(int index);

    // Tests: forget every category map and clear the switches.
    static void ResetStaticsForTest();

    static bool s_bTaggedGraphicField;

private:
    static constexpr int kFastFields[kNumFastSlots] = {8, 25, 29, 34, 1, 0, 66, 39};
    // The fast slot of every field, -1 for none.
    static constexpr std::array<int8_t, kNumVariables> kFastSlotOf = [] {
        std::array<int8_t, kNumVariables> t{};
        for (int8_t& s : t) s = -1;
        for (int s = 0; s < kNumFastSlots; ++s) t[static_cast<size_t>(kFastFields[s])] = static_cast<int8_t>(s);
        return t;
    }();

    short ReadSlow(int index) const;
    // Field 67 is held and written as a forced field.
    static bool IsOwnOnly(int index) { return IsForced(index) || index == 67; }
    const VariableMap* CategoryMap() const;
    short ReadMaps(int index) const;
    void LoadFastArray();

    VariableMap m_InstanceVariableMap;
    uint8_t m_Category = 0;
    short m_FastArray[kNumFastSlots] = {};

    static CategoryMapSet s_CategoryVariableMapSet;
    static bool s_serializing;
};
