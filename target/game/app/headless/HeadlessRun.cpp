/*
 * Plays a generated lot without a screen and proves that saving and loading keep its state.
 * Prepare builds the work folders, the demo data and a disc image, then mounts the disc and starts
 * the loader. Go plays a new game, saves it, and twice reloads the latest save and saves again,
 * comparing the captured state after each reload and the bytes of the last two saves. Each round
 * runs in its own World, which resets the process-wide state at both ends, so a round gets its
 * game from the save alone. Steps return false through Fail, which prints the reason, and the
 * first failure ends the run.
 */
#include "target/game/app/headless/HeadlessRun.h"

#include "common/base/core/ESleep.h"
#include "common/base/core/Rand.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/wii/EWiiMemoryCard.h"
#include "platform/dvd/DVD.h"
#include "platform/dvd/DVDHost.h"
#include "platform/nand/NANDHost.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/PersonDrawables.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/OrvelVariableSet.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/menu/Autonomy.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/XRoute.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "tools/DemoWorld.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

// Named rather than unnamed: the session's Impl, a member of a class with
// linkage, holds these types.
namespace headless_run {

// The same step as kFrameMs, in seconds for the simulator where the other is in milliseconds for
// the sleep. Go's speed figure has it again as 42000 microseconds, so the three change together.
constexpr float kFrameSeconds = 0.042f;
constexpr unsigned kFrameMs = 42;
constexpr int32_t kHungerMotive = 7;
// Capture scans fields 0 to 71; a field beyond that would not be compared.
constexpr int32_t kNumDataFields = 72;
// The name under which the image is written to the disc folder and then copied to the cache, so
// both sides must use it.
constexpr const char* kDefaultNghName = "demo.ngh";
const MemoryDevicePort_t kSavePort(DEVICE_HDD, SAVENUM_1);

using Bytes = std::vector<uint8_t>;

// The attribute makes the compiler check the arguments against the format, counting the format as
// parameter 1.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    Vsnprintf(line, int(sizeof line), format, args);
    va_end(args);
    std::fputs(line, stdout);
    // Flushed at each line, so what was printed is not lost in a buffer if the process dies in a
    // later step.
    std::fflush(stdout);
}

// What a reload must give back.
struct PersonState {
    int16_t id = 0;
    float motives[cXPerson::kNumMotives] = {};
    int16_t data[cXPerson::kNumPersonData] = {};
    std::vector<int32_t> queue;
};
struct ObjectState {
    int16_t id = 0;
    int32_t guid = 0;
    std::vector<int16_t> data;  // field, value pairs of the fields held
};
// Plain values with no pointers into the simulator, so a capture outlives the World it was taken
// from and can be compared with the next one.
struct WorldState {
    int32_t clock = 0;
    int32_t funds = 0;
    std::vector<PersonState> people;
    std::vector<ObjectState> objects;
};

WorldState Capture()
{
    WorldState s;
    const cSimulator* const sim = GetSimulator();
    const ObjectModule* const module = GetObjectModule();
    // Without a running simulator the result is the empty state, with zero clock and funds and no
    // objects or people.
    if (!sim || !module) return s;
    s.clock = sim->GetCurrentGameTime().GetSecondsSinceEpoch();
    s.funds = sim->GetFunds();
    for (int32_t i = 0; i < module->GetNumObjects(); ++i) {
        const cXObject* const obj = module->GetObject(i);
        if (!obj) continue;
        ObjectState o;
        o.id = obj->GetID();
        o.guid = obj->GetGUID();
        for (int32_t f = 0; f < kNumDataFields; ++f) {
            // Only the fields an object holds are kept, as pairs: field 3 at 5 and field 10 at 0
            // give 3, 5, 10, 0. A held zero thus differs from a field that is absent.
            if (!obj->ContainsData(f)) continue;
            o.data.push_back(int16_t(f));
            o.data.push_back(obj->GetData(f));
        }
        s.objects.push_back(std::move(o));
    }
    for (int32_t i = 0; i < module->GetNumPeople(); ++i) {
        const cXPerson* const person = module->GetPeople(i);
        if (!person) continue;
        PersonState p;
        p.id = person->GetID();
        for (int32_t m = 0; m < cXPerson::kNumMotives; ++m) p.motives[m] = person->GetMotive(m);
        for (int32_t d = 0; d < cXPerson::kNumPersonData; ++d) p.data[d] = person->GetPersonData(d);
        const ActionQueue& queue = person->GetActionQueue();
        // The queue is reduced to its action ids in order; other details of an action are not
        // compared.
        for (int32_t q = 0; q < queue.Count(); ++q) p.queue.push_back(queue.Peek(q).GetID());
        s.people.push_back(std::move(p));
    }
    return s;
}

