// UndoRedoCommand: the last undoable act of a build tool, one level deep.
// Undo applies the inverse of the act and stores that inverse in its place,
// so a second undo redoes. The object tools share one record; the floor,
// wall and wallpaper tools keep one each.
#pragma once

#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>

enum UndoCommandId : int32_t {
    kUndoNothing = 0,
    kUndoObjectMoved = 100,
    kUndoObjectDeleted = 101,
    kUndoObjectRestored = 102,
    kUndoObjectSold = 103,
    kUndoObjectBought = 104,
    kUndoObjectFromInventory = 105,
    kUndoObjectToInventory = 106,
    kUndoFloorRemoved = 200,
    kUndoFloorLaid = 201,
    kUndoWallRemoved = 300,
    kUndoWallBuilt = 301,
    kUndoWallpaperRemoved = 400,
    kUndoWallpaperApplied = 401,
};

struct UndoRedoCommand {
    UndoRedoCommand() { Erase(); }
    void Erase()
    {
        m_CommandID = kUndoNothing;
        m_ObjectGUID = 0;
        m_ObjectID = 0;
        m_ObjectDir = 0;
        m_ObjectPos.Set(0, 0);
        m_Price = 0;
    }

    int32_t m_CommandID;  // 0: nothing to undo
    int32_t m_ObjectGUID;
    int16_t m_ObjectID;
    int16_t m_ObjectDir;
    FTilePt m_ObjectPos;
    int32_t m_Price;
};
