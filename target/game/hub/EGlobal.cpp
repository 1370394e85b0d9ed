// The hub's life: construction, the intro requirements, the defaults and the
// reset. Every object is made only while its field is null and every
// release clears its field, so each step can run again.
#include "target/game/hub/EGlobal.h"

#include "common/engine/ngc/EVibrate.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Quickdata.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/cheats/Cheats.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/hub/HubTables.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/animation/EPictureInPicture.h"
#include "target/game/animation/ESpriteRenderMan.h"
#include "target/game/animation/EVoks3DHead.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/IVoksObjectModel.h"
#include "target/game/simulator/core/SyncAudio.h"
#include "target/game/simulator/menu/Autonomy.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/object/primitives/OrvelDialogPrimitive.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/TRCTarget.h"
#include "target/game/ui/targets/UITargets.h"

#include <memory>

namespace {

// The pictures every screen shares, in the order the 2-D table takes them.
constexpr const char* kGlobalShaderNames[EGlobal::kNumUI2DEntries] = {
    "tile_pane_decor_titleboxcap", "tile_fx_tintsquare",       "ui-tab_back",
    "ui-tab_front",                "tile_pane_bevel00_corner", "tile_pane_bevel00_side",
    "tile_pane_bevel00_fill",      "tile_pane_bevel01_corner", "tile_pane_bevel01_side",
    "tile_pane_bevel01_fill",      "tile_pane_bevel02_corner", "tile_pane_bevel02_side",
    "tile_pane_bevel02_fill",      "tile_pane_bevel03_corner", "tile_pane_bevel03_side",
    "tile_pane_bevel03_fill",      "tile_pane_bevel04_corner", "tile_pane_bevel04_side",
    "tile_pane_bevel04_fill",
};

// Takes a counted reference that the field storing it owns until Release gives it back. The cast
// relies on this manager holding nothing but quickdata; the shader and font versions rely on the
// same of theirs.
ERQuickdata* ReferenceQuickdata(uint32_t id)
{
    return static_cast<ERQuickdata*>(_quickdataman.AddRef(id));
}
ERShader* ReferenceShader(uint32_t id)
{
    return static_cast<ERShader*>(_shaderman.AddRef(id));
}
ERFont* ReferenceFont(uint32_t id)
{
    return static_cast<ERFont*>(_fontman.AddRef(id));
}

// For shared resources: gives up one reference and leaves the resource's end to its count.
// Destroy, below, is for objects the hub owns outright.
template <class T>
void Release(T*& resource)
{
    if (!resource) return;
    resource->DelRef();
    resource = nullptr;
}

template <class T>
void Destroy(T*& object)
{
    delete object;
    object = nullptr;
}

// A failed allocation leaves the field null instead of throwing, so later code tests the field
// before using it, and the next call tries again.
template <class T>
void CreateWhenNull(T*& object)
{
    if (!object) object = new (std::nothrow) T;
}

}  // namespace

// The hub is constructed on the first call and keeps one address for the whole run; ResetForTest
// rebuilds it in the same place.
EGlobal* GetULMGlobals()
{
    static EGlobal s_globals;
    return &s_globals;
}

EGlobal::EGlobal()
{
    // This pointer is a static of another class, so constructing the hub has to clear it by hand;
    // SetDefaults fills it only while it is null. A reference still held here would be lost, which
    // is why Reset releases it.
    IVoksObjectModel::m_pWhiteShader = nullptr;
}