// The first difference between what was saved and what came back, or "".
std::string Difference(const WorldState& saved, const WorldState& loaded)
{
    char text[256];
    if (saved.clock != loaded.clock) {
        Snprintf(text, int(sizeof text), "the clock: saved %d, loaded %d", int(saved.clock), int(loaded.clock));
        return text;
    }
    if (saved.funds != loaded.funds) {
        Snprintf(text, int(sizeof text), "the funds: saved %d, loaded %d", int(saved.funds), int(loaded.funds));
        return text;
    }
    // Must come before the loops below, which index the loaded lists by the length of the saved
    // ones.
    if (saved.objects.size() != loaded.objects.size() || saved.people.size() != loaded.people.size()) {
        Snprintf(text, int(sizeof text), "the population: saved %d objects and %d people, loaded %d and %d",
                 int(saved.objects.size()), int(saved.people.size()), int(loaded.objects.size()),
                 int(loaded.people.size()));
        return text;
    }
    for (size_t i = 0; i < saved.objects.size(); ++i) {
        const ObjectState& a = saved.objects[i];
        const ObjectState& b = loaded.objects[i];
        if (a.id != b.id || a.guid != b.guid) {
            Snprintf(text, int(sizeof text), "object %d: saved id %d of type 0x%08X, loaded id %d of type 0x%08X",
                     int(i), int(a.id), unsigned(a.guid), int(b.id), unsigned(b.guid));
            return text;
        }
        // A list that has ended reads as field -1, which no real field has. Saved 3, 5 against
        // loaded 3, 5, 10, 0 differs at k = 2 as field -1 against field 10, though both values are
        // 0.
        for (size_t k = 0; k < a.data.size() || k < b.data.size(); k += 2) {
            const int32_t fa = k < a.data.size() ? a.data[k] : -1, fb = k < b.data.size() ? b.data[k] : -1;
            const int32_t va = k < a.data.size() ? a.data[k + 1] : 0, vb = k < b.data.size() ? b.data[k + 1] : 0;
            if (fa == fb && va == vb) continue;
            Snprintf(text, int(sizeof text), "object %d's data: saved field %d = %d, loaded field %d = %d",
                     int(a.id), int(fa), int(va), int(fb), int(vb));
            return text;
        }
    }
    for (size_t i = 0; i < saved.people.size(); ++i) {
        const PersonState& a = saved.people[i];
        const PersonState& b = loaded.people[i];
        for (int32_t m = 0; m < cXPerson::kNumMotives; ++m) {
            // Compares the bits, so a reload must give back the exact float: 0.0 and -0.0 count as
            // different, and a NaN with the same bits counts as equal.
            if (std::memcmp(&a.motives[m], &b.motives[m], sizeof(float)) == 0) continue;
            Snprintf(text, int(sizeof text), "person %d's motive %d: saved %.6f, loaded %.6f", int(a.id), int(m),
                     double(a.motives[m]), double(b.motives[m]));
            return text;
        }
        for (int32_t d = 0; d < cXPerson::kNumPersonData; ++d) {
            if (a.data[d] == b.data[d]) continue;
            Snprintf(text, int(sizeof text), "person %d's data %d: saved %d, loaded %d", int(a.id), int(d),
                     int(a.data[d]), int(b.data[d]));
            return text;
        }
        // Compares ids and order as well as length, so the message can show equal counts when the
        // actions themselves differ.
        if (a.queue != b.queue) {
            Snprintf(text, int(sizeof text), "person %d's queue: saved %d actions, loaded %d", int(a.id),
                     int(a.queue.size()), int(b.queue.size()));
            return text;
        }
    }
    return "";
}

