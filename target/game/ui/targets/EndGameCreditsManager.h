// EndGameCreditsManager: runs the end credits after the story; the credits
// screen calls SequenceManager::EndCredits when they are over. Until the
// screens land this is its least stand-in: it counts the credits started.
#pragma once

#include <cstdint>

class EndGameCreditsManager {
public:
    void StartCredits() { ++m_starts; }
    int32_t m_starts = 0;
};
