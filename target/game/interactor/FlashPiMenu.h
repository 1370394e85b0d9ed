// FlashPiMenu: builds the heads-up display's interaction (pie) menu from the
// selected person's interactions on the objects under the pointer, nesting
// them by category and colouring the labels, and hands a picked entry to
// player 0's active tool. It owns the temporary go-here object on which the
// floor's interactions are offered and keeps the direct-control tool's
// focus. The player record owns the one builder.
#pragma once

#include "common/base/core/NodeList.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/utility/BString2.h"

#include <cstdint>

class ERShader;
class IVokInstance;
class InteractionList;
class cXObject;

class FlashPiMenu {
public:
    struct DirectControlData {
        DirectControlData() { Init(); }
        void Init()
        {
            pFocusObject = nullptr;
            bShortMenuEnable = false;
            bExpandedMenuLock = false;
            bInDirectControl = false;
        }
        cXObject* pFocusObject;
        bool bShortMenuEnable;
        bool bExpandedMenuLock;
        bool bInDirectControl;
    };

    static constexpr int32_t kGoHereGUID = 0x7C4;
    static constexpr int32_t MAX_INTERACTIONS = 10000;

    FlashPiMenu() = default;
    FlashPiMenu(const FlashPiMenu&) = delete;
    FlashPiMenu& operator=(const FlashPiMenu&) = delete;
    virtual ~FlashPiMenu() = default;
    virtual void Update() {}

    void InitDirectControlData() { m_dcData.Init(); }
    void ResetDirectControlData() { m_dcData.Init(); }
    bool IsExpandedMenuLocked() const { return m_dcData.bExpandedMenuLock; }
    const DirectControlData& GetDirectControlData() const { return m_dcData; }

    bool CreateObjectMenuFromObjList(const TNodeList<IVokInstance*>& objects);
    bool DirectControlCreateObjectMenuFromObjList(const TNodeList<IVokInstance*>& objects, bool shortMenu,
                                                  bool stayUnlocked, bool show);
    void SwitchToNextObject();
    void SwitchToPreviousObject();
    void SwitchToExpandedMenu();

    bool ChooseAction(cXObject* obj, Interaction* ia, bool close);
    void BackedOutOfMenu();
    void Die();
    void CleanupGoHereObject();
    cXObject* GetGoHereObject() const { return m_pGoHereOb; }

    static void ColorStringForFlash(BString2& text, Interaction::tColor color);
    static bool ColorIsHigherPriority(Interaction::tColor current, Interaction::tColor candidate);

    // The entries of one object's interactions, nested and coloured; the
    // list is emptied.
    bool CreateInteractionMenu(cXObject* obj, InteractionList& list);

private:
    void AddObjectInteractionsToMenu(cXObject* obj, bool singleObject, bool shortMenu);
    bool CreateMenuForGoHere(bool autoChoose);
    void CreateGoHereObjectForMenu();

    cXObject* m_pGoHereOb = nullptr;
    bool m_bExit = false;
    DirectControlData m_dcData;
};