std::string ClockText()
{
    const cSimulator* const sim = GetSimulator();
    char text[64];
    if (!sim) return "no clock";
    // The format lays the globals out as year, month, day, hour, minute and second, so the order
    // of the arguments matters and not their numbers.
    Snprintf(text, int(sizeof text), "%04d-%02d-%02d %02d:%02d:%02d", int(sim->GetGlobal(8)), int(sim->GetGlobal(7)),
             int(sim->GetGlobal(1)), int(sim->GetGlobal(0)), int(sim->GetGlobal(5)), int(sim->GetGlobal(6)));
    return text;
}

// The control person: the lot's last person, the one that never chooses.
const cXPerson* ControlPerson()
{
    const ObjectModule* const module = GetObjectModule();
    const cXPerson* control = nullptr;
    // The module is tested in the loop condition, so without one the loop does not run and the
    // result is null.
    for (int32_t i = 0; module && i < module->GetNumPeople(); ++i) {
        const cXPerson* const p = module->GetPeople(i);
        // Each match replaces the one before, so the last person whose value is 0 is returned, and
        // null if nobody has it.
        if (p && p->GetPersonData(demo_world::kAutonomyPersonData) == 0) control = p;
    }
    return control;
}

// The people other than the control person who are now better fed, rested or
// amused than he is: they chose an object, walked to it and used it.
int32_t CountGainers(const cXPerson& control)
{
    const ObjectModule* const module = GetObjectModule();
    int32_t n = 0;
    for (int32_t i = 0; module && i < module->GetNumPeople(); ++i) {
        const cXPerson* const p = module->GetPeople(i);
        if (!p || p == &control) continue;
        bool gained = false;
        // One higher motive is enough, and a person counts once. If the control has 10, 20 and 30,
        // someone with 10, 21 and 5 is a gainer; equal values are not a gain.
        for (const int32_t m : {6, 7, 15}) gained = gained || p->GetMotive(m) > control.GetMotive(m);
        n += gained ? 1 : 0;
    }
    return n;
}

// A file that cannot be opened gives an empty result and no error; for a save, CheckSaveFile then
// catches it by its size.
Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "" once the bytes are in the file; otherwise the path and the host's
// reason, for a message that says what to mend.
std::string WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    // Cleared first, so that an error left by some earlier call is not reported as the reason for
    // this one.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffer, and a full disk may show only then, so the stream is tested
    // again after it.
    if (out) out.close();
    if (out) return "";
    // Copied at once, because building the message allocates and could change errno.
    const int error = errno;
    return path.string() + ": " +
           (error != 0 ? std::generic_category().message(error) : std::string("the write did not complete"));
}

// "" when the folder is there (made if need be) and takes a file; otherwise
// why not.
std::string WritableFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return folder.string() + ": " + ec.message();
    // A folder that already exists passes the step above even when it is read-only, so an empty
    // file is written to find out.
    const std::filesystem::path probe = folder / ".voks-headless-probe";
    std::string problem = WriteFile(probe, Bytes());
    // The outcome of the removal is ignored: the answer is about the write, and the file may never
    // have been made.
    std::filesystem::remove(probe, ec);
    return problem;
}

const char* CardStatusName(int32_t status)
{
    switch (status) {
        case EMC_OPPENDING: return "EMC_OPPENDING";
        case EMC_SUCCESS: return "EMC_SUCCESS";
        case EMC_FAILURE: return "EMC_FAILURE";
        case EMC_NOCARD: return "EMC_NOCARD";
        case EMC_NOTFORMATED: return "EMC_NOTFORMATED";
        case EMC_NOSPACE: return "EMC_NOSPACE";
        case EMC_DATACORRUPTED: return "EMC_DATACORRUPTED";
        case EMC_OPNOTRUNNING: return "EMC_OPNOTRUNNING";
        case EMC_WRONGCARDTYPE: return "EMC_WRONGCARDTYPE";
        case EMC_NOFILE: return "EMC_NOFILE";
        case EMC_CARDDEAD: return "EMC_CARDDEAD";
        case EMC_WRONGDEVICE: return "EMC_WRONGDEVICE";
        default: return "an unknown status";
    }
}

