/*
 * Turns a page's movie variables into calls on its key grid, and each pointer reading into a key
 * selection. A variable name is matched in two parts, the page's code and then a fixed suffix, and
 * the result says whether it was taken.
 */
#include "target/game/ui/targets/TargetGrid.h"

#include "common/base/stdio/NumberRead.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"

#include <cstring>

bool TargetGridVariable(InteractorModule::WiiMoteToGridInteractor& grid, const char* code, const char* name,
                        const char* value)
{
    if (!code || !name) return false;
    const size_t length = std::strlen(code);
    if (std::strncmp(name, code, length) != 0) return false;
    // With code "ab", the name "ab_rgSizeX" leaves "_rgSizeX". The suffix must match whole, so
    // "ab_rgSizeXY" is refused.
    const char* const suffix = name + length;
    if (std::strcmp(suffix, "_rgKey") == 0) {
        grid.AddKey(value);
        return true;
    }
    using Setter = void (InteractorModule::WiiMoteToGridInteractor::*)(int32_t);
    const struct {
        const char* suffix;
        Setter set;
    } numbers[] = {
        {"_rgOffSetX", &InteractorModule::WiiMoteToGridInteractor::SetXOffset},
        {"_rgOffSetY", &InteractorModule::WiiMoteToGridInteractor::SetYOffset},
        {"_rgSizeX", &InteractorModule::WiiMoteToGridInteractor::SetSizeX},
        {"_rgSizeY", &InteractorModule::WiiMoteToGridInteractor::SetSizeY},
    };
    for (const auto& n : numbers) {
        if (std::strcmp(suffix, n.suffix) != 0) continue;
        (grid.*n.set)(AtoI(value));
        return true;
    }
    return false;
}

void TargetGridPointerStep(const EVec2& pointer, InteractorModule::CursorMovementTracker& tracker, EVec2& point,
                           InteractorModule::WiiMoteToGridInteractor& grid)
{
    // The tracker must run first: it fills point, which the key search then reads.
    tracker.Update(EVec2{0.0f, 0.0f}, &point, nullptr, false, pointer);
    grid.FindKeyByCursorIntersection(point);
}
