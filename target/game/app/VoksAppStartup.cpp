// The application's start-up and shut-down: Init's fixed order, the initial
// picture shown while the disc is read, the four machines of the game flow,
// and Shutdown undoing it. Each start-up step is traced, so a run shows the
// order it took.
#include "target/game/app/VoksApp.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/core/EMemoryCard.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ERenderer.h"
#include "common/engine/graphics/EWindow.h"
#include "common/engine/ngc/ENgcDvdMessages.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/QuickdataManager.h"
#include "common/engine/wii/EWiiMemoryCard.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "platform/sc/SC.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/hub/EVoksDataManager.h"
#include "target/game/hub/GameData.h"
#include "target/game/probes/LiveRunTrace.h"
#include "target/game/hub/HubTables.h"
#include "target/game/cheats/PlayerCheats.h"
#include "target/game/hub/UIStringTables.h"
#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/animation/AnimalAnimators.h"
#include "target/game/level/LevelManager.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/simulator/utility/WexClock.h"
#include "target/game/statemachine/GameStateMan.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/MUStateMachine.h"
#include "target/game/statemachine/StateMachine.h"
#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/statemachine/VoksStateMachine.h"
#include "target/game/ui/core/SerializeUIGameData.h"
#include "target/game/wii/BrummHomeButton.h"

#include <new>

namespace {

constexpr uint32_t kStartupShaderA = 0x7F5ABC2D;
constexpr uint32_t kStartupShaderB = 0x2D516CAF;
constexpr uint32_t kIntroModel = 0x6D1F0956;
constexpr uint32_t kIntroShaderA = 0x149B26BE;
constexpr uint32_t kIntroShaderB = 0xE07ADEFC;
constexpr const char* kIntroDataset = "introload";

void TraceStep(int step, const char* what)
{
    ULMDbgTrace("app: init %d %s\n", step, what);
}

// A manager whose kind has an archive reads it from the archive's place on
// the disc.
void SetDiscOffset(EResourceManager& manager)
{
    if (EFile* const archive = manager.GetArchiveFile()) manager.SetDiscOffset(archive->GetLSN());
}

// Localised 16-bit text into a terminated buffer, cut to its size.
template <size_t N>
void CopyText(const BString2& text, char16_t (&buffer)[N])
{
    uint32_t i = 0;
    // One place is held back for the terminator: a 64-character buffer takes at most 63
    // characters, and an empty text gives just the terminator.
    for (; i < text.length() && i + 1 < N; ++i) buffer[i] = text[i];
    buffer[i] = 0;
}

}  // namespace

StateMachine* CreateGameFlowMachine()
{
    return new (std::nothrow) TheVoksStateMachine();
}

OvHeap* EVoksApp::GetMovieHeap() const
{
    return ResourceHeap();
}

int32_t EVoksApp::GetDefaultLanguage()
{
    return NGCGetLanguage();
}

void EVoksApp::LoadSimulatorGlobs()
{
    InitPerformanceCounter();
}

uint32_t EVoksApp::InitialDisplayShader(uint32_t consoleLanguage, bool wide)
{
    struct Picture {
        uint32_t language, wide, narrow;
    };
    // The console's numbering: 2 German, 3 French, 4 Spanish, 5 Italian,
    // 6 Dutch; any other language shows the English picture.
    static constexpr Picture kPictures[] = {
        {2, 0x1924C426, 0x85478F49}, {3, 0x14654AD9, 0x880601B6}, {4, 0x779A84C7, 0xDF79E6B8},
        {5, 0x1FB04F00, 0xC2215082}, {6, 0xB3F3E329, 0xD9BE25ED},
    };
    // Only the low byte counts: 3 and 0x103 both pick the French picture, 0x14654AD9 wide or
    // 0x880601B6 narrow.
    for (const Picture& p : kPictures) {
        if (p.language == (consoleLanguage & 0xFF)) return wide ? p.wide : p.narrow;
    }
    return wide ? 0x648A24CF : 0xB91B3B4D;
}

