// EQuickdataManager: the manager of the "quickdatas" kind. Its tables stay
// cached when released, live in ResourceHeap and load with the texts of the
// current language; changing the language empties the cache, and Reload
// rereads a loaded table in place for the new language.
#pragma once

#include "common/engine/resource/KindManagers.h"

#include <cstdint>

class ERQuickdata;

class EQuickdataManager : public TKindManager<ResourceHeap, true, ERQuickdata> {
public:
    int32_t GetCurrentLanguage() const { return m_iLanguage; }
    // Tables already referenced keep their texts until reloaded.
    void SetCurrentLanguage(int32_t lang);
    // Rereads a loaded table from the archive with the current language, the
    // loader held paused meanwhile; nothing for an id that is not loaded.
    void Reload(uint32_t id);
    // The table object, also when its entry failed to read (it then holds no
    // image); null when the heap has no room for it. The file ends up just
    // behind the entry either way.
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;

private:
    int32_t m_iLanguage = 0;
};

extern EQuickdataManager _quickdataman;

// The kind number the manager of "quickdatas" takes, under which its blocks
// are entered in the loaded-block registry.
constexpr uint32_t kQuickdataManagerType = 8;
