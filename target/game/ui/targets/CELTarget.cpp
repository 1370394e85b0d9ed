#include "target/game/ui/targets/CELTarget.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/TargetAnswers.h"

namespace {

constexpr const char* kCELClassName = "CELTarget";
constexpr uint32_t kCELAnswerSize = 32;

}  // namespace

CELTarget::CELTarget()
{
    // No update and no button filter: the stage drives the phone.
    BindTarget(*this, kCELClassName);
    UIObjectBaseInit();
    InstallGetVariableCommand("CEL_exists");
    TargetLoadScreen(UIScreenID_CEL);
}

CELTarget::~CELTarget()
{
    // The manager may have dropped the phone already (or be dropping it)
    // when the stage goes: it is not unloaded twice.
    UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager;
    if (screens && screens->IsScreenManaged(UIScreenID_CEL) && !screens->IsUIScreenMarkedForUnloading(UIScreenID_CEL))
        screens->UnloadUIScreen(UIScreenID_CEL);
    UIObjectBaseClean();
}

char* CELTarget::GetVariable(const char* name)
{
    if (varcmp(name, "CEL_exists")) return TargetAnswerExists(m_IsLoaded, kCELAnswerSize);
    return TargetAnswerBlock(kCELAnswerSize);
}

void CELTarget::SetVariable(const char*, const char*) {}
