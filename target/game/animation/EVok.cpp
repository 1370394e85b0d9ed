// The person drawable's life: creation on the application thread, the model
// load and the clothing change on the loader thread, the staged outfit
// change behind the curtain, the frame's update and the teardown. The
// counts and flags both threads touch need no atomics: the loader is a
// fiber of the same host thread, and the queue count changes only under the
// data manager's mutex.
#include "target/game/animation/EVok.h"

#include "common/base/core/ESleep.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ResourceLoader.h"
#include "platform/os/OSThread.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/EVoksDataManager.h"
#include "target/game/hub/GameData.h"
#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/animation/EVoks3DHead.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/animation/VokCache.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokImageMaker.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/qdata/VokNPC.h"

#include <algorithm>
#include <new>
#include <vector>

// Carries a person's drawable from construction to destruction. The constructor queues a load,
// tProcessCommand runs InitModel for it, and the m_bIsModelLoaded flag set at its end opens
// Update, DoAnimation and CreateThumbnail. An outfit change makes the same round trip:
// UpdateSkinChange queues the command, waits until HasQueuedOperation turns false and then swaps
// the new models in. Models are shared through the neighbourhood's cache, so a model is deleted
// here after a look through the live drawables. Two statics tie the drawables together: the one
// whose clothes are changing, and the count that keeps the per-entity sync switched on.
constinit ETypeInfo EVok::m_typeInfo;

ESTORABLE_REGISTER_AT_STARTUP(EVok, 0, IVokInstance)

namespace {

// The object module marks a person complete, once made or read, with the
// flag it also uses for living outside the world.
constexpr uint32_t kPersonCompleteFlag = cXObject::kMF_OutOfWorld;
constexpr unsigned kCompleteWaitMs = 10;
constexpr float kModelScaler = 1.0f / 4096.0f;
constexpr float kShadowLift = 0.1f;
// The curtain rises or falls whole in half a second at normal speed.
constexpr float kCurtainRate = 2.0f;

constexpr uint32_t kAdultCharacterId = 0x1FB80AF4;
constexpr uint32_t kAdultIdleAnimId = 0xC00A15D1;
constexpr float kAdultIdleStartFrame = 0.95f;
constexpr uint32_t kChimpCharacterId = 0x12003CA9;
constexpr uint32_t kChimpIdleAnimId = 0x61A944FE;
constexpr uint32_t kBoarCharacterId = 0x887DF042;
constexpr uint32_t kBoarIdleAnimId = 0x1C230D0C;

EModelManager& Models() { return _modelman; }

// The cast is unchecked, so the id must name a resource that really is an ERModel.
ERModel* ModelRef(uint32_t id) { return static_cast<ERModel*>(Models().AddRef(id)); }

// Takes the pointer by reference and clears it, so a second release of the same member does
// nothing.
void ReleaseModel(ERModel*& model)
{
    if (model) Models().DelRef(model, ENABLE_CACHING);
    model = nullptr;
}

// The animations the animators of a kind always need; the chimp's and the
// boar's lists arrive with their animators.
struct RequiredAnims {
    const uint32_t* ids;
    int32_t count;
};

}  // namespace

// ---------------------------------------------------------------- type

EStorable* EVok::New() { return new (std::nothrow) EVok(); }

void EVok::Construct(void* p)
{
    if (p) new (p) EVok();
}

void EVok::Destruct(void* p)
{
    if (p) static_cast<EVok*>(p)->~EVok();
}

// The game registers the type at static initialisation; a second call
// changes nothing.
void EVok::RegisterType(uint16_t id)
{
    if (m_typeInfo.IsRegistered()) return;
    m_typeInfo.Register(&EVok::New, &EVok::Construct, &EVok::Destruct, id, "EVok", &IVokInstance::m_typeInfo);
}

void EVok::ResetStaticsForTest()
{
    s_changingVok = nullptr;
    s_nNumInitializingVoks = 0;
}

