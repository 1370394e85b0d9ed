// MDITarget: screen "MDI", the modeless notices of the live game. Requests
// queue here (a repeat of a queued text and title is dropped) and show one
// at a time in a corner while the game goes on, each for a time that grows
// with its text; the queue stands while a modal dialog is under way. The
// heads-up display makes it and keeps its movie loaded for its whole life.
#pragma once

#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class ERShader;
class UIDialog;

class MDITarget : public UIObjectBase {
public:
    static constexpr uint32_t kDefaultTitleIconID = 0xD2205195u;
    static constexpr int32_t kMaxDisplayMS = 14400;

    // One queued notice; it holds a reference on each picture it names.
    struct ModelessDialog {
        ModelessDialog() = default;
        ModelessDialog(const ModelessDialog&) = delete;
        ModelessDialog& operator=(const ModelessDialog&) = delete;
        ~ModelessDialog();

        BString2 m_text;
        BString2 m_title;
        ERShader* m_pIconShader = nullptr;
        uint32_t m_iconShaderId = 0;
        ERShader* m_pPlateShader = nullptr;
        uint32_t m_plateShaderId = 0;
        // The time multiplier (1 or 2) until the notice is laid out, then
        // the milliseconds it has left.
        int32_t m_remainingTime = 1;
        float m_timeFactor = 0.9f;
        ModelessDialog* m_pNext = nullptr;
    };

    MDITarget();
    ~MDITarget() override;

    void SpawnModelessDialog(UIDialog* request);
    bool IsDuplicate(const UIDialog* request) const;
    void AddToList(ModelessDialog* notice, bool toFront);
    int32_t CountModelessDialogs() const { return m_count; }
    void DeleteAllModelessDialogs();
    void CleanupModelessDialogs() { DeleteAllModelessDialogs(); }
    void ShowModelessDialog() { m_displayState = true; }
    void HideModelessDialog() { m_displayState = false; }
    void SetupModelessDialog();

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    const ModelessDialog* GetHead() const { return m_pHead; }
    uint32_t GetBoxHeight() const { return m_boxHeight; }
    bool IsActive() const { return m_MDIActive; }
    bool IsDisplayed() const { return m_displayState; }

private:
    void RemoveHead();
    void StartTweens();

    ModelessDialog* m_pHead = nullptr;
    int32_t m_count = 0;
    uint32_t m_boxHeight = 128;
    bool m_MDILoaded = false;
    bool m_MDIActive = false;
    bool m_tweenActive = false;
    bool m_displayState = false;
    UIReflow reflow;
};
