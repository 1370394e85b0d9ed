/*
 * Runs the lot's simulation: each frame turns elapsed time into fixed ticks, and each tick walks
 * the objects by id from a cursor that survives an interrupted pass. Only a full pass moves the
 * clock. Most shared state lives in the array of 16-bit globals, which is saved whole, with wider
 * values such as funds split over two entries. Controller listeners are served once a frame before
 * the ticks. Init sets up the state before the first frame, and DoStream replaces it from a save.
 */
#include "target/game/simulator/core/cSimulator.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/QuickdataManager.h"
#include "platform/os/OSThread.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/KelViewer.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/ui/targets/TRCTarget.h"

namespace {
cSimulator* s_pSimulator = nullptr;
// When set, this takes the place of the dataset manager for lot references, and no request reaches
// the manager.
cSimulator::DatasetRefHook s_datasetRefHook = nullptr;

constexpr int16_t kGlobalStartValue12 = 4;
constexpr int16_t kGlobalStartValue20 = 3;
constexpr int16_t kDaysInAMonthGlobal = 28;
constexpr int16_t kLegacyStartYear = 1997;
// DoStream compares the record's version with these three thresholds to know which fields are
// present and in what order.
constexpr int32_t kFirstVersionWithoutLegacyWords = 101;
constexpr int32_t kFirstVersionWithLoadSpeed = 64;
constexpr int32_t kFirstVersionWithInfluences = 92;
constexpr int32_t kLegacyGroups = 6;
constexpr int32_t kLegacyIntsPerGroup = 8;
constexpr uint32_t kListenerFilterPriority = 150;
constexpr int16_t kPersonDataCancelled = 35;

bool IsGlobalSlot(int32_t index) { return index >= 0 && index < cSimulator::kNumGlobalSlots; }

// Reads the six clock globals, so it must be called after they are written, not before.
GameTime TimeOfGlobals(const cSimulator& sim)
{
    GameTime t;
    t.SetTime(sim.GetGlobal(cSimulator::kGlobalYear), sim.GetGlobal(cSimulator::kGlobalMonth),
              sim.GetGlobal(cSimulator::kGlobalDay), sim.GetGlobal(cSimulator::kGlobalHour),
              sim.GetGlobal(cSimulator::kGlobalMinute), sim.GetGlobal(cSimulator::kGlobalSecond));
    return t;
}

int16_t CurrentLanguage() { return int16_t(_quickdataman.GetCurrentLanguage()); }

// "housepre" and the lot number in at least two digits, then the suffix.
void LotDatasetName(char (&out)[24], int32_t lot, const char* suffix)
{
    static constexpr char kPrefix[] = "housepre";
    size_t n = 0;
    for (const char* p = kPrefix; *p; ++p) out[n++] = *p;
    // Negating in unsigned arithmetic also works for the lowest int32_t, whose magnitude has no
    // signed form.
    uint32_t magnitude = lot < 0 ? 0u - uint32_t(lot) : uint32_t(lot);
    if (lot < 0) out[n++] = '-';
    // Ten digits hold the largest 32-bit magnitude. With the prefix, a sign, a one-letter suffix
    // and the terminator, a name takes at most 21 of the 24 characters.
    char digits[10];
    size_t count = 0;
    // Digits come out lowest first and are copied back in reverse. Lot 7 with suffix "b" yields 7,
    // then a padding 0, and so "housepre07b"; lot 0 still yields one digit before padding.
    // Negative lots are not padded: -5 gives "housepre-5".
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (count < 2 && lot >= 0) digits[count++] = '0';
    while (count > 0) out[n++] = digits[--count];
    for (const char* p = suffix; *p; ++p) out[n++] = *p;
    out[n] = '\0';
}

void RefLotDataset(const char* name, bool add)
{
    if (s_datasetRefHook) {
        s_datasetRefHook(name, add);
        return;
    }
    if (add) _datasetman.AddRefAsync(name);
    else _datasetman.DelRefAsync(name, DISABLE_CACHING);
}

void RefLotDatasets(int32_t lot, bool add)
{
    // A lot stands for three datasets. Adding and dropping go through the same three names, so the
    // references balance.
    for (const char* suffix : {"", "b", "c"}) {
        char name[24];
        LotDatasetName(name, lot, suffix);
        RefLotDataset(name, add);
    }
}
}  // namespace

cSimulator* GetSimulator() { return s_pSimulator; }
// The pointer is only registered, not owned: setting another simulator does not destroy the old
// one.
void SetSimulator(cSimulator* simulator) { s_pSimulator = simulator; }

// A new simulator starts with pause bit 1 set, the same state Init gives it.
cSimulator::cSimulator() { m_nZadGlobals[kGlobalPauseFlags] = 1; }

cSimulator::~cSimulator() = default;

// The given system is borrowed, and any owned one is destroyed first. Null is allowed: ticks and
// save records then leave influences out.
void cSimulator::SetPassiveInfluenceSystem(PassiveInfluenceSystem* system)
{
    m_ownedPassiveInfluenceSystem.reset();
    m_passiveInfluenceSystem = system;
}

void cSimulator::SetDatasetRefHookForTest(DatasetRefHook hook) { s_datasetRefHook = hook; }