// ---------------------------------------------------------------- life

std::vector<EVok*>& EVok::LiveVoks()
{
    // Built on first use, so a drawable made during static initialisation elsewhere still finds a
    // constructed list.
    static std::vector<EVok*> live;
    return live;
}

EVok::EVok()
{
    m_pAppThread = OSGetCurrentThread();
    LiveVoks().push_back(this);
}

EVok::EVok(cXPerson* person) : EVok()
{
    m_pPerson = person;
    SetXOb(person);
    // Needs m_pPerson set above, because IsServiceNPC answers false without one. A drawable given
    // a null person therefore starts a countdown too, though it queues no load.
    if (!IsServiceNPC()) StartRenderSync();
    m_shouldFrontPlaneFade = 0;
    m_shouldInterestFade = 0;
    m_instanceFlags = (m_instanceFlags | kAlwaysUpdate) & ~kModelInstance;
    m_AC.SetModelScaler(kModelScaler);
    InitOrderTableEntries();
    m_pShadow = new (std::nothrow) EVokShadow(person);
    if (!person) return;
    // Raised before the command is queued, since the load may run inside that call.
    // HasQueuedOperation then stays true until UpdateQueuedOperation finds the queue count below
    // 1, so the end of a command is noticed at a fixed point rather than in the middle of a frame.
    m_queuedOperationInProgress = true;
    _voksdataman.QueueCommand(this, EVoksDataManager::kVokCreated);
    // Without a loader thread the load has run already, and seen to end.
    UpdateQueuedOperation();
}

EVok::~EVok()
{
    m_bDying = true;
    if (HasQueuedOperation()) _voksdataman.FlushCommands();
    // Pending graphics work is flushed before the head and the models are let go below.
    if (_pGfx) _pGfx->Flush();
    delete m_pVokHead;
    m_pVokHead = nullptr;
    // The person must still exist here: TryCacheModel reads its suit data and, through its
    // selector, the GUID that keys the cache.
    TryCacheModel(true);
    ReleaseModel(m_pHalomark);
    ReleaseModel(m_curtainModel);
    DestroyShadow();
    UnloadRequiredAnimations();
    ReleaseModel(m_pTrackBase);
    if (s_changingVok == this) s_changingVok = nullptr;
    // The pointer has to leave the list before the memory goes, because IsModelUsedByOther on
    // other drawables reads m_pVokModel through it.
    std::vector<EVok*>& live = LiveVoks();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // A countdown cut short still ends its share of the render sync.
    if (m_nFramesToSyncEntityOnVokInitWiiHack > 0) {
        // Whatever is left is cut to one frame, so a single step finishes it: with 3 frames left
        // the counter goes to 1, the step takes it to 0 and the shared count drops by one.
        m_nFramesToSyncEntityOnVokInitWiiHack = 1;
        StepRenderSync();
    }
}

void EVok::DestroyShadow()
{
    if (!m_pShadow) return;
    // The level must drop the instance before it is deleted, or it would keep a dangling pointer.
    if (ERLevel* const level = m_pShadow->GetLevel()) level->RemoveInstance(m_pShadow);
    delete m_pShadow;
    m_pShadow = nullptr;
}

// ---------------------------------------------------------------- queries

bool EVok::IsServiceNPC() const { return m_pPerson && bool(m_pPerson->GetServiceNPC()); }

// Keys the model cache and names the service NPC's dataset. Without a person or selector it is 0.
uint32_t EVok::GetGUID() const
{
    const ObjSelector* const sel = m_pPerson ? m_pPerson->GetSelector() : nullptr;
    return sel ? uint32_t(sel->GetGUID()) : 0;
}

EIStaticModel* EVok::GetModelPart(int32_t part) const { return m_pVokModel ? m_pVokModel->GetModelPart(eBodyPart(part)) : nullptr; }

