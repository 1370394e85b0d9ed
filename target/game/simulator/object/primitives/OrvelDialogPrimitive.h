// OrvelDialogPrimitive: how behaviour trees talk to the player. It fills a
// dialog request from a tree's dialog operand (texts from the namespace's
// dialog strings, icon, button labels) and spawns it: a modal box, a
// modeless notice or a thought balloon on the heads-up display. The player's
// answer comes back through SelectionCallback, which releases the waiting
// tree node. The global hub owns the one instance; it keeps nothing between
// dialogs but the last answer.
#pragma once

#include "target/game/simulator/qdata/PrimParamRecords.h"
#include "target/game/ui/core/UIDialog.h"

#include <array>
#include <cstdint>

class StackElem;
class StringSet;
class cXObject;

class OrvelDialogPrimitive : public UIDialog {
public:
    static constexpr int16_t kDialogStrings = 301;
    static constexpr int32_t kEmptyString = 254;
    static constexpr int16_t kIconSize = 64;
    static constexpr int32_t kThoughtBalloonMS = 10000;
    static constexpr int32_t kPlanBalloonMS = 2000;
    static constexpr uint32_t kNeighborIconShader = 0xF93EC6EC;

    OrvelDialogPrimitive();
    ~OrvelDialogPrimitive() override { ResetDialogParameters(); }

    // True when a supported dialog was spawned.
    bool SetDialog(StackElem* frame, const DialogParam* p, cXObject* obj, bool flag);
    void SelectionCallback(int i) override;
    // Index below 1: the default (empty without one); 254: empty; else the
    // set's text of that index when it has a non-empty one, else the
    // default, else out keeps its text.
    static void AssignString(StringSet* set, BString2& out, int32_t index, const char16_t* defaultText, bool);
    void ResetDialogParameters();
    bool DoPlanThoughtBalloon(int32_t timeoutMS, int32_t iconShaderId);

    int32_t GetDialogResult() const { return m_DialogResult; }
    // The button chosen in the last modal dialog.
    int32_t GetModalDialogResult() const { return m_DialogResult; }

private:
    static constexpr int32_t kMaxOptions = 3;
    // The option count a modal offered, carried by the selection functor it
    // was spawned with: the dialog service answers from its own copy, maybe
    // after another tree has filled this request again.
    class Offer {
    public:
        void Bind(OrvelDialogPrimitive* dialog, int32_t offered)
        {
            m_pDialog = dialog;
            m_offered = offered;
        }
        void SelectionCallback(int i) { m_pDialog->Answer(i, m_offered); }

    private:
        OrvelDialogPrimitive* m_pDialog = nullptr;
        int32_t m_offered = 0;
    };

    void Answer(int32_t i, int32_t offered);
    ERShader* FindIcon(StackElem* frame, const DialogParam& p, cXObject* obj, bool flag, int16_t& height,
                       int16_t& width) const;
    void FillModal(StringSet* set, StackElem* frame, const DialogParam& p, cXObject* obj, bool flag);
    static void Expand(BString2& text, StackElem* frame, cXObject* obj, bool flag);

    int32_t m_DialogResult = 0;
    std::array<Offer, kMaxOptions + 1> m_offers;
};
