#include "common/engine/effects/EffectsSystem.h"

namespace Effects {

namespace {
bool l_bIsInitialized = false;
// The effects manager's own flag: its shut-down leaves it set, so the system
// starts once per run.
bool s_managerInitialized = false;
}  // namespace

bool InitializeEffectsSystem()
{
    if (l_bIsInitialized) return false;
    l_bIsInitialized = true;
    if (s_managerInitialized) return false;
    s_managerInitialized = true;
    return true;
}

bool ShutdownEffectsSystem()
{
    if (!l_bIsInitialized) return false;
    l_bIsInitialized = false;
    return true;
}

}  // namespace Effects