// Works in two halves. The first fills whichever shared resources are still null and runs on every
// call. The second sets up the user interface and runs only while there is no viewer.
void EGlobal::LoadIntroRequirements()
{
    InstallTypeDataHub();
    if (!m_pWhiteShader) m_pWhiteShader = ReferenceShader(kWhiteShaderID);
    if (!m_pFont) {
        // The font is loaded only when its reference is first taken; a later call finds the field
        // set and skips both steps.
        m_pFont = ReferenceFont(GetGameFontID());
        if (m_pFont) m_pFont->LoadFont();
    }
    if (!m_pUiData) m_pUiData = ReferenceQuickdata(kUiDataID);
    if (!m_pPelmoUiData) m_pPelmoUiData = ReferenceQuickdata(kPelmoUiDataID);
    if (!m_pDOVQuickdata) m_pDOVQuickdata = ReferenceQuickdata(kDOVQuickdataID);
    CreateWhenNull(m_pOptionsRecon);
    LoadPreGlobalRequirements();

    // The viewer marks the one-time half as done. If it cannot be created the rest is skipped, and
    // as the pointer stays null the next call tries again.
    if (_pKelViewer) return;
    _pKelViewer = CreateKelViewer();
    if (!_pKelViewer) return;
    _pKelViewer->Init(nullptr);
    _pKelViewer->SetUseButtonFilters(false);
    // The results are dropped: these calls are made to bring the tables into being before the
    // database, the targets and the root screen are set up.
    GetVariableCommandTable::Instance();
    SetVariableCommandTable::Instance();
    GetLocalizableCommandTable::Instance();
    UIUpdateTable::Instance();
    UIDrawTable::Instance();
    UI2D::Instance();
    UI3D::Instance();
    UIAUDIO::Instance();
    UIAMBIENT::Instance();
    SyncAudio::Instance();
    UIUserDrawCBTable::Instance();
    UIDB::UIDBInit();
    CreateWhenNull(m_pRouter);
    CreateWhenNull(m_pUIQDTarget);
    CreateWhenNull(m_pUIDBTarget);
    CreateWhenNull(m_pUIAUDIOTarget);
    CreateWhenNull(m_pUIAnalog);
    CreateWhenNull(m_pUIScreenManager);
    CreateWhenNull(m_pG2DTarget);
    CreateWhenNull(m_pOrvelDialogPrim);
    CreateWhenNull(m_pTRCTarget);
    UIButtonImages::Startup();
    _pKelViewer->Load("lusk_root", true);
    // Drawing and updating are left off after the root screen is loaded, so someone else has to
    // turn them on before anything shows.
    SetUIDrawEnable(false);
    SetUIUpdateEnable(false);
    if (UI2D::Exists()) {
        // The name array takes its size from kNumUI2DEntries. Raising that number without adding
        // names would leave null entries at the end, and this loop would pass them on.
        for (const char* name : kGlobalShaderNames)
            UI2D::Instance()->InstallEntry(name, EResourceManager::CalcId(name), "GlobalShaders", 0);
    }
}

void EGlobal::LoadPreGlobalRequirements()
{
    // Points into the hub itself, so the pointer is good only as long as the hub object is;
    // ResetForTest clears it.
    Globs::pULMCheats = &Cheats;
    CreateWhenNull(m_pCheats);
    if (m_pCheats) m_pCheats->Init(*this);
}

