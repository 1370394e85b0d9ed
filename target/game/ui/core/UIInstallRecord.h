// What targets installed in a least registry, kept until the registry
// lands: a name installed again replaces its entry, and an owner's clean-up
// removes all of its entries (the owner compared by pointer, as the
// registries do).
#pragma once

#include <algorithm>
#include <vector>

template <class Entry>
class UIInstallRecord {
public:
    void Install(const Entry& entry)
    {
        UnInstall(entry.name.c_str());
        m_Entries.push_back(entry);
    }
    bool UnInstall(const char* name)
    {
        const auto found = std::find_if(m_Entries.begin(), m_Entries.end(),
                                        [&](const Entry& e) { return name && e.name == name; });
        if (found == m_Entries.end()) return false;
        m_Entries.erase(found);
        return true;
    }
    bool UnInstallAll(const char* owner)
    {
        return std::erase_if(m_Entries, [&](const Entry& e) { return e.owner == owner; }) > 0;
    }
    const std::vector<Entry>& Entries() const { return m_Entries; }

private:
    std::vector<Entry> m_Entries;
};

