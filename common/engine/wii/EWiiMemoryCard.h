// EWiiMemoryCard: the save storage on the console's internal memory, the
// object behind `_pMemoryCard`. Each transfer opens the file, moves its bytes
// and closes it again through platform/nand, retrying at once while the
// device is busy (a bounded number of times), and maps the flash result to
// an EMC_OpStatus. Files are made without a banner.
#pragma once

#include "common/engine/core/EMemoryCard.h"

#include <cstdint>

class EWiiMemoryCard : public EMemoryCard {
public:
    static constexpr uint32_t kDefaultBusyRetries = 100000;

    EMC_OpStatus InitMemoryCard() override;
    // Success only for the internal memory.
    EMC_OpStatus OpenForIO(const char* name, MemoryDevicePort_t port) override;
    EMC_OpStatus CloseForIO(const char* name, MemoryDevicePort_t port) override;
    EMC_OpStatus LoadDataChunkS(const char* name, MemoryDevicePort_t port, uint32_t size, uint32_t offset,
                                void* out) override;
    EMC_OpStatus SaveDataChunkS(const char* name, MemoryDevicePort_t port, uint32_t size, uint32_t offset,
                                const void* in) override;
    EMC_OpStatus CreateFileS(const char* name, MemoryDevicePort_t port, uint32_t size) override;

    // The status of a flash result.
    static EMC_OpStatus MapNandResult(int32_t result);
    // How many busy answers in a row one flash call takes before it gives up
    // with the busy status.
    void SetBusyRetryLimit(uint32_t limit) { m_busyRetryLimit = limit; }

    int32_t m_nandOperationCount = 0;  // storage operations under way
    int32_t m_language = 0;            // language of the banner template

private:
    EMC_OpStatus Transfer(const char* name, uint32_t size, uint32_t offset, void* in, const void* out);

    uint32_t m_busyRetryLimit = kDefaultBusyRetries;
};
