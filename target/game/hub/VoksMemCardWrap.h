// VoksMemCardWrap: the one door of the save and load screens and of the
// memory-unit machine to save storage. It keeps no state: each call answers
// one question about a device, or runs one whole save-game action over the
// storage (`_pMemoryCard`), the neighbourhood's save image with its cache and
// the hub's options record, and answers an EMC_OpStatus. Application thread.
#pragma once

#include "common/engine/core/EMemoryCard.h"

#include <cstdint>

class OptionsRecon;

class VoksMemCardWrap {
public:
    static constexpr const char* kGameCode = "KQXRTW-81726";
    static constexpr uint32_t kConfigSaveSize = 8192;

    // Queries; those marked "always 1" answer EMC_SUCCESS whatever the
    // storage reports and carry its answer in the bool only.
    static EMC_OpStatus IsCardInSlot(MemoryDevice_t device_, bool& bResult);  // always 1
    static EMC_OpStatus IsWrongDevice(MemoryDevice_t device_, bool& bResult);  // always 1
    static EMC_OpStatus IsCardFormatted(MemoryDevice_t device_, bool& bResult);
    static EMC_OpStatus IsCardCorrupted(const MemoryDevicePort_t& port_, bool& bCorrupted);  // always 1
    static EMC_OpStatus IsCardDamaged(const MemoryDevicePort_t& port_, bool& bResult);      // always 1
    static EMC_OpStatus HasSavedGame(const MemoryDevicePort_t& port_, bool& bResult);
    // bResult: the save on the port fails its validity check.
    static EMC_OpStatus HasInvalidGame(const MemoryDevicePort_t& port_, bool& bResult);
    // status (when given): bit 1 too few free files, bit 2 too little space.
    static EMC_OpStatus HasSpaceForSave(MemoryDevice_t device_, bool& bResult, unsigned int* status);
    static uint32_t GetSpaceRequiredForSave();

    // Tells the storage the game code and both save types; the save size.
    static uint32_t Init();
    static EMC_OpStatus FormatCard(MemoryDevice_t device_);
    static EMC_OpStatus DeleteFile(const MemoryDevicePort_t& port_);
    // The options write's result (1 when the cache took the block).
    static int32_t SaveConfigFile(const MemoryDevicePort_t& port_);
    // The save into the cache, the options and then the neighbourhood; the
    // hub's options change only when the neighbourhood loaded.
    static EMC_OpStatus LoadGame(const MemoryDevicePort_t& port_);
    // The neighbourhood into the cache and, unless the port is the cache
    // itself ({DEVICE_CACHE, SAVENUM_EXCLUSIVE}), the cache onto the device.
    static EMC_OpStatus SaveGame(const MemoryDevicePort_t& port_, bool bForcePristine_);
    // The house's contents from the save image; 0 outside single play. The
    // reset buttons are allowed again either way.
    static int32_t LoadHouse(int houseNum_);
};

// true when the options block on the port reads back whole into the record.
bool IsConfigFileValid(const MemoryDevicePort_t& port_, OptionsRecon& options);
// The handles still open on the file; callers only note it.
int32_t CheckForFileDescriptorLeaks(const char* fileName, const MemoryDevicePort_t& port_);
// The older console's invalidation of a save; nothing to do here.
int32_t InvalidatePS2SavedGame(const MemoryDevicePort_t& port_);
