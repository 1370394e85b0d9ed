// The quick-data resource manager, as far as quick-data images need it: the
// heap their blocks come from (ResourceHeap, the base's) and the language
// whose texts tables load with. Its caching, reloading and create-and-load
// join it with the rest of the resource managers.
#pragma once

#include "common/engine/resource/ResourceManager.h"

#include <cstdint>

class EQuickdataManager : public EResourceManager {
public:
    int32_t GetCurrentLanguage() const { return m_iLanguage; }
    // Reads nothing until the kind's reader joins it.
    EResource* AllocateAndLoadResource(EFile*, uint32_t, uint32_t) override { return nullptr; }

private:
    int32_t m_iLanguage = 0;
};

extern EQuickdataManager _quickdataman;

// The kind number the manager of "quickdatas" takes, under which its blocks
// are entered in the loaded-block registry.
constexpr uint32_t kQuickdataManagerType = 8;
