// The primitives that move objects for the trees: the find-good-location
// variants (search order, directions, orientation choice, random tiles,
// facing from temp 0, out of the world, behind or over another object), the
// free tile next to a new person, dropping and snapping into slots, and the
// idle-optimisation test.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the placement primitives on a 16 by 16 lot with mover objects whose placement test is
// replaced by a recorder. A test gives a mover an accept rule, runs a primitive through a fixture
// helper that packs its parameter bytes and stack frame, then checks the return code, the error
// and the recorded probes. A mover without a rule refuses every tile, so a search runs to its end
// and shows its full order. The roof preference is a static shared with the code under test: the
// helper sets it before a search, the recorder samples it at each probe, and it must be clear
// afterwards.
constexpr int32_t kMover = 0xA00;
constexpr int32_t kMoverPerson = 0xA01;
constexpr int32_t kMoverPart = 0xA02;

// One probe of a placement test: where, and whether a roof was sought.
struct Probe {
    int x, y;
    int32_t level;
    bool roof;
};

// The placement test of the movers below: recorded, and answered by a rule
// the test gives (refusing everything by default).
struct ProbeLog {
    bool Test(cXObject* self, const FTilePt& loc, int32_t level)
    {
        // Recorded before the rule is asked, so refused tiles appear as well. The roof flag has to
        // be sampled here because the search changes it from one pass to the next.
        probes.push_back({loc.x.Integer(), loc.y.Integer(), level, PlacementRecord::sLookingForRoof});
        // An empty rule counts as false and is not called, which makes refusal the default;
        // calling an empty std::function would throw.
        return accept && accept(self, loc);
    }
    std::vector<Probe> probes;
    std::function<bool(cXObject*, const FTilePt&)> accept;
};

class Mover : public TestObject {
public:
    using TestObject::TestObject;
    bool CanPlace(const FTilePt& loc, int32_t level, cXObject*, int32_t) override { return log.Test(this, loc, level); }
    void AddSprite(bool active)
    {
        // Slots are numbered in the order of the calls: the first sprite added is slot 0, the next
        // slot 1. An inactive sprite still takes up a slot.
        fSpriteSlots.emplace_back(this);
        if (active) fSpriteSlots.back().ActivateForever();
    }
    // The default ID 0 makes an empty slot. A nonzero ID is only written on this side; the object
    // named is not told that it is held.
    void AddObjectSlot(int16_t holds = 0, int32_t facing = 0, float x = 0.0f, float y = 0.0f)
    {
        ObjectSlot slot;
        slot.objectID = holds;
        slot.facing = facing;
        slot.xoffset = x;
        slot.yoffset = y;
        fHierSlots.push_back(slot);
    }
    ProbeLog log;
};

class MoverPerson : public cXPerson {
public:
    using cXPerson::cXPerson;
    void AddObjectSlot() { fHierSlots.emplace_back(); }
    bool CanPlace(const FTilePt& loc, int32_t level, cXObject*, int32_t) override { return log.Test(this, loc, level); }
    ProbeLog log;
};

class MoverPart : public cXMTObject {
public:
    using cXMTObject::cXMTObject;
    bool CanPlace(const FTilePt& loc, int32_t level, cXObject*, int32_t) override
    {
        return log->Test(this, loc, level);
    }
    // Borrowed from the fixture, so that all parts of one object write to a single list in the
    // order they are asked. It must be set before the first placement test, as CanPlace uses it
    // without a check.
    ProbeLog* log = nullptr;
};

// The return code and error of one search together with its out parameters. Find fills these with
// values no search should give, such as action 77 and location (-5, -5), so a parameter left
// unwritten can be told from one that was set.
struct Outcome {
    TreeReturnCode rc;
    int16_t error;
    TFGL_ACTIONS action;
    FTilePt location;
    int32_t level;
    int16_t relID;
};

class PlacePrimitivesTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        GetFixedWorld()->SetSize(16, 16, false);
        ObjDefinitionRecord person = TypeRow(161, kMoverPerson);
        person.Set<DL::type>(2);
        AssembledTree idle = Tree({Prim(0, 0, 0)});
        idle.numParams = 1;
        // The types have to be loaded before the first Make, which asks for them by the same IDs
        // as these rows carry.
        Load({TypeRow(160, kMover), person, TypeRow(162, kMoverPart)}, {{391, idle}});
        m_me = Make<Mover>(kMover);
    }

    // A negative x leaves the object without a location, as one that is still to be placed; y is
    // not looked at for this. The direction goes in raw through data 1, so tests can give odd or
    // invalid facings such as -1 or 8.
    Mover* NewMover(int x = -1, int y = -1, int16_t dir = 0)
    {
        Mover* const m = Make<Mover>(kMover);
        // With 2 here the object may be turned. The test of the behind variant sets it to 0 and
        // gets error 82 instead of a turn.
        m->SetData(23, 2);
        m->SetData(1, dir);
        if (x >= 0) m->SetLocation(FTilePt(x, y), 1);
        return m;
    }

    // Runs find good location on m_me with obj as the stack object; a stale
    // roof preference must neither leak in nor out.
    Outcome Find(cXObject* obj, uint8_t variant, uint8_t flags, std::vector<int16_t> locals = {})
    {
        // Byte 0 is the variant and byte 2 the flags. With flag 0x01 the relative object's ID is
        // read from a local, and as the other bytes stay 0 that is the first one in locals.
        const std::array<uint8_t, 8> bytes{variant, 0, flags, 0, 0, 0, 0, 0};
        StackElem* const frame = Frame(obj ? obj->GetID() : int16_t(0), locals);
        Outcome out{kError, 0, TFGL_ACTIONS(77), FTilePt(-5, -5), -5, -5};
        // The error stays on m_me between calls, so without this a successful search could report
        // the error of the case before it.
        m_me->ClearError();
        PlacementRecord::sLookingForRoof = true;
        out.rc = m_me->TryFindGoodLocation(frame, XPrimParam(bytes.data()), out.action, out.location, out.level,
                                           out.relID);
        out.error = m_me->GetError();
        // Checked in the helper so that it covers each search of each test, including those that
        // fail before their first probe.
        EXPECT_FALSE(PlacementRecord::sLookingForRoof) << "variant " << int(variant);
        return out;
    }

    // Builds the frame in the fixture's one buffer, so each call overwrites the frame returned
    // before it and only the latest may be used. The buffer must have room for StackElem with all
    // its parameters and locals after it; nothing here checks that.
    StackElem* Frame(int16_t stackObject, const std::vector<int16_t>& locals, const std::vector<int16_t>& params = {})
    {
        m_frameBytes.fill(0);
        auto* const frame = new (m_frameBytes.data()) StackElem;
        frame->fObjectID = stackObject;
        frame->fNumParams = uint8_t(params.size());
        frame->fNumLocalVars = uint8_t(locals.size());
        for (size_t i = 0; i < params.size(); ++i) frame->GetParams()[i] = params[i];
        for (size_t i = 0; i < locals.size(); ++i) frame->GetLocals()[i] = locals[i];
        return frame;
    }

    // Gives a probe relative to the start tile, so a probe of (9, 8) in a search from (8, 8)
    // becomes {1, 0}, one step along x.
    static std::pair<int, int> Offset(const Probe& p, int x, int y) { return {p.x - x, p.y - y}; }

    Mover* m_me = nullptr;
    alignas(8) std::array<uint8_t, 128> m_frameBytes{};
};

