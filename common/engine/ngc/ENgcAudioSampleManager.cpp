/*
 * Loads DSP-ADPCM sample entries from a file into blocks of the audio heap and gives the blocks
 * back when the samples are destroyed. Init has to run before any loading: it makes the zero
 * buffer and sets AramHeapBegin, the bound a sample's destructor tests before it frees.
 * AllocateAndLoadResource then makes the object, reads its header, takes a block, evicting
 * unreferenced samples if need be, and reads the data into it. When one of these steps fails after
 * the object exists, the sample stays at location 0 and is silent.
 */
#include "common/engine/ngc/ENgcAudioSampleManager.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EFile.h"
#include "common/base/tovalloc/OvHeap.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

uint8_t* ENgcAudioSampleManager::m_pZeroBuffer = nullptr;
ENgcAudioSampleManager _ngcAudioSampleMan;
// Stays 0 until Init finds a heap; until then each non-zero location passes the destructor's test.
uint32_t AramHeapBegin = 0;

namespace {

constexpr uint32_t kDataAlignment = 32;
constexpr int kLowestHeapDepth = 8;

// The lowest address the audio heap or the heaps it overflows into can
// give: any sample block lies at or above it.
const uint8_t* LowestHeapStart(const OvHeap* heap, int depth)
{
    // The depth bounds the walk through parents and siblings, eight levels from Init. Null, for no
    // heap or no depth left, is ignored by the comparison one level up.
    if (!heap || depth == 0) return nullptr;
    const uint8_t* lowest = heap->GetRangeStart();
    for (const OvHeap* next : {static_cast<const OvHeap*>(heap->GetParent()), static_cast<const OvHeap*>(heap->GetSibling())}) {
        const uint8_t* start = LowestHeapStart(next, depth - 1);
        if (start && (!lowest || start < lowest)) lowest = start;
    }
    return lowest;
}

uint8_t* AudioAt(uint32_t address) { return static_cast<uint8_t*>(OSWindowPointer(address)); }

}  // namespace

uint32_t SampleDataBytes(const sDSPADPCM& header)
{
    const uint32_t nibbles = header.Get<sDSPADPCMLayout::num_adpcm_nibbles>();
    // The low bit is added after halving: (nibbles + 1) / 2 would wrap to 0 at UINT32_MAX.
    return nibbles / 2 + (nibbles & 1);
}

ENgcAudioSampleManager::ENgcAudioSampleManager() { SetSeqAccess(true); }

ENgcAudioSampleManager::~ENgcAudioSampleManager() = default;

void ENgcAudioSampleManager::Init(const char* kindName)
{
    if (!m_pZeroBuffer) {
        m_pZeroBuffer = static_cast<uint8_t*>(ContainerHeapAlloc(MainHeap(), kZeroBufferSize, kDataAlignment));
        if (m_pZeroBuffer) std::memset(m_pZeroBuffer, 0, kZeroBufferSize);
        DCFlushRange(m_pZeroBuffer, kZeroBufferSize);
    }
    if (const uint8_t* lowest = LowestHeapStart(GetHeap(), kLowestHeapDepth)) AramHeapBegin = OSWindowOffset(lowest);
    EAudioSampleManager::Init(kindName);
}

void ENgcAudioSampleManager::Shutdown()
{
    EAudioSampleManager::Shutdown();
    ContainerHeapFree(MainHeap(), m_pZeroBuffer);
    // Cleared so that a later Init makes a new buffer instead of keeping the freed one.
    m_pZeroBuffer = nullptr;
}

bool ENgcAudioSampleManager::CanCache(EResource* resource) const
{
    return !resource || static_cast<const ERSampledata*>(resource)->aram_location != 0;
}

bool ENgcAudioSampleManager::readStream(EFile* file, uint32_t length, uint32_t address)
{
    uint8_t* const at = AudioAt(address);
    // The whole range is checked before the file may write into it; a refused range leaves the
    // file position where it was.
    if (!at || !OSIsInWindow(at, length)) return false;
    const uint32_t read = file->Read(at, length);
    // The bytes read may still sit in the CPU's data cache; the flush puts them into memory, where
    // the audio hardware fetches them.
    DCFlushRange(at, length);
    return read == length;
}

void* ENgcAudioSampleManager::AllocateData(uint32_t bytes)
{
    // A retry needs both an unreferenced sample and a MakeSpace that reports progress, so the loop
    // ends when either runs out and the block may still be null.
    void* block = Alloc(bytes, kDataAlignment);
    while (!block && GetUnreferencedResourceCount() > 0 && MakeSpace() > 0) block = Alloc(bytes, kDataAlignment);
    return block;
}

