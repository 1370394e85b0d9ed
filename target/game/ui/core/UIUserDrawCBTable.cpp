/*
 * Keeps draw callbacks in a list keyed by control name. InstallEntry adds at the end,
 * ExecuteCallback moves a hit to the front before calling it, and removals go through Remove, so a
 * functor is deleted along with its record. Names are kept as pointers, so the caller's strings
 * must outlive the entries.
 */
#include "target/game/ui/core/UIUserDrawCBTable.h"

#include <cstring>

UIUserDrawCBTable::~UIUserDrawCBTable()
{
    while (List::Record* const r = m_list.Head()) Remove(r);
}

UIUserDrawCBTable::List::Record* UIUserDrawCBTable::FindRecord(const char* flashName) const
{
    if (!flashName) return nullptr;
    return m_list.Find([&](const UserDrawCBTableEntry& e) {
        return e.flashName == flashName || std::strcmp(e.flashName, flashName) == 0;
    });
}

void UIUserDrawCBTable::Remove(List::Record* r)
{
    delete r->entry.ftor;
    m_list.Remove(r);
}

bool UIUserDrawCBTable::InstallEntry(const char* flashName, UIUserDrawFunctor* ftor, const char* className)
{
    if (!flashName || !ftor || !m_list.HasFree() || FindRecord(flashName)) {
        delete ftor;
        return false;
    }
    List::Record* const r = m_list.TakeFree();
    r->entry = {flashName, ftor, className};
    m_list.Append(r);
    return true;
}

bool UIUserDrawCBTable::UnInstallAllName(const char* className)
{
    if (!className) return false;
    bool removed = false;
    // The search starts over after each removal, so no unlinked record is followed.
    while (List::Record* const r = m_list.Find([&](const UserDrawCBTableEntry& e) {
               return e.className && std::strcmp(e.className, className) == 0;
           })) {
        Remove(r);
        removed = true;
    }
    return removed;
}

// Leaves the order alone, unlike ExecuteCallback. The result points into the record, so it is good
// only while the entry stays installed.
const UserDrawCBTableEntry* UIUserDrawCBTable::FindEntry(const char* flashName) const
{
    const List::Record* const r = FindRecord(flashName);
    return r ? &r->entry : nullptr;
}

void UIUserDrawCBTable::ExecuteCallback(ERC* rc, const char* flashName, structDrawCBparams* params)
{
    List::Record* const r = FindRecord(flashName);
    if (!r) return;
    m_list.MoveToHead(r);
    (*r->entry.ftor)(rc, params);
}
