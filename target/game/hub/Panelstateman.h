// Panelstateman: the base of the live panels that follow the panel state
// (default, dialog, queue, information, pie menu, ...). Each panel says what
// a state or an event means to it.
#pragma once

#include <cstdint>

class Panelstateman {
public:
    enum Panelstate : int32_t {
        LIVE_DEFAULT_STATE = 0,
        LIVE_DIALOG_STATE = 1,
        LIVE_ACTIONQ_STATE = 2,
        LIVE_INFOUP_1_STATE = 3,
        LIVE_INFOUP_2_STATE = 4,
        LIVE_PIMENU_STATE = 5,
        LIVE_VOK_EDIT = 6,
        LIVE_TWITCHOMATIC = 7,
        NSTATES = 8,
    };
    // The events' values are the panels' own.
    enum PanelEvent : int32_t {};

    Panelstateman() = default;
    Panelstateman(const Panelstateman&) = delete;
    Panelstateman& operator=(const Panelstateman&) = delete;
    virtual ~Panelstateman() = default;

    virtual void SetState(Panelstate state) = 0;
    virtual void SetEvent(PanelEvent event, unsigned int value) = 0;

protected:
    Panelstate m_state = LIVE_DEFAULT_STATE;
};
