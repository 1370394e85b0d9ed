// LotHelper: which object datasets each lot needs, held and saved by the
// neighbourhood. The object module's save flags the datasets of the lot's
// objects; the game flow references them when the lot is entered and
// releases them when it is left. Up to 1,024 datasets, each with one bit per
// lot (lots 1..32); new ones queue behind the sorted ones until the next
// save sorts them in. Application thread only.
#pragma once

#include <cstdint>

class ReconBuffer;

class LotHelper {
public:
    static constexpr int32_t kMaxResFiles = 1024;

    LotHelper();

    // Clears the lot's bit of every sorted dataset; queued ones keep theirs.
    void ResetFlagsForLot(int32_t lot);
    // Sets or clears the lot's bit of the dataset, adding it when new: 1, or
    // 0 when it is new and the helper is full.
    int32_t FlagDatasetForLot(uint32_t datasetID, int32_t lot, bool set);
    // One reference taken (released) for each dataset the lot needs.
    void AddRefObjectsInLot(int32_t lot) const;
    void DelRefObjectsInLot(int32_t lot) const;
    // Writing sorts the queued datasets in first; reading replaces every
    // dataset and drops those past 1,024.
    void DoStream(ReconBuffer* rb, int32_t version);
    void ResetResFiles();
    void ResetClock() { m_PulseClock = 0.0f; }
    float GetPulseClock() const { return m_PulseClock; }

    int32_t CountSortedResFiles() const { return m_pNumResFileObjects; }
    int32_t CountQueuedResFileAdds() const { return m_numQueuedResFileAdds; }
    bool IsDatasetFlaggedForLot(uint32_t datasetID, int32_t lot) const;

    // Where the references go: the dataset manager, unless a test records
    // them (add true: one taken; false: one released).
    using DatasetRefHook = void (*)(uint32_t datasetID, bool add);
    static void SetDatasetRefHookForTest(DatasetRefHook hook);

private:
    // The dataset's index, appended to the queue when absent; -1 when absent
    // and there is no room.
    int32_t findResFileObjectIndex(uint32_t datasetID);
    void FinalizeQueuedResFileAdds();
    int32_t CountResFiles() const { return m_pNumResFileObjects + m_numQueuedResFileAdds; }
    void RefObjectsInLot(int32_t lot, bool add) const;

    int16_t m_pNumResFileObjects = 0;
    uint32_t m_pResFileDatasetIds[kMaxResFiles] = {};
    uint32_t m_pResFileDatasetLotFlags[kMaxResFiles] = {};
    int16_t m_numQueuedResFileAdds = 0;
    float m_PulseClock = 0.0f;
};
