// CAFTarget: the family editor's screen. Until character creation lands this
// is its least stand-in: it keeps whether it was made without its user
// interface.
#pragma once

class CAFTarget {
public:
    explicit CAFTarget(bool skipUI) : m_bSkipUI(skipUI) {}

    bool m_bSkipUI;
};