// What lives beside the simulator's objects for the whole process, put
// back as a program start has it: a world started afresh shares nothing with
// the one before.
void ResetProcessStatics()
{
    OrvelVariableSet::ResetStaticsForTest();
    cXObject::ResetStaticsForTest();
    cXPerson::CleanupMotiveStatics();
    cXPerson::ResetActionStaticsForTest();
    cXPerson::ResetRoutingForTest();
    Interaction::ResetStaticsForTest();
    ObjTestZad::ResetStaticsForTest();
    Autonomy::ResetForTest();
    XRoute::ResetForTest();
    RoomManager::ResetForTest();
    InventoryItems::ResetForTest();
    PlanManager::ResetForTest();
    LotManager::ResetForTest();
    EGlobal::ResetForTest();
    GetSmartDataFactory()->ResetForTest();
    Behavior::ResetTreeCacheForTest();
    // The simulator takes its own seed from this state as it starts, before
    // the world seeds it: left over, a second new game in the process drew
    // other numbers than the first.
    ResetSRandSeedForTest();
}

// One run of the simulator's start-up and shut-down around the steps, with
// the choices the game's start-up installs in the person: autonomy and the
// immediate actions' test.
class World {
public:
    // The statics are reset before the start-up builds on them, and the hooks go in after it. The
    // image is set last, ready for the steps that fetch it with GetNghResFile.
    explicit World(uint32_t seed)
    {
        ResetProcessStatics();
        Globs::Startup();
        Autonomy::Install();
        cXPerson::SetInteractionTest(&ObjTestZad::TestForImmediateAction);
        // The start-up seeds from the clock; the run is the seed's alone.
        Srand(seed);
        SetSRandSeed(seed);
        SetNghResFile(new NghResFile);
    }
    ~World()
    {
        // The simulator shuts down with its hooks still in place; then the hooks are cleared and
        // the statics reset, so the next World finds none of this one's choices.
        Globs::Shutdown();
        cXPerson::SetInteractionTest(nullptr);
        cXPerson::SetFindBestAction(nullptr);
        ResetProcessStatics();
    }
    // A World stands for process-wide state, and a copy would shut the simulator down a second
    // time.
    World(const World&) = delete;
    World& operator=(const World&) = delete;
};

}  // namespace headless_run

using namespace headless_run;

struct HeadlessSession::Impl {
    explicit Impl(const HeadlessOptions& o) : m_o(o), m_dir(o.dir) {}
    ~Impl()
    {
        // The world goes first, while the loader and the demo data it ran on still exist; the data
        // goes after the loader has stopped.
        m_world.reset();
        if (m_loaderStarted) _pResLoader->Shutdown();
        m_data.reset();
        // Without this test a Prepare that failed early would put a null m_previousCard over a
        // card pointer it had never replaced.
        if (m_installed) {
            _pMemoryCard = m_previousCard;
            NANDSetRootForHost(nullptr);
        }
    }

    // The result is always false, so a step can report and give up in one statement.
    bool Fail(const std::string& why)
    {
        std::fprintf(stderr, "voks-headless: %s\n", why.c_str());
        return false;
    }
    // For calls whose good status the caller names. It does not suit storage calls with a good
    // value of 0, since 0 is EMC_FAILURE there; those go through CheckCard.
    bool Check(int32_t status, int32_t good, const char* what)
    {
        if (status == good) return true;
        return Fail(std::string(what) + " failed with " + std::to_string(status));
    }
    // A storage status by name: its numbers say little (EMC_FAILURE is 0).
    bool CheckCard(int32_t status, const char* what)
    {
        if (status == EMC_SUCCESS) return true;
        return Fail(std::string(what) + " failed: " + CardStatusName(status));
    }
    void ReportUnreadObjects();

