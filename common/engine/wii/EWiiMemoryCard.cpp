/*
 * Keeps saves as NAND files with a banner file beside them. The file operations count themselves
 * through OperationScope, make their NAND calls through Retry and translate failures with
 * MapNandResult. Loads and saves meet in Transfer, space and file-count questions in Check.
 * CreateFileS fills a new file with zeros, then writes the banner image that LoadNandBanner reads
 * from the disc into a global buffer. SetComments keeps its texts and also patches a loaded image,
 * so the two may be called in either order.
 */
#include "common/engine/wii/EWiiMemoryCard.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/stdio/DbgTrace.h"
#include "platform/dvd/DVD.h"
#include "platform/nand/NAND.h"

#include <cstring>

// The disc read goes straight into this buffer, so it needs the alignment of a DVD transfer.
alignas(DVD_TRANSFER_ALIGNMENT) uint8_t _nandBanner[kNandBannerCapacity] = {};
int32_t _nandBannerSize = 0;
char16_t _nandBannerComments[2][kNandBannerCommentUnits] = {};

namespace {

constexpr uint8_t kOwnerReadWrite = 0x30;
constexpr uint32_t kZeroBlockSize = 1024;
// Byte offsets of the two comment fields. One field is 32 units of 2 bytes, 0x40 in all, so the
// first ends at 0x60, where the second begins, and the second ends at 0xA0.
constexpr uint32_t kCommentOffsets[2] = {0x20, 0x60};
// The banner must hold both comment fields.
constexpr uint32_t kBannerMinimum = 0x60 + 2 * kNandBannerCommentUnits;
constexpr int32_t kBannerReadPriority = 2;
constexpr uint32_t kSpareBlocks = 4;
constexpr uint32_t kFilesPerSave = 2;
constexpr uint32_t kFileCheckBlocks = 5;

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

// A failed allocation counts as busy: it may pass, so the call is worth repeating.
bool IsBusy(int32_t result)
{
    return result == NAND_RESULT_ALLOC_FAILED || result == NAND_RESULT_BUSY;
}

// Any number outside 2 to 6, 0 and 1 included, gets the ENG template, so there is a path for every
// language.
const char* BannerTemplate(int32_t language)
{
    switch (language) {
    case 2: return "/banner_FRE.bin";
    case 3: return "/banner_GER.bin";
    case 4: return "/banner_ITA.bin";
    case 5: return "/banner_SPA.bin";
    case 6: return "/banner_DUT.bin";
    default: return "/banner_ENG.bin";
    }
}

// Up to 32 units of the comment, the rest zero.
void CopyComment(char16_t (&dst)[kNandBannerCommentUnits], const char16_t* src)
{
    // A null src gives an all-zero comment. A text of 32 units or more fills the field without a
    // closing zero, so readers must go by the field's length.
    uint32_t i = 0;
    for (; src && i < kNandBannerCommentUnits && src[i] != 0; ++i) dst[i] = src[i];
    for (; i < kNandBannerCommentUnits; ++i) dst[i] = 0;
}

// The banner holds its text in the console's order.
void StoreComment(uint32_t offset, const char16_t (&comment)[kNandBannerCommentUnits])
{
    // Unit i takes two bytes, high byte first: unit 1 of the second comment goes to 0x62 and 0x63.
    for (uint32_t i = 0; i < kNandBannerCommentUnits; ++i) StoreBE16(_nandBanner + offset + 2 * i, comment[i]);
}

}  // namespace

// Makes the call once, then up to m_busyRetryLimit times more with no wait between: a limit of 3
// allows four calls, a limit of 0 just one. Other failures end the loop at once. The last result
// is returned unchanged, so callers must still handle a busy one.
template <class Call>
int32_t EWiiMemoryCard::Retry(const char* name, Call call) const
{
    int32_t result = call();
    for (uint32_t tries = 0; IsBusy(result) && tries < m_busyRetryLimit; ++tries) result = call();
    if (IsBusy(result)) {
        ULMDbgTrace("EWiiMemoryCard: \"%s\" stayed busy through %u retries\n", name ? name : "", m_busyRetryLimit);
    }
    return result;
}

