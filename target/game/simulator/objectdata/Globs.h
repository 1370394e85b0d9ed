// Globs: the simulator's long-lived objects, held in static pointers and
// reached through free accessor functions. Startup makes them in the order
// the simulator needs them (the object folder first, the weather last) and
// seeds both random generators from the clock; Shutdown releases them, each
// pointer cleared, and the neighbourhood save file the save image holds
// (GetNghResFile). Application thread only.
#pragma once

#include "target/game/simulator/core/NghResFile.h"

#include <cstdint>

class EGlobal;
class House;
struct ECheatVariables;
class Neighborhood;
class ObjectFolder;
class WeatherManager;
class cSoundPlayer;

// The lighting tuning the room manager and the level lighting read; one
// static block, all zero at start.
struct LightingParameters {
    float gTweeks[13] = {};
    int32_t gTimeParamsLastTweeked = 0;
    bool gObjectShadowsEnabled = false;
    bool gSpriteAntialiasingEnabled = false;
    bool gLampLightingEnabled = false;
};

struct Globs {
    // How the lot was entered, handed to the objects' load trees.
    enum TransitionType : int32_t {
        kTTUninitialized = 0,
        kTTNewGame = 1,
        kTTSavedGame = 2,
        kTTViaPortal = 3,
        kTTViaMap = 4,
        kTTDevMenu = 5,
        kTTAutoTest = 6,
    };

    static void Startup();
    static void Shutdown();
    // Test hook, once nothing is left alive: every pointer null again.
    static void ResetForTest();

    static ObjectFolder* pObjectFolder;
    static Neighborhood* pNeighborhood;
    static House* pHouse;
    static cSoundPlayer* pSound;
    static WeatherManager* pWeatherManager;
    static LightingParameters* pLightingParameters;
    // The global hub and its cheats once the hub has set them (its defaults
    // and its intro requirements); null before.
    static EGlobal* pULMGlobals;
    static ECheatVariables* pULMCheats;
    // Set by the placement tools while they move the object being placed;
    // the world grid ignores wall writes meanwhile.
    static inline bool s_handlingPlacementObject = false;
};

ObjectFolder* GetObjectFolder();
Neighborhood* GetNeighborhood();
House* GetHouse();
cSoundPlayer* GetSoundPlayer();
WeatherManager* GetWeatherManager();
LightingParameters* GetLightingParameters();
// The one hub, made on first use; the game's own code lives with the hub.
EGlobal* GetULMGlobals();
ECheatVariables* GetULMCheats();
