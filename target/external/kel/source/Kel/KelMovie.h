// A timeline of a movie file, read in place: the 12-byte record at offset 8
// of a sprite or animation character, its frames and their controls. Its
// label table lives in the file's side table from resolving to unresolving.
#pragma once

#include "target/external/kel/source/Kel/KelMovieRecords.h"

#include <cstdint>

class KelCIH;
class KelDisplayList;
class KelFile;
class KelPseudoDisplayList;
class OvStringC;

// One control of a frame; null outside.
class KelControl {
public:
    KelControl() = default;
    explicit KelControl(const uint8_t* pBytes) : m_pBytes(pBytes) {}

    bool IsNull() const { return m_pBytes == nullptr; }
    const uint8_t* Bytes() const { return m_pBytes; }
    // 0 for a null view, which no operation takes.
    uint32_t GetType() const
    {
        return m_pBytes != nullptr ? StoredGet<KelControlLayout, KelControlLayout::eType>(m_pBytes) : 0;
    }
    template <class L, auto F>
    StoredValue<L, F> Get() const
    {
        return m_pBytes != nullptr ? StoredGet<L, F>(m_pBytes) : StoredValue<L, F>(0);
    }
    // What a pointer field of the control addresses, inside the loaded
    // image that holds the control; null when it lies outside.
    const uint8_t* Resolve(uint32_t v, uint64_t nBytes) const;
    const char* ResolveString(uint32_t v) const;

private:
    const uint8_t* m_pBytes = nullptr;
};

class KelMovie {
public:
    KelMovie() = default;
    KelMovie(const uint8_t* pBytes, KelFile* pFile) : m_pBytes(pBytes), m_pFile(pFile) {}

    bool IsNull() const { return m_pBytes == nullptr; }
    const uint8_t* Bytes() const { return m_pBytes; }

    int32_t GetFrameCount() const;
    int32_t GetControlCount(int32_t frame) const;
    // Control n of frame; null outside.
    KelControl GetControl(int32_t frame, int32_t n) const;

    // Makes the label table and prepares the timeline's streams with the
    // running counter: frames in order, controls in order, a placement's
    // event actions in order. False at the first stream refused.
    bool resolve(int* counter);
    // Unprepares the streams in the same order, writes phLabels back as 0
    // and drops the label table.
    void unresolve(int* counter);

    // The 0-based frame of a label of this timeline, compared ignoring
    // case; -1 when there is none or the file is not resolved.
    int labelToFrame(const OvStringC* label) const;
    // Carries out the frame's controls on owner's list: its pending
    // initialisation actions, then placements (after the placed
    // character's initialisation actions), removals, the background
    // colour (once until gbBackgroundColorSet is cleared) and sounds.
    void doFrameControls(KelDisplayList* list, KelCIH* owner, int frame) const;
    // Queues the frame's DoAction streams at the back of the action queue, in control order.
    void queueFrameActions(KelCIH* owner, int frame) const;
    // Runs the DoAction streams of the frame at once, in control order,
    // with owner as the target.
    void runFrameActions(KelCIH* owner, int frame) const;
    // Replays the frame's placements and removals into the pseudo list of
    // a rebuild; frame 0 starts its sounds.
    void DoTemporaryFrameControls(KelPseudoDisplayList* list, int frame) const;

private:
    // The timeline's image offset, the side table's key.
    uint32_t Offset() const;

    const uint8_t* m_pBytes = nullptr;
    KelFile* m_pFile = nullptr;
};