// Shows one picture by running the engine's frames by hand from within Init. The shader reference
// lasts only for this call; if the shader is missing, the passes still run with nothing drawn in
// them.
void EVoksApp::ShowInitialDisplay()
{
    const uint32_t id = InitialDisplayShader(uint32_t(SCGetLanguage()), _pGfx && _pGfx->GetWiiWideScreen());
    ULMDbgTrace("app: initial picture %08X\n", id);
    ERShader* const shader = _shaderman.AddRef(id);
    EWindow window;
    // A full empty frame goes by first; the picture belongs to the second one, which stays open
    // until the PostFrameUpdate below.
    _pEngine->PreFrameUpdate();
    _pEngine->PostFrameUpdate();
    _pEngine->PreFrameUpdate();
    if (ERC* const rc = _pGfx ? _pGfx->Open(RC_IMMEDIATE) : nullptr) {
        window.Select(rc);
        const int passes = _pRend ? _pRend->GetNumberOfFullScenePasses() : 1;
        for (int i = 0; i < passes; ++i) {
            if (_pRend) _pRend->BeginFullScenePass(i);
            if (shader) {
                shader->Select(rc, 0);
                // Corners (0,0) to (1,1) fill the window, and the texture corners (0,1) and (1,0)
                // stand the picture upright.
                rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
                         EVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
            }
            if (_pRend) _pRend->EndFullScenePass(i);
        }
        _pGfx->Close(rc);
    }
    _pEngine->PostFrameUpdate();
    if (shader) _shaderman.DelRef(shader, ENABLE_CACHING);
}

