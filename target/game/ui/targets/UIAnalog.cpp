/*
 * Answers a movie's polls of the stick axes by reading the player's controller at the moment of
 * each request, so no stick value is stored between reads. One table drives both the registration
 * of the names and their lookup.
 */
#include "target/game/ui/targets/UIAnalog.h"

#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/app/KelViewer.h"
#include "target/game/ui/targets/UITargetText.h"

#include <cstring>

namespace {

constexpr const char* kExists = "UIAnalog_exists";
struct StickAxis {
    const char* name;
    int32_t stick;
    int32_t axis;
};
// Each row pairs a name with its stick and axis numbers; a row added here is registered and
// answered without further code.
constexpr StickAxis kAxes[] = {
    {"LeftAnalog_X", 0, 0}, {"LeftAnalog_Y", 0, 1}, {"RightAnalog_X", 1, 0}, {"RightAnalog_Y", 1, 1}};

float ReadAxis(const StickAxis& axis)
{
    const EController* const controller =
        _pCtrlMan ? _pCtrlMan->GetController(_pCtrlMan->GetPlayerControllerIndex()) : nullptr;
    // Without a controller the axis reads as centred, so the movie still gets a number.
    if (!controller) return 0.0f;
    // Without a viewer there is no filter to apply, and the stick is read unfiltered.
    const uint32_t filter = _gpKelViewer ? _gpKelViewer->GetCurrentKelButtonFilter() : EController::kNoFilter;
    return controller->GetStick(axis.stick, axis.axis, filter);
}

}  // namespace

UIAnalog::UIAnalog()
{
    BindTarget(*this, "UIAnalog");
    UIObjectBaseInit();
    InstallGetVariableCommand(kExists);
    for (const StickAxis& axis : kAxes) InstallGetVariableCommand(axis.name);
}

UIAnalog::~UIAnalog() { UIObjectBaseClean(); }

char* UIAnalog::GetVariable(const char* name)
{
    if (!name) return UITargetText("");
    if (std::strcmp(name, kExists) == 0) return UITargetText("loaded");
    for (const StickAxis& axis : kAxes) {
        if (std::strcmp(name, axis.name) != 0) continue;
        char text[kUITargetTextSize];
        Snprintf(text, kUITargetTextSize, "%f", double(ReadAxis(axis)));
        return UITargetText(text);
    }
    return UITargetText("");
}
