// UI3D: the live 3D showcases custom controls draw, by control name. Each
// entry owns its display, made for one object, model and animation and
// updated once a frame by the update table before the movies. Installing
// the same three ids again under a name only changes the display's colour
// variant. Owners are matched by pointer, names by pointer or equal text;
// 16 records, made once, and a full registry refuses every install. Names
// and owners are stored, not copied. Application thread.
#pragma once

#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UIRecordList.h"
#include "target/game/ui/core/UISingleton.h"

#include <cstdint>

class CUnlockDisplay;

struct UI3DEntry {
    const char* flashName = nullptr;
    uint32_t characterID = 0;
    uint32_t modelID = 0;
    uint32_t animationID = 0;
    const char* className = nullptr;
    CUnlockDisplay* pDisplay = nullptr;
    int32_t colorIndex = 0;
};

class UI3D : public UISingleton<UI3D> {
public:
    static constexpr int32_t kRecordCount = 16;
    using Records = UIRecordList<UI3DEntry, kRecordCount>;
    static constexpr char kUpdateName[] = "__3D_UPDATE_";

    UI3D();
    ~UI3D();
    UI3D(const UI3D&) = delete;
    UI3D& operator=(const UI3D&) = delete;

    bool InstallEntry(const char* flashName, uint32_t characterID, uint32_t modelID, uint32_t animationID,
                      const char* className, int32_t colorIndex);
    bool UnInstallEntry(const char* flashName);
    bool UnInstallAllEntries(const char* className);
    bool ContainsEntry(const char* flashName) { return FindEntry(flashName) != nullptr; }
    UI3DEntry* FindEntry(const char* flashName);
    // Null for a name without an entry.
    CUnlockDisplay* GetDisplayObject(const char* flashName);
    void Update3D();

    template <class Visit>
    void ForEachEntry(Visit visit) const
    {
        for (const Records::Record* r = m_list.Head(); r; r = r->next) visit(r->entry);
    }

private:
    void Remove(Records::Record* record);

    Records m_list;
    CBFunctor0 m_updateFtor;
};