bool EVok::IsAdult() const { return m_pPerson && m_pPerson->IsAdult(); }
bool EVok::IsMale() const { return m_pPerson && m_pPerson->IsMale(); }
bool EVok::IsPet() const { return m_pPerson && m_pPerson->IsPet(); }
bool EVok::IsChimp() const { return m_pPerson && m_pPerson->IsChimp(); }
bool EVok::IsBoar() const { return m_pPerson && m_pPerson->IsBoar(); }

// Invisibility is sampled at the call: a person who turns invisible afterwards keeps m_bDrawVok as
// it was until it is set again.
void EVok::DrawVok(bool draw) { m_bDrawVok = draw && !(m_pPerson && m_pPerson->IsInvisible()); }

// Follows the pelvis in x and y only; the height is a fixed 0.9, so crouching or jumping does not
// move it. Without an animator the result is (0, 0, 0.9).
EVec3 EVok::GetObCenter() const
{
    EVec3 pelvis(0.0f);
    if (SAnimator2* const animator = m_pPerson ? m_pPerson->GetSAnimator() : nullptr)
        animator->GetBonePos(SAnimator::kPelvisBoneID, pelvis);
    return EVec3(pelvis.x, pelvis.y, 0.9f);
}

// Anything that is neither chimp nor boar counts as adult here, and so gets the adult character,
// idle and required animations.
EVok::AnimKind EVok::GetAnimKind() const
{
    if (IsChimp()) return AnimKind::kChimp;
    if (IsBoar()) return AnimKind::kBoar;
    return AnimKind::kAdult;
}

// ---------------------------------------------------------------- loader thread

void EVok::tProcessCommand(unsigned int cmd)
{
    if (cmd == EVoksDataManager::kVokCreated) InitModel();
    else if (cmd == EVoksDataManager::kVokChanged) ChangeClothing();
}

// The loader's half of the construction. The person's description, selector and neighbour data are
// read from here on, which is why it first waits for the person to be complete.
void EVok::InitModel()
{
    if (!m_pPerson) return;
    // Run at once on the thread that made the drawable (no loader thread
    // runs), the person cannot become complete while this waits.
    ESleep sleep;
    while (!m_bDying && !m_pPerson->GetMiscFlag(kPersonCompleteFlag) && OSGetCurrentThread() != m_pAppThread)
        sleep.Sleep(kCompleteWaitMs);
    // A dying drawable leaves with m_bIsModelLoaded still false and nothing built; the destructor
    // copes with the null members.
    if (m_bDying) return;
    InitShadow();
    InitAnimation();
    if (IsServiceNPC()) {
        InitServiceNPC();
    } else {
        InitNormalVok();
        m_pHalomark = ModelRef(kHalomarkModelId);
        // Enters the model in the cache while this drawable goes on using it, so the next person
        // with the same GUID can share it in ReadModelFromCache.
        TryCacheModel(false);
    }
    ReleaseModel(m_pTrackBase);
    m_pTrackBase = ModelRef(kTrackBaseModelId);
    m_curtainModel = ModelRef(kCurtainModelId);
    m_bVokIsHidden = false;
    m_SkinChangeStage = -1;
    m_bCurrentlyChangingOutfit = false;
    // Together with the draw flag below, this keeps the shadow out of the shadow texture until
    // both are changed; outside author mode the draw flag starts false.
    m_bSkipDrawNextFrame = true;
    DrawVok(GameData::IsAuthorMode());
    m_bCheckThumbnail = true;
    // Set last, because Update, DoAnimation and CreateThumbnail take it as proof that the person
    // exists and the members above are filled in.
    m_bIsModelLoaded = true;
}

