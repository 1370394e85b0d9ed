// CAFTarget: the family editor's screen. Until character creation lands this
// is its least stand-in: it keeps whether it was made without its user
// interface, counts the calls the game flow makes on it, finishes its
// closing sequence at once, keeps how many pauses of that sequence are
// still held and shuts down as soon as it is asked to.
#pragma once

#include <cstdint>

class CAFTarget {
public:
    explicit CAFTarget(bool skipUI) : m_bSkipUI(skipUI) {}

    void LoadInitialScreen() { ++m_InitialScreens; }
    void PlayClosingSequence() { m_bClosingSequenceComplete = true; }
    bool IsClosingSequenceComplete() const { return m_bClosingSequenceComplete; }
    void PauseClosingSequence() { ++m_ClosingSequencePauses; }
    void UnpauseClosingSequence() { --m_ClosingSequencePauses; }
    void ResetToCAFMainMode() { ++m_MainModeResets; }
    void Shutdown() { m_bShutdown = true; }
    bool IsShuttingdown() const { return false; }
    bool IsShutdown() const { return m_bShutdown; }

    bool m_bSkipUI;
    int32_t m_InitialScreens = 0;
    int32_t m_MainModeResets = 0;
    bool m_bClosingSequenceComplete = false;
    bool m_bShutdown = false;
    int32_t m_ClosingSequencePauses = 0;
};