// Brings the application up in numbered steps, each traced before it runs, so the last trace line
// names the step under way if start-up stops. Several steps rest on earlier ones: the shader
// archive has its disc offset before the first picture is loaded, the default neighbourhood
// precedes the command line, and the machines start once the save image and game modes have been
// set up.
void EVoksApp::Init()
{
    TraceStep(1, "home button");
    _wiiHomeButton.Init();
    // Starts disabled; UpdateDraw enables the menu after its delay of drawn time.
    _wiiHomeButton.Disable(0, 0);
    TraceStep(2, "model metadata");
    ERModel::InitializeWhatShouldBeMetaData();
    TraceStep(3, "disc offsets");
    // These three go ahead of the rest because the initial display already loads a shader; the
    // other managers get their offsets in step 8.
    for (EResourceManager* m : {static_cast<EResourceManager*>(&_modelman), static_cast<EResourceManager*>(&_shaderman),
                                static_cast<EResourceManager*>(&_textureman)}) {
        SetDiscOffset(*m);
    }
    TraceStep(4, "language");
    _quickdataman.SetCurrentLanguage(GetDefaultLanguage());
    TraceStep(5, "initial display");
    ShowInitialDisplay();
    TraceStep(6, "start-up shaders");
    _shaderman.AddRef(kStartupShaderA);
    _shaderman.AddRef(kStartupShaderB);
    TraceStep(7, "levels");
    _levelman.Init("levels");
    // The data manager's requests go through the loader by its kind.
    _voksdataman.Init(EVoksDataManager::kTypeName);
    TraceStep(8, "disc offsets");
    for (EResourceManager* m :
         {static_cast<EResourceManager*>(&_levelman), static_cast<EResourceManager*>(&g_ambientscoreman),
          static_cast<EResourceManager*>(&_quickdataman), static_cast<EResourceManager*>(&_datasetman),
          static_cast<EResourceManager*>(&_animman), static_cast<EResourceManager*>(&g_soundeventman),
          static_cast<EResourceManager*>(&_audiostreamman), static_cast<EResourceManager*>(&_characterman),
          static_cast<EResourceManager*>(&_binaryman), static_cast<EResourceManager*>(&_orveltreesetman),
          static_cast<EResourceManager*>(&g_effectsAttachmentMan), static_cast<EResourceManager*>(&g_effectsEmitterMan),
          static_cast<EResourceManager*>(&g_effectsSequencerMan), static_cast<EResourceManager*>(&_flashman)}) {
        SetDiscOffset(*m);
    }
    TraceStep(9, "intro resources");
    // This reference is temporary and is dropped in step 25; the model and the two shaders below
    // keep theirs.
    _datasetman.AddRef(kIntroDataset);
    _modelman.AddRef(kIntroModel);
    _shaderman.AddRef(kIntroShaderA);
    _shaderman.AddRef(kIntroShaderB);
    TraceStep(10, "bulk loads");
    g_effectsAttachmentMan.AddRefAll();
    g_socialanimationsetman.AddRefAll();
    g_soundtrackdataman.AddRefAll();
    g_soundeventman.AddRefAll();
    TraceStep(11, "default neighbourhood");
    // Set before the command line is read, so "-ngh" can replace it. The name has 11 characters
    // and fits whole, and the island offset becomes 0.
    SetNghName("DEFAULT.NGH");
    TraceStep(12, "cheat clock");
    g_playerCheats.StartClock();
    TraceStep(13, "white shader");
    EGlobal* const hub = GetULMGlobals();
    // Tested first so that a shader the hub already holds does not get a second reference.
    if (!hub->m_pWhiteShader) hub->m_pWhiteShader = _shaderman.AddRef(EGlobal::kWhiteShaderID);
    TraceStep(14, "command line");
    parseCommandLine();
    TraceStep(15, "empty string");
    BString2::s_empty = u"";
    TraceStep(16, "game font");
    _datasetman.AddRef(EGlobal::GetGameFontID());
    TraceStep(17, "intro requirements");
    hub->LoadIntroRequirements();
    TraceStep(18, "controller commands");
    if (_pCtrlMan) _pCtrlMan->MapControllerCommands(g_voksCtrlCommands, g_voksCtrlNumCommands);
    TraceStep(19, "save image");
    CreateSaveImage();
    TraceStep(20, "game modes");
    m_pGameStateMan = new EGameStateMan();
    // The modes are made here and handed to the manager; Shutdown frees them through
    // DeleteAllStates before it deletes the manager.
    if (m_pGameStateMan) m_pGameStateMan->AddState(new DummyMode());
    if (m_pGameStateMan) m_pGameStateMan->AddState(new ELiveMode());
    TraceStep(21, "background colour");
    GetGameData()->SetBlackGraphicsBackgroundColor();
    TraceStep(22, "full window");
    m_pFullWindow = new (std::nothrow) EWindow();
    if (m_pFullWindow) m_pFullWindow->SetClip(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
    TraceStep(23, "continue");
    initContinue();
    TraceStep(24, "localization shaders");
    LoadLocalizationShaders();
    TraceStep(25, "intro released");
    _datasetman.DelRef(kIntroDataset, ENABLE_CACHING);
    TraceStep(26, "animation tables");
    AdultVokAnimator::InitStaticAnimationElements();
    ChimpAnimator::InitStaticAnimationElements();
    BoarAnimator::InitStaticAnimationElements();
}

// Starts the state machine manager, makes the four machines, registers them and hands the banner
// texts to the memory card object. The places in m_machines are fixed: 0 is the game flow, 3 the
// console-requirement machine, and Shutdown walks the array backwards.
void EVoksApp::initContinue()
{
    LoadSimulatorGlobs();
    StateMachineManager::Startup();
    // Asked for only after Startup; a null manager leaves the machines made but unregistered, and
    // Shutdown still frees them.
    StateMachineManager* const manager = StateMachineManager::GetManager();
    StateMachine* const flow = CreateGameFlowMachine();
    if (flow) {
        flow->EnableValidateHeapCheck(true);
        flow->EnableAutoTestLog(true);
    }
    m_machines[0] = flow;
    m_machines[1] = new (std::nothrow) MUStateMachine();
    m_machines[2] = new (std::nothrow) LoadingScreenStateMachine();
    m_machines[3] = new (std::nothrow) TRCStateMachine();
    // Its messages come and go with the controllers: runs record them too.
    if (m_machines[3]) m_machines[3]->EnableAutoTestLog(true);
    for (StateMachine* machine : m_machines) {
        if (!machine || !manager) continue;
        manager->AddMachine(machine);
        // The console-requirement machine waits until a screen asks for it.
        if (machine == m_machines[3]) machine->Disable();
        // The id holds four characters, the first in the top byte: 0x41424344 would be traced as
        // ABCD.
        const uint32_t tag = machine->GetMachineId();
        ULMDbgTrace("app: machine %c%c%c%c%s\n", char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag),
                    machine->IsEnabled() ? "" : " disabled");
    }

    char16_t line1[64];
    char16_t line2[64];
    CopyText(EGlobal::GetNewUIString("ngc_ipl_banner_1", ""), line1);
    CopyText(EGlobal::GetNewUIString("ngc_ipl_banner_2", ""), line2);
    // A null _pMemoryCard stays null through the cast, and the texts are then dropped. Otherwise
    // the object must be an EWiiMemoryCard, since the cast does not check.
    if (auto* const card = static_cast<EWiiMemoryCard*>(_pMemoryCard)) {
        card->SetComments(line1, line2);
        card->SetLanguage(NGCGetLanguage());
    }
}