// Unknown results are failures: counted as success they would report a save
// written that never was.
EMC_OpStatus EWiiMemoryCard::MapNandResult(int32_t result)
{
    // Reads and writes return byte counts, so positive results are successes as well as 0.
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
    default: return EMC_FAILURE;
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
    // A non-null in means read and a null one means write, so a load must pass a pointer even when
    // it has no bytes to fetch.
    const uint8_t access = in ? NAND_ACCESS_READ : NAND_ACCESS_RW;
    int32_t result = Retry(name, [&] { return NANDOpen(name, &file, access); });
    if (result < 0) {
        // Closes only what the failed open left behind; an fd below 0 means there is nothing to
        // close.
        if (file.fd >= 0) Retry(name, [&] { return NANDClose(&file); });
        return MapNandResult(result);
    }
    // A newly opened file already stands at its start, so offset 0 needs no seek.
    if (offset != 0) {
        result = Retry(name, [&] { return NANDSeek(&file, int32_t(offset), NAND_SEEK_SET); });
        if (result < 0) {
            Retry(name, [&] { return NANDClose(&file); });
            return MapNandResult(result);
        }
    }
    result = Retry(name, [&] { return in ? NANDRead(&file, in, size) : NANDWrite(&file, out, size); });
    // The close's own result is not stored, so that result still holds the byte count for the test
    // below.
    Retry(name, [&] { return NANDClose(&file); });
    // A short transfer is a failure: counted as success it would report a
    // save written, or a section read, that is not all there.
    if (result >= 0 && uint32_t(result) != size) return EMC_FAILURE;
    return MapNandResult(result);
}

EMC_OpStatus EWiiMemoryCard::LoadDataChunkS(const char* name, MemoryDevicePort_t, uint32_t size, uint32_t offset,
                                            void* out)
{
    if (!out && size > 0) return EMC_FAILURE;
    // A load of 0 bytes may come with a null out. Passed on as null it would make Transfer write,
    // so the address of a spare byte stands in; with size 0 nothing is stored there.
    uint8_t none = 0;
    return Transfer(name, size, offset, out ? out : &none, nullptr);
}

EMC_OpStatus EWiiMemoryCard::LoadDataS(const char* name, MemoryDevicePort_t port, uint32_t size, void* out)
{
    return LoadDataChunkS(name, port, size, 0, out);
}

EMC_OpStatus EWiiMemoryCard::SaveDataChunkS(const char* name, MemoryDevicePort_t, uint32_t size, uint32_t offset,
                                            const void* in)
{
    if (!in && size > 0) return EMC_FAILURE;
    // Gives a save of 0 bytes with a null in a real address to pass to NANDWrite.
    static const uint8_t none = 0;
    return Transfer(name, size, offset, nullptr, in ? in : &none);
}

EMC_OpStatus EWiiMemoryCard::SaveDataS(const char* name, MemoryDevicePort_t port, uint32_t size, const void* in)
{
    return SaveDataChunkS(name, port, size, 0, in);
}

EMC_OpStatus EWiiMemoryCard::DeleteDataS(const char* name, MemoryDevicePort_t)
{
    OperationScope scope(m_nandOperationCount);
    const int32_t result = Retry(name, [&] { return NANDDelete(name); });
    // If the file cannot be deleted, the banner stays. Once the file is gone the status is the
    // banner's, so a missing banner gives EMC_NOFILE.
    if (result < 0) return MapNandResult(result);
    return MapNandResult(Retry(kBannerName, [&] { return NANDDelete(kBannerName); }));
}

