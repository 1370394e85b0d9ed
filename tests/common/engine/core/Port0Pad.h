// A scripted controller on port 0 for tests that read the pad: while
// installed it is the pad the controller manager reads, with the buttons
// of each frame set by Press; Remove (or the destructor) puts back the
// pad and manager it found.
#pragma once

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"

#include <cstdint>

class Port0Pad {
public:
    Port0Pad() = default;
    Port0Pad(const Port0Pad&) = delete;
    Port0Pad& operator=(const Port0Pad&) = delete;
    ~Port0Pad() { Remove(); }

    // map lasts as long as the pad; false if the manager does not start.
    bool Install(EBtnToCmdAssoc* map, int32_t count, bool mapPlayer)
    {
        m_ctrl.SetCommandMap(map, count);
        m_savedPad = EControllerManager::_ctrlPads[0];
        EControllerManager::_ctrlPads[0] = &m_ctrl;
        m_savedMan = _pCtrlMan;
        _pCtrlMan = &m_ctrlMan;
        m_installed = true;
        if (!m_ctrlMan.Init()) return false;
        if (mapPlayer) m_ctrlMan.MapPlayerToController(0);
        return true;
    }
    void Remove()
    {
        if (!m_installed) return;
        EControllerManager::_ctrlPads[0] = m_savedPad;
        _pCtrlMan = m_savedMan;
        m_installed = false;
    }
    // One frame of buttons, pressed where they were not in held.
    void Press(uint32_t held, uint32_t buttons)
    {
        m_ctrl.ResetControllerData(true);
        m_ctrl.UpdateButtonData(held);
        m_ctrl.UpdateButtonData(buttons);
        m_ctrl.Update();
    }

private:
    EController m_ctrl;
    EControllerManager m_ctrlMan;
    EController* m_savedPad = nullptr;
    EControllerManager* m_savedMan = nullptr;
    bool m_installed = false;
};