// Does nothing if the shadow already has a model. The model is chosen by the description first,
// then by species; with none of them the id is 0.
void EVok::InitShadow()
{
    if (!m_pShadow || m_pShadow->GetModel()) return;
    const uint32_t id = m_pPerson->GetVokDescription() ? kShadowModelId
                        : IsChimp()                    ? kChimpShadowModelId
                        : IsBoar()                     ? kBoarShadowModelId
                                                       : 0;
    m_pShadow->SetModel(id, false, this, &m_AC);
    EMat4 orient = GetOrient();
    // Row 3 holds the translation, so this raises the shadow by 0.1: a person standing at height 0
    // gets a shadow at 0.1.
    orient[3][2] += kShadowLift;
    m_pShadow->SetOrient(orient);
    m_pShadow->SetShadowInterpolated(true);
    m_pShadow->Init();
}

namespace {

// Kinds other than adult get a null list with count 0, which the loops over it never dereference.
// InitAnimation and UnloadRequiredAnimations both use this function, so what is taken and what is
// released stay the same.
RequiredAnims RequiredAnimsOf(bool adult)
{
    if (adult) return {AdultVokAnimator::s_lRequiredAnimations, AdultVokAnimator::s_nNumRequiredAnimations};
    return {nullptr, 0};
}

}  // namespace

void EVok::InitAnimation()
{
    const AnimKind kind = GetAnimKind();
    const uint32_t character = kind == AnimKind::kChimp  ? kChimpCharacterId
                               : kind == AnimKind::kBoar ? kBoarCharacterId
                                                         : kAdultCharacterId;
    const uint32_t idle = kind == AnimKind::kChimp  ? kChimpIdleAnimId
                          : kind == AnimKind::kBoar ? kBoarIdleAnimId
                                                    : kAdultIdleAnimId;
    m_AC.Init(character, E_AC_VOK_TYPE, 0);
    const RequiredAnims list = RequiredAnimsOf(kind == AnimKind::kAdult);
    for (int32_t i = 0; i < list.count; ++i) _animman.AddRef(list.ids[i]);
    // The kind is recorded so that the release goes by what was taken here and need not ask the
    // person again.
    m_requiredKind = kind;
    m_bRequiredTaken = true;
    m_AC.SetGlobalSpeed(1.0f);
    m_AC.SetTrackAnim(E_AC_IDLE_TRACK, idle, -1, -1.0f, nullptr);
    if (kind == AnimKind::kAdult) m_AC.SetTrackFrame(E_AC_IDLE_TRACK, kAdultIdleStartFrame, false);
}

// Exactly the references the load took, pets included: releasing none for
// a pet would keep its kind's animations loaded for good.
void EVok::UnloadRequiredAnimations()
{
    if (!m_bRequiredTaken) return;
    m_bRequiredTaken = false;
    const RequiredAnims list = RequiredAnimsOf(m_requiredKind == AnimKind::kAdult);
    for (int32_t i = 0; i < list.count; ++i) _animman.DelRef(list.ids[i], ENABLE_CACHING);
}

// A service NPC has a single body model in place of a clothed one, so it takes no part in the
// model cache or the outfit change. A body id of 0 leaves it without a model while the rest of
// InitModel carries on.
void EVok::InitServiceNPC()
{
    const Vok::NPC npc = m_pPerson->GetServiceNPC();
    const uint32_t body = uint32_t(npc.Get<VokNPCLayout::body>());
    if (body == 0) return;
    char name[16];
    // The name is "vok_" and eight hex digits: GUID 0x1A2B gives "vok_00001A2B". That is 12
    // characters and a terminator, which fits the 16 bytes.
    Snprintf(name, int(sizeof name), "vok_%08X", unsigned(GetGUID()));
    const uint32_t dataset = EResourceManager::CalcId(name);
    uint32_t pos = 0, length = 0;
    // Asks first whether the dataset exists, so that a missing one is skipped. The position and
    // length are outputs the call demands; they are not used afterwards.
    if (_datasetman.LookupId(dataset, pos, length)) {
        _datasetman.AddRef(dataset);
        _datasetman.DelRef(dataset, DISABLE_CACHING);
    }
    SetModel(body, false, nullptr, &m_AC);
}