void EVoksApp::CreateSaveImage()
{
    if (GetNghResFile()) return;
    NghResFile* const file = new (std::nothrow) NghResFile();
    // Stored before the null test, so when memory runs out no image is recorded and a later call
    // can try again.
    SetNghResFile(file);
    if (!file) return;
    // The flag takes Register's own result, so a failed registration is not marked as done; the
    // load buffers are requested either way.
    if (!SerializeUIGameData::m_bInitialized)
        SerializeUIGameData::m_bInitialized = SerializeUIGameData::Register(*file);
    SerializeUIGameData::AllocateLoadBuffers();
}

// Copies the shader id of each table row into one array and publishes it to ERShader with its
// length. Each early return leaves ERShader as it was.
void EVoksApp::LoadLocalizationShaders()
{
    ERQTable<LocalizationShadersRow> rows;
    if (!FindHubTable(GetULMGlobals()->m_pPelmoUiData, "LocalizationShaders", &rows)) return;
    const uint32_t count = rows.GetNumRows();
    if (count == 0) return;
    // Ten rows take 40 bytes. The array comes from the shader manager, so
    // ReleaseLocalizationShaders must give it back to the same manager.
    auto* const ids = static_cast<uint32_t*>(_shaderman.Alloc(count * uint32_t(sizeof(uint32_t)), 8));
    if (!ids) return;
    for (uint32_t i = 0; i < count; ++i) ids[i] = rows.GetRow(i).shaderId();
    // Published only once filled, so ERShader is not handed a half-written list.
    ERShader::_localizationShaders = ids;
    ERShader::_localizationShadersCount = count;
}

// The list is let go whatever the language: keeping it for language 0 would
// only leak it.
void EVoksApp::ReleaseLocalizationShaders()
{
    // Covers both a list that was not loaded and one already released, so a second call does
    // nothing.
    if (!ERShader::_localizationShaders) return;
    _shaderman.Free(const_cast<uint32_t*>(ERShader::_localizationShaders));
    ERShader::_localizationShaders = nullptr;
    ERShader::_localizationShadersCount = 0;
}

// Takes down what Init built, largely in reverse: the localisation list, the machines and their
// manager, the game modes, the hub, the window, then the data and level managers. The members that
// pointed to deleted objects are set to null, so a repeated call skips those objects.
void EVoksApp::Shutdown()
{
    TraceLivePlayAtEnd();
    ULMDbgTrace("app: shutdown\n");
    EGlobal::BeginSaveGame();
    Globs::Shutdown();
    ReleaseLocalizationShaders();
    StateMachineManager::Shutdown();
    // The manager only listed the machines: they are shut down and freed
    // here, last made first.
    for (int i = kMachineCount - 1; i >= 0; --i) {
        if (!m_machines[i]) continue;
        // The order matters for each machine: it is shut down while its states still exist, then
        // the states go, then the machine itself.
        m_machines[i]->Shutdown();
        m_machines[i]->DeleteAllStates();
        delete m_machines[i];
        m_machines[i] = nullptr;
    }
    if (m_pGameStateMan) {
        m_pGameStateMan->DeleteAllStates();
        delete m_pGameStateMan;
        m_pGameStateMan = nullptr;
    }
    // Reset after the machines and modes are gone, so none of them meets an emptied hub while it
    // shuts down.
    GetULMGlobals()->Reset();
    delete m_pFullWindow;
    m_pFullWindow = nullptr;
    // The reverse of Init, where _levelman was initialised before _voksdataman.
    _voksdataman.Shutdown();
    _levelman.Shutdown();
    ULMDbgTrace("app: shutdown done\n");
}
