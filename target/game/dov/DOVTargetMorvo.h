// DOVTargetMorvo: the person editor's screen. Until character creation lands
// this is its least stand-in: it keeps whether it was made without its user
// interface, records the bonus clothing items it was given, in order, counts
// the calls the game flow makes on it and shuts down as soon as it is asked
// to.
#pragma once

#include <cstdint>
#include <vector>

class DOVTargetMorvo {
public:
    explicit DOVTargetMorvo(bool skipUI) : m_bSkipUI(skipUI) {}

    void AddBonusClothingItem(int32_t cheat) { m_BonusItems.push_back(cheat); }
    void GotoInitialScreen() { ++m_InitialScreens; }
    void GobackAndRestore() { ++m_Restores; }
    // The edited people are the neighbourhood's already: nothing to copy.
    void SaveDOVDataToNeighborhood() { ++m_SavesToNeighborhood; }
    void Shutdown() { m_bShutdown = true; }
    bool IsShuttingdown() const { return false; }
    bool IsShutdown() const { return m_bShutdown; }

    bool m_bSkipUI;
    std::vector<int32_t> m_BonusItems;
    int32_t m_InitialScreens = 0;
    int32_t m_Restores = 0;
    int32_t m_SavesToNeighborhood = 0;
    bool m_bShutdown = false;
};
