// UIAUDIO: the user interface's sounds, played by their 32-bit ids. Until the
// interface framework lands this is its least stand-in: it records the ids
// played, in order, for tests to read and reset.
#pragma once

#include <cstdint>
#include <vector>

class UIAUDIO {
public:
    static UIAUDIO* Instance()
    {
        static UIAUDIO s_instance;
        return &s_instance;
    }

    // The hub's reset lets the sounds go; the instance stays.
    static void Shutdown() { *Instance() = UIAUDIO(); }

    void PlaySound(uint32_t soundID) { m_Played.push_back(soundID); }

    const std::vector<uint32_t>& PlayedForTest() const { return m_Played; }
    void ResetForTest() { m_Played.clear(); }

private:
    std::vector<uint32_t> m_Played;
};
