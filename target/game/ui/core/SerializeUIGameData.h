// SerializeUIGameData: the interface's part of the saved game, the sections
// "Uix1" to "Uix4" of the registry "Uixx". The interface keeps no state of
// its own in a save: a save leaves each record as the save file prepared
// it, and a load holds at most 1,024 bytes of each section in that
// section's buffer, which nothing reads yet. Application thread.
#pragma once

#include "target/game/simulator/core/NghLayout.h"

#include <cstdint>

class NghResFile;
struct SaveRecord;

class SerializeUIGameData {
public:
    static constexpr uint32_t kSections = 4;
    static constexpr uint32_t kLoadBufferSize = 1024;

    enum eUIGameData_Direction : int32_t { eLoad = 0, eSave = 1, eDefault = 2 };

    // Enters the three handlers under "Uixx"; false when the file's registry
    // refuses them.
    static bool Register(NghResFile& file);
    static void Save(SectionID section, SaveRecord& record);
    // A section outside "Uix1" to "Uix4", or before the buffers exist, is
    // not kept.
    static void Load(SectionID section, SaveRecord& record);
    static void SaveComplete(SectionID section, SaveRecord& record);

    // Four fresh buffers, the old ones freed.
    static void AllocateLoadBuffers();
    // Moves the interface's data of one set between the game and the load
    // buffers; the interface has none yet.
    static void SerializeUIData(int32_t set, uint8_t* const* buffers, eUIGameData_Direction direction, bool defaults);
    static void SetupDefaultUIData();
    // Null outside the four sections or before the buffers exist.
    static const uint8_t* GetLoadBuffer(uint32_t index);

    static inline bool m_bInitialized = false;

    // As at boot: no buffers.
    static void ResetForTest();

private:
    static void FreeLoadBuffers();

    static inline uint8_t* m_pLoadBuffers[kSections] = {};
    static inline uint8_t* m_pBuffer = nullptr;
};