// Handles only the notice that an object is dying. If the pass stands on that object, the cursor
// moves past it, so TickAllObjects sees that its current object is gone and does not touch it
// again.
bool cSimulator::DoCommand(int16_t command, int32_t argument)
{
    if (command != kCmdObjectDying) return false;
    if (argument == fCurObjectID) ++fCurObjectID;
    return true;
}

void cSimulator::Init()
{
    for (int32_t i = 0; i < kNumGlobals; ++i) m_nZadGlobals[i] = 0;
    m_nLotValue = 8500;
    m_nArchValue = 0;
    fObjectsValue = 0;
    m_Funds = 0;
    m_fTicks = 0;
    fCurObjectID = 0;
    fStalled = false;
    // This has to follow the clearing loop, which would wipe the clock. It also fills in the
    // time-of-day global.
    SetGameTime(GameTime::GetGameStartTime());
    m_nZadGlobals[kGlobalLoadSpeed] = -1;
    m_nZadGlobals[kGlobalPauseFlags] = 1;
    m_nZadGlobals[kGlobalAutonomy] = -1;
    m_nZadGlobals[kGlobalTwelve] = kGlobalStartValue12;
    m_nZadGlobals[kGlobalLanguage] = CurrentLanguage();
    m_nZadGlobals[kGlobalKeptAcrossLots] = kGlobalStartValue20;
    // The simulation's own random sequence starts from the global seed's present value and runs
    // apart from it from the first tick on.
    fRandSeed = GetSRandSeed();
    SetSpeed(kSpeedMed);
    // The old system goes first: only a system made while none is
    // registered becomes the registered one.
    m_ownedPassiveInfluenceSystem.reset();
    m_passiveInfluenceSystem = nullptr;
    m_ownedPassiveInfluenceSystem = std::make_unique<PassiveInfluenceSystem>();
    m_passiveInfluenceSystem = m_ownedPassiveInfluenceSystem.get();
    ClearListenerState();
    cXObject::overrideDialogReturnCode = TreeReturnCode(4);
}

// ---- The frame step ----

void cSimulator::Simulate()
{
    fInsideSimulate = true;
    // SetGlobal and GetGlobalRef can change the speed or pause globals without touching the
    // multiplier, so it is worked out afresh before use.
    UpdateSpeed();
    ListenForInputs();

    float frameMs = 1000.0f * _dt;
    // A long frame counts only up to the cap, so a hitch does not become a burst of catch-up
    // ticks.
    if (frameMs >= kMaxFrameMs) frameMs = kMaxFrameMs;
    const bool paused = IsPausedAtAll();
    if (!paused) {
        const float m = m_speedMultiplier;
        m_fElapsedTime += frameMs * m;
        // Simulated time over the cap is thrown away, and the frame time shrinks by the real time
        // it stood for. At speed 5, an excess of 50 simulated ms takes 10 ms off the frame.
        const float excess = m_fElapsedTime - kMaxElapsedMs;
        if (excess > 0.0f) {
            m_fElapsedTime = kMaxElapsedMs;
            // Only a test can leave the accumulator over the cap with no
            // speed; the frame time then stays as it was.
            if (m != 0.0f) frameMs -= excess / m;
        }
    }
    // The true frame time is kept for RestoreTrueDt. Until that is called, the rest of the frame
    // sees the capped time, in seconds.
    m_fOrigDt = _dt;
    _dt = 0.001f * frameMs;

    if (!paused) {
        while (m_fElapsedTime >= kTickMs) {
            // The tick's time is taken off before it runs, and a remainder shorter than one tick
            // carries over to the next frame.
            m_fElapsedTime -= kTickMs;
            fStalled = !SimulateOneTick();
            // A tick may itself pause the game. Dropping the remaining time ends the loop, so no
            // more ticks run this frame.
            if (IsPausedAtAll()) m_fElapsedTime = 0.0f;
        }
    } else {
        // A paused frame still gets one tick, for objects flagged as independent. That pass
        // reports itself incomplete, so the clock stands still.
        SimulateOneTick();
    }

    fInsideSimulate = false;
    UpdateSpeed();
}

void cSimulator::RestoreTrueDt()
{
    // Restoring with nothing saved would hand the rest of the frame a
    // negative frame time.
    if (m_fOrigDt < 0.0f) return;
    _dt = m_fOrigDt;
    // A negative value marks that nothing is saved, which makes a second call in the same frame
    // harmless.
    m_fOrigDt = -1.0f;
}

bool cSimulator::SimulateOneTick()
{
    // The objects draw from the simulation's own random sequence. The global seed is swapped out
    // for the pass and put back after it, so draws made elsewhere do not alter the simulation's
    // results, nor the other way round.
    const uint32_t saved = GetSRandSeed();
    SetSRandSeed(fRandSeed);
    const bool completed = TickAllObjects();
    fRandSeed = GetSRandSeed();
    SetSRandSeed(saved);

    bool hourChanged = false;
    bool dayChanged = false;
    // An interrupted pass, or one limited to independent objects, is not a tick of game time.
    // Otherwise one slow pass spread over several calls would move the clock several times.
    if (completed) {
        ++m_fTicks;
        UpdateGameTime(kSecondsPerTick, hourChanged, dayChanged);
    }
    if (m_passiveInfluenceSystem) m_passiveInfluenceSystem->CheckObjects(1);
    PlanManager::GetInstance()->Update();
    if (ObjectModule* const module = GetObjectModule()) module->PostZad(!completed);
    CheckForGameTimeChangeThresholds(hourChanged, dayChanged);
    return completed;
}

