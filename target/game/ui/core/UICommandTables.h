// The three name-keyed tables through which the movies reach the screen
// targets: GetVariableCommandTable (a movie reads a variable),
// SetVariableCommandTable (a movie writes one or sends a command) and
// GetLocalizableCommandTable (a text field asks for a localised text). Each
// holds 200 records made with it; a name belongs to the first target that
// installs it, the name's text is not copied (targets register constants),
// and a lookup's hit moves to the front since movies poll the same few
// names every frame. Answers are the runtime heap's, freed by the caller.
// Singletons; the hub makes them before any target and shuts them down last.
#pragma once

#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UIRecordList.h"
#include "target/game/ui/core/UISingleton.h"

#include <cstdint>
#include <cstring>

template <class Functor>
struct UICommandPair {
    const char* cmd = nullptr;
    Functor* ftor = nullptr;
};

template <class Functor>
class UICommandTable {
public:
    static constexpr int32_t kRecordCount = 200;
    using Pair = UICommandPair<Functor>;
    using List = UIRecordList<Pair, kRecordCount>;
    using Record = typename List::Record;

    // False when the pool is used up or any target holds an equal name.
    bool InstallCommand(const char* name, Functor& ftor)
    {
        if (!name || !m_list.HasFree() || FindName(name)) return false;
        Record* const r = m_list.TakeFree();
        r->entry = {name, &ftor};
        m_list.Append(r);
        return true;
    }

    // Every name bound to this functor (by address); true when one went.
    bool UnInstallAllCommands(Functor& ftor)
    {
        bool removed = false;
        while (Record* const r = m_list.Find([&](const Pair& p) { return p.ftor == &ftor; })) {
            m_list.Remove(r);
            removed = true;
        }
        return removed;
    }

    const Record* GetHead() const { return m_list.Head(); }
    const Record* GetTail() const { return m_list.Tail(); }

protected:
    Record* FindName(const char* name) const
    {
        return m_list.Find([&](const Pair& p) { return p.cmd == name || std::strcmp(p.cmd, name) == 0; });
    }
    // The functor registered under key, its record moved to the head; null
    // for a name nobody registered.
    Functor* Lookup(const char* key)
    {
        if (!key) return nullptr;
        Record* const r = FindName(key);
        if (!r) return nullptr;
        m_list.MoveToHead(r);
        return r->entry.ftor;
    }
    // The registered target's answer to arg; nothing for an unknown key.
    auto Answer(const char* key, const char* arg)
    {
        Functor* const ftor = Lookup(key);
        return ftor ? (*ftor)(arg) : decltype((*ftor)(arg)){};
    }

    List m_list;
};

class GetVariableCommandTable : public UISingleton<GetVariableCommandTable>,
                                public UICommandTable<CBFunctor1wRet<const char*, char*>> {
public:
    // The target registered under key, given arg; null when there is none.
    char* ExecuteCommand(const char* key, const char* arg) { return Answer(key, arg); }
};

class SetVariableCommandTable : public UISingleton<SetVariableCommandTable>,
                                public UICommandTable<CBFunctor2<const char*, const char*>> {
public:
    // A write nobody registered is dropped.
    void ExecuteCommand(const char* key, const char* name, const char* value)
    {
        if (auto* const ftor = Lookup(key)) (*ftor)(name, value);
    }
    // The first record of that name (same pointer or equal text).
    bool UnInstallCommand(const char* name)
    {
        Record* const r = name ? FindName(name) : nullptr;
        if (r) m_list.Remove(r);
        return r != nullptr;
    }
};

class GetLocalizableCommandTable : public UISingleton<GetLocalizableCommandTable>,
                                   public UICommandTable<CBFunctor1wRet<const char*, char16_t*>> {
public:
    char16_t* ExecuteCommand(const char* key, const char* arg) { return Answer(key, arg); }
};
