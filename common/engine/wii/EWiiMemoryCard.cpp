#include "common/engine/wii/EWiiMemoryCard.h"

#include "platform/nand/NAND.h"

#include <cstring>

namespace {

constexpr uint8_t kOwnerReadWrite = 0x30;
constexpr uint32_t kZeroBlockSize = 1024;

// Keeps the count of operations under way right on every path out.
class OperationScope {
public:
    explicit OperationScope(int32_t& count) : m_count(count) { ++m_count; }
    ~OperationScope() { --m_count; }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    int32_t& m_count;
};

bool IsBusy(int32_t result)
{
    return result == NAND_RESULT_ALLOC_FAILED || result == NAND_RESULT_BUSY;
}

template <class Call>
int32_t Retry(uint32_t limit, Call call)
{
    int32_t result = call();
    for (uint32_t tries = 0; IsBusy(result) && tries < limit; ++tries) result = call();
    return result;
}

}  // namespace

EMC_OpStatus EWiiMemoryCard::MapNandResult(int32_t result)
{
    if (result >= 0) return EMC_SUCCESS;
    switch (result) {
    case NAND_RESULT_ALLOC_FAILED:
    case NAND_RESULT_BUSY: return EMC_OPPENDING;
    case NAND_RESULT_CORRUPT:
    case NAND_RESULT_ECC_CRIT: return EMC_CARDDEAD;
    case NAND_RESULT_MAXBLOCKS:
    case NAND_RESULT_MAXFD:
    case NAND_RESULT_MAXFILES: return EMC_NOSPACE;
    case NAND_RESULT_NOEXISTS: return EMC_NOFILE;
    case NAND_RESULT_FATAL_ERROR: return EMC_NOCARD;
    case NAND_RESULT_ACCESS:
    case NAND_RESULT_EXISTS:
    case NAND_RESULT_INVALID:
    case NAND_RESULT_OPENFD:
    case NAND_RESULT_AUTHENTICATION:
    case NAND_RESULT_UNKNOWN: return EMC_FAILURE;
    default: return EMC_SUCCESS;
    }
}

EMC_OpStatus EWiiMemoryCard::InitMemoryCard()
{
    NANDInit();
    return EMC_SUCCESS;
}

EMC_OpStatus EWiiMemoryCard::OpenForIO(const char*, MemoryDevicePort_t port)
{
    return port.device == DEVICE_HDD ? EMC_SUCCESS : EMC_FAILURE;
}

EMC_OpStatus EWiiMemoryCard::CloseForIO(const char*, MemoryDevicePort_t port)
{
    return port.device == DEVICE_HDD ? EMC_SUCCESS : EMC_FAILURE;
}

// Reads into in, or writes out, size bytes at offset.
EMC_OpStatus EWiiMemoryCard::Transfer(const char* name, uint32_t size, uint32_t offset, void* in, const void* out)
{
    OperationScope scope(m_nandOperationCount);
    NANDFileInfo file;
    const uint8_t access = in ? NAND_ACCESS_READ : NAND_ACCESS_RW;
    int32_t result = Retry(m_busyRetryLimit, [&] { return NANDOpen(name, &file, access); });
    if (result < 0) {
        if (file.fd >= 0) Retry(m_busyRetryLimit, [&] { return NANDClose(&file); });
        return MapNandResult(result);
    }
    if (offset != 0) {
        result = Retry(m_busyRetryLimit, [&] { return NANDSeek(&file, int32_t(offset), NAND_SEEK_SET); });
        if (result < 0) {
            Retry(m_busyRetryLimit, [&] { return NANDClose(&file); });
            return MapNandResult(result);
        }
    }
    result = Retry(m_busyRetryLimit, [&] { return in ? NANDRead(&file, in, size) : NANDWrite(&file, out, size); });
    Retry(m_busyRetryLimit, [&] { return NANDClose(&file); });
    // A short transfer is a failure: counted as success it would report a
    // save written, or a section read, that is not all there.
    if (result >= 0 && uint32_t(result) != size) return EMC_FAILURE;
    return MapNandResult(result);
}

EMC_OpStatus EWiiMemoryCard::LoadDataChunkS(const char* name, MemoryDevicePort_t, uint32_t size, uint32_t offset,
                                            void* out)
{
    if (!out && size > 0) return EMC_FAILURE;
    uint8_t none = 0;
    return Transfer(name, size, offset, out ? out : &none, nullptr);
}

EMC_OpStatus EWiiMemoryCard::SaveDataChunkS(const char* name, MemoryDevicePort_t, uint32_t size, uint32_t offset,
                                            const void* in)
{
    if (!in && size > 0) return EMC_FAILURE;
    static const uint8_t none = 0;
    return Transfer(name, size, offset, nullptr, in ? in : &none);
}

EMC_OpStatus EWiiMemoryCard::CreateFileS(const char* name, MemoryDevicePort_t, uint32_t size)
{
    OperationScope scope(m_nandOperationCount);
    int32_t result = Retry(m_busyRetryLimit, [&] { return NANDCreate(name, kOwnerReadWrite, 0); });
    if (result < 0 && result != NAND_RESULT_EXISTS) return EMC_FAILURE;
    NANDFileInfo file;
    result = Retry(m_busyRetryLimit, [&] { return NANDOpen(name, &file, NAND_ACCESS_RW); });
    if (result < 0) {
        if (file.fd >= 0) Retry(m_busyRetryLimit, [&] { return NANDClose(&file); });
        return MapNandResult(result);
    }
    static const uint8_t zeros[kZeroBlockSize] = {};
    for (uint32_t written = 0; written < size;) {
        const uint32_t block = size - written < kZeroBlockSize ? size - written : kZeroBlockSize;
        result = Retry(m_busyRetryLimit, [&] { return NANDWrite(&file, zeros, block); });
        if (result < 0 || uint32_t(result) != block) {
            Retry(m_busyRetryLimit, [&] { return NANDClose(&file); });
            return result < 0 ? MapNandResult(result) : EMC_FAILURE;
        }
        written += block;
    }
    result = Retry(m_busyRetryLimit, [&] { return NANDClose(&file); });
    return MapNandResult(result);
}