// Walks the objects from the cursor on and returns true only when an unrestricted pass reaches the
// end. An early return leaves the cursor where it stands, so the next call resumes there instead
// of starting over.
bool cSimulator::TickAllObjects()
{
    // Decided once per call: a pause that begins during the pass does not change which objects the
    // rest of this call runs.
    const bool independentOnly =
        IsPausedAtAll() || (GetMode() != kZadMode && m_nZadGlobals[kGlobalCurrentHouse] != 0);

    const bool buildBuy = GameData::IsBuildBuyMode();
    // Objects are told only when build mode changes, not on every tick. The flag is set before the
    // notices go out, so it already shows the new state when their trees run.
    if (buildBuy && !fInsideBuildMode) {
        fInsideBuildMode = true;
        NotifyBuildModeObjects(1);
    } else if (fInsideBuildMode && !buildBuy) {
        fInsideBuildMode = false;
        NotifyBuildModeObjects(0);
    }
    cXPerson::ResetNumRoutedThisFrame();
    cXPerson::ResetNumTrappedThisFrame();

    ObjectModule* const module = GetObjectModule();
    // The upper bound is read once per call. An object created during the walk with a higher id
    // waits for a later call.
    const int32_t last = module ? module->GetNumObjects() : 0;
    // Cursor 0 means no pass is under way. A new pass starts at id 1 and holds the multiplier at
    // zero until UpdateSpeed runs again; a resumed pass skips this step.
    if (fCurObjectID == 0) {
        fCurObjectID = 1;
        m_speedMultiplier = 0.0f;
    }

    // A saved cursor may stand below 1: the pass walks up from there.
    while (module && fCurObjectID <= last) {
        const int32_t id = fCurObjectID;
        cXObject* const obj = module->GetObjectFromID(id);
        if (!obj) {
            ++fCurObjectID;
            continue;
        }
        PreloadNear(obj);
        // The flag can outlast the error itself. With a code still set, the error is handled and
        // the pass stops; with the code already zero, only the flag is cleared and the object runs
        // as usual.
        if (module->GetZadFlag(id, ObjectModule::kSF_HasError)) {
            if (obj->GetError() != 0) return HandleObjectError(obj);
            module->SetZadFlag(id, ObjectModule::kSF_HasError, false);
        }
        const bool runs = module->GetZadFlag(id, ObjectModule::kSF_Enabled) &&
                          (!independentOnly || module->GetZadFlag(id, ObjectModule::kSF_Independent));
        if (runs) {
            // An idle count of 3 goes to 2, 1 and 0 over three passes, and the object runs again
            // on the fourth.
            const int32_t idle = module->GetIdleStatus(id);
            if (idle > 0) {
                module->SetIdleStatus(id, idle - 1);
            } else {
                // An object that cannot finish its step ends the call. Unless the cursor was moved
                // meanwhile, the same object is tried again first.
                if (!obj->Simulate(m_fTicks)) return false;
                // An object killed during its own step has moved the cursor
                // past itself already.
                if (fCurObjectID != id) continue;
                // The id is looked up again because the object may have been removed during its
                // step, and the old pointer must not be read then.
                if (module->GetObjectFromID(id) == obj && obj->GetError() != 0) return HandleObjectError(obj);
            }
            // A pass over a full lot runs long without a call into the
            // scheduler: a more urgent thread (loader, audio) gets its turn
            // between objects.
            OSPreemptionPoint();
        }
        ++fCurObjectID;
    }

    // Only reaching the end resets the cursor, which lets the next call start a new pass.
    fCurObjectID = 0;
    UpdateSpeed();
    return !independentOnly;
}

// Runs the object's clean-up and always returns false, so the caller ends its pass as incomplete
// with the cursor still in place.
bool cSimulator::HandleObjectError(cXObject* obj)
{
    const int32_t id = obj->GetID();
    obj->HandleError();
    // The pass resumes on this object only once its code is zero: a clean-up
    // that left the code set would stop every later pass here for ever, so
    // the object starts again from its main tree.
    ObjectModule* const module = GetObjectModule();
    // The clean-up may have removed the object, so the id must still lead to the same pointer
    // before its error code is read.
    if (module && module->GetObjectFromID(id) == obj && obj->GetError() != 0) {
        obj->TreeZad::Reset(obj->GetBehavior(), obj->GetTreeID(kOEP_main));
        obj->ClearError();
    }
    return false;
}

