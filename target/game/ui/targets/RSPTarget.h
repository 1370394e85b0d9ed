// RSPTarget: the relationship panel (screen 62, "RSP"), the people on the
// lot whom the selected person knows: up to eight heads with names and
// relationship values, the nearest eight ordered by value, the one being
// interacted with highlighted. The display's manager makes it at step 2 of
// its panel creation, toggles it from tab 3, refreshes it twice every six
// frames and hides it as the tabs fade out or a pet is selected. It owns
// the records of its last refresh. Application thread only.
#pragma once

#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class ERShader;
class Neighbor;
class cXPerson;

// One person the selected person knows.
struct RSPRecord {
    uint32_t guid = 0;
    Neighbor* pNeighbor = nullptr;
    // The head goes to a picture slot instead.
    ERShader* shader = nullptr;
    int32_t relValue = 0;
    bool bIsMarried = false;
    // Squared, in sub-tile units; 0 for a person off the lot.
    int32_t distance = 0;
    BString2 firstName;
    BString2 lastName;
};

class RSPTarget : public UIObjectBase {
public:
    static constexpr int32_t kMaxDisplayed = 8;
    // m_socialHighlight's "no head".
    static constexpr int32_t kNoHighlight = 8;
    static constexpr float kFirstRefreshSeconds = 20.0f;
    static constexpr float kRefreshSeconds = 10.0f;
    static constexpr float kMaxFrameSeconds = 0.4f;
    // The person-data entry that must be set for a known person to count.
    static constexpr int32_t kCountedPersonData = 40;

    RSPTarget();
    ~RSPTarget() override;

    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    // Shows or hides the panel as it is wanted, once its movie is there.
    void Update() override;

    // Wanted, refreshed at its next update.
    void ShowRelationshipSidePanel();
    // Whether it was wanted.
    bool HideRelationshipSidePanel();
    bool IsRelationshipSidePanelDisplayed() const { return m_displayState; }
    bool IsRelationshipSidePanelActive() const { return m_RSPActive; }
    void RelationshipChangeOccured() { m_updateImmediately = true; }
    // The text pop-up never opens: every call releases it.
    void SetTextButtonPressed(bool) { m_textButtonPressed = false; }
    // The manager's refresh: the records again once the timer has run out,
    // at once for a newly selected person or a change.
    void UpdateRelationshipSidePanel();
    void RefreshRelationships();

    int32_t GetRecordCount() const { return m_recordCount; }
    int32_t GetDisplayCount() const { return m_displayCount; }
    const RSPRecord* GetRecords() const { return m_records; }
    int32_t GetSocialHighlight() const { return m_socialHighlight; }
    float GetUpdateCountDownTimer() const { return m_updateCountDownTimer; }
    bool IsRelationshipsLoaded() const { return m_RSPLoaded; }

private:
    void FreeRecords();

    bool m_RSPLoaded = false;
    bool m_RSPActive = false;
    bool m_displayState = false;
    bool m_textButtonPressed = false;
    RSPRecord* m_records = nullptr;
    int32_t m_recordCount = 0;
    int32_t m_displayCount = 0;
    bool m_updateImmediately = false;
    float m_updateCountDownTimer = kFirstRefreshSeconds;
    float m_dtAccumulation = 0.0f;
    const cXPerson* m_lastSelectedVok = nullptr;
    int32_t m_socialHighlight = kNoHighlight;
};
