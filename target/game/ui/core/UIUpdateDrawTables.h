// The targets' per-frame calls around the movies: UIUpdateTable (64 update
// entries) and UIDrawTable (64 draw entries), each with a priority that
// puts it before the movies (above 50) or after them (50 or less). The
// viewer runs the pre pass, the movies, then the post pass. Updates run
// lower priorities first and draws higher first; equal priorities keep
// their installation order. A functor is installed once (by address), and
// a pass keeps running whatever entry is removed during it. Singletons.
#pragma once

#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UIRecordList.h"
#include "target/game/ui/core/UISingleton.h"

#include <cstdint>

class ERC;

// 50 is the movies' own place.
struct UITablePriorities {
    enum Priority : int32_t {
        eLowPriority = 25,
        eAfterFlashPriority = 25,
        eFlashPriority_Reserved = 50,
        eHighPriority = 75,
        eDefaultPriority = 75,
        eBeforeFlashPriority = 75,
    };
};
using UITablePriority = UITablePriorities::Priority;

template <class Functor>
struct UITableEntry {
    UITablePriority priority = UITablePriorities::eDefaultPriority;
    Functor* ftor = nullptr;
    // The owner's class name, to tell entries apart when looking.
    const char* name = nullptr;
};

// Ascending keeps the list in ascending priority (updates), otherwise
// descending (draws).
template <class Functor, bool Ascending>
class UIPriorityTable : public UITablePriorities {
public:
    static constexpr int32_t kRecordCount = 64;
    using Entry = UITableEntry<Functor>;
    using List = UIRecordList<Entry, kRecordCount>;

    bool InstallEntry(UITablePriority priority, Functor& ftor, const char* name)
    {
        if (!m_list.HasFree() || FindFunctor(ftor)) return false;
        auto* const r = m_list.TakeFree();
        r->entry = {priority, &ftor, name};
        auto* before = m_list.Head();
        while (before && !(Ascending ? before->entry.priority > priority : before->entry.priority < priority))
            before = before->next;
        m_list.InsertBefore(r, before);
        return true;
    }
    bool UnInstallEntry(Functor& ftor)
    {
        auto* const r = FindFunctor(ftor);
        if (r) m_list.Remove(r);
        return r != nullptr;
    }

    const typename List::Record* GetHead() const { return m_list.Head(); }

protected:
    typename List::Record* FindFunctor(const Functor& ftor) const
    {
        return m_list.Find([&](const Entry& e) { return e.ftor == &ftor; });
    }
    // Every entry on the pre side (above 50) or the post side, in list order.
    template <class... Args>
    void Run(bool pre, Args... args)
    {
        m_list.ForEach([&](const Entry& e) {
            if (e.ftor && (e.priority > eFlashPriority_Reserved) == pre) (*e.ftor)(args...);
        });
    }

    List m_list;
};

class UIUpdateTable : public UISingleton<UIUpdateTable>, public UIPriorityTable<CBFunctor0, true> {
public:
    using UpdateTablePriority = UITablePriority;
    void ExecuteUpdatesPreFlash() { Run(true); }
    void ExecuteUpdatesPostFlash() { Run(false); }
};

class UIDrawTable : public UISingleton<UIDrawTable>, public UIPriorityTable<CBFunctor1<ERC*>, false> {
public:
    using DrawTablePriority = UITablePriority;
    void ExecuteDrawsPreFlash(ERC* rc) { Run(true, rc); }
    void ExecuteDrawsPostFlash(ERC* rc) { Run(false, rc); }
};
