// EWiiMemoryCard: the save storage on the console's internal memory, the
// object behind `_pMemoryCard`. Each transfer opens the file, moves its bytes
// and closes it again through platform/nand, retrying at once while the
// device is busy (a bounded number of times, then reporting the file), and
// maps the flash result to an EMC_OpStatus. A save file is made with its
// banner, "banner.bin", beside it: the language's template from the disc with
// the two comments the application sets.
#pragma once

#include "common/engine/core/EMemoryCard.h"

#include <cstdint>

class EWiiMemoryCard : public EMemoryCard {
public:
    static constexpr uint32_t kDefaultBusyRetries = 100000;
    static constexpr uint32_t kSectorSize = 16384;
    static constexpr const char* kBannerName = "banner.bin";

    EMC_OpStatus InitMemoryCard() override;
    EMC_OpStatus UnInitMemoryCard() override { return EMC_SUCCESS; }
    // Success only for the internal memory.
    EMC_OpStatus OpenForIO(const char* name, MemoryDevicePort_t port) override;
    EMC_OpStatus CloseForIO(const char* name, MemoryDevicePort_t port) override;
    int32_t GetFileRefCount(const char*, MemoryDevicePort_t) override { return 0; }
    EMC_OpStatus LoadDataChunkS(const char* name, MemoryDevicePort_t port, uint32_t size, uint32_t offset,
                                void* out) override;
    EMC_OpStatus LoadDataS(const char* name, MemoryDevicePort_t port, uint32_t size, void* out) override;
    EMC_OpStatus SaveDataS(const char* name, MemoryDevicePort_t port, uint32_t size, const void* in) override;
    EMC_OpStatus SaveDataChunkS(const char* name, MemoryDevicePort_t port, uint32_t size, uint32_t offset,
                                const void* in) override;
    // Deletes the file, then the banner.
    EMC_OpStatus DeleteDataS(const char* name, MemoryDevicePort_t port) override;
    // Zero-fills the file to size, then writes the banner when a template is
    // (or can be) loaded.
    EMC_OpStatus CreateFileS(const char* name, MemoryDevicePort_t port, uint32_t size) override;
    EMC_OpStatus FormatCardS(MemoryDevice_t) override { return EMC_SUCCESS; }
    EMC_OpStatus UnFormatCardS(MemoryDevice_t) override { return EMC_SUCCESS; }
    // Room for the file's blocks and four more, and two files.
    EMC_OpStatus IsSpaceAvailable(MemoryDevice_t device, uint32_t size, bool& available) override;
    EMC_OpStatus IsSpaceAvailable(MemoryDevice_t device, EMC_SaveType type, bool& available) override;
    EMC_OpStatus IsCardAvailable(MemoryDevice_t device) override;
    EMC_OpStatus IsCardFormated(MemoryDevice_t device, bool& formatted) override;
    void SetupSaveTypes(EMC_SaveType, uint32_t) override {}
    void SetGameCode(const char*) override {}
    // bExists: the device holds the name as a file. Always EMC_SUCCESS.
    EMC_OpStatus DoesFileExist(const char* name, MemoryDevicePort_t port, bool& bExists) override;
    bool ValidatePort(MemoryDevicePort_t port) override;
    bool ValidateDevice(MemoryDevice_t device) override { return device == DEVICE_HDD; }
    EMC_OpStatus GetSectorSize(uint32_t, uint32_t& size) override;

    void SetLanguage(int32_t language) { m_language = language; }
    // The banner's two comments, 32 units each; kept until a template is
    // loaded, or written straight into the loaded one.
    void SetComments(const char16_t* comment1, const char16_t* comment2);
    // Room for five blocks and count + 1 files.
    EMC_OpStatus IsEnoughFiles(MemoryDevice_t device, uint32_t count, bool& available);

    // The status of a flash result.
    static EMC_OpStatus MapNandResult(int32_t result);
    // How many busy answers in a row one flash call takes before it gives up
    // with the busy status.
    void SetBusyRetryLimit(uint32_t limit) { m_busyRetryLimit = limit; }

    int32_t m_nandOperationCount = 0;  // storage operations under way
    int32_t m_language = 0;            // language of the banner template

private:
    EMC_OpStatus Transfer(const char* name, uint32_t size, uint32_t offset, void* in, const void* out);
    EMC_OpStatus WriteBanner();
    EMC_OpStatus Check(uint32_t blocks, uint32_t files, uint32_t refusing, bool& available);
    template <class Call>
    int32_t Retry(const char* name, Call call) const;

    uint32_t m_busyRetryLimit = kDefaultBusyRetries;
};

// The banner image to write and its length (0 while no template is loaded),
// and the comments kept until one is.
inline constexpr uint32_t kNandBannerCapacity = 61600;
inline constexpr uint32_t kNandBannerCommentUnits = 32;
extern uint8_t _nandBanner[kNandBannerCapacity];
extern int32_t _nandBannerSize;
extern char16_t _nandBannerComments[2][kNandBannerCommentUnits];
// Loads the language's template from the disc, with any comments kept.
void LoadNandBanner(int32_t language);
// Test hook: no template, no comments.
void ResetNandBannerForTest();
