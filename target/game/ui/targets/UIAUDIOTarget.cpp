/*
 * Plays a sound when a movie sets a variable whose name carries the sound's name, and answers the
 * movie's poll for pending loads; the value set is not used, but a null one cancels the request.
 */
#include "target/game/ui/targets/UIAUDIOTarget.h"

#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/targets/UITargetText.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kAsyncPending = "ALP_async_pending";

}  // namespace

UIAUDIOTarget::UIAUDIOTarget()
{
    BindTarget(*this, "UIAUDIOTarget");
    UIObjectBaseInit();
    InstallSetVariableCommand(kUIAudioPrefix);
    InstallGetVariableCommand(kAsyncPending);
}

UIAUDIOTarget::~UIAUDIOTarget() { UIObjectBaseClean(); }

void UIAUDIOTarget::SetVariable(const char* name, const char* value)
{
    if (!name || !*name || !value) return;
    const char* const first = std::strchr(name, ':');
    if (!first) return;
    const char* const start = first + 1;
    const char* const second = std::strchr(start, ':');
    // The sound name lies between the first and second colon, or runs to the end: "audio:click:2"
    // gives "click".
    const std::string sound(start, second ? second : start + std::strlen(start));
    UIAUDIO* const audio = UIAUDIO::Instance();
    // Id 0 means the name is not known, and nothing is played.
    if (const uint32_t id = audio->GetSound(sound.c_str())) audio->PlaySound(id);
}

char* UIAUDIOTarget::GetVariable(const char* name)
{
    if (name && std::strcmp(name, kAsyncPending) == 0)
        return TargetAnswerFlag(!GetKelAuxAsyncFlashLoadQueueEmpty(), kUITargetTextSize);
    return UITargetText("");
}