// For objects with the one matching GUID, attribute 0 names a lot. When the selected person comes
// near enough, that lot's datasets are requested ahead of need.
void cSimulator::PreloadNear(cXObject* obj)
{
    if (obj->GetGUID() != kPreloadGUID) return;
    const cXPerson* const selected = EGlobal::GetSelectedPerson();
    if (!selected) return;
    // Squared distances are compared, which avoids a square root; the limit is therefore a squared
    // distance too.
    if (selected->GetLocation().SquareDist(obj->GetLocation()) < kPreloadSquareDist) PreLoadLotDataset(obj->GetAttr(0));
}

// ---- Speeds and pausing ----

float cSimulator::TranslateSpeedToFloat(int32_t speed)
{
    switch (speed) {
    case kSpeedSlow: return 0.5f;
    case kSpeedFast: return 5.0f;
    case kSpeedVeryFast: return 30.0f;
    // Medium speed and unknown values both run at normal rate, so a bad speed global cannot stop
    // the simulation.
    default: return 1.0f;
    }
}

// Derives the multiplier from the pause state and the speed global. Call it after changing either
// one.
void cSimulator::UpdateSpeed()
{
    if (IsPausedAtAll() || IsStopped()) m_speedMultiplier = 0.0f;
    else m_speedMultiplier = TranslateSpeedToFloat(m_nZadGlobals[kGlobalSpeed]);
}

void cSimulator::SetSpeed(ZadSpeed speed)
{
    m_nZadGlobals[kGlobalSpeed] = speed;
    UpdateSpeed();
    // Time gathered at the old speed is dropped, so a change of speed does not set off ticks that
    // were already pending.
    m_fElapsedTime = 0.0f;
}

void cSimulator::Pause()
{
    // Only bit 1 is touched; the trees keep a pause bit of their own, 2, in the same word.
    m_nZadGlobals[kGlobalPauseFlags] = int16_t(m_nZadGlobals[kGlobalPauseFlags] | 1);
    m_speedMultiplier = 0.0f;
}

void cSimulator::Resume()
{
    // While that target is on screen a request to resume is ignored, and the pause bit stays set.
    if (const TRCTarget* const trc = GetULMGlobals()->m_pTRCTarget; trc && trc->IsShowing()) return;
    // Depreciation and the reset of gathered time happen only when really leaving this pause.
    // Calling Resume on a running game just works out the speed again.
    if (IsPaused()) {
        m_fElapsedTime = 0.0f;
        ApplyInitalObjectDepreciation();
    }
    m_nZadGlobals[kGlobalPauseFlags] = int16_t(m_nZadGlobals[kGlobalPauseFlags] & ~1);
    UpdateSpeed();
}

// ---- Objects ----

void cSimulator::ApplyInitalObjectDepreciation()
{
    // A nonzero global turns this first depreciation off for the whole lot.
    if (m_nZadGlobals[kGlobalNoDepreciation] != 0) return;
    ObjectModule* const module = GetObjectModule();
    if (!module) return;
    const int32_t last = module->GetNumObjects();
    for (int32_t id = 0; id <= last; ++id) {
        cXObject* const obj = module->GetObjectFromID(id);
        if (!obj) continue;
        const ObjDefinition def = obj->GetDef();
        // Only objects whose data word 41 is still at or above the definition's price are
        // depreciated. One already below it is passed over, so resuming again does not lower it
        // again here.
        if (def && obj->GetData(41) >= def.Get<ObjDefinitionLayout::price>()) obj->ApplyDepreciation();
    }
}

void cSimulator::NotifyBuildModeObjects(int32_t entering)
{
    ObjectModule* const module = GetObjectModule();
    if (!module) return;
    for (cXObject* obj = module->GetFirst(); obj;) {
        // The successor is fetched before the tree runs, because the tree may remove this object
        // and its link with it.
        cXObject* const next = obj->GetNext();
        if (obj->GetTreeID(kOEP_buildModeNotify) != 0) {
            // The first parameter is 1 on entering build mode and 0 on leaving; the remaining ones
            // are zero.
            int16_t params[cXObject::kNumTemps] = {int16_t(entering)};
            obj->RunTree(kOEP_buildModeNotify, 0, params);
        }
        obj = next;
    }
}

void cSimulator::ApplyGlobalDamage(const Weather::DamageEvent& event)
{
    if (GetULMGlobals()->Cheats.m_cheatIgnoreDamage) return;
    ObjectModule* const module = GetObjectModule();
    if (!module) return;
    for (cXObject* obj = module->GetFirst(); obj;) {
        // Damage may remove the object, so the next one is read beforehand.
        cXObject* const next = obj->GetNext();
        obj->ApplyDamage(event, 1);
        obj = next;
    }
}

void cSimulator::NotifyVokOfCancel()
{
    if (cXPerson* const selected = EGlobal::GetSelectedPerson()) selected->SetPersonData(kPersonDataCancelled, 1);
}

// ---- Datasets ----

void cSimulator::PreLoadLotDataset(int32_t lot)
{
    // Lot 0 means none. Asking again for the lot already held adds no second reference, which
    // matters because PreloadNear asks on every pass while the person is close.
    if (lot == 0 || lot == m_DatasetLoaded) return;
    // Only one lot is held at a time: the old lot's three references are dropped before the new
    // ones are taken.
    if (m_DatasetLoaded != 0) PostDelRefLotDataset();
    m_DatasetLoaded = lot;
    RefLotDatasets(lot, true);
}

