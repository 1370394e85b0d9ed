// MMSTarget: the main menu's background scene, a screen target with no
// movie and no variables that updates and draws CHouseSelectMap before the
// movies each frame. The main menu makes it with itself, deletes it with
// itself and pauses the slideshow while its own dialogs and pages run.
//
// CHouseSelectMap: the scene. By default the animated world map of the
// islands (level 0xBAFAC2DB, the map model, its skeleton and clip) under a
// day-night light turning 1,800 game seconds a second, the camera played by
// the camera director's clip 0xBA7C00F0. With "enable_new_main_menu" a
// slideshow of the neighbourhood's lots instead: a lot of s_lots drawn at
// random, seen from its row's fixed eye with weather and a clock running
// 600 game seconds a second, held 15 s, faded to black over 0.75 s, the next
// lot (never the same twice running, never one whose house has no level)
// loaded, faded back in over 1.25 s.
// The loading screen covers the first load. A level or dataset the
// resource index does not hold is not waited for, and one that has not come
// after kLoadBoundSeconds of frames is given up, traced by id: the loading
// screen is finished and the scene shows nothing of it (the slideshow keeps
// the lot it had). Application thread.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/app/Fader.h"
#include "target/game/level/Level.h"
#include "target/game/simulator/core/GameTime.h"
#include "target/game/simulator/qdata/ResData.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstddef>
#include <cstdint>
#include <new>

class EAnimController;
class ERC;
class ERLevel;
class EResource;
class EVoksCam;
class IVoksObjectModel;

class CHouseSelectMap {
public:
    static constexpr uint32_t kWorldLevelId = 0xBAFAC2DB;
    static constexpr uint32_t kWorldSceneryModelId = 0x163A9963;
    static constexpr uint32_t kWorldSceneryAnimId = 0xD5719246;
    static constexpr uint32_t kWorldSceneryCharId = 0x163A9963;
    static constexpr uint32_t kWorldCameraAnimId = 0xBA7C00F0;
    static constexpr const char* kWorldDatasetName = "worldmap";
    static constexpr int32_t kNumLots = 26;
    static constexpr float kWorldTimeScale = 1800.0f;
    static constexpr float kSlideshowTimeScale = 600.0f;
    static constexpr float kStartHours = 6.0f;
    static constexpr float kLotHoldSeconds = 15.0f;
    static constexpr float kFadeToBlackSeconds = 0.75f;
    static constexpr float kFadeBackSeconds = 1.25f;
    // How long a level or dataset is waited for before it is given up.
    static constexpr float kLoadBoundSeconds = 10.0f;
    // Draws of a lot before the slideshow gives up finding one with a level.
    static constexpr int32_t kLotDraws = 8 * kNumLots;
    // No next lot: the slideshow stays on its lot.
    static constexpr int32_t kNoLot = -1;
    // The slideshow's states.
    enum NextLoadState : int32_t { kWait = 0, kFadeToBlack = 1, kRequest = 2, kLoad = 3, kFadeIn = 4 };

    // A lot of the slideshow and where its camera stands (lot tiles and
    // height); the camera's up is z.
    struct LotShot {
        int32_t lot;
        EVec3 eye;
        EVec3 target;
    };
    static const LotShot s_lots[kNumLots];

    // 16-byte aligned, from the main heap.
    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
    static void operator delete(void* p) noexcept;

    // Starts the loads of the mode "enable_new_main_menu" chooses.
    CHouseSelectMap();
    ~CHouseSelectMap();
    CHouseSelectMap(const CHouseSelectMap&) = delete;
    CHouseSelectMap& operator=(const CHouseSelectMap&) = delete;

    void Update();
    void Draw(ERC* rc);
    // A new level is in place: lights, weather and camera set for it.
    void Reset();
    void ResetToNextLot();
    // True once the scene may run.
    bool UpdateLoad();
    // One frame of the slideshow's cycle.
    void UpdateNextLotLoad();
    void DeallocateCurrentLot();
    void DeallocateNextLot();
    void PauseSlideshow() { m_bNextLotCountdownPaused = true; }
    void UnpauseSlideshow() { m_bNextLotCountdownPaused = false; }
    void UpdateController() {}