// Keeps the low byte of the skin colour in the neighbour's data, so the stored value lies between
// 0 and 255: 0x1234 is stored as 0x34, or 52. Without a description or neighbour nothing is
// written.
void EVok::StoreSkinColor()
{
    const DovVokDescription* const description = m_pPerson->GetVokDescription();
    Neighbor* const neighbor = m_pPerson->GetNeighbor();
    if (description && neighbor)
        neighbor->SetNeighborPersonData(kNeighborDataSkinColor, int16_t(description->GetSkinColor() & 0xFF));
}

// Either adopts the cached model or builds a new one. A cached model may wear other clothes than
// the inventory says, so that path calls UpdateVokModel and the staged change dresses it later,
// storing the skin colour on the way. The other path dresses the new model at once.
void EVok::InitNormalVok()
{
    m_removeMorphResource = true;
    m_bCurrentlyChangingOutfit = false;
    auto* const description = const_cast<DovVokDescription*>(m_pPerson->GetVokDescription());
    if (ReadModelFromCache()) {
        if (description) description->SetAllClothingItemsFromInventory(m_pPerson->GetNeighborID());
        UpdateVokModel();
    } else {
        if (!IsModelUsedByOther(m_pVokModel)) delete m_pVokModel;
        m_pVokModel = new (std::nothrow) VokModelMorvo;
        // The allocation may fail, and the drawable then lives on without a model; the later steps
        // test m_pVokModel for null.
        if (m_pVokModel) {
            m_pVokModel->Init(description, false);
            EString skin;
            if (const ObjSelector* const sel = m_pPerson->GetSelector()) sel->GetSkinName(skin, false);
            m_pVokModel->CreateSkin(skin.c_str());
            m_pVokModel->ChangeClothing(true, false);
        }
        if (description) {
            description->SetAllClothingItemsFromInventory(m_pPerson->GetNeighborID());
            StoreSkinColor();
        }
    }
    m_pVokHead = new (std::nothrow) EVoks3DHead(this);
}

bool EVok::ReadModelFromCache()
{
    Neighborhood* const hood = GetNeighborhood();
    // The same suit rule as in TryCacheModel: a person whose suit value is not 0 neither reads the
    // cache nor fills it.
    if (!hood || IsServiceNPC() || m_pPerson->GetPersonData(kPersonDataSuit) != 0) return false;
    VokModelMorvo* const cached = hood->GetVokCache().GetModelFromCacheByGUID(GetGUID());
    if (!cached) return false;
    // The entry may be the very model this drawable already holds; deleting the old one then would
    // destroy the one about to be used.
    if (cached != m_pVokModel) {
        if (!IsModelUsedByOther(m_pVokModel)) delete m_pVokModel;
        m_pVokModel = cached;
    }
    // The cached model may have been set up for another drawable, so it is pointed at this
    // person's description.
    m_pVokModel->SetVokDescription(const_cast<DovVokDescription*>(m_pPerson->GetVokDescription()));
    return true;
}

// Drawables of one person type share the cached model; a model another
// live drawable still draws is never deleted under it.
bool EVok::IsModelUsedByOther(const VokModelMorvo* model) const
{
    // Skips this drawable, so the answer is right in the destructor too, where it is still in the
    // list.
    for (const EVok* const vok : LiveVoks())
        if (vok != this && vok->m_pVokModel == model) return true;
    return false;
}

// Deletes the model unless another drawable holds it; the cache's entry of
// it goes too.
void EVok::ReleaseVokModel(VokCache* cache, uint32_t guid)
{
    VokModelMorvo* const model = m_pVokModel;
    m_pVokModel = nullptr;
    if (!model || IsModelUsedByOther(model)) return;
    // Clearing the entry takes the place of the delete: a model the cache knows must go through
    // the cache, or its entry would point at freed memory.
    if (cache && cache->GetModelFromCacheByGUID(guid) == model) cache->ClearOneVokFromCache(guid);
    else delete model;
}