void cSimulator::PostDelRefLotDataset()
{
    // Zero marks that nothing is held, so repeated calls release the references only once.
    if (m_DatasetLoaded == 0) return;
    RefLotDatasets(m_DatasetLoaded, false);
    m_DatasetLoaded = 0;
}

// ---- Globals ----

int16_t cSimulator::GetGlobal(int32_t index) const
{
    // The low cheat word reads as 0 here, as does an index out of range, so a caller cannot tell
    // these from a stored zero.
    if (!IsGlobalSlot(index) || index == kGlobalCheatsLow) return 0;
    return m_nZadGlobals[index];
}

void cSimulator::SetGlobal(int32_t index, int16_t value)
{
    if (IsGlobalSlot(index)) m_nZadGlobals[index] = value;
}

// Gives a direct pointer for reading and writing, or null for a bad index and for the four globals
// excluded below. Callers must check for null.
int16_t* cSimulator::GetGlobalRef(int32_t index)
{
    if (index < 0 || index >= kNumGlobals) return nullptr;
    switch (index) {
    case kGlobalSelectedPerson:
    case kGlobalHomeTikiLot:
    case kGlobalCheatsHigh:
    case kGlobalCheatsLow: return nullptr;
    default: return &m_nZadGlobals[index];
    }
}

uint32_t cSimulator::GetPlayerCheatsValue()
{
    const uint32_t cheats = EGlobal::GetPlayerCheats();
    // The 32-bit value is split over two 16-bit globals: 0x00030005 stores 5 in the low one and 3
    // in the high one.
    m_nZadGlobals[kGlobalCheatsLow] = int16_t(cheats & 0xFFFFu);
    m_nZadGlobals[kGlobalCheatsHigh] = int16_t(cheats >> 16);
    return cheats;
}

// ---- The clock ----

void cSimulator::SetGameTime(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute, int16_t second)
{
    m_nZadGlobals[kGlobalYear] = year;
    m_nZadGlobals[kGlobalMonth] = month;
    m_nZadGlobals[kGlobalDay] = day;
    m_nZadGlobals[kGlobalHour] = hour;
    m_nZadGlobals[kGlobalMinute] = minute;
    m_nZadGlobals[kGlobalSecond] = second;
    // The combined time is built from the globals, so it comes after all six are written.
    m_currentGameTime = TimeOfGlobals(*this);
    m_nZadGlobals[kGlobalTimeOfDay] = ComputeTimeOfDay();
}

void cSimulator::SetGameTime(const GameTime& time)
{
    int16_t year, month, day, hour, minute, second;
    time.GetTimeParts(year, month, day, hour, minute, second);
    SetGameTime(year, month, day, hour, minute, second);
}

// Adds seconds and carries them upward through the clock. The two flags are only ever set to true
// here, so the caller must clear them first.
void cSimulator::UpdateGameTime(int16_t seconds, bool& hourChanged, bool& dayChanged)
{
    int16_t* const g = m_nZadGlobals;
    // Each unit carries at most once: a call adds at most 59 seconds
    // correctly, and ticks add two.
    g[kGlobalSecond] = int16_t(g[kGlobalSecond] + seconds);
    // Each carry sits inside the one below it. Two seconds added to 23:59:58 on day 28 of month 12
    // give 00:00:00 on day 1 of month 1 of the next year, with both flags set.
    if (g[kGlobalSecond] >= 60) {
        g[kGlobalSecond] = int16_t(g[kGlobalSecond] - 60);
        g[kGlobalMinute] = int16_t(g[kGlobalMinute] + 1);
        if (g[kGlobalMinute] >= 60) {
            g[kGlobalMinute] = int16_t(g[kGlobalMinute] - 60);
            g[kGlobalHour] = int16_t(g[kGlobalHour] + 1);
            hourChanged = true;
            if (g[kGlobalHour] >= 24) {
                g[kGlobalHour] = int16_t(g[kGlobalHour] - 24);
                g[kGlobalDaysPassed] = int16_t(g[kGlobalDaysPassed] + 1);
                g[kGlobalDay] = int16_t(g[kGlobalDay] + 1);
                dayChanged = true;
                if (ObjectModule* const module = GetObjectModule()) module->DayChanged();
                // Every month has 28 days, so day 29 becomes day 1 of the next month.
                if (g[kGlobalDay] > kDaysInAMonthGlobal) {
                    g[kGlobalDay] = 1;
                    g[kGlobalMonth] = int16_t(g[kGlobalMonth] + 1);
                    if (g[kGlobalMonth] > 12) {
                        g[kGlobalMonth] = 1;
                        g[kGlobalYear] = int16_t(g[kGlobalYear] + 1);
                    }
                    g[kGlobalDaysInMonth] = kDaysInAMonthGlobal;
                }
            }
        }
    }
    m_currentGameTime = TimeOfGlobals(*this);
}

