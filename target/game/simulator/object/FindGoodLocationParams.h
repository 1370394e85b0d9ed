// FindGoodLocationParams: the options of one free-place search of an object
// (cXObject::FindGoodLocation): where to start, along which direction, and
// which tiles count as acceptable. A plain value; callers fill it and pass
// it by reference.
#pragma once

#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>

class FindGoodLocationParams {
public:
    void SetStartLocation(const FTilePt& point, int32_t level)
    {
        fLocation = point;
        fLevel = level;
        fHasStart = true;
    }
    // False, with out untouched, when no start was given.
    bool GetStartLocation(FTilePt* out) const
    {
        if (!fHasStart) return false;
        *out = fLocation;
        return true;
    }
    int32_t GetLevel() const { return fHasStart ? fLevel : 1; }
    void SetDirectionVector(int32_t dir) { fDirectionVector = dir; }
    // False when the search has no direction (-1).
    bool GetDirectionVector(int32_t* out) const
    {
        *out = fDirectionVector;
        return fDirectionVector != -1;
    }
    void SetStayInRoom(bool on) { fStayInRoom = on; }
    bool GetStayInRoom() const { return fStayInRoom; }
    void SetPreferEmptyTiles(bool on) { fPreferEmptyTiles = on; }
    bool GetPreferEmptyTiles() const { return fPreferEmptyTiles; }
    void SetEditableTilesOnly(bool on) { fEditableOnly = on; }
    bool GetEditableTilesOnly() const { return fEditableOnly; }
    void SetPreferUnderRoof(bool on) { fPreferUnderRoof = on; }
    bool GetPreferUnderRoof() const { return fPreferUnderRoof; }

private:
    bool fHasStart = false;
    FTilePt fLocation;
    int32_t fLevel = 1;
    int32_t fDirectionVector = -1;
    bool fStayInRoom = true;
    bool fPreferEmptyTiles = true;
    bool fEditableOnly = false;
    bool fPreferUnderRoof = false;
};
