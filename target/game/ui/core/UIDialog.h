// UIDialog: the request for one message box: texts, up to three options,
// icon and picture, time-out and the callbacks that report the answer. The
// dialog service (the hub's one G2DTarget) takes a copy when it is spawned,
// so the caller may refill it at once; the object its functors are bound to
// must live until it has been called back. The fields live in a plain
// record of their own so a screen may keep a copy of what it was asked to
// show.
#pragma once

#include "target/game/ui/core/CBFunctor.h"
#include "target/game/simulator/utility/BString2.h"

#include <cstdint>
#include <initializer_list>

class ERShader;

struct UIDialogRequest {
    int32_t number_of_selections = 0;
    int32_t preselected = 0;
    int32_t positioning = 0;
    int32_t continueType = 0;
    int32_t smallDialogFlag = 0;
    int32_t timeoutEnabled = 1;
    int32_t m_timeoutMS = -1;
    int32_t backoutEnabled = 0;
    int32_t closeCallbackEnabled = 0;
    int32_t useSelectButton = 0;
    bool m_addToFront = false;
    BString2 body;
    BString2 title;
    BString2 selection0;
    BString2 selection1;
    BString2 selection2;
    ERShader* m_pIconShader = nullptr;
    uint32_t m_iconShaderId = 0;
    ERShader* m_pIconBackgroundShader = nullptr;
    uint32_t m_iconBackgroundShaderId = 0;
    ERShader* m_pPictureShader = nullptr;
    uint32_t m_pictureShaderId = 0;
    int16_t m_iconHeight = 0;
    int16_t m_iconWidth = 0;
    CBFunctor1<int> m_cbFtor;
    CBFunctor0 m_cbFtorZeroInputs;
    CBFunctor0 m_cbFtorDialogClosed;
    const char* m_dialogName = nullptr;
};

class UIDialog : public UIDialogRequest {
public:
    UIDialog() = default;
    UIDialog(const UIDialog&) = delete;
    UIDialog& operator=(const UIDialog&) = delete;
    virtual ~UIDialog() = default;

    virtual void SelectionCallback(int) {}
    virtual void ZeroInputCallback() {}
    virtual void DialogClosedCallback() {}

    // Shows the request, or lets it wait while another dialog is under way;
    // nothing without the service.
    void SpawnDialog();
    // Erases this request's body and options and takes it back from the
    // service: a copy still waiting is dropped, else the visible dialog is
    // hidden without its selection callback.
    void HideDialog();
    void HideDialogCursor(bool hide);

    // Fills a question the player must answer: title and body from the PDA
    // texts, up to three options from the UI texts in the order given (the
    // rest cleared), a button to continue and no time-out. The answer's
    // functor is the caller's to set.
    void SetUpQuestion(const char* titleKey, const char* bodyKey, std::initializer_list<const char*> optionKeys,
                       int32_t preselectedOption);
    // The zero-input and closed reports come back to this dialog.
    void TakeOwnReports();
};