// Does the work that hangs on a new day or hour. Lot data is computed once per day, and the
// lighting command goes out only when the new hour also falls in another time of day.
void cSimulator::CheckForGameTimeChangeThresholds(bool hourChanged, bool dayChanged)
{
    if (dayChanged) {
        if (House* const house = GetHouse()) house->ComputeAndStoreLotData();
    }
    if (!hourChanged) return;
    const TimeOfDay now = ComputeTimeOfDay();
    if (now == m_nZadGlobals[kGlobalTimeOfDay]) return;
    // The new value is stored before the dispatch, so receivers that read the global see the
    // current time of day.
    m_nZadGlobals[kGlobalTimeOfDay] = now;
    GlobalDispatch(kCmdAllRoomsLightingChanged, 0);
}

// ---- Money ----

void cSimulator::SetFunds(int32_t funds)
{
    // An unchanged amount returns early and leaves the two globals as they are.
    if (funds == m_Funds) return;
    // There is a ceiling but no floor: a negative amount is kept.
    m_Funds = funds < kMaxFunds ? funds : kMaxFunds;
    // The amount is split at 10000 to suit 16-bit globals: 123456 becomes 12 and 3456. For
    // negative amounts both parts carry the sign, so -12345 gives -1 and -2345.
    m_nZadGlobals[kGlobalFundsHigh] = int16_t(m_Funds / 10000);
    m_nZadGlobals[kGlobalFundsLow] = int16_t(m_Funds % 10000);
}

void cSimulator::SetTimeLotLastLoaded(int16_t minutes, int16_t hours)
{
    m_nZadGlobals[kGlobalMinutesSinceLot] = minutes;
    m_nZadGlobals[kGlobalHoursSinceLot] = hours;
}

// ---- The save record ----

void cSimulator::DoStream(ReconBuffer* rb, int32_t version)
{
    // Reading and writing share this path, and the order of the calls is the record's layout.
    // Moving, adding or dropping a call makes existing records unreadable unless it depends on the
    // version.
    int16_t* const g = m_nZadGlobals;
    const bool reading = rb->IsReading();
    bIsLoading = true;
    m_speedMultiplier = 0.0f;
    // These two values belong to the running game, not to the lot, so they are set aside before
    // the whole array is overwritten.
    const int16_t keptAcrossStreams = g[kGlobalKeptAcrossStreams];
    const int16_t autonomy = g[kGlobalAutonomy];

    rb->Recon16(g, kNumGlobals);
    if (reading) {
        // A record dated in this year gets the game's start date and time in place of its own.
        if (g[kGlobalYear] == kLegacyStartYear) {
            g[kGlobalYear] = GameTime::GameStartYear;
            g[kGlobalMonth] = GameTime::GameStartMonth;
            g[kGlobalDay] = GameTime::GameStartDay;
            g[kGlobalHour] = GameTime::GameStartHour;
            g[kGlobalMinute] = GameTime::GameStartMinute;
            g[kGlobalSecond] = GameTime::GameStartSecond;
        }
        m_currentGameTime = TimeOfGlobals(*this);
        g[kGlobalAutonomy] = autonomy;
        // A loaded lot is always paused; of the saved flags it keeps only
        // the trees' own bit.
        g[kGlobalPauseFlags] = int16_t((g[kGlobalPauseFlags] & 2) | 1);
    }
    g[kGlobalKeptAcrossStreams] = keptAcrossStreams;
    g[kGlobalLanguage] = CurrentLanguage();
    g[kGlobalTwelve] = kGlobalStartValue12;

    rb->Recon32(&m_fTicks, 1);
    // The stored tick count is read only to move past it; a loaded lot counts from 1 again.
    if (reading) m_fTicks = 1;
    // The cursor is 32 bits in memory but 16 in the record, so it goes through a local. Restoring
    // it lets an interrupted pass resume at the same object.
    int16_t cursor = int16_t(fCurObjectID);
    rb->Recon16(&cursor, 1);
    if (reading) fCurObjectID = cursor;
    rb->Recon32(&m_Funds, 1);
    int32_t unused = 0;
    // One word without a use stands before the two seeds from version 101 on and after them in
    // older records. It must be consumed in the right place, or the seeds would be read from the
    // wrong position.
    if (version >= kFirstVersionWithoutLegacyWords) rb->Recon32(&unused, 1);
    // Two random states are kept: the simulation's own and the global one. Restoring both
    // continues each sequence where the save left it.
    int32_t ownSeed = int32_t(fRandSeed);
    rb->Recon32(&ownSeed, 1);
    int32_t globalSeed = int32_t(GetSRandSeed());
    rb->Recon32(&globalSeed, 1);
    if (reading) {
        fRandSeed = uint32_t(ownSeed);
        SetSRandSeed(uint32_t(globalSeed));
    }
    if (version < kFirstVersionWithoutLegacyWords) {
        unused = 0;
        rb->Recon32(&unused, 1);
    }
    rb->ReconInt(&m_nLotValue, 1);
    rb->ReconInt(&fObjectsValue, 1);
    rb->ReconInt(&m_nArchValue, 1);
    // These split copies are rebuilt from the full values just streamed, so the globals agree with
    // them: 25300 gives 5300 low and 2 high.
    g[kGlobalObjectsValueLow] = int16_t(fObjectsValue % 10000);
    g[kGlobalObjectsValueHigh] = int16_t(fObjectsValue / 10000);
    g[kGlobalArchValueLow] = int16_t(m_nArchValue % 10000);
    g[kGlobalArchValueHigh] = int16_t(m_nArchValue / 10000);
    // Older records carry six groups of one word and eight integers here. They are read into
    // locals and dropped, to reach what follows.
    if (version < kFirstVersionWithoutLegacyWords) {
        for (int32_t group = 0; group < kLegacyGroups; ++group) {
            int32_t word = 0;
            int32_t ints[kLegacyIntsPerGroup] = {};
            rb->Recon32(&word, 1);
            rb->ReconInt(ints, kLegacyIntsPerGroup);
        }
    }
    if (reading) {
        // Records before version 64, or with a speed that is not valid, fall back to medium.
        if (version < kFirstVersionWithLoadSpeed || !IsValidSpeed(g[kGlobalLoadSpeed])) {
            g[kGlobalLoadSpeed] = kSpeedMed;
            g[kGlobalSpeed] = kSpeedMed;
        }
        SetSpeed(ZadSpeed(g[kGlobalLoadSpeed]));
        g[kGlobalDaysInMonth] = kDaysInAMonthGlobal;
        g[kGlobalFreeWill] = int16_t(cXObject::GetFreeWill());
    }
    // Influences come last and only from version 92 on.
    if (version >= kFirstVersionWithInfluences && m_passiveInfluenceSystem)
        m_passiveInfluenceSystem->DoStream(rb, version);

    bIsLoading = false;
    UpdateSpeed();
}