    bool IsSlideshow() const { return m_nNumChooseableLots > 0; }
    // The first load was given up.
    bool LoadAbandoned() const { return m_bLoadAbandoned; }
    const Level::LightingSequence& GetLightingSequence() const { return m_lightingSequence; }

    EVoksCam* m_pCamera = nullptr;
    int32_t m_nNumChooseableLots = 0;
    int32_t m_nRandomLotIndex = 0;
    ERLevel* m_pWorldBg = nullptr;
    uint32_t m_nLevelID = 0;
    GameTime m_currentTime;
    EResource* m_pWorldSceneryModel = nullptr;
    EResource* m_pWorldSceneryAnim = nullptr;
    EResource* m_pWorldSceneryChar = nullptr;
    IVoksObjectModel* m_pWorldSceneryInstance = nullptr;
    // The same drawable as m_pWorldSceneryInstance.
    IVoksObjectModel* m_pWorldVokObjModel = nullptr;
    ObjAnimDefRecord m_worldSceneryObjAnimDef;
    EAnimController* m_pAC = nullptr;
    float m_timeInHours = kStartHours;
    float m_timeScale = kWorldTimeScale;
    float m_dt = 0.0f;
    uint32_t m_nLotDatasetID = 0;
    bool m_bAnimateEnable = true;
    bool m_bWaitingForWorldLoad = false;
    bool m_bWaitingForDatasetLoad = false;
    int32_t m_nNextLoadState = kWait;
    float m_fNextLotWaitTime = kLotHoldSeconds;
    int32_t m_nNextRandomLotIndex = 0;
    ERLevel* m_pNextWorldBg = nullptr;
    uint32_t m_nNextLevelID = 0;
    uint32_t m_nNextLotDatasetID = 0;
    Fader m_fader;
    bool m_bWaitingForNextWorldLoad = false;
    bool m_bWaitingForNextDatasetLoad = false;
    bool m_bNextLotCountdownPaused = false;

private:
    // The level of a slideshow lot's house; 0 when the houses name none.
    static uint32_t LotLevelId(int32_t lot);
    // Whether the house of a row of s_lots has a level the index knows.
    static bool LotHasLevel(int32_t index);
    // The lot's preload dataset asked for; 0 when the index holds none.
    static uint32_t RequestLotDataset(int32_t lot);
    // The level asked for: it when already in, else null; null too, with
    // unknown set, when the index holds no such level.
    static ERLevel* RequestLevel(uint32_t id, bool& unknown);
    void CreateCamera();
    void WorldMapLights();
    void PlaceCamera();
    void FetchScenery();
    void CreateScenery();
    void DeleteScenery();
    void ReleaseScenery();
    void AdvanceSlideshowClock();
    void AdvanceWorldClock();
    void ChooseNextLot();
    // Adds the frame to the wait; true, tracing the id, once it is past the
    // bound.
    bool WaitedTooLong(float& waited, uint32_t id, const char* what) const;
    // The first load given up: nothing waited for, the loading screen done.
    void AbandonLoad();
    // The next lot given up: the slideshow keeps its lot and fades back in.
    void AbandonNextLot();

    Level::LightingSequence m_lightingSequence;
    float m_fLoadWaited = 0.0f;
    float m_fNextLoadWaited = 0.0f;
    bool m_bLoadAbandoned = false;
    bool m_bSceneryRequested = false;
};

class MMSTarget : public UIObjectBase {
public:
    MMSTarget();
    ~MMSTarget() override;

    void Update() override;
    void Draw(ERC* rc) override;
    void PauseSlideshow();
    void UnpauseSlideshow();

    CHouseSelectMap* GetBackgroundLot() const { return m_BackgroundLot; }

private:
    CHouseSelectMap* m_BackgroundLot = nullptr;
};