    // Both the data set and the default neighbourhood take their size from here, so the lot is
    // built to the same options as the objects it refers to.
    DemoWorldSize Size() const
    {
        DemoWorldSize size{m_o.people, m_o.objects};
        size.kitchen = m_o.kitchen;
        size.crafting = m_o.crafting;
        size.plaza = m_o.plaza;
        return size;
    }
    bool Prepare();
    bool WriteDefaultNeighborhood();
    bool NewGame();
    bool SavedGame();
    bool EnterLot(Globs::TransitionType type);
    void RunFrames(int32_t n);
    bool Save(int32_t number);
    bool CheckSaveFile(int32_t number, const Bytes& bytes);
    int32_t Go();

    const HeadlessOptions m_o;
    std::filesystem::path m_dir;
    EWiiMemoryCard m_card;
    EMemoryCard* m_previousCard = nullptr;
    bool m_installed = false;
    bool m_loaderStarted = false;
    std::unique_ptr<DemoDataSet> m_data;
    std::unique_ptr<World> m_world;
    // Replaced at each Save, so a reload is compared with the save just before it and not with the
    // first.
    WorldState m_saved;
    // Indexed by save number, 1 to 3; entry 0 stays empty.
    Bytes m_saves[4];
};

bool HeadlessSession::Impl::WriteDefaultNeighborhood()
{
    Bytes image;
    // Prepare calls this inside a World and before the disc is mounted, since the mount indexes
    // the files that are there at that moment.
    const WriteStatus built = BuildDemoNeighborhood(Size(), image);
    if (!built.Ok()) return Fail("the demo neighbourhood: " + built.Message());
    if (const std::string problem = WriteFile(m_dir / "disc" / kDefaultNghName, image); !problem.empty())
        return Fail("the demo neighbourhood cannot be written to " + problem);
    return true;
}

// The lot loads whatever it can read; a save whose object types the disc
// lacks would otherwise come back short, or empty, without a word.
void HeadlessSession::Impl::ReportUnreadObjects()
{
    if (const int32_t unread = GetObjectModule()->GetUnreadObjectCount(); unread > 0)
        std::fprintf(stderr, "voks-headless: lot 1: %d saved objects could not be read\n", int(unread));
}

bool HeadlessSession::Impl::EnterLot(Globs::TransitionType type)
{
    // The caller must have filled the cache, from the disc or from the card; from here on both
    // kinds of start take the same path. The order is fixed: the neighbourhood, then the lot's
    // contents, then the lot itself.
    NghResFile* const image = GetNghResFile();
    Neighborhood* const hood = GetNeighborhood();
    if (!CheckCard(image->LoadFromMemoryCardCache(), "loading the neighbourhood from the cache")) return false;
    if (!Check(hood->Load(image), 0, "Neighborhood::Load")) return false;
    // A new game starts with the lot manager cleared after the load, while a saved game keeps what
    // the load gave it.
    if (type == Globs::kTTNewGame) hood->GetLotManager().Reset();
    if (!CheckCard(image->LoadHouseContents(1, nullptr, true), "unpacking lot 1")) return false;
    EGlobal::SetTransitionType(type);
    if (!Check(hood->LoadHouse(image, 1, type), 0, "entering lot 1")) return false;
    // Only a warning: the lot is entered all the same, and a loss between save and reload shows up
    // in Difference.
    ReportUnreadObjects();
    GetHouse()->EnterLiveMode();
    cSimulator* const sim = GetSimulator();
    sim->SetGlobal(39, 1);
    // Outside the simulation mode only independent objects tick and the
    // clock stands; a record's speed of -1 would load slow.
    sim->SetMode(cSimulator::kZadMode);
    sim->SetSpeed(cSimulator::kSpeedMed);
    sim->Resume();
    return true;
}

bool HeadlessSession::Impl::NewGame()
{
    NghResFile* const image = GetNghResFile();
    if (!CheckCard(image->CopyDefaultNghToCache(kDefaultNghName), "copying the default neighbourhood"))
        return false;
    return EnterLot(Globs::kTTNewGame);
}