// Returns true when the cache took the model. With release set the drawable gives the model up in
// any case: to the cache if it may be kept, otherwise through ReleaseVokModel.
bool EVok::TryCacheModel(bool release)
{
    if (!m_pPerson || IsServiceNPC()) return false;
    Neighborhood* const hood = GetNeighborhood();
    VokCache* const cache = hood ? &hood->GetVokCache() : nullptr;
    const uint32_t guid = GetGUID();
    // A model in a special suit or halfway through a change is kept out, because the next drawable
    // with this GUID would be handed it as the person's normal look.
    const bool cacheable = m_pPerson->GetPersonData(kPersonDataSuit) == 0 && !m_bCurrentlyChangingOutfit &&
                           m_SkinChangeStage == -1;
    if (!cacheable || !cache || !m_pVokModel) {
        if (release) ReleaseVokModel(cache, guid);
        return false;
    }
    // A transfer only repoints the entry: an older model of the GUID that is
    // not this one would be lost for good, so it goes first.
    VokModelMorvo* const older = cache->GetModelFromCacheByGUID(guid);
    if (older && older != m_pVokModel && !IsModelUsedByOther(older)) cache->ClearOneVokFromCache(guid);
    // If another drawable still holds the older model, only the entry moves on; that drawable
    // keeps its model and disposes of it when it lets go.
    cache->TransferModelToCache(guid, m_pVokModel);
    if (release) m_pVokModel = nullptr;
    return true;
}

// Prepares the new clothing on the model but does not show it; UpdateSkinChange swaps it in with
// UseChangingModels once the command is seen to be done.
void EVok::ChangeClothing()
{
    if (!m_pPerson) return;
    if (m_pVokModel) m_pVokModel->ChangeClothing(false, false);
    StoreSkinColor();
}

// ---------------------------------------------------------------- render sync

void EVok::StartRenderSync()
{
    m_nFramesToSyncEntityOnVokInitWiiHack = kSyncFrames;
    // Only the first countdown switches the sync on. With two persons the count goes 0, 1, 2, and
    // the sync stays on until both have finished and the count is back at 0.
    if (s_nNumInitializingVoks++ == 0) SyncPerEntity(true);
}

// Called once for a unit of the countdown: starting from kSyncFrames, the fifth call gives up this
// drawable's share.
void EVok::StepRenderSync()
{
    if (m_nFramesToSyncEntityOnVokInitWiiHack <= 0) return;
    if (--m_nFramesToSyncEntityOnVokInitWiiHack > 0) return;
    // ResetStaticsForTest can zero the count while a countdown runs. Going below zero would make
    // the next StartRenderSync miss the step from 0 and leave the sync off.
    if (s_nNumInitializingVoks <= 0) return;
    if (--s_nNumInitializingVoks == 0) SyncPerEntity(false);
}

// ---------------------------------------------------------------- frame

// People are made wherever a lot loads (the background thread in the game),
// so the application thread is the application's own; a program without one
// (the headless run, tests) only keeps the loader out.
static bool OnApplicationThread()
{
    // An application whose thread id is still 0 is treated like no application at all.
    if (_pApp && _pApp->GetThreadId()) return _pApp->IsCallingThread();
    return !(_pResLoader && _pResLoader->IsCallingThread());
}