TEST_F(PlacePrimitivesTest, TheSearchWidensFromRoofAndRoomToRoomToAnywhere)
{
    // The start (1, 1) lies in room 1, a column one tile wide; the only tile
    // that will do, (2, 1), is in room 2 and takes no roof preference.
    SetRoomEverywhere(2);
    for (int y = 0; y < 16; ++y) GetFixedWorld()->SetRoom(CTilePt(1, y, 1), 1);
    // Flag 0x10 adds a first pass that seeks a roof within the room. Without it the search begins
    // with the plain in-room pass and needs two passes in place of three.
    struct Case {
        uint8_t flags;
        std::vector<bool> passRoofs;
    } const cases[] = {
        {0x10, {true, false, false}},
        {0x00, {false, false}},
    };
    for (const Case& c : cases) {
        Mover* const obj = NewMover();
        obj->log.accept = [](cXObject*, const FTilePt& p) {
            return p == FTilePt(2, 1) && !PlacementRecord::sLookingForRoof;
        };
        const Outcome out = Find(obj, 0, c.flags);
        EXPECT_EQ(out.rc, kTrueComplete);
        EXPECT_EQ(out.action, TFGL_FORCE);
        EXPECT_EQ(out.location, FTilePt(2, 1));
        EXPECT_EQ(obj->GetLocation(), FTilePt(2, 1));
        // Every pass starts at the start tile; tiles of another room are
        // refused before the placement test.
        std::vector<std::vector<Probe>> passes;
        for (const Probe& p : obj->log.probes) {
            // A probe of the start tile marks a new pass. The very first probe must therefore be
            // (1, 1), or the next line would take the back of an empty list.
            if (p.x == 1 && p.y == 1) passes.emplace_back();
            passes.back().push_back(p);
        }
        ASSERT_EQ(passes.size(), c.passRoofs.size()) << int(c.flags);
        for (size_t i = 0; i < passes.size(); ++i) {
            const bool last = i + 1 == passes.size();
            for (const Probe& p : passes[i]) {
                EXPECT_EQ(p.roof, c.passRoofs[i]) << int(c.flags) << " pass " << i;
                if (!last) {
                    EXPECT_EQ(p.x, 1) << "an in-room pass left the room";
                }
            }
        }
        // The search stops at the first tile accepted, so the last probe of the last pass is the
        // tile the object was put on.
        EXPECT_EQ(passes.back().back().x, 2);
        // Takes the object off (2, 1) again before the next case places its own object there.
        obj->Pickup();
    }
}