bool HeadlessSession::Impl::SavedGame()
{
    if (!CheckCard(MemoryCardCache::LoadMemoryCardToCache(kSavePort), "loading the save into the cache"))
        return false;
    return EnterLot(Globs::kTTSavedGame);
}

void HeadlessSession::Impl::RunFrames(int32_t n)
{
    cSimulator* const sim = GetSimulator();
    if (!sim) return;
    for (int32_t frame = 0; frame < n; ++frame) {
        // Set again for each frame, so every step is 42 ms whatever the frame before left in it.
        _dt = kFrameSeconds;
        sim->Simulate();
        UpdatePersonDrawables(GetObjectModule());
        sim->RestoreTrueDt();
        // The rest of the frame, as the game waits for the retrace: the
        // loader runs what the frame queued. On the stepped clock this
        // costs no time.
        ESleep rest;
        rest.Sleep(kFrameMs);
    }
}

bool HeadlessSession::Impl::CheckSaveFile(int32_t number, const Bytes& bytes)
{
    const uint32_t size = MemoryCardCache::GetTotalSaveGameSize();
    // An empty read or a file cut short ends here, with both sizes in the message, before the card
    // is read.
    if (bytes.size() != size)
        return Fail("save " + std::to_string(number) + " holds " + std::to_string(bytes.size()) + " bytes, not " +
                    std::to_string(size));
    bool valid = false;
    if (!CheckCard(NghResFile::IsSaveGameValid(NghResFile::s_saveFileName, kSavePort, valid),
                   "reading the save's marker"))
        return false;
    if (!valid) return Fail("save " + std::to_string(number) + " has no validity marker");
    // A whole load checks every sub-section's size and checksum.
    NghResFile probe;
    // Loaded into an image of its own, so the check does not overwrite the one the running world
    // uses. It reads the file on the card; bytes serves for the size alone.
    if (!CheckCard(probe.GetMemoryCardCache()->LoadCacheFromMemoryCard(kSavePort, probe),
                   "checking the save's sections"))
        return false;
    Print("save %d: %u bytes, checksums and marker valid\n", int(number), unsigned(bytes.size()));
    return true;
}

bool HeadlessSession::Impl::Save(int32_t number)
{
    cSimulator* const sim = GetSimulator();
    NghResFile* const image = GetNghResFile();
    // Paused before the capture, so the state compared later is the state that is written. It is
    // not resumed here: Go drops the world after each save.
    sim->Pause();
    m_saved = Capture();
    if (!Check(GetNeighborhood()->SaveHouse(image), 0, "saving lot 1")) return false;
    if (!CheckCard(image->SaveToMemoryCardCache(), "saving into the cache")) return false;
    const Bytes config(MemoryCardCache::kConfigSize, 0);
    if (!image->GetMemoryCardCache()->PutConfig(config.data(), uint32_t(config.size())))
        return Fail("the configuration block is refused");
    const std::filesystem::path saveFile = m_dir / "nand" / NghResFile::s_saveFileName;
    if (const int32_t status = MemoryCardCache::SaveMemoryCardCacheToCard(kSavePort); status != EMC_SUCCESS) {
        // The storage answers only a status: the folder says why, when it can.
        const std::string problem = WritableFolder(saveFile.parent_path());
        return Fail("save " + std::to_string(number) + " cannot be written to " + saveFile.string() + ": " +
                    (problem.empty() ? std::string("the internal memory answered ") + CardStatusName(status)
                                     : problem));
    }
    // Read back from the storage folder, so the later comparison is of what really reached the
    // disk.
    m_saves[number] = ReadFile(saveFile);
    // The copy is kept before the check, so a save that fails it is still there to look at.
    if (const std::string problem = WriteFile(m_dir / ("save" + std::to_string(number)), m_saves[number]);
        !problem.empty())
        return Fail("save " + std::to_string(number) + " cannot be kept in " + problem);
    return CheckSaveFile(number, m_saves[number]);
}