// Puts the hub in its starting state for the main menu. Run state such as the camera, the selected
// person and the house is cleared each time, while resources and objects already held are kept. It
// relies on LoadIntroRequirements for nothing it creates itself, but the cheat values it reads
// should be set by then.
void EGlobal::SetDefaults()
{
    _pCurCam = nullptr;
    _curGameState = 0;
    _pSelectedVok = nullptr;
    _global_house_offx = 0.5f;
    _global_house_offy = 0.5f;
    ClearCurHouse();

    // The sets come from the held tile data on every run: a second run at
    // the main menu keeps the data and must not lose walls, floors and
    // fences.
    if (!m_pTileData) m_pTileData = ReferenceQuickdata(kTileDataID);
    _pWallSet = FirstHubRow<WallSet>(m_pTileData, "WallSet");
    _pFloorSet = FirstHubRow<FloorSet>(m_pTileData, "FloorSet");
    _pFenceSet = FirstHubRow<FenceSet>(m_pTileData, "FenceSet");

    if (!m_pSpriteIdToResId) m_pSpriteIdToResId = ReferenceQuickdata(kSpriteIdToResIdID);
    if (!m_waveDataTable) m_waveDataTable = ReferenceQuickdata(kSpriteIdToResIdID);
    if (!m_pWorldQuickdata) m_pWorldQuickdata = ReferenceQuickdata(kWorldQuickdataID);
    if (!m_pBlackShader) m_pBlackShader = ReferenceShader(kBlackShaderID);
    if (!m_pFontShadowed) m_pFontShadowed = ReferenceFont(GetGameFontID());
    if (!IVoksObjectModel::m_pWhiteShader) IVoksObjectModel::m_pWhiteShader = ReferenceShader(kObjectWhiteShaderID);
    CreateWhenNull(m_pSpriteMan);
    CreateWhenNull(m_pPiP);
    CreateWhenNull(m_pCameraDirector);

    CreateWhenNull(m_pVibrate);
    if (m_pVibrate) {
        m_pVibrate->Enable();
        // Controllers 0 and 1 are the same two that Reset turns off.
        m_pVibrate->TurnOn(0);
        m_pVibrate->TurnOn(1);
    }

    m_drawTransparentObjects = none;
    EVoks3DHead::InitShaders();
    m_bGotoNeighborhoodMode = false;
    m_bGotoStartMode = false;

    Globs::Startup();
    Globs::pULMGlobals = this;
    // The people's choices sit above the object layer, which reaches them
    // through these two hooks.
    Autonomy::Install();
    cXPerson::SetInteractionTest(&ObjTestZad::TestForImmediateAction);

    SetupSubstitutionStrings();
    InitPlayerCheats();

    GameData* const gd = GetGameData();
    // From here on the work is done once: later runs leave with the existing family data
    // untouched. A default that must be restored on each run belongs above this line.
    if (gd->m_pFamilyConstructData) return;
    auto* const data = new (std::nothrow) EFamilyConstructData;
    if (!data) return;
    // Stored before it is filled, so if the name's allocation fails the data is still reachable,
    // with a null m_pFamilyName.
    gd->m_pFamilyConstructData = data;
    data->m_pFamilyName = new (std::nothrow) StackString2<256>;
    // The first slot is where family creation starts its first person.
    if (Cheats.m_dovEnableDefaultAsMale) {
        if (auto* const description = new (std::nothrow) DovVokDescription(true))
            data->m_vokCustomData[0].SetCustomVokDescription(description);
    }
}

// Takes down what the load steps and SetDefaults built: shared resources first, then the hub's own
// objects, then the interface tables and last the viewer. Null fields are skipped, so it also
// works after a partial load. The screen manager is left alone.
void EGlobal::Reset()
{
    _pCurCam = nullptr;
    Release(m_pUiData);
    Release(m_pPelmoUiData);
    Release(m_pDOVQuickdata);
    // The appearance look-ups hold the same image for the run: it ends here.
    DovUtils::ReleaseQuickdata();
    Release(m_pWorldQuickdata);
    Release(m_pTileData);
    Release(m_pSpriteIdToResId);
    Release(m_waveDataTable);
    Release(m_pWhiteShader);
    Release(m_pBlackShader);
    Release(m_pFont);
    Release(m_pFontShadowed);
    // The sets were rows of the tile data just let go.
    _pFloorSet = FloorSet();
    _pWallSet = WallSet();
    _pFenceSet = FenceSet();
    // The manager's own count is asked first, so no reference is dropped when none is held.
    if (_datasetman.GetRef(kGlobalsDatasetID)) _datasetman.DelRef(kGlobalsDatasetID, ENABLE_CACHING);
    Release(IVoksObjectModel::m_pWhiteShader);

    if (m_pCheats) m_pCheats->Reset();
    Destroy(m_pCheats);

    if (m_pVibrate) {
        // Controllers still on are turned off before vibration is disabled and its object deleted.
        for (uint32_t port = 0; port < 2; ++port)
            if (m_pVibrate->IsControllerOn(port)) m_pVibrate->TurnOff(port);
        m_pVibrate->Disable();
    }
    Destroy(m_pVibrate);

    Destroy(m_pPiP);
    ClearCurHouse();
    Destroy(m_pSpriteMan);
    Destroy(m_pOptionsRecon);
    Destroy(m_pCameraDirector);
    EVoks3DHead::ResetShaders();
    m_bGotoNeighborhoodMode = false;
    m_bGotoStartMode = false;

    // The targets were created after the interface tables and go before them, so no table is shut
    // down while these targets still exist.
    Destroy(m_pOrvelDialogPrim);
    Destroy(m_pG2DTarget);
    Destroy(m_pTRCTarget);
    Destroy(m_pUIAnalog);
    Destroy(m_pUIAUDIOTarget);
    Destroy(m_pUIDBTarget);
    Destroy(m_pUIQDTarget);
    Destroy(m_pRouter);
    GameData* const gd = GetGameData();
    // These three screens hang from GameData, not from the hub, yet end here with the other
    // targets.
    Destroy(gd->m_pM2MTarget);
    Destroy(gd->m_pPAZTarget);
    Destroy(gd->m_pPDSTarget);

    // Roughly the reverse of the order in which LoadIntroRequirements made the tables; the
    // variable tables came first and go last.
    CURTarget::Shutdown();
    UIButtonImages::Shutdown();
    UIDB::UIDBShutdown();
    SyncAudio::Shutdown();
    UIAMBIENT::Shutdown();
    UIUserDrawCBTable::Shutdown();
    UIAUDIO::Shutdown();
    UI3D::Shutdown();
    UI2D::Shutdown();
    UIDrawTable::Shutdown();
    UIUpdateTable::Shutdown();
    GetLocalizableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    GetVariableCommandTable::Shutdown();

    // With the viewer null again, the next LoadIntroRequirements repeats its one-time half.
    Destroy(_pKelViewer);
}

