// RSPTarget: the relationship panel, the people the selected person knows
// on the lot. Until the panel lands this is its least stand-in, made and
// deleted by the heads-up display's manager: wanted or not, with how often
// it was refreshed or told of a relationship change.
#pragma once

#include <cstdint>

class RSPTarget {
public:
    void ShowRelationshipSidePanel() { m_bWanted = true; }
    // Whether it was wanted.
    bool HideRelationshipSidePanel()
    {
        const bool was = m_bWanted;
        m_bWanted = false;
        return was;
    }
    bool IsRelationshipSidePanelDisplayed() const { return m_bWanted; }
    bool IsRelationshipSidePanelActive() const { return m_bWanted; }
    void RelationshipChangeOccured() { ++m_RelationshipChanges; }
    // The panel's text pop-up is never opened: every call releases it.
    void SetTextButtonPressed(bool) {}
    void UpdateRelationshipSidePanel() { ++m_Refreshes; }

    int32_t m_RelationshipChanges = 0;
    int32_t m_Refreshes = 0;

private:
    bool m_bWanted = false;
};