bool HeadlessSession::Impl::Prepare()
{
    for (const char* folder : {"disc", "nand"}) {
        if (const std::string problem = WritableFolder(m_dir / folder); !problem.empty())
            return Fail("the work folder cannot be written: " + problem);
    }
    std::error_code ec;
    // Otherwise a save left by an earlier run in the same folder could be loaded in place of this
    // one's. A missing file is no error, so ec is not looked at.
    std::filesystem::remove(m_dir / "nand" / NghResFile::s_saveFileName, ec);
    NANDSetRootForHost((m_dir / "nand").string().c_str());
    m_previousCard = _pMemoryCard;
    _pMemoryCard = &m_card;
    // Set once both the card and the storage root are replaced; from here on the destructor has
    // something to undo.
    m_installed = true;

    m_data = std::make_unique<DemoDataSet>(Size());
    if (!m_data->Ok()) return Fail("the demo data set: " + m_data->Status().Message());
    {
        // Lives only for this block: the neighbourhood is built in it, and its end resets the
        // statics before the world that is played.
        World world(m_o.seed);
        if (!WriteDefaultNeighborhood()) return false;
    }
    // The disc is indexed when it is mounted: after the file is there.
    DVDSetRootForHost((m_dir / "disc").string().c_str());
    DVDInit();
    if (!DVDIsMountedForHost()) return Fail("the disc folder: " + DVDGetMountErrorForHost());
    UlmFileSys().Init(EFile::DT_DVD);
    // The people's drawables queue their loads as in the game, so they run on
    // the loader thread, in the time each frame leaves it.
    if (!_pResLoader->Init()) return Fail("the resource loader did not start over " + (m_dir / "disc").string());
    m_loaderStarted = true;
    return true;
}

int32_t HeadlessSession::Impl::Go()
{
    bool ok = Prepare();
    if (ok) {
        m_world = std::make_unique<World>(m_o.seed);
        ok = NewGame();
        // The program's own speed is the host's to measure: the stepped
        // clock moves only by the frames' rests.
        const auto start = std::chrono::steady_clock::now();
        // With 0 ticks no frame runs, and the lot is saved as it was entered.
        if (ok) RunFrames(m_o.ticks);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (ok) {
            const cXPerson* const control = ControlPerson();
            Print("after %d ticks: %s\n", int(m_o.ticks), ClockText().c_str());
            if (control) Print("control person's hunger: %.2f\n", double(control->GetMotive(kHungerMotive)));
            if (control) Print("people who chose for themselves and gained: %d of %d\n", int(CountGainers(*control)),
                               int(GetObjectModule()->GetNumPeople() - 1));
            const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
            // Guards the divisions. 1000 ticks in 2000000 microseconds give 500 ticks per second
            // and 21 times real time. The products are 64-bit, as 3000 ticks times 1000000 already
            // overflows 32 bits.
            if (us > 0)
                Print("speed: %d ticks per second, %d times the console's real time\n",
                      int(int64_t(m_o.ticks) * 1000000 / us), int(int64_t(m_o.ticks) * 42000 / us));
            ok = Save(1);
        }
        // The played world is gone before the first reload, so the reloads cannot find its state
        // still in memory.
        m_world.reset();
    }
    // Reload 1 leads to save 2 and reload 2 to save 3. No frames run between a load and its save,
    // so nothing should have changed.
    for (int32_t again = 2; again <= 3 && ok; ++again) {
        m_world = std::make_unique<World>(m_o.seed);
        ok = SavedGame();
        if (ok) {
            const std::string diff = Difference(m_saved, Capture());
            if (!diff.empty()) ok = Fail("after reload " + std::to_string(again - 1) + ", " + diff);
            else Print("reload %d: %s, state as saved\n", int(again - 1), ClockText().c_str());
        }
        if (ok) ok = Save(again);
        m_world.reset();
    }
    // Save 1 comes from a world that was played, saves 2 and 3 from worlds just loaded. The bytes
    // must match for the last pair; save 1 is checked through the captured state.
    if (ok && m_saves[2] != m_saves[3]) {
        size_t at = 0;
        while (at < m_saves[2].size() && at < m_saves[3].size() && m_saves[2][at] == m_saves[3][at]) ++at;
        // When one save is the beginning of the other, the position reported is the length of the
        // shorter.
        ok = Fail("save 3 differs from save 2 at byte " + std::to_string(at));
    }
    if (ok) Print("save 3 equals save 2\n");
    return ok ? 0 : 1;
}

