/*
 * Starts the engine's subsystems in a fixed order, stops them again, and turns measured time into
 * the frame globals. Init brings everything up, then starts the clocks and fills the frame
 * semaphore. From then on PreFrameUpdate takes a permit for each frame and FrameComplete has the
 * scheduler return one; without that return the wait would soon block for good. Two tables set the
 * order in which the resource kinds start and stop, and a new kind belongs in both.
 */
#include "common/engine/core/EEngine.h"

#include "common/base/core/Numeric.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EAudio.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/EMemoryCard.h"
#include "common/engine/core/EResPrefetch.h"
#include "common/engine/core/EScheduler.h"
#include "common/engine/core/EScratchBuffMan.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/effects/EffectsRandom.h"
#include "common/engine/effects/EffectsSystem.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "common/engine/resource/Background.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/QuickdataManager.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/utility/FrameAllocGroup.h"
#include "platform/os/OSThread.h"

namespace {

// Constexpr so that the constinit matrix below can be computed at compile time. In a flat array of
// 16 the multiples of 5 (0, 5, 10, 15) are the diagonal, whether rows or columns come first.
constexpr EMat4 IdentityMatrix()
{
    EMat4 m;
    for (int i = 0; i < 16; ++i) m.d[i] = i % 5 == 0 ? 1.0f : 0.0f;
    return m;
}

}  // namespace

// Constant-initialised rather than set by the engine's constructor, so that
// they hold before any static constructor could read them.
constinit const EMat4 _mId = IdentityMatrix();
// The real part is stored last, so the identity rotation has its 1 there.
constinit const EQuat _qId{0.0f, 0.0f, 0.0f, 1.0f};
constinit const EVec3 _vZero{0.0f, 0.0f, 0.0f};
constinit const EVec3 _vAxes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

EEngine* _pEngine = nullptr;
EThread _idleThread;
EGraphics* _pGfx = nullptr;

namespace {

// Caps the step after a long stall: 15 retraces are 0.25 s at 60 Hz and 0.3 s at 50 Hz.
constexpr int kMaxRetracesPerFrame = 15;

// The name is what the manager's Init receives. A null manager is looked up by ManagerOf at the
// time of use.
struct KindManager {
    const char* kind;
    EResourceManager* manager;
};

// The kinds in the order the engine starts them. "samples" is started only
// when the audio's sample manager exists: the console engine sets it before
// the engine starts.
const KindManager kStartOrder[] = {
    {"shaders", &_shaderman},
    {"textures", &_textureman},
    {"animations", &_animman},
    {"models", &_modelman},
    {"samples", nullptr},
    {"characters", &_characterman},
    {"datasets", &_datasetman},
    {"quickdatas", &_quickdataman},
    {"flashes", &_flashman},
    {"effectsAttachments", &g_effectsAttachmentMan},
    {"effectsEmitters", &g_effectsEmitterMan},
    {"effectsSequencers", &g_effectsSequencerMan},
    {"fonts", &_fontman},
    {"orveltreesets", &_orveltreesetman},
    {"audiostreams", &_audiostreamman},
    {"movies", &_movieman},
    {"binaries", &_binaryman},
    {"socialanimationsets", &g_socialanimationsetman},
    {"ambientscores", &g_ambientscoreman},
    {"soundtrackdatas", &g_soundtrackdataman},
    {"soundevents", &g_soundeventman},
};

// The kinds in the order the engine stops them. The tree sets come last:
// left out, their archive would stay open past the loader's end.
const KindManager kStopOrder[] = {
    {"flashes", &_flashman},
    {"datasets", &_datasetman},
    {"samples", nullptr},
    {"audiostreams", &_audiostreamman},
    {"quickdatas", &_quickdataman},
    {"binaries", &_binaryman},
    {"movies", &_movieman},
    {"animations", &_animman},
    {"characters", &_characterman},
    {"models", &_modelman},
    {"fonts", &_fontman},
    {"shaders", &_shaderman},
    {"textures", &_textureman},
    {"ambientscores", &g_ambientscoreman},
    {"socialanimationsets", &g_socialanimationsetman},
    {"soundtrackdatas", &g_soundtrackdataman},
    {"soundevents", &g_soundeventman},
    {"effectsAttachments", &g_effectsAttachmentMan},
    {"effectsEmitters", &g_effectsEmitterMan},
    {"effectsSequencers", &g_effectsSequencerMan},
    {"orveltreesets", &_orveltreesetman},
};

// A null entry stands for the audio sample manager, whose pointer is read at each call because it
// is set after these tables. The result can still be null, so callers test it.
EResourceManager* ManagerOf(const KindManager& entry) { return entry.manager ? entry.manager : _pAudiosampleman; }

float Min(float a, float b) { return a < b ? a : b; }

}  // namespace

