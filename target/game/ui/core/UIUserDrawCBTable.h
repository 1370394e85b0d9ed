// UIUserDrawCBTable: the callbacks that draw inside a movie. A movie places
// a custom control of kind "CCRCB"; when the host renders it, the callback
// registered under the control's name draws with the render context and the
// control's corners and colour transform. The table owns its 32 callbacks'
// functors: a target makes one with new (a CBFunctor2 copied from
// makeFunctor) and hands it over, and the table deletes it when refused or
// removed. A lookup's hit moves to the front. Singleton.
#pragma once

#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UIRecordList.h"
#include "target/game/ui/core/UISingleton.h"

#include <cstdint>

class ERC;
struct EVec2;
struct EVec4;

// What a user-draw callback receives: the control's corners in screen
// coordinates and its colour transform, valid only during the call.
struct structDrawCBparams {
    EVec2* TL = nullptr;
    EVec2* BR = nullptr;
    EVec4* nColourScale = nullptr;
    EVec4* nColourTranslate = nullptr;
};

using UIUserDrawFunctor = CBFunctor2<ERC*, structDrawCBparams*>;

struct UserDrawCBTableEntry {
    const char* flashName = nullptr;
    UIUserDrawFunctor* ftor = nullptr;
    const char* className = nullptr;
};

class UIUserDrawCBTable : public UISingleton<UIUserDrawCBTable> {
public:
    static constexpr int32_t kRecordCount = 32;
    using List = UIRecordList<UserDrawCBTableEntry, kRecordCount>;

    UIUserDrawCBTable() = default;
    ~UIUserDrawCBTable();

    // Takes ftor in every case; false (ftor deleted) when the pool is used
    // up, the name is taken or either is null.
    bool InstallEntry(const char* flashName, UIUserDrawFunctor* ftor, const char* className);
    // Every entry whose owner has this text; true when one went.
    bool UnInstallAllName(const char* className);
    const UserDrawCBTableEntry* FindEntry(const char* flashName) const;
    // A name nobody registered draws nothing.
    void ExecuteCallback(ERC* rc, const char* flashName, structDrawCBparams* params);

    const List::Record* GetHead() const { return m_list.Head(); }

private:
    List::Record* FindRecord(const char* flashName) const;
    void Remove(List::Record* r);

    List m_list;
};
