// SerializeUIGameData: the user interface's part of the save image, the
// sections "Uix1" to "Uix4" of the registry 'Uixx'. Until the interface
// framework lands this is its least stand-in: nothing is saved (a save
// leaves its record empty), a load keeps at most 1,024 bytes of each
// section in that section's buffer, and the defaults empty the buffers.
// Application thread.
#pragma once

#include "target/game/simulator/core/NghLayout.h"

#include <cstdint>

class NghResFile;
struct SaveRecord;

class SerializeUIGameData {
public:
    static constexpr uint32_t kSections = 4;
    static constexpr uint32_t kLoadBufferSize = 1024;

    // Enters the three handlers under 'Uixx'; false when the file's registry
    // refuses them.
    static bool Register(NghResFile& file);
    static void Save(SectionID section, SaveRecord& record);
    // A section outside "Uix1" to "Uix4", or before the buffers exist, is
    // not kept.
    static void Load(SectionID section, SaveRecord& record);
    static void SaveComplete(SectionID section, SaveRecord& record);

    static void AllocateLoadBuffers();
    static void SetupDefaultUIData();
    // Null outside the four sections or before the buffers exist.
    static const uint8_t* GetLoadBuffer(uint32_t index);
    static uint32_t GetLoadSize(uint32_t index);

    static inline bool m_bInitialized = false;

    // As at boot: no buffers.
    static void ResetForTest();

private:
    static inline bool s_bBuffersAllocated = false;
    static inline uint8_t s_loadBuffers[kSections][kLoadBufferSize] = {};
    static inline uint32_t s_loadSizes[kSections] = {};
};