// The order matters: the queue flag is settled first, so a finished command moves the skin change
// on in the same frame. The curtain moves after it, so a height reached now is seen by the skin
// change in the next frame.
void EVok::Update()
{
    // A loaded model also implies a person, since InitModel leaves early without one; the code
    // below uses m_pPerson unchecked on that ground.
    if (!m_bIsModelLoaded || !OnApplicationThread()) return;
    UpdateQueuedOperation();
    UpdateSkinChange();
    UpdateShowerCurtain();
    // The skin change and the curtain above must go on while a command is queued or the person is
    // out of the world; the animation, marker and shadow below must not.
    if (HasQueuedOperation() || !m_pPerson->IsInWorld()) return;
    if (SAnimator2* const animator = m_pPerson->GetSAnimator()) animator->Update();
    const int32_t censor = m_pPerson->GetPersonData(kPersonDataCensor);
    // Acts on the one frame in which the censor value returns to 0, restoring full opacity. Later
    // frames leave m_instanceAlpha alone for others to set.
    if (censor == 0 && m_prevFrameCensorState != 0) m_instanceAlpha = 1.0f;
    m_prevFrameCensorState = censor;
    UpdateHalomark();
    UpdateShadow();
    // Runs once after a load, on the first update that finds the person drawn. The shader itself
    // is not used here, so the reference obtained is given back at once.
    if (m_bCheckThumbnail && m_drawVokThisFrame && !IsServiceNPC()) {
        ERShader* thumbnail = nullptr;
        if (ObjSelector* const sel = m_pPerson->GetSelector(); sel && sel->GetThumbnail(&thumbnail) && thumbnail)
            _shaderman.DelRef(thumbnail, ENABLE_CACHING);
        m_bCheckThumbnail = false;
    }
}

void EVok::UpdateQueuedOperation()
{
    if (m_queuedOperationInProgress && m_iQueueCount < 1) m_queuedOperationInProgress = false;
}

void EVok::UpdateShadow()
{
    if (!m_pShadow) return;
    const bool shown = m_pPerson->GetData(kObjectDataHidden) == 0 && !m_bSkipDrawNextFrame && m_bDrawVok &&
                       !HasQueuedOperation();
    // The flag means off, so it is cleared to show the shadow and set to hide it.
    if (shown) m_pShadow->m_instanceFlags &= ~kShadowOffTextureFlag;
    else m_pShadow->m_instanceFlags |= kShadowOffTextureFlag;
}

// Only marks the change as begun; UpdateSkinChange does the work. It refuses while a command is
// queued or another change of this person is under way.
bool EVok::CreateSkinAsync()
{
    if (HasQueuedOperation() || m_SkinChangeStage != -1) return false;
    m_SkinChangeStage = 0;
    m_bCurrentlyChangingOutfit = true;
    return true;
}

// Also clears m_bDontDrawCurtainWhenChangingSkin, so a caller who wants no curtain has to ask
// again for the next change.
void EVok::EndSkinChange()
{
    m_SkinChangeStage = -1;
    m_bDontDrawCurtainWhenChangingSkin = false;
    m_bCurrentlyChangingOutfit = false;
}

void EVok::UpdateSkinChange()
{
    // The request is dropped only once it is accepted. One that arrives during a change therefore
    // waits for its end, and several such requests merge into one further change.
    if (m_bUpdateVokModel && !m_bCurrentlyChangingOutfit && CreateSkinAsync()) m_bUpdateVokModel = false;
    switch (m_SkinChangeStage) {
    case 0: {
        // Another person's change is running; this one stays in stage 0 and tries again next
        // frame.
        if (s_changingVok) return;
        if (IsServiceNPC()) {
            EndSkinChange();
            return;
        }
        const bool curtainUp = m_curtainIsVisible && m_curtainCurrentHeight >= 1.0f;
        // Waits only if a curtain is wanted and not yet at full height. At height 0.5 the change
        // holds back, at 1.0 it goes on, and with no curtain wanted it starts at once.
        if (!curtainUp && !m_bDontDrawCurtainWhenChangingSkin && m_curtainShouldBeVisible) return;
        if (_pGfx) _pGfx->Flush();
        // Held until stage 1 has swapped the models; the destructor frees it if the drawable goes
        // before that.
        s_changingVok = this;
        m_SkinChangeStage = 1;
        if (HasQueuedOperation()) _voksdataman.FlushCommands();
        m_queuedOperationInProgress = true;
        _voksdataman.QueueCommand(this, EVoksDataManager::kVokChanged);
        return;
    }
    case 1:
        // The loader may still be writing the new clothing, so nothing is swapped until the
        // command is done.
        if (HasQueuedOperation()) return;
        if (m_pVokModel) m_pVokModel->UseChangingModels();
        StartRenderSync();
        m_removeMorphResource = true;
        s_changingVok = nullptr;
        m_SkinChangeStage = 2;
        return;
    case 2:
        // Stage 2 lasts as long as the curtain takes to fall, so this can be called on many frames
        // in a row and must bear repetition.
        if (m_pVokModel) m_pVokModel->DeallocateChangingData();
        // While the curtain is visible but no longer wanted, the change stays open until
        // UpdateShowerCurtain has lowered it. If the curtain is gone, was not asked for, or is
        // wanted to stay, the change ends here.
        if (!m_curtainIsVisible || m_bDontDrawCurtainWhenChangingSkin || m_curtainShouldBeVisible) EndSkinChange();
        return;
    default: return;
    }
}