TEST_F(PlacePrimitivesTest, DirectedVariantsTakeTheirDirectionFromTheRelativeObjectOrTemp1)
{
    // Directions count eighths of a turn, so 2 walks x and 4 walks y. Variant 4 adds a quarter:
    // facing 0 gives 2, while facing 1 gives 3, which is odd and fails with 95. Variant 7 reads
    // temp 1, where 10 is 2 modulo 8 and walks x as well. Yet facing 8 fails in variant 3, and -1
    // means the spiral there but is an error in variant 7.
    struct Case {
        std::string name;
        uint8_t variant;
        int16_t relDir;
        int16_t temp1;
        int16_t error;
        std::pair<int, int> secondProbe;
    } const cases[] = {
        {"3 facing 2 walks x", 3, 2, 0, 0, {1, 0}},
        {"3 facing 4 walks y", 3, 4, 0, 0, {0, 1}},
        {"3 facing -1 walks the spiral", 3, -1, 0, 0, {-1, 0}},
        {"3 facing 3", 3, 3, 0, 95, {}},
        {"3 facing 8", 3, 8, 0, 95, {}},
        {"4 turns a quarter further", 4, 0, 0, 0, {1, 0}},
        {"4 facing 1", 4, 1, 0, 95, {}},
        {"7 temp 10 walks x", 7, 0, 10, 0, {1, 0}},
        {"7 temp 4 walks y", 7, 0, 4, 0, {0, 1}},
        {"7 temp -2", 7, 0, -2, 95, {}},
        {"7 temp -1", 7, 0, -1, 95, {}},
        {"7 temp 5", 7, 0, 5, 95, {}},
    };
    for (const Case& c : cases) {
        Mover* const rel = NewMover(8, 8, c.relDir);
        Mover* const obj = NewMover();
        m_me->SetTemp(1, c.temp1);
        const Outcome out = Find(obj, c.variant, 0x01, {rel->GetID()});
        EXPECT_EQ(out.relID, rel->GetID()) << c.name;
        if (c.error != 0) {
            EXPECT_EQ(out.rc, kError) << c.name;
            EXPECT_EQ(out.error, c.error) << c.name;
            // A bad direction has to be caught before any tile is tried. The case ends here
            // because there are no probes to index.
            EXPECT_TRUE(obj->log.probes.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(out.rc, kFalseComplete) << c.name;
        // Asserted rather than expected, since the lines below index the second probe.
        ASSERT_GE(obj->log.probes.size(), 2u) << c.name;
        EXPECT_EQ(Offset(obj->log.probes[0], 8, 8), std::make_pair(0, 0)) << c.name;
        EXPECT_EQ(Offset(obj->log.probes[1], 8, 8), c.secondProbe) << c.name;
    }
}

TEST_F(PlacePrimitivesTest, FailuresBeforeTheSearchRaiseTheirErrors)
{
    Mover* const obj = NewMover();
    Mover* const rel = NewMover(8, 8);
    struct Case {
        std::string name;
        cXObject* stackObject;
        uint8_t variant, flags;
        std::vector<int16_t> locals;
        int16_t error;
    } const cases[] = {
        {"no stack object", nullptr, 0, 0, {}, 21},
        {"local past the frame's", obj, 0, 0x01, {}, 52},
        {"relative object gone", obj, 0, 0x01, {99}, 23},
        {"3 without a relative", obj, 3, 0, {}, 61},
        {"4 without a relative", obj, 4, 0, {}, 61},
        {"5 without a relative", obj, 5, 0, {}, 61},
        {"7 without a relative", obj, 7, 0, {}, 61},
    };
    (void)rel;
    for (const Case& c : cases) {
        const Outcome out = Find(c.stackObject, c.variant, c.flags, c.locals);
        EXPECT_EQ(out.rc, kError) << c.name;
        EXPECT_EQ(out.error, c.error) << c.name;
        // A missing stack object fails before the action is written, so the 77 put in by Find
        // survives. The later failures come after the action was set to not placing.
        EXPECT_EQ(out.action, c.error == 21 ? TFGL_ACTIONS(77) : TFGL_DONT_PLACE) << c.name;
    }
}

TEST_F(PlacePrimitivesTest, RandomTilesGiveUpAfterTenTries)
{
    // A fixed seed makes the random tiles the same on each run.
    SetSRandSeed(1234);
    Mover* const obj = NewMover();
    EXPECT_EQ(Find(obj, 6, 0).rc, kFalseComplete);
    EXPECT_EQ(obj->log.probes.size(), 10u);

    // Locked tiles are passed over without a test, and still count.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) GetFixedWorld()->SetFlags(CTilePt(x, y, 1), 0x20);
    Mover* const picky = NewMover();
    picky->log.accept = [](cXObject*, const FTilePt&) { return true; };
    // Flag 0x04 makes the search avoid locked tiles. This object would accept any tile, so an
    // empty probe list shows that the lock is looked at first, and the false result shows that the
    // tries still run out.
    EXPECT_EQ(Find(picky, 6, 0x04).rc, kFalseComplete);
    EXPECT_TRUE(picky->log.probes.empty());

    // The tiles are still locked, but without flag 0x04 the lock is ignored and the same object
    // finds a place.
    const Outcome placed = Find(picky, 6, 0);
    EXPECT_EQ(placed.rc, kTrueComplete);
    EXPECT_EQ(placed.action, TFGL_NO_FORCE);
    EXPECT_EQ(picky->GetLocation(), placed.location);
}

TEST_F(PlacePrimitivesTest, Temp0TurnsAnObjectToAnEvenDirectionAndAPersonToAnyAndForcesTheLocation)
{
    m_me->SetTemp(0, 3);
    Mover* const obj = NewMover();
    obj->log.accept = [](cXObject*, const FTilePt&) { return true; };
    ASSERT_EQ(Find(obj, 0, 0x08).rc, kTrueComplete);
    // Temp 0 is 3 and flag 0x08 makes the search use it. An object takes the even direction below,
    // 2, while the person further down keeps 3.
    EXPECT_EQ(obj->GetDirecion(), 2);

    auto* const person = Make<MoverPerson>(kMoverPerson);
    person->log.accept = [](cXObject*, const FTilePt&) { return true; };
    ASSERT_EQ(Find(person, 0, 0x08).rc, kTrueComplete);
    EXPECT_EQ(person->GetDirecion(), 3);
    EXPECT_EQ(person->GetSAnimator()->GetRealDir(), person->GetSAnimator()->getPersonDirection())
        << "the animation faces the way the person does";
    EXPECT_TRUE(person->GetSAnimator()->m_ResetPos) << "the animation is put where the person stands";

    // Without flag 0x08 the direction is left alone, even an odd one such as 5 and with temp 0
    // still at 3.
    Mover* const unturned = NewMover(-1, -1, 5);
    unturned->log.accept = [](cXObject*, const FTilePt&) { return true; };
    ASSERT_EQ(Find(unturned, 0, 0x00).rc, kTrueComplete);
    EXPECT_EQ(unturned->GetDirecion(), 5);
}

TEST_F(PlacePrimitivesTest, OutOfTheWorldPicksUpAndClosesTheSelectedPersonsMenu)
{
    LiveDisplay display;
    m_me->AddSprite(true);
    auto* const person = Make<MoverPerson>(kMoverPerson);
    person->SetLocation(FTilePt(4, 4), 1);
    EGlobal::SetSelectedPerson(person);
    ActionMenu& menu = display.ShowMenuOn(m_me);
    const Outcome out = Find(person, 1, 0);
    EXPECT_EQ(out.rc, kTrueComplete);
    EXPECT_EQ(out.action, TFGL_OUT_OF_WORLD);
    // The location reported is the ordinary start tile although the person ends up in no tile at
    // all, so callers must go by the action and not by the location.
    EXPECT_EQ(out.location, FTilePt(1, 1));
    EXPECT_FALSE(person->IsInWorld());
    EXPECT_FALSE(m_me->GetSpriteSlot(0u)->IsActive());
    EXPECT_TRUE(LiveDisplay::IsMenuClosed(menu)) << "the selected person's menu closed";

    Mover* const obj = NewMover(5, 5);
    m_me->AddSprite(true);
    display.ShowMenuOn(m_me);
    EXPECT_EQ(Find(obj, 1, 0).rc, kTrueComplete);
    // Slot 1 is the sprite added just above. Slot 0 was switched off when the person left, so it
    // could not show the difference.
    EXPECT_TRUE(m_me->GetSpriteSlot(1u)->IsActive()) << "an object leaves the sprites alone";
    EXPECT_FALSE(LiveDisplay::IsMenuClosed(menu)) << "and the menu";
}

TEST_F(PlacePrimitivesTest, BehindTheRelativeObjectTurnsAndPlacesOnItsTile)
{
    Mover* const rel = NewMover(6, 7, 1);
    // Raised above the level 1 that NewMover uses, so that the level checked below can only have
    // come from the relative object.
    rel->SetLevel(2);
    Mover* const obj = NewMover();
    obj->log.accept = [](cXObject*, const FTilePt&) { return true; };
    const Outcome out = Find(obj, 2, 0x01, {rel->GetID()});
    EXPECT_EQ(out.rc, kTrueComplete);
    EXPECT_EQ(out.action, TFGL_SMOKE);
    // Half a turn from the relative object's 1 is 5, and the object ends at the even direction
    // above it, 6. Temp 0 goes the other way and turns 3 into 2.
    EXPECT_EQ(obj->GetDirecion(), 6);
    EXPECT_EQ(obj->GetLocation(), FTilePt(6, 7));
    EXPECT_EQ(out.level, 2);

    Mover* const stiff = NewMover();
    stiff->SetData(23, 0);
    const Outcome stuck = Find(stiff, 2, 0x01, {rel->GetID()});
    EXPECT_EQ(stuck.rc, kError);
    EXPECT_EQ(stuck.error, 82);
}

TEST_F(PlacePrimitivesTest, OverlappingPlacesOnTheRelativeLeadersTile)
{
    Mover* const rel = NewMover(9, 4, 4);
    Mover* const obj = NewMover();
    obj->log.accept = [](cXObject*, const FTilePt&) { return true; };
    const Outcome out = Find(obj, 5, 0x01, {rel->GetID()});
    EXPECT_EQ(out.rc, kTrueComplete);
    EXPECT_EQ(out.action, TFGL_OVERLAPPING);
    EXPECT_EQ(obj->GetLocation(), FTilePt(9, 4));
    // The object started at 0, so the 4 was taken from the relative object, without the half turn
    // of the behind variant.
    EXPECT_EQ(obj->GetDirecion(), 4);
}

class OrientationTest : public PlacePrimitivesTest {
protected:
    // A two-part object whose placement test accepts a point for some of
    // its orientations.
    std::vector<MoverPart*> TwoParts(std::function<bool(int16_t dir, const FTilePt&)> rule)
    {
        // The lead is made and added first because the second part is built with a pointer to it.
        auto* const lead = new MoverPart(m_folder.GetSelectorByGUID(kMoverPart), nullptr, m_module.get());
        EXPECT_NE(m_module->AddObject(lead, 0, true), 0);
        lead->Initialize();
        auto* const next = new MoverPart(m_folder.GetSelectorByGUID(kMoverPart), lead, m_module.get());
        EXPECT_NE(m_module->AddObject(next, 0, true), 0);
        next->Initialize();
        // The rule is captured by value as it is called long after this function returns. It reads
        // the direction at the moment of the probe, so the search must turn the parts before it
        // tests a tile.
        m_log.accept = [rule](cXObject* self, const FTilePt& p) { return rule(self->GetDirecion(), p); };
        lead->log = &m_log;
        next->log = &m_log;
        return {lead, next};
    }
    ProbeLog m_log;
};

TEST_F(OrientationTest, TheNearestOrientationWinsAndTiesGoToTheLower)
{
    Mover* const rel = NewMover(8, 8);
    // In the first case (9, 8) and (7, 8) both lie one tile from the start at (8, 8), so the lower
    // direction, 2, wins. In the second, direction 0 only fits two tiles away at (10, 8) and 6
    // fits one tile away at (8, 9), so distance beats the lower number. When nothing fits, the
    // parts are left facing 6.
    struct Case {
        std::string name;
        std::function<bool(int16_t, const FTilePt&)> rule;
        bool placed;
        int16_t dir;
    } const cases[] = {
        {"tie between 2 and 4",
         [](int16_t d, const FTilePt& p) {
             return (d == 2 && p == FTilePt(9, 8)) || (d == 4 && p == FTilePt(7, 8));
         },
         true, 2},
        {"6 nearer than 0",
         [](int16_t d, const FTilePt& p) {
             return (d == 0 && p == FTilePt(10, 8)) || (d == 6 && p == FTilePt(8, 9));
         },
         true, 6},
        {"none", [](int16_t, const FTilePt&) { return false; }, false, 6},
    };
    for (const Case& c : cases) {
        const std::vector<MoverPart*> parts = TwoParts(c.rule);
        const Outcome out = Find(parts[0], 8, 0x01, {rel->GetID()});
        EXPECT_EQ(out.rc, c.placed ? kTrueComplete : kFalseComplete) << c.name;
        // All parts must face the same way, not just the lead that was passed in.
        for (MoverPart* p : parts) EXPECT_EQ(p->GetDirecion(), c.dir) << c.name;
        if (c.placed) {
            EXPECT_EQ(out.action, TFGL_NO_FORCE) << c.name;
        }
    }
}

TEST_F(PlacePrimitivesTest, ASingleTileObjectSearchesAsVariant0)
{
    Mover* const obj = NewMover();
    obj->log.accept = [](cXObject*, const FTilePt& p) { return p == FTilePt(1, 2); };
    const Outcome out = Find(obj, 8, 0);
    EXPECT_EQ(out.rc, kTrueComplete);
    // The forced action is the one variant 0 gives, where a search over orientations ends without
    // force.
    EXPECT_EQ(out.action, TFGL_FORCE);
    EXPECT_EQ(out.location, FTilePt(1, 2));
}

TEST_F(PlacePrimitivesTest, ASafeTileForANewPersonSkipsDirectionsWhoseSecondStepLeavesTheLot)
{
    Mover* const obj = NewMover();
    FTilePt loc(8, 2);
    EXPECT_FALSE(TryFindSafeLocForVok(obj, loc, 1, nullptr, 0));
    // A failed search leaves the location as it was, which the second call below relies on to
    // start from (8, 2) again.
    EXPECT_EQ(loc, FTilePt(8, 2));
    // North, north-west and north-east would step off the lot.
    const std::vector<std::pair<int, int>> expected = {{8, 3}, {7, 2}, {9, 2}, {9, 3}, {7, 3}};
    std::vector<std::pair<int, int>> probed;
    for (const Probe& p : obj->log.probes) probed.emplace_back(p.x, p.y);
    EXPECT_EQ(probed, expected);

    obj->log.accept = [](cXObject*, const FTilePt& p) { return p == FTilePt(9, 2); };
    EXPECT_TRUE(TryFindSafeLocForVok(obj, loc, 1, nullptr, 0));
    EXPECT_EQ(loc, FTilePt(9, 2));
}

TEST_F(PlacePrimitivesTest, DropOntoMovesWhatASlotHoldsIntoTheStackObjectsSlot)
{
    Mover* const held = NewMover(3, 3);
    held->log.accept = [](cXObject*, const FTilePt&) { return true; };
    Mover* const table = NewMover(5, 5);
    for (int i = 0; i < 4; ++i) table->AddObjectSlot();
    m_me->AddObjectSlot(0);
    m_me->AddObjectSlot(held->GetID());
    // Packs four 16-bit words with the high byte first, so a 5 becomes the bytes 0 and 5. The
    // first pair of words picks the slot of m_me and the second pair the slot of the table. In
    // each pair the first word says whether the second is the slot itself (0) or the number of a
    // parameter holding it (1).
    auto drop = [&](std::array<int16_t, 4> words, std::vector<int16_t> params) {
        std::array<uint8_t, 8> bytes{};
        for (size_t i = 0; i < 4; ++i) {
            bytes[2 * i] = uint8_t(uint16_t(words[i]) >> 8);
            bytes[2 * i + 1] = uint8_t(words[i]);
        }
        m_me->ClearError();
        const TreeReturnCode rc = m_me->TryDropOnto(Frame(table->GetID(), {}, params), XPrimParam(bytes.data()));
        return std::make_pair(rc, m_me->GetError());
    };
    using R = std::pair<TreeReturnCode, int16_t>;
    EXPECT_EQ(drop({0, 0, 0, 0}, {}), R(kFalseComplete, 0)) << "nothing held";
    EXPECT_EQ(drop({0, 5, 0, 0}, {}), R(kError, 27)) << "no slot 5";
    // The same bytes as the case above, with 5 as the slot, but sent through the general entry
    // point to show that it leads to the same error.
    const std::array<uint8_t, 8> noSlot{0, 0, 0, 5, 0, 0, 0, 0};
    m_me->ClearError();
    EXPECT_EQ(m_me->TryElement(Frame(table->GetID(), {}), 43, XPrimParam(noSlot.data())), kError);
    EXPECT_EQ(m_me->GetError(), 27) << "opcode 43 reaches the handler";
    EXPECT_EQ(drop({1, 2, 0, 0}, {1}), R(kError, 8)) << "parameter 2 past the frame's";
    // The words 0, 1 name slot 1 directly, and 1, 1 name parameter 1, whose value is 3. The held
    // object is still asked whether it can be placed, and its rule agrees.
    EXPECT_EQ(drop({0, 1, 1, 1}, {0, 3}), R(kTrueComplete, 0)) << "slot 1 into the parameter's slot 3";
    EXPECT_EQ(held->GetContainer(), table);
    EXPECT_EQ(held->log.probes.back().level, 1);
}

TEST_F(PlacePrimitivesTest, SnapObjectPlacesIntoTheContainersSlotAndStandsAPersonThere)
{
    Mover* const table = NewMover(5, 6, 6);
    table->AddObjectSlot();
    table->AddObjectSlot(0, 3, 1.7f, 2.2f);
    auto snap = [&](int16_t srcID, int16_t containerID, int16_t slot) {
        m_me->SetTemp(0, slot);
        // Source and container are literals (owner 7); the slot is temp 0.
        const std::array<uint8_t, 8> bytes{uint8_t(srcID >> 8), uint8_t(srcID), 7, 0, uint8_t(containerID >> 8),
                                           uint8_t(containerID), 7, 2};
        m_me->ClearError();
        const TreeReturnCode rc = m_me->TrySnapObject(Frame(0, {}), XPrimParam(bytes.data()));
        return std::make_pair(rc, m_me->GetError());
    };
    using R = std::pair<TreeReturnCode, int16_t>;
    Mover* const cup = NewMover(2, 2);
    EXPECT_EQ(snap(99, table->GetID(), 0), R(kError, 51));
    EXPECT_EQ(snap(cup->GetID(), 99, 0), R(kError, 12));
    // The table has slots 0 and 1, so 2 is the first number past the end.
    EXPECT_EQ(snap(cup->GetID(), table->GetID(), 2), R(kError, 27));
    // The cup has no rule and refuses. That is a false result without an error, and the cup must
    // not be left in the slot.
    EXPECT_EQ(snap(cup->GetID(), table->GetID(), 0), R(kFalseComplete, 0)) << "refused by the placement test";
    EXPECT_TRUE(cup->GetContainer() == nullptr);

    auto* const person = Make<MoverPerson>(kMoverPerson);
    person->log.accept = [](cXObject*, const FTilePt&) { return true; };
    EXPECT_EQ(snap(person->GetID(), table->GetID(), 1), R(kTrueComplete, 0));
    // The slot's offsets are added to the table's tile and the fraction is dropped: 5 + 1.7 gives
    // 6 and 6 + 2.2 gives 8. The offsets are not turned with the table, which faces 6.
    EXPECT_EQ(person->GetLocation(), FTilePt(6, 8));
    // The slot's facing counts from the table's: 6 + 3 is 9, which wraps round to 1.
    EXPECT_EQ(person->GetDirecion(), 1);
    EXPECT_TRUE(person->GetSAnimator()->m_ResetPos) << "the animation is put where the person stands";
    EXPECT_EQ(person->GetSAnimator()->GetRealDir(), person->GetSAnimator()->getPersonDirection())
        << "the animation faces the way the person does";

    // A person's empty first slot takes the object without a test.
    auto* const holder = Make<MoverPerson>(kMoverPerson);
    holder->AddObjectSlot();
    // The cup still refuses every placement, so this can only succeed if it is not asked.
    EXPECT_EQ(snap(cup->GetID(), holder->GetID(), 0), R(kTrueComplete, 0));
    EXPECT_EQ(cup->GetContainer(), holder);
    EXPECT_TRUE(cup->log.probes.size() == 1) << "only the refused snap into the table asked";
}

TEST_F(PlacePrimitivesTest, IdleOptimizationOnlyForAQuietObject)
{
    struct Case {
        std::string name;
        // A function rather than an object, so that each one is made only when its case is run.
        std::function<cXObject*()> make;
        bool allowed;
    } const cases[] = {
        {"quiet object", [this] { return NewMover(); }, true},
        {"inactive sprite", [this] { Mover* m = NewMover(); m->AddSprite(false); return m; }, true},
        {"active sprite", [this] { Mover* m = NewMover(); m->AddSprite(false); m->AddSprite(true); return m; }, false},
        {"data 25 set", [this] { Mover* m = NewMover(); m->SetData(25, 1); return m; }, false},
        {"person", [this] { return Make<MoverPerson>(kMoverPerson); }, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.make()->AllowIdleOptimization(), c.allowed) << c.name;
}

}  // namespace
