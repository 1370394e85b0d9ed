// Elements that write their destruction into a shared journal, so tests see
// which elements died, in what order, and that none died twice.
#pragma once

#include <string>

struct JournalItem {
    JournalItem(int id, std::string& journal) : m_id(id), m_journal(journal) {}
    virtual ~JournalItem() { m_journal += "~" + std::to_string(m_id) + " "; }
    virtual void SafeDelete() { delete this; }

    int m_id;
    std::string& m_journal;
};
