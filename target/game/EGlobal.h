// EGlobal: the global hub of the game. Until the hub itself exists this is
// its least stand-in, holding what the save image asks of it: the brackets
// around a save or load (which have nothing to do yet) and the flag that
// keeps the current neighbourhood loaded through a flush of all save data,
// and the drawable calls of an object's destruction, which only clear what
// they are given: objects have no drawables yet.
#pragma once

class IBaseVokInstance;
class cXObject;

class EGlobal {
public:
    static void DestroyInstance(IBaseVokInstance** instance)
    {
        if (instance) *instance = nullptr;
    }
    static void FreeSpriteRenderer(cXObject*) {}
    static void BeginSaveGame() {}
    static void EndSaveGame() {}

    static inline bool m_bKeepCurrentNGHLoaded = false;
};
