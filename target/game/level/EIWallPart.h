// EIWallPart: a piece of the house's walls, which the level keeps grouped
// by wallpaper and model. Until the walls land this is its least stand-in:
// a wall instance with the wallpaper shader it is given (none by default).
#pragma once

#include "target/game/level/EIStaticModel.h"

class ERShader;

class EIWallPart : public EIStaticModel {
public:
    EIWallPart() { m_isWall = 1; }
    const ERShader* GetWallpaperShader() const { return m_pWallpaper; }

    const ERShader* m_pWallpaper = nullptr;
};