HeadlessSession::HeadlessSession(const HeadlessOptions& options) : m(std::make_unique<Impl>(options)) {}
HeadlessSession::~HeadlessSession() = default;
bool HeadlessSession::Prepare() { return m->Prepare(); }
// Call it after Prepare has succeeded. The world stays up when this returns, so Frames can go on
// running it.
bool HeadlessSession::StartNewGame()
{
    m->m_world = std::make_unique<World>(m->m_o.seed);
    return m->NewGame();
}
void HeadlessSession::Frames(int32_t n) { m->RunFrames(n); }
int32_t HeadlessSession::Go() { return m->Go(); }

namespace {

// Both bounds are themselves allowed. The setter is a plain function pointer, which a lambda
// without captures converts to, so the table can be constexpr.
struct NumberOption {
    const char* name;
    int32_t low, high;
    void (*set)(HeadlessOptions&, int32_t);
};
// Parsing, the usage text and the error messages all read this table, so a new numeric option
// needs one row here and its field in HeadlessOptions.
constexpr NumberOption kNumberOptions[] = {
    {"--people", 1, demo_world::kMaxPeople, [](HeadlessOptions& o, int32_t n) { o.people = n; }},
    {"--objects", 0, demo_world::kMaxObjects, [](HeadlessOptions& o, int32_t n) { o.objects = n; }},
    {"--ticks", 0, 100000000, [](HeadlessOptions& o, int32_t n) { o.ticks = n; }},
    {"--seed", 0, 0x7FFFFFFF, [](HeadlessOptions& o, int32_t n) { o.seed = uint32_t(n); }},
    {"--raster-threads", 0, 256, [](HeadlessOptions& o, int32_t n) { o.rasterThreads = n; }},
};

bool ParseNumber(const char* text, const NumberOption& option, int32_t* out)
{
    if (!text || !*text) return false;
    const char* end = nullptr;
    const int32_t value = local_atoi(text, &end);
    // The whole text must be the number: "12x" stops at the x and is refused, as is a value
    // outside the bounds, such as 0 for --people. The output is written only on success.
    if (!end || *end != '\0' || value < option.low || value > option.high) return false;
    *out = value;
    return true;
}

std::string RangeText(const NumberOption& option, const char* between)
{
    return std::to_string(option.low) + between + std::to_string(option.high);
}

}  // namespace

std::string HeadlessUsage()
{
    std::string usage = "usage: voks-headless";
    for (const NumberOption& option : kNumberOptions)
        usage += std::string(" [") + option.name + " " + RangeText(option, "..") + "]";
    return usage + " [--dir DIR]";
}

// Each pair is applied as it is read, so after a false return the options may already hold the
// values of earlier pairs. A repeated option keeps its last value.
bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions* options, std::string* error)
{
    // Every option takes a value: they come in pairs.
    for (int i = 1; i < argc; i += 2) {
        const char* const name = argv[i];
        // Null when the last name has no value after it; both the folder and the number paths
        // refuse that.
        const char* const value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(name, "--dir") == 0) {
            if (!value) {
                *error = "--dir takes a folder";
                return false;
            }
            options->dir = value;
            continue;
        }
        const NumberOption* option = nullptr;
        for (const NumberOption& o : kNumberOptions) {
            if (std::strcmp(name, o.name) == 0) option = &o;
        }
        if (!option) {
            *error = std::string("unknown option ") + name;
            return false;
        }
        int32_t number = 0;
        if (!ParseNumber(value, *option, &number)) {
            *error = std::string("bad value for ") + name + ": a whole number from " + RangeText(*option, " to ");
            return false;
        }
        option->set(*options, number);
    }
    return true;
}

int32_t RunHeadless(const HeadlessOptions& options)
{
    // The session ends with this function, and its destructor stops the loader and puts the
    // previous memory card back before the status reaches the caller.
    HeadlessSession session(options);
    return session.Go();
}
