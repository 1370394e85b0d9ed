// UI2D: the pictures custom controls draw, by control name. Each entry holds
// a reference on its shader, requested asynchronously so that a screen can
// show before its pictures arrive, and on the shader of its colour variant;
// until both are there GetShader answers the blank placeholder. Owners are
// matched by pointer, names by pointer or equal text. 400 records, made
// once; lookups move the hit to the front, since the host asks for the same
// names every frame. Names and owners are stored, not copied. Application
// thread.
#pragma once

#include "target/game/ui/core/UIRecordList.h"
#include "target/game/ui/core/UISingleton.h"

#include <cstdint>

class ERShader;

struct UI2DEntry {
    const char* flashName = nullptr;
    uint32_t shaderId = 0;
    int32_t colorIndex = 0;
    const char* className = nullptr;
    ERShader* shader = nullptr;
    bool asyncLoadPending = false;
    bool asyncStateChangePending = false;
    // The colour variant's own shader, on which the entry holds a reference.
    uint32_t extraAddRefedID = 0;
    bool stateRequestSuccess = false;
};

class UI2D : public UISingleton<UI2D> {
public:
    static constexpr int32_t kRecordCount = 400;
    using Records = UIRecordList<UI2DEntry, kRecordCount>;
    static constexpr uint32_t kPlaceHolderShaderID = 0x9F93FF74u;

    UI2D();
    ~UI2D();
    UI2D(const UI2D&) = delete;
    UI2D& operator=(const UI2D&) = delete;

    // False for a null name or when every record is taken; a name installed
    // again replaces its entry.
    bool InstallEntry(const char* flashName, uint32_t shaderId, const char* className, int32_t colorIndex);
    bool InstallEntry(const char* flashName, ERShader* shader, const char* className, int32_t colorIndex);
    bool UnInstallEntry(const char* flashName);
    bool UnInstallAllEntries(const char* className);
    bool ContainsEntry(const char* flashName) { return FindEntry(flashName) != nullptr; }
    UI2DEntry* FindEntry(const char* flashName);
    // The picture to draw now: the placeholder while it loads or changes
    // variant; null only for a name without an entry.
    ERShader* GetShader(const char* flashName);

    // The entries from the front of the list.
    template <class Visit>
    void ForEachEntry(Visit visit) const
    {
        for (const Records::Record* r = m_list.Head(); r; r = r->next) visit(r->entry);
    }

private:
    UI2DEntry& Add(const char* flashName, uint32_t shaderId, const char* className, int32_t colorIndex);
    void Remove(Records::Record* record);
    void RequestState(UI2DEntry& entry);
    void TakeStateShader(UI2DEntry& entry);
    ERShader* PlaceHolder();

    Records m_list;
    ERShader* m_placeHolderShader = nullptr;
};
