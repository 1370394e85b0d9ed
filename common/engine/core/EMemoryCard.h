// EMemoryCard: the engine's save-storage interface, one object for the run
// reached through `_pMemoryCard` (the console builds it). Files are addressed
// by name and by a device-and-slot port; every operation runs on the calling
// thread and answers an EMC_OpStatus. The base answers what a storage without
// files would; the console's internal memory fills in the rest
// (common/engine/wii/EWiiMemoryCard.h). The section checksums of the save
// image live here as templates over the header's stored declaration.
#pragma once

#include "common/base/core/EChecksum.h"

#include <cstdint>

enum EMC_OpStatus {
    EMC_OPPENDING = 2,
    EMC_SUCCESS = 1,
    EMC_FAILURE = 0,
    EMC_NOCARD = -1,
    EMC_NOTFORMATED = -2,
    EMC_NOSPACE = -3,
    EMC_DATACORRUPTED = -4,
    EMC_OPNOTRUNNING = -5,
    EMC_WRONGCARDTYPE = -6,
    EMC_NOFILE = -7,
    EMC_CARDDEAD = -8,
    EMC_WRONGDEVICE = -9,
};

enum MemoryDevice_t : uint32_t {
    DEVICE_MEMCARD1 = 0,
    DEVICE_MEMCARD2 = 1,
    DEVICE_HDD = 2,
    DEVICE_MAX = 3,
    DEVICE_PENDING = 255,
    DEVICE_CACHE = 444,
};

enum MemorySaveNum_t : uint32_t {
    SAVENUM_1 = 0,
    SAVENUM_8 = 7,
    SAVENUM_MAX = 8,
    SAVENUM_PENDING = 255,
    SAVENUM_EXCLUSIVE = 333,
};

struct MemoryDevicePort_t {
    MemoryDevicePort_t() { Reset(); }
    MemoryDevicePort_t(MemoryDevice_t d, MemorySaveNum_t s) : device(d), savenum(s) {}
    void Reset()
    {
        device = DEVICE_PENDING;
        savenum = SAVENUM_PENDING;
    }

    MemoryDevice_t device;
    MemorySaveNum_t savenum;
};

// Kinds of save the storage is told about; this storage keeps none apart.
enum EMC_SaveType : int32_t {};

class EMemoryCard {
public:
    EMemoryCard() = default;
    virtual ~EMemoryCard() = default;
    EMemoryCard(const EMemoryCard&) = delete;
    EMemoryCard& operator=(const EMemoryCard&) = delete;

    virtual EMC_OpStatus InitMemoryCard() = 0;
    virtual EMC_OpStatus UnInitMemoryCard() { return EMC_SUCCESS; }
    // Bracket a series of transfers; nothing is held open between them.
    virtual EMC_OpStatus OpenForIO(const char*, MemoryDevicePort_t) { return EMC_SUCCESS; }
    virtual EMC_OpStatus CloseForIO(const char*, MemoryDevicePort_t) { return EMC_SUCCESS; }
    virtual int32_t GetFileRefCount(const char*, MemoryDevicePort_t) { return 0; }
    // size bytes at offset of the named file, into or out of the buffer.
    virtual EMC_OpStatus LoadDataChunkS(const char*, MemoryDevicePort_t, uint32_t, uint32_t, void*)
    {
        return EMC_FAILURE;
    }
    virtual EMC_OpStatus LoadDataS(const char*, MemoryDevicePort_t, uint32_t, void*) { return EMC_FAILURE; }
    virtual EMC_OpStatus SaveDataS(const char*, MemoryDevicePort_t, uint32_t, const void*) { return EMC_FAILURE; }
    virtual EMC_OpStatus SaveDataChunkS(const char*, MemoryDevicePort_t, uint32_t, uint32_t, const void*)
    {
        return EMC_FAILURE;
    }
    virtual EMC_OpStatus DeleteDataS(const char*, MemoryDevicePort_t) { return EMC_FAILURE; }
    // Creates the file, or reopens an existing one, and fills size bytes of
    // it with zeros.
    virtual EMC_OpStatus CreateFileS(const char*, MemoryDevicePort_t, uint32_t) { return EMC_FAILURE; }
    virtual EMC_OpStatus FormatCardS(MemoryDevice_t) { return EMC_SUCCESS; }
    virtual EMC_OpStatus UnFormatCardS(MemoryDevice_t) { return EMC_SUCCESS; }
    // Whether a file of size bytes fits.
    virtual EMC_OpStatus IsSpaceAvailable(MemoryDevice_t, uint32_t, bool& available)
    {
        available = false;
        return EMC_FAILURE;
    }
    virtual EMC_OpStatus IsSpaceAvailable(MemoryDevice_t, EMC_SaveType, bool& available)
    {
        available = false;
        return EMC_FAILURE;
    }
    virtual EMC_OpStatus PollCards(bool) { return EMC_SUCCESS; }
    virtual EMC_OpStatus IsPolledCardAvailable(MemoryDevicePort_t) { return EMC_SUCCESS; }
    virtual EMC_OpStatus IsCardAvailable(MemoryDevice_t) { return EMC_FAILURE; }
    virtual bool IsWrongDevice(MemoryDevice_t) { return false; }
    virtual EMC_OpStatus IsCardFormated(MemoryDevice_t, bool&) { return EMC_FAILURE; }
    virtual void SetupSaveTypes(EMC_SaveType, uint32_t) {}
    virtual void SetGameCode(const char*) {}
    virtual EMC_OpStatus DoesFileExist(const char*, MemoryDevicePort_t, bool& bExists)
    {
        bExists = false;
        return EMC_FAILURE;
    }
    virtual bool ValidatePort(MemoryDevicePort_t) { return false; }
    virtual bool ValidateDevice(MemoryDevice_t) { return false; }
    virtual EMC_OpStatus GetSectorSize(uint32_t, uint32_t&) { return EMC_FAILURE; }

    // Sets the header's checksum word to the CRC-32 of the first size bytes
    // taken with that word at 0, stored in the header's order (native: the
    // console's big-endian; otherwise little-endian).
    template <class THeader>
    static void SetChecksum(void* header, uint32_t size, bool native = true)
    {
        uint8_t* const bytes = static_cast<uint8_t*>(header);
        THeader::Store(bytes, THeader::m_uChecksum, 0, native);
        THeader::Store(bytes, THeader::m_uChecksum, EChecksum::Compute(bytes, int32_t(size)), native);
    }
    // The same CRC with the word at 0 for the moment; EMC_SUCCESS when it
    // equals the stored word, else EMC_DATACORRUPTED. The bytes are left as
    // they were.
    template <class THeader>
    static EMC_OpStatus VerifyChecksum(void* header, uint32_t size, bool native = true)
    {
        uint8_t* const bytes = static_cast<uint8_t*>(header);
        const uint32_t stored = THeader::Load(bytes, THeader::m_uChecksum, native);
        THeader::Store(bytes, THeader::m_uChecksum, 0, native);
        const uint32_t computed = EChecksum::Compute(bytes, int32_t(size));
        THeader::Store(bytes, THeader::m_uChecksum, stored, native);
        return computed == stored ? EMC_SUCCESS : EMC_DATACORRUPTED;
    }
};

extern EMemoryCard* _pMemoryCard;