// ---- Controller listeners ----

EController* cSimulator::GetPlayersController()
{
    // Null without a viewer; the listener code checks for that before each use.
    return _gpKelViewer ? _gpKelViewer->GetPlayersController() : nullptr;
}

void cSimulator::ClearListenerState()
{
    bInListenerCallback = false;
    listenerSelectedVokID = 0;
    bListenerFilterActive = false;
    listenerActiveEventCount = 0;
    listenerFilterID = 0;
    bListenerFilterPaused = false;
}

// Entries marked for deletion but not yet dropped are counted too.
int32_t cSimulator::CountListeners(uint16_t listenerID) const
{
    int32_t n = 0;
    for (const ListenPacket& p : listenerEvents) n += p.listenerID == listenerID;
    return n;
}

bool cSimulator::AddListener(uint16_t listenerID, uint16_t zadID, ECTRL_CMD command, uint16_t callbackParam)
{
    // The same listener, person and command register once. A repeat succeeds but keeps the first
    // callback parameter.
    for (const ListenPacket& p : listenerEvents)
        if (p.listenerID == listenerID && p.zadID == zadID && p.command == command) return true;
    ListenPacket packet;
    packet.listenerID = listenerID;
    packet.zadID = zadID;
    packet.command = command;
    packet.callbackParam = int16_t(callbackParam);
    // Only the selected person's registrations go live at once, and they are refused when there is
    // no controller. Others are stored inactive until ListenForInputs sees that person selected.
    if (zadID == listenerSelectedVokID && !TurnOnEvent(packet)) return false;
    listenerEvents.push_back(packet);
    return true;
}

void cSimulator::EraseOrMark(size_t index)
{
    ListenPacket& packet = listenerEvents[index];
    if (packet.bActive) TurnOffEvent(packet);
    // During a callback ListenForInputs is walking this vector by index, so erasing would shift
    // entries under it. Marked ones are dropped after the walk.
    if (bInListenerCallback) packet.bMarkedForDelete = true;
    else listenerEvents.erase(listenerEvents.begin() + std::ptrdiff_t(index));
}

void cSimulator::RemoveListener(uint16_t listenerID, uint16_t zadID, ECTRL_CMD command, uint16_t)
{
    for (size_t i = 0; i < listenerEvents.size(); ++i) {
        const ListenPacket& p = listenerEvents[i];
        if (p.listenerID == listenerID && p.zadID == zadID && p.command == command) {
            EraseOrMark(i);
            // AddListener keeps each combination unique, so the first match is the only one.
            break;
        }
    }
    if (listenerEvents.empty()) {
        StopListenerFilter();
        // With no one recorded as selected, the next ListenForInputs sees a change of person and
        // turns on whatever was registered in between.
        listenerSelectedVokID = 0;
    }
}

void cSimulator::RemoveAllForListener(uint16_t listenerID)
{
    for (size_t i = 0; i < listenerEvents.size();) {
        const size_t before = listenerEvents.size();
        if (listenerEvents[i].listenerID == listenerID) EraseOrMark(i);
        // If the size shrank, the next entry has moved into this index and must be looked at; if
        // the entry was only marked or did not match, the walk steps on.
        if (listenerEvents.size() == before) ++i;
    }
    if (listenerEvents.empty()) {
        StopListenerFilter();
        listenerSelectedVokID = 0;
    }
}

// Adds the packet's command to the controller filter, creating the filter on first need. The
// active flag and the count change together, as a count of zero is what lets the filter be
// removed.
bool cSimulator::TurnOnEvent(ListenPacket& packet)
{
    if (packet.bActive) return true;
    EController* const controller = GetPlayersController();
    if (!controller) return false;
    if (!bListenerFilterActive) StartListenerFilter();
    controller->AddCmdToFilter(listenerFilterID, packet.command);
    packet.bActive = true;
    ++listenerActiveEventCount;
    return true;
}

