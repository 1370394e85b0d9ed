// Family: the people who live together and what they own. Until the
// neighbourhood lands this is its least stand-in: its number, its members by
// GUID in the order they joined, and the inventory it is linked to (owned
// by whoever made it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class InventoryItems;

class Family {
public:
    explicit Family(int16_t number = 0) : m_Number(number) {}

    int16_t GetFamilyNumber() const { return m_Number; }
    int32_t CountMembers() const { return int32_t(m_Members.size()); }
    // The member's GUID; 0 outside the members.
    int32_t GetIndexedMember(int32_t i) const { return i >= 0 && i < CountMembers() ? m_Members[size_t(i)] : 0; }
    void AddMember(int32_t guid) { m_Members.push_back(guid); }
    InventoryItems* GetInventory() const { return m_pInventory; }
    void SetInventory(InventoryItems* inventory) { m_pInventory = inventory; }

private:
    int16_t m_Number;
    std::vector<int32_t> m_Members;
    InventoryItems* m_pInventory = nullptr;
};
