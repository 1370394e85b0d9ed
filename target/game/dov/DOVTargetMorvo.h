// DOVTargetMorvo: the person editor's screen. Until character creation lands
// this is its least stand-in: it keeps whether it was made without its user
// interface and records the bonus clothing items it was given, in order.
#pragma once

#include <cstdint>
#include <vector>

class DOVTargetMorvo {
public:
    explicit DOVTargetMorvo(bool skipUI) : m_bSkipUI(skipUI) {}

    void AddBonusClothingItem(int32_t cheat) { m_BonusItems.push_back(cheat); }

    bool m_bSkipUI;
    std::vector<int32_t> m_BonusItems;
};
