/*
 * Tracks datasets in two parallel arrays, one of ids and one of lot bits, where index i describes
 * the same dataset in both. The front part is sorted by id and found by binary search; additions
 * wait unsorted behind it and are found by a scan. Saving folds the queue into the sorted part and
 * writes the result, and loading rebuilds the arrays from the stream. Taking and releasing
 * references walks the lot bits and passes each matching id to the dataset manager or the test
 * hook.
 */
#include "target/game/simulator/core/LotHelper.h"

#include "common/engine/resource/KindManagers.h"
#include "target/game/simulator/core/ReconBuffer.h"

#include <algorithm>
#include <iterator>

namespace {

LotHelper::DatasetRefHook s_lotDatasetRefHook = nullptr;

// Lots 1..32 own a bit each; any other lot owns none.
uint32_t LotMask(int32_t lot)
{
    // Lot 1 gives 0x1 and lot 32 gives 0x80000000. The range test also keeps the shift below 32
    // bits; a zero mask makes setting, clearing and testing do nothing.
    return lot >= 1 && lot <= 32 ? uint32_t(1) << (lot - 1) : 0u;
}

}  // namespace

LotHelper::LotHelper()
{
    ResetClock();
    ResetResFiles();
}

void LotHelper::SetDatasetRefHookForTest(DatasetRefHook hook)
{
    s_lotDatasetRefHook = hook;
}

void LotHelper::ResetResFiles()
{
    m_pNumResFileObjects = 0;
    m_numQueuedResFileAdds = 0;
    std::fill(std::begin(m_pResFileDatasetIds), std::end(m_pResFileDatasetIds), 0u);
    std::fill(std::begin(m_pResFileDatasetLotFlags), std::end(m_pResFileDatasetLotFlags), 0u);
}

// The returned index holds until FinalizeQueuedResFileAdds, which may move entries. Adding at the
// end leaves the sorted part in order for the next binary search.
int32_t LotHelper::findResFileObjectIndex(uint32_t datasetID)
{
    int32_t low = 0;
    int32_t high = m_pNumResFileObjects - 1;
    while (low <= high) {
        const int32_t mid = (low + high) / 2;
        if (m_pResFileDatasetIds[mid] == datasetID) return mid;
        if (m_pResFileDatasetIds[mid] < datasetID)
            low = mid + 1;
        else
            high = mid - 1;
    }
    for (int32_t i = m_pNumResFileObjects; i < CountResFiles(); ++i)
        if (m_pResFileDatasetIds[i] == datasetID) return i;
    if (CountResFiles() >= kMaxResFiles) return -1;
    const int32_t added = CountResFiles();
    m_pResFileDatasetIds[added] = datasetID;
    m_pResFileDatasetLotFlags[added] = 0;
    ++m_numQueuedResFileAdds;
    return added;
}

int32_t LotHelper::FlagDatasetForLot(uint32_t datasetID, int32_t lot, bool set)
{
    // The lookup adds an unknown dataset even when the bit is being cleared, so 1 means the
    // dataset has an entry, not that a bit changed.
    const int32_t i = findResFileObjectIndex(datasetID);
    if (i < 0) return 0;
    const uint32_t mask = LotMask(lot);
    m_pResFileDatasetLotFlags[i] = set ? m_pResFileDatasetLotFlags[i] | mask : m_pResFileDatasetLotFlags[i] & ~mask;
    return 1;
}

void LotHelper::ResetFlagsForLot(int32_t lot)
{
    const uint32_t mask = LotMask(lot);
    for (int32_t i = 0; i < m_pNumResFileObjects; ++i) m_pResFileDatasetLotFlags[i] &= ~mask;
}

bool LotHelper::IsDatasetFlaggedForLot(uint32_t datasetID, int32_t lot) const
{
    // A plain scan, because findResFileObjectIndex would add an absent dataset.
    for (int32_t i = 0; i < CountResFiles(); ++i)
        if (m_pResFileDatasetIds[i] == datasetID) return (m_pResFileDatasetLotFlags[i] & LotMask(lot)) != 0;
    return false;
}

void LotHelper::FinalizeQueuedResFileAdds()
{
    if (m_numQueuedResFileAdds == 0) return;
    m_pNumResFileObjects = int16_t(m_pNumResFileObjects + m_numQueuedResFileAdds);
    m_numQueuedResFileAdds = 0;
    // Insertion sort over both arrays, moving flags together with their ids. With 10, 30 sorted
    // and 20 queued, 30 shifts to index 2 and 20 lands at index 1.
    for (int32_t i = 1; i < m_pNumResFileObjects; ++i) {
        const uint32_t id = m_pResFileDatasetIds[i];
        const uint32_t flags = m_pResFileDatasetLotFlags[i];
        int32_t j = i - 1;
        for (; j >= 0 && m_pResFileDatasetIds[j] > id; --j) {
            m_pResFileDatasetIds[j + 1] = m_pResFileDatasetIds[j];
            m_pResFileDatasetLotFlags[j + 1] = m_pResFileDatasetLotFlags[j];
        }
        m_pResFileDatasetIds[j + 1] = id;
        m_pResFileDatasetLotFlags[j + 1] = flags;
    }
}

void LotHelper::RefObjectsInLot(int32_t lot, bool add) const
{
    const uint32_t mask = LotMask(lot);
    // Covers queued entries too; unused slots have zero flags and are skipped.
    for (int32_t i = 0; i < kMaxResFiles; ++i) {
        if ((m_pResFileDatasetLotFlags[i] & mask) == 0) continue;
        const uint32_t id = m_pResFileDatasetIds[i];
        if (s_lotDatasetRefHook)
            s_lotDatasetRefHook(id, add);
        else if (add)
            _datasetman.AddRefAsync(id);
        else
            _datasetman.DelRef(id, ENABLE_CACHING);
    }
}

void LotHelper::AddRefObjectsInLot(int32_t lot) const
{
    RefObjectsInLot(lot, true);
}

void LotHelper::DelRefObjectsInLot(int32_t lot) const
{
    RefObjectsInLot(lot, false);
}

void LotHelper::DoStream(ReconBuffer* rb, int32_t /*version*/)
{
    const bool reading = rb->IsReading();
    // The queue must be merged before the count is taken, since the stream holds just the sorted
    // count. Reading does not sort, so the binary search relies on the order written here.
    if (reading)
        ResetResFiles();
    else
        FinalizeQueuedResFileAdds();
    int16_t count = m_pNumResFileObjects;
    rb->Recon16(&count, 1);
    // Two values an entry, each at least a bit even when compressed.
    if (reading && (count < 0 || int64_t(count) * 2 > rb->BitsLeft())) return rb->SetFailed();
    for (int32_t i = 0; i < count; ++i) {
        // Entries beyond the arrays are still read, to leave the stream at the right place for
        // what follows: a count of 1,500 consumes 1,500 pairs and stores the first 1,024.
        const bool kept = i < kMaxResFiles;
        int32_t id = kept ? int32_t(m_pResFileDatasetIds[i]) : 0;
        int32_t flags = kept ? int32_t(m_pResFileDatasetLotFlags[i]) : 0;
        rb->Recon32(&id, 1);
        rb->Recon32(&flags, 1);
        if (!reading || !kept) continue;
        m_pResFileDatasetIds[i] = uint32_t(id);
        m_pResFileDatasetLotFlags[i] = uint32_t(flags);
    }
    if (!reading) return;
    m_pNumResFileObjects = int16_t(std::min<int32_t>(count, kMaxResFiles));
    // Entries that were never there read as zeros: none of them is kept.
    if (rb->Failed()) ResetResFiles();
}