EEngine::EEngine()
{
    EGlobalManager::Register(this, kManagerPriority);
    // Video mode 1 has 50 retraces a second, any other is taken as 60. The mode is read here, so
    // it must be set before the engine is constructed.
    _retracetime = _iVideoMode == 1 ? 0.02f : 1.0f / 60.0f;
}

void EEngine::ManagedShutdown() { _pEngine = nullptr; }

bool EEngine::Init()
{
    if (!InitSubsystems()) return false;
    _sysclock.Start();
    m_frameClock.Start();
    // Created empty with room for two permits, then filled, so the first two frames start without
    // waiting and the third needs one returned.
    m_frameEvent.Create(kFramesInFlight, 0);
    for (int i = 0; i < kFramesInFlight; ++i) m_frameEvent.Release();
    // The base GetClockCycles answers 0, so the seed varies only where a derived engine overrides
    // it.
    Effects::SetSeed2(int(GetClockCycles()));
    Effects::PreComputeRand32Table();
    EThread::PrintAllThreads();
    // Set last, so a failed subsystem leaves the engine marked as not initialised.
    m_initialized = true;
    return true;
}

// Stops at the first failure, so each step can count on the checked ones before it.
bool EEngine::InitSubsystems()
{
    if (!_pClockMan->Init()) return false;
    if (!InitFileSystem()) return false;
    if (!_pGfx->Init()) return false;
    // Must come before the resource managers: the prefetcher started with them takes its buffer
    // size from here.
    _scratchBuffMan.Init();
    if (!InitResourceManagers()) return false;
    Effects::InitializeEffectsSystem();
    if (!_pCtrlMan->Init()) return false;
    if (_pMemoryCard->InitMemoryCard() != EMC_SUCCESS) return false;
    // Audio is optional; without it the engine still starts.
    if (_pActualAudio) _pActualAudio->InitAudio();
    return true;
}

bool EEngine::InitFileSystem()
{
    UlmFileSys().Init(EFile::DT_UNSPECIFIED);
    return true;
}

bool EEngine::InitResourceManagers()
{
    _pResLoader->Init();
    _pBackground->Init();
    for (const KindManager& entry : kStartOrder) {
        if (EResourceManager* const manager = ManagerOf(entry)) manager->Init(entry.kind);
    }
    // The answer is not passed on: the engine runs on without a prefetcher.
    _resPrefetch.Init();
    return true;
}

void EEngine::ShutdownResourceManagers()
{
    // Goes first because its thread reads through the resource managers stopped next. The loader
    // goes last, after every kind that was started on top of it.
    _resPrefetch.Shutdown();
    for (const KindManager& entry : kStopOrder) {
        if (EResourceManager* const manager = ManagerOf(entry)) manager->Shutdown();
    }
    if (_pBackground) _pBackground->Shutdown();
    if (_pResLoader) _pResLoader->Shutdown();
}

// The null tests let this run when the controllers or the audio were not made. The signal is given
// only once everything is down.
void EEngine::ShutdownThreads(bool signal)
{
    if (_pCtrlMan) _pCtrlMan->Shutdown();
    if (_pActualAudio) _pActualAudio->Shutdown();
    Effects::ShutdownEffectsSystem();
    ShutdownResourceManagers();
    if (signal) SignalShutdown();
}

void EEngine::EnterMovieMode() { _pResLoader->PauseLoads(); }

void EEngine::ExitMovieMode() { _pResLoader->UnPauseLoads(); }

