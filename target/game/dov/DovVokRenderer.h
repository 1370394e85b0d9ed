// DovVokRenderer: the character-creation stage's person renderer. Until it
// lands this is its least stand-in: it keeps how many of its model commands
// the person data manager still holds and counts those it was given,
// records the personality animations it is asked to play, and draws
// nothing.
#pragma once

#include <cstdint>

class ERC;

class DovVokRenderer {
public:
    void ProcessDataManagerCommand(unsigned int command)
    {
        m_lastCommand = command;
        ++m_commandsProcessed;
    }
    void Draw(ERC*) {}
    void PlayPersonalityAnim(int16_t trait)
    {
        m_lastPersonalityAnim = trait;
        ++m_personalityAnims;
    }

    int32_t m_iQueueCount = 0;
    int32_t m_commandsProcessed = 0;
    unsigned int m_lastCommand = 0;
    int16_t m_lastPersonalityAnim = -1;
    int32_t m_personalityAnims = 0;
};