bool cSimulator::TurnOffEvent(ListenPacket& packet)
{
    if (!packet.bActive) return true;
    EController* const controller = GetPlayersController();
    // Without a controller the packet stays active and counted, and the caller gets false.
    if (!controller) return false;
    controller->RemoveCmdFromFilter(listenerFilterID, packet.command);
    packet.bActive = false;
    --listenerActiveEventCount;
    return true;
}

void cSimulator::StartListenerFilter()
{
    // Id 0 stands for no filter, so a second call does not add another.
    if (listenerFilterID != 0) return;
    EController* const controller = GetPlayersController();
    if (!controller) return;
    listenerFilterID = controller->AddFilter(0, "ListenForInput", kListenerFilterPriority);
    bListenerFilterActive = true;
}

// Removes the filter but leaves the packets' active flags as they are; ListenForInputs puts them
// right when it builds a new filter after a pause.
void cSimulator::StopListenerFilter()
{
    if (listenerFilterID == 0) return;
    if (EController* const controller = GetPlayersController()) controller->RemoveFilter(listenerFilterID);
    listenerFilterID = 0;
    bListenerFilterActive = false;
}

void cSimulator::CheckForEvent(ListenPacket& packet)
{
    if (!packet.bActive || !bListenerFilterActive) return;
    EController* const controller = GetPlayersController();
    if (!controller || !controller->GetCmdPressed(packet.command, listenerFilterID)) return;
    ObjectModule* const module = GetObjectModule();
    cXObject* const listener = module ? module->GetObjectFromID(packet.listenerID) : nullptr;
    if (!listener) {
        // The listening object no longer exists. Its packet is marked here and goes in
        // DropMarkedListeners once the walk is over.
        packet.bMarkedForDelete = true;
        return;
    }
    // The tree may add registrations, which can move the packet: nothing of
    // it is read once the tree runs.
    int16_t params[cXObject::kNumTemps] = {packet.callbackParam};
    const int16_t zadID = int16_t(packet.zadID);
    // The earlier value is put back rather than false, so a nested call does not end the outer
    // callback's protection.
    const bool wasInCallback = bInListenerCallback;
    bInListenerCallback = true;
    listener->RunTree(kOEP_listenForInput, zadID, params);
    bInListenerCallback = wasInCallback;
}

void cSimulator::DropMarkedListeners()
{
    for (size_t i = 0; i < listenerEvents.size();) {
        ListenPacket& p = listenerEvents[i];
        if (!p.bMarkedForDelete) {
            ++i;
            continue;
        }
        // Turning it off first takes the command out of the filter and keeps the active count
        // right.
        if (p.bActive) TurnOffEvent(p);
        listenerEvents.erase(listenerEvents.begin() + std::ptrdiff_t(i));
    }
}

void cSimulator::ListenForInputs()
{
    if (listenerEvents.empty()) return;
    const uint16_t previous = listenerSelectedVokID;
    const cXPerson* const selected = EGlobal::GetSelectedPerson();
    listenerSelectedVokID = selected ? uint16_t(selected->GetID()) : 0;

    if (IsPausedAtAll()) {
        // A pause takes the filter away, so listeners receive nothing; the flag records that it
        // must be rebuilt afterwards.
        StopListenerFilter();
        bListenerFilterPaused = true;
    } else if (bListenerFilterPaused) {
        StartListenerFilter();
        for (ListenPacket& p : listenerEvents) {
            if (p.zadID != listenerSelectedVokID) continue;
            // The count stays the number of active packets: the packet is
            // counted again when it is turned on in the new filter.
            if (p.bActive) --listenerActiveEventCount;
            // The active flag refers to the removed filter. Without clearing it, TurnOnEvent would
            // return early and the new filter would lack the command.
            p.bActive = false;
            TurnOnEvent(p);
        }
        bListenerFilterPaused = false;
    }

    if (previous != listenerSelectedVokID) {
        // The old person's commands leave the filter before the new person's are added.
        for (ListenPacket& p : listenerEvents)
            if (previous != 0 && p.zadID == previous) TurnOffEvent(p);
        for (ListenPacket& p : listenerEvents)
            if (listenerSelectedVokID != 0 && p.zadID == listenerSelectedVokID) TurnOnEvent(p);
        if (listenerActiveEventCount == 0 && bListenerFilterActive) StopListenerFilter();
        // Button presses are not checked in the call that switches persons; the new person's
        // listeners are served from the next call on.
        return;
    }

    if (!bListenerFilterActive) return;
    // By index: a listener's tree may append registrations, which this pass
    // checks too when they are active.
    for (size_t i = 0; i < listenerEvents.size(); ++i)
        if (listenerEvents[i].bActive) CheckForEvent(listenerEvents[i]);
    DropMarkedListeners();
    // The filter goes once its last active command is gone, and TurnOnEvent makes a new one when
    // needed.
    if (listenerActiveEventCount == 0) StopListenerFilter();
}
