// TargetGrid: what the pause menu's pages do alike with their grid of
// option keys: the movie lays the keys out through five variables named by
// the page's code, and every frame the pointer moves the page's cursor
// tracker and selects the key under it. The page owns the grid, the tracker
// and the cursor point; these only drive them. Application thread.
#pragma once

#include "common/base/core/EVec.h"

namespace InteractorModule {
class CursorMovementTracker;
class WiiMoteToGridInteractor;
}  // namespace InteractorModule

// "<code>_rgKey" adds a key, "<code>_rgOffSetX" and "_rgOffSetY" set the
// grid's offset, "<code>_rgSizeX" and "_rgSizeY" its default key size (the
// numbers read as decimals). False, nothing changed, for any other name.
bool TargetGridVariable(InteractorModule::WiiMoteToGridInteractor& grid, const char* code, const char* name,
                        const char* value);

// A frame of the pointer at pointer (as the target read it): the tracker
// moves with no stick to it, point takes the tracker's cursor and the grid
// selects the key there.
void TargetGridPointerStep(const EVec2& pointer, InteractorModule::CursorMovementTracker& tracker, EVec2& point,
                           InteractorModule::WiiMoteToGridInteractor& grid);