// Static shorthands that read or write the one hub directly. The selected person is null after
// SetDefaults until someone is chosen, so callers must allow for that.
cXPerson* EGlobal::GetSelectedPerson() { return GetULMGlobals()->_pSelectedVok; }
EHouse* EGlobal::GetHouse() { return GetULMGlobals()->_pCurHouse; }
Globs::TransitionType EGlobal::GetTransitionType() { return GetULMGlobals()->m_TransitionType; }
void EGlobal::SetTransitionType(Globs::TransitionType type) { GetULMGlobals()->m_TransitionType = type; }
int32_t EGlobal::GetTransitionID() { return GetULMGlobals()->m_TransitionID; }
void EGlobal::SetTransitionID(int32_t id) { GetULMGlobals()->m_TransitionID = id; }
int32_t EGlobal::GetPreviousLot() { return GetULMGlobals()->m_PreviousLot; }
void EGlobal::SetPreviousLot(int32_t lot) { GetULMGlobals()->m_PreviousLot = lot; }
int16_t EGlobal::GetTransitioningNeighborID() { return GetULMGlobals()->m_nTransitionSelectedNeighborID; }
void EGlobal::SetTransitioningNeighborID(int16_t id) { GetULMGlobals()->m_nTransitionSelectedNeighborID = id; }
// Hands out m_pPelmoUiData, not m_pUiData; null before LoadIntroRequirements and after Reset.
const ERQuickdata* EGlobal::GetUIQuickdata() { return GetULMGlobals()->m_pPelmoUiData; }
uint32_t EGlobal::GetPlayerCheats() { return GetULMGlobals()->m_globPlayerCheats; }

// Meant to follow Reset, since the only object it deletes by hand is the one Reset keeps.
void EGlobal::ResetForTest()
{
    EGlobal* const hub = GetULMGlobals();
    // The one object the reset keeps.
    Destroy(hub->m_pUIScreenManager);
    // Ends the hub and builds a new one in the same storage, which puts every member back to its
    // initial value while pointers from GetULMGlobals stay good. Nothing may use the hub between
    // the two calls.
    std::destroy_at(hub);
    std::construct_at(hub);
    Globs::pULMGlobals = nullptr;
    Globs::pULMCheats = nullptr;
    UninstallTypeDataHub();
    // Statics are not part of the rebuilt object, so they are put back one by one; a new static
    // that holds state needs a line here too.
    s_gbDrawUI = false;
    s_gbUpdateUI = false;
    s_DialogIcons.clear();
    s_FloorTiles.clear();
    s_bPersonInstanceFails = false;
}