EMC_OpStatus EWiiMemoryCard::CreateFileS(const char* name, MemoryDevicePort_t, uint32_t size)
{
    OperationScope scope(m_nandOperationCount);
    int32_t result = Retry(name, [&] { return NANDCreate(name, kOwnerReadWrite, 0); });
    // A file that already exists is accepted, and zeros are written over it from its start.
    if (result < 0 && result != NAND_RESULT_EXISTS) return EMC_FAILURE;
    NANDFileInfo file;
    result = Retry(name, [&] { return NANDOpen(name, &file, NAND_ACCESS_RW); });
    if (result < 0) {
        if (file.fd >= 0) Retry(name, [&] { return NANDClose(&file); });
        return MapNandResult(result);
    }
    static const uint8_t zeros[kZeroBlockSize] = {};
    for (uint32_t written = 0; written < size;) {
        // The last block may be short: a size of 2500 is written as 1024, 1024 and 452 bytes. A
        // size of 0 writes nothing.
        const uint32_t block = size - written < kZeroBlockSize ? size - written : kZeroBlockSize;
        result = Retry(name, [&] { return NANDWrite(&file, zeros, block); });
        if (result < 0 || uint32_t(result) != block) {
            Retry(name, [&] { return NANDClose(&file); });
            return result < 0 ? MapNandResult(result) : EMC_FAILURE;
        }
        written += block;
    }
    result = Retry(name, [&] { return NANDClose(&file); });
    // Unlike in Transfer, a failed close fails the whole operation, and no banner is written.
    if (result < 0) return MapNandResult(result);
    // Loads a template only while there is none. One already loaded is used as it stands, so a
    // change of m_language needs a call of LoadNandBanner to take effect.
    if (_nandBannerSize == 0) LoadNandBanner(m_language);
    // Having no template is no error: the save is then made without a banner.
    return _nandBannerSize > 0 ? WriteBanner() : EMC_SUCCESS;
}

// Has no OperationScope of its own, since CreateFileS calls it inside one. The caller must have
// checked that _nandBannerSize is above 0.
EMC_OpStatus EWiiMemoryCard::WriteBanner()
{
    // Its result is not looked at: a banner already there is written over.
    Retry(kBannerName, [&] { return NANDCreate(kBannerName, kOwnerReadWrite, 0); });
    NANDFileInfo file;
    int32_t result = Retry(kBannerName, [&] { return NANDOpen(kBannerName, &file, NAND_ACCESS_RW); });
    if (result < 0) {
        if (file.fd >= 0) Retry(kBannerName, [&] { return NANDClose(&file); });
        return MapNandResult(result);
    }
    const uint32_t size = uint32_t(_nandBannerSize);
    result = Retry(kBannerName, [&] { return NANDWrite(&file, _nandBanner, size); });
    Retry(kBannerName, [&] { return NANDClose(&file); });
    if (result >= 0 && uint32_t(result) != size) return EMC_FAILURE;
    return MapNandResult(result);
}

EMC_OpStatus EWiiMemoryCard::Check(uint32_t blocks, uint32_t files, uint32_t refusing, bool& available)
{
    OperationScope scope(m_nandOperationCount);
    uint32_t answer = 0;
    const int32_t result = Retry("(space check)", [&] { return NANDCheck(blocks, files, &answer); });
    // Only the bits in refusing count as a no. A failed call also gives false, so the status is
    // needed to tell a full device from an error.
    available = result >= 0 && (answer & refusing) == 0;
    return MapNandResult(result);
}

EMC_OpStatus EWiiMemoryCard::IsSpaceAvailable(MemoryDevice_t, uint32_t size, bool& available)
{
    // Rounds up to whole sectors, then adds the spare ones: 20000 bytes make 1 + 1 + 4 = 6 blocks.
    // Dividing first keeps sizes near the 32-bit limit from overflowing, as adding kSectorSize - 1
    // would.
    const uint32_t blocks = size / kSectorSize + (size % kSectorSize != 0) + kSpareBlocks;
    return Check(blocks, kFilesPerSave, NAND_CHECK_HOME_NOSPACE | NAND_CHECK_SYS_NOSPACE, available);
}

EMC_OpStatus EWiiMemoryCard::IsSpaceAvailable(MemoryDevice_t, EMC_SaveType, bool& available)
{
    available = false;
    return EMC_SUCCESS;
}

EMC_OpStatus EWiiMemoryCard::IsEnoughFiles(MemoryDevice_t, uint32_t count, bool& available)
{
    return Check(kFileCheckBlocks, count + 1, NAND_CHECK_HOME_NOINODE | NAND_CHECK_SYS_NOINODE, available);
}