EResource* ENgcAudioSampleManager::AllocateAndLoadResource(EFile* file, uint32_t size, uint32_t id)
{
    const int32_t base = file->Tell();
    // Kept in 64 bits so that a large size added to the position cannot wrap.
    const int64_t end = int64_t(base) + size;
    // The object first: a block taken before an object that cannot be had
    // would be lost.
    auto* const sample = new (std::nothrow) ERSampledata;
    if (!sample) {
        SeekToEntryEnd(*file, end);
        return nullptr;
    }
    sample->SetResId(id);
    // The header and the data it names must lie inside the entry: a short
    // or lying entry is a silent sample, as when no memory is found.
    const bool headerRead = size >= kDSPADPCMHeaderSize && sample->Load(file);
    const uint32_t dataBytes = headerRead ? SampleDataBytes(*sample->m_pHeader) : 0;
    // Rounds the entry without its header up to whole steps: a size of 10,096 leaves 10,000 bytes
    // and takes 16,384. The 64-bit sum keeps a size near the top of the range from wrapping before
    // the UINT32_MAX test.
    const uint64_t need = (uint64_t(size) + kBlockStep - kDSPADPCMHeaderSize - 1) & ~uint64_t(kBlockStep - 1);
    // headerRead must come first: it is true only for a size of at least 96, which keeps size - 96
    // from wrapping below zero.
    void* block = headerRead && dataBytes <= size - kDSPADPCMHeaderSize && need <= UINT32_MAX
                      ? AllocateData(uint32_t(need))
                      : nullptr;
    if (block) {
        std::memset(block, 0, size_t(need));
        // A file that ends inside the entry gives no data either.
        if (!readStream(file, dataBytes, OSWindowOffset(block))) {
            Free(block);
            block = nullptr;
        }
    }
    if (block) {
        // From here on the sample owns the block, and its destructor frees it through this
        // location.
        sample->aram_location = OSWindowOffset(block);
        sample->bLooping = sample->m_pHeader->GetAt<sDSPADPCMLayout::pad>(0) != 0;
        // Kept as written: the condition holds only for entries of at most
        // 97 bytes, too short for a second header, so every sample loads as
        // one channel.
        const int32_t half = int32_t(dataBytes);
        if (half + int32_t(kDSPADPCMHeaderSize) - (int32_t(size) - 1) >= half) {
            sample->LoadSecondChannel(file, base, size, sample->aram_location, uint32_t(need));
        }
        // The rounded block is what counts as the sample's size, not the length of the entry.
        sample->SetResSize(uint32_t(need));
    } else {
        // A header that was read but whose data found no room is reused; clearing it makes it name
        // no data.
        if (!sample->m_pHeader) sample->m_pHeader = new (std::nothrow) sDSPADPCM;
        if (sample->m_pHeader) *sample->m_pHeader = sDSPADPCM{};
    }
    SeekToEntryEnd(*file, end);
    return sample;
}

sDSPADPCM* ERSampledata::ReadHeader(EFile* file)
{
    auto* const header = new (std::nothrow) sDSPADPCM;
    if (!header) return nullptr;
    if (file->Read(header->Bytes(), header->Size()) != header->Size()) {
        delete header;
        return nullptr;
    }
    // An odd count of 1,001 becomes 1,002, and SampleDataBytes gives 501 bytes for either.
    const uint32_t nibbles = header->Get<sDSPADPCMLayout::num_adpcm_nibbles>();
    // A count at the top of the range is raised no further than it can go.
    if ((nibbles & 1) && nibbles != UINT32_MAX) header->Set<sDSPADPCMLayout::num_adpcm_nibbles>(nibbles + 1);
    return header;
}

bool ERSampledata::Load(EFile* file)
{
    delete m_pHeader;
    m_pHeader = ReadHeader(file);
    return m_pHeader != nullptr;
}

bool ERSampledata::LoadStereo(EFile* file)
{
    delete m_pHeader2;
    m_pHeader2 = ReadHeader(file);
    return m_pHeader2 != nullptr;
}

bool ERSampledata::LoadSecondChannel(EFile* file, int32_t base, uint32_t size, uint32_t block, uint32_t blockSize)
{
    // For a size of 1,000 the second header is at 500 and its data at 596; the data goes to block
    // + 404, right behind the 404 bytes the first half can hold. The smallest size accepted is
    // 192, two headers without data.
    const uint32_t half = size / 2;
    if (half < kDSPADPCMHeaderSize || half + kDSPADPCMHeaderSize > size) return false;
    const uint32_t dataAt = half - kDSPADPCMHeaderSize;
    if (file->Seek(int32_t(int64_t(base) + half), EFile::ST_SET) != int32_t(int64_t(base) + half)) return false;
    if (!LoadStereo(file)) return false;
    const uint32_t dataBytes = SampleDataBytes(*m_pHeader2);
    if (dataBytes > size - half - kDSPADPCMHeaderSize || uint64_t(dataAt) + dataBytes > blockSize ||
        !ENgcAudioSampleManager::readStream(file, dataBytes, block + dataAt)) {
        delete m_pHeader2;
        m_pHeader2 = nullptr;
        return false;
    }
    aram_location2 = block + dataAt;
    return true;
}

ERSampledata::~ERSampledata()
{
    // aram_location2 points into the same block, so this one Free returns both channels' data.
    if (aram_location != 0 && aram_location >= AramHeapBegin) {
        _ngcAudioSampleMan.Free(AudioAt(aram_location));
        aram_location = 0;
    }
    delete m_pHeader;
    delete m_pHeader2;
}