// Rounds the measured time to whole retraces, so that _dt is a multiple of the retrace time. At 60
// Hz, 0.035 s is 2.1 retraces, giving 2 and a _dt of 1/30 s. A frame of 0.1 s gives 6: _dt is 0.1,
// while the three limited steps stop at 1/30, 0.05 and 1/15. _time adds the unrounded seconds, so
// it is not the sum of the _dt values.
void EEngine::StepFrameTime(float seconds)
{
    _time += seconds;
    int32_t n = ConsoleFloatToS32(seconds / _retracetime + 0.5f);
    // At least one retrace, so a very short frame still moves time forward.
    if (n < 1) n = 1;
    if (n > kMaxRetracesPerFrame) n = kMaxRetracesPerFrame;
    _d_retraces = n;
    _retracecount += uint32_t(n);
    _dt = float(n) * _retracetime;
    _dtlim30 = Min(_dt, 1.0f / 30.0f);
    _dtlim20 = Min(_dt, 0.05f);
    _dtlim15 = Min(_dt, 1.0f / 15.0f);
    _invdt = _dt != 0.0f ? 1.0f / _dt : 0.0f;
}

void EEngine::PreFrameUpdate()
{
    m_frameEvent.Acquire(ESyncObject::kWaitForever);
    _pClockMan->Update();
    // Started after the wait for a permit, so that blocked time does not count as processor time.
    m_cpuClock.Start();
    _evenodd = _evenodd == 0 ? 1 : 0;
    ++_framecount;
    // Read and then restarted, so the interval runs from one frame's start to the next, the wait
    // included.
    const float seconds = m_frameClock.GetSec();
    m_frameClock.Start();
    // Comes before the updates below so that they see this frame's _dt.
    StepFrameTime(seconds);
    _frag.Update();
    _pCtrlMan->Update();
    _pGfx->BeginFrame();
    if (_pBackground) _pBackground->Update();
    _pResLoader->Update();
}

void EEngine::PostFrameUpdate()
{
    _pGfx->DrawTiming();
    _pGfx->EndFrame();
    // Shifted oldest first; in the other order the older times would be overwritten before they
    // were copied.
    _cputime_m2 = _cputime_m1;
    _cputime_m1 = _cputime;
    _cputime = m_cpuClock.GetSec();
}

void EEngine::FrameComplete() { _pSched->QueueCompletionEvent(m_frameEvent); }

void EEngine::ClearCurrentLevel(ERLevel* level)
{
    // Clears only a level that is still current, so an old level going away late does not wipe out
    // its successor.
    if (m_pCurrentLevel == level) m_pCurrentLevel = nullptr;
}

void EEngine::Idle()
{
    // Returns at once when there is no application or it has no thread yet.
    if (_pApp && _pApp->GetThreadId()) OSJoinThread(_pApp->GetThreadId());
}

namespace {

// Resets the whole record first, so a reused one carries no old figures. The returned reference
// lets the caller set a figure in the same statement.
EMemoryInfo& Describe(EMemoryInfo& info, const char* name, int32_t kind)
{
    info = EMemoryInfo{};
    info.name = name;
    info.kind = kind;
    return info;
}

}  // namespace

void EEngine::GetMemoryUseSystemInfo(EMemoryInfo& info)
{
    Describe(info, "System Heap", EMemoryInfo::kSystemHeap).figures[0] = 1;
}

void EEngine::GetSystemHeapInfo(EMemoryInfo& info) { Describe(info, "System Heap", EMemoryInfo::kSystemHeap); }

void EEngine::GetDMARingMemoryUseInfo(EMemoryInfo& info) { Describe(info, "DMA Ring", EMemoryInfo::kDMARing); }

void EEngine::GetDMARingHeapInfo(EMemoryInfo& info) { Describe(info, "DMA Ring", EMemoryInfo::kDMARing); }

void EEngine::GetTextureRingMemoryUseInfo(EMemoryInfo& info)
{
    Describe(info, "Texture Ring", EMemoryInfo::kTextureRing);
}

void EEngine::GetTextureRingHeapInfo(EMemoryInfo& info) { Describe(info, "Texture Ring", EMemoryInfo::kTextureRing); }
