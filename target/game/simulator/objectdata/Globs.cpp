/*
 * Owns the simulator's global objects and the accessors through which other code reaches them.
 * Startup builds them in sequence and Shutdown destroys them, so accessors other than the one for
 * lighting return null outside that span, unless something else has set their pointers.
 * ResetForTest only forgets the pointers.
 */
#include "target/game/simulator/objectdata/Globs.h"

#include "common/base/core/Rand.h"
#include "platform/os/OSTime.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/weather/WeatherManager.h"

ObjectFolder* Globs::pObjectFolder = nullptr;
Neighborhood* Globs::pNeighborhood = nullptr;
House* Globs::pHouse = nullptr;
cSoundPlayer* Globs::pSound = nullptr;
WeatherManager* Globs::pWeatherManager = nullptr;
LightingParameters* Globs::pLightingParameters = nullptr;
// Set by the hub: its defaults and its intro requirements.
constinit EGlobal* Globs::pULMGlobals = nullptr;
constinit ECheatVariables* Globs::pULMCheats = nullptr;

namespace {

// Static storage, so Shutdown neither deletes it nor clears the pointer to it.
LightingParameters s_lightingParameters;

// Deletes what p holds, when anything, and clears it.
template <class T>
void Release(T*& p)
{
    // The pointer is cleared after the delete, so while the destructor runs the accessor still
    // returns the object.
    delete p;
    p = nullptr;
}

}  // namespace

ObjectFolder* GetObjectFolder() { return Globs::pObjectFolder; }
Neighborhood* GetNeighborhood() { return Globs::pNeighborhood; }
House* GetHouse() { return Globs::pHouse; }
cSoundPlayer* GetSoundPlayer() { return Globs::pSound; }
WeatherManager* GetWeatherManager() { return Globs::pWeatherManager; }
LightingParameters* GetLightingParameters() { return Globs::pLightingParameters; }
ECheatVariables* GetULMCheats() { return Globs::pULMCheats; }

void Globs::Startup()
{
    pLightingParameters = &s_lightingParameters;
    // The pointer is set before Init runs, so code called from Init can already reach the folder
    // through GetObjectFolder.
    pObjectFolder = new ObjectFolder;
    pObjectFolder->Init("./", true);
    GetIngredientManager();
    pNeighborhood = new Neighborhood;
    pHouse = new House;
    pHouse->Initialize();
    pSound = new cSoundPlayer;
    pSound->Initialize();
    // One tick reading seeds both random generators, so their sequences differ from run to run but
    // start from the same seed.
    const uint32_t seed = OSGetTick();
    Srand(seed);
    SetSRandSeed(seed);
    pWeatherManager = new WeatherManager;
    pWeatherManager->Init();
}

void Globs::Shutdown()
{
    // The player is shut down while the house, neighbourhood and folder still exist.
    if (pSound) pSound->Shutdown();
    Release(pSound);
    Release(pHouse);
    Release(pNeighborhood);
    // The file is detached from its accessor before it is deleted, so nothing can fetch it during
    // its destruction. It goes after the neighbourhood, whose destructor can therefore still reach
    // it.
    NghResFile* const neighbourhoodFile = GetNghResFile();
    SetNghResFile(nullptr);
    delete neighbourhoodFile;
    Release(pWeatherManager);
    // The folder leaves the accessor before it goes: its last command still
    // reaches the commanders, none of which may find it half destroyed.
    ObjectFolder* const folder = pObjectFolder;
    pObjectFolder = nullptr;
    delete folder;
}

void Globs::ResetForTest()
{
    // Nothing is deleted here: objects still held by these pointers remain the responsibility of
    // whoever made them.
    pObjectFolder = nullptr;
    pNeighborhood = nullptr;
    pHouse = nullptr;
    pSound = nullptr;
    pWeatherManager = nullptr;
    pLightingParameters = nullptr;
    s_handlingPlacementObject = false;
    SetNghResFile(nullptr);
}
