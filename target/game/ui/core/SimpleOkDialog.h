// SimpleOkDialog: a one-button request whose only state is whether it is
// still open; the screen that keeps it fills the texts and spawns it.
#pragma once

#include "target/game/ui/core/UIDialog.h"

class SimpleOkDialog : public UIDialog {
public:
    SimpleOkDialog() = default;
    ~SimpleOkDialog() override = default;

    void SelectionCallback(int) override { m_enabled = false; }

    bool m_enabled = false;
};
