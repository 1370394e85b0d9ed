// What the person tools reach of the heads-up display and the cheats: the
// hub, its household switcher and action menu (each null while absent), and
// whether pets may be driven. Application thread only.
#pragma once

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"

namespace InteractorModule {

inline H2DTarget* Hub()
{
    return GetGameData()->m_pH2DTarget;
}

// The hub when it has its household switcher screen.
inline H2DTarget* SwitcherHub()
{
    H2DTarget* const hub = Hub();
    return hub && hub->m_pSWSTarget ? hub : nullptr;
}

inline ActionMenu* HubMenu()
{
    H2DTarget* const hub = Hub();
    return hub ? hub->m_pActionMenu : nullptr;
}

inline bool PetsSelectable()
{
    return GetULMGlobals()->Cheats.m_enablePlayerSelectablePets;
}

}  // namespace InteractorModule