EMC_OpStatus EWiiMemoryCard::IsCardAvailable(MemoryDevice_t device)
{
    return device == DEVICE_HDD ? EMC_SUCCESS : EMC_FAILURE;
}

EMC_OpStatus EWiiMemoryCard::IsCardFormated(MemoryDevice_t device, bool& formatted)
{
    // For any other device formatted is left untouched, so callers must look at the status first.
    if (device != DEVICE_HDD) return EMC_FAILURE;
    formatted = true;
    return EMC_SUCCESS;
}

EMC_OpStatus EWiiMemoryCard::DoesFileExist(const char* name, MemoryDevicePort_t, bool& bExists)
{
    OperationScope scope(m_nandOperationCount);
    uint8_t type = NAND_TYPE_NONE;
    const int32_t result = Retry(name, [&] { return NANDGetType(name, &type); });
    // A directory gives false, and so does any NAND failure; the status does not tell these apart
    // from a missing file.
    bExists = result >= 0 && type == NAND_TYPE_FILE;
    return EMC_SUCCESS;
}

bool EWiiMemoryCard::ValidatePort(MemoryDevicePort_t port)
{
    return ValidateDevice(port.device) && (port.savenum < SAVENUM_MAX || port.savenum == SAVENUM_EXCLUSIVE);
}

EMC_OpStatus EWiiMemoryCard::GetSectorSize(uint32_t, uint32_t& size)
{
    size = kSectorSize;
    return EMC_SUCCESS;
}

void EWiiMemoryCard::SetComments(const char16_t* comment1, const char16_t* comment2)
{
    CopyComment(_nandBannerComments[0], comment1);
    CopyComment(_nandBannerComments[1], comment2);
    // The texts are kept before this test, so a template loaded later can still receive them.
    if (_nandBannerSize == 0) return;
    StoreComment(kCommentOffsets[0], _nandBannerComments[0]);
    StoreComment(kCommentOffsets[1], _nandBannerComments[1]);
}

// A template too long for the buffer, or too short to hold both comment
// fields, loads no banner: read whole it would overrun the buffer, or the
// comments would be written past its end.
void LoadNandBanner(int32_t language)
{
    // Cleared first, so each early return below leaves no template loaded.
    _nandBannerSize = 0;
    const char* const path = BannerTemplate(language);
    DVDFileInfo file{};
    if (!DVDOpen(path, &file)) return;
    const uint32_t length = file.length;
    if (length < kBannerMinimum || length > kNandBannerCapacity) {
        ULMDbgTrace("LoadNandBanner: \"%s\" is %u bytes, not %u to %u\n", path, unsigned(length),
                    unsigned(kBannerMinimum), unsigned(kNandBannerCapacity));
        DVDClose(&file);
        return;
    }
    // Whole transfers; the buffer's size is a multiple of them.
    const int32_t rounded = int32_t((length + DVD_TRANSFER_ALIGNMENT - 1) & ~(DVD_TRANSFER_ALIGNMENT - 1));
    const int32_t read = DVDReadPrio(&file, _nandBanner, rounded, 0, kBannerReadPriority);
    DVDClose(&file);
    // A failed or short read may have changed the buffer, but the size is still 0, so CreateFileS
    // will not write it.
    if (read != rounded) return;
    // The file's own length, without the rounding, because this is how many bytes WriteBanner
    // writes.
    _nandBannerSize = int32_t(length);
    // Only the first comment is tested: while it is empty both fields keep the template's own
    // text, even if a second comment was set.
    if (_nandBannerComments[0][0] != 0) {
        StoreComment(kCommentOffsets[0], _nandBannerComments[0]);
        StoreComment(kCommentOffsets[1], _nandBannerComments[1]);
    }
}

void ResetNandBannerForTest()
{
    std::memset(_nandBanner, 0, sizeof _nandBanner);
    _nandBannerSize = 0;
    std::memset(_nandBannerComments, 0, sizeof _nandBannerComments);
}