void EVok::UpdateShowerCurtain()
{
    const bool wanted = (m_pPerson->GetPersonData(kPersonDataCensor) & kCurtainCensorBit) != 0 &&
                        !GetULMGlobals()->Cheats.m_disableShowerCurtain;
    m_curtainShouldBeVisible = wanted;
    const cSimulator* const sim = GetSimulator();
    // At speed 1 and a frame time of 0.125 s the step is 0.25: the curtain appears at height 0,
    // then stands at 0.25, 0.5, 0.75 and 1 on the following frames. A missing simulator counts as
    // speed 1.
    const float step = kCurtainRate * _dt * (sim ? sim->GetSpeedMultiplier() : 1.0f);
    if (wanted) {
        if (!m_curtainIsVisible) {
            m_curtainIsVisible = true;
            m_curtainCurrentHeight = 0.0f;
            return;
        }
        m_curtainCurrentHeight = m_curtainCurrentHeight + step >= 1.0f ? 1.0f : m_curtainCurrentHeight + step;
        return;
    }
    // In stages 0 and 1 the curtain holds its height even if it is no longer wanted, so the swap
    // is not uncovered; it may fall in stage 2 or when no change runs.
    if (!m_curtainIsVisible || (m_SkinChangeStage != -1 && m_SkinChangeStage != 2)) return;
    m_curtainCurrentHeight -= step;
    if (m_curtainCurrentHeight > 0.0f) return;
    m_curtainCurrentHeight = 0.0f;
    m_curtainIsVisible = false;
}

void EVok::DoAnimation()
{
    if (m_bIsModelLoaded && m_pPerson && m_pPerson->IsInWorld()) m_AC.Compute(GetDrawMatrix());
}

// While a command is queued it returns 1 without touching m_AC, which the loader may be setting
// up. After that it tests a tight box around the animated pose, or the stored bounding sphere if
// there are no node matrices yet.
uint32_t EVok::VisibilityTest(E3DWindow& w)
{
    if (HasQueuedOperation()) return 1;
    if (!m_AC.GetNodeMatrices()) return uint32_t(w.Test(m_instanceData.m_boundSphere));
    EBound3 box;
    m_AC.CalcTightBoundBox(GetDrawMatrix(), box, nullptr);
    return uint32_t(w.Test(box));
}

void EVok::CreateThumbnail()
{
    if (!m_bIsModelLoaded || !m_pVokModel) return;
    VokImageMaker maker(m_pVokModel);
    // The species comes from the description on the model, which is what gets rendered, not from
    // the person; without one the portrait falls back to kVokFemale.
    const DovVokDescription* const description = m_pVokModel->GetVokDescription();
    maker.SetSpecies(description ? description->GetSpecies() : Character::kVokFemale);
    maker.SetImageModels(kIMAGE_MODEL_SET_TYPE_PORTRAIT);
    ETexture* const image = maker.CreateImage(false);
    ObjSelector* const sel = m_pPerson ? m_pPerson->GetSelector() : nullptr;
    if (image && sel) sel->SetThumbnail(image);
}
