// The headless program's options and work folder, and the lot it enters: a
// bad option names its range, a folder that cannot be written names its path
// and the reason, the demo lot keeps every object off the people's tiles, and
// the people's drawables load on the loader thread; a person cooks at the
// refrigerator and crafts at the bench.
#include "target/game/app/headless/HeadlessRun.h"

#include "platform/dvd/DVDHost.h"
#include "platform/os/OSTestSupport.h"
#include "target/game/animation/EVok.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/INGTarget.h"
#include "target/game/ui/targets/KFTTarget.h"

#include "tests/target/game/DeveloperSwitch.h"
#include "tools/DemoKitchen.h"
#include "tools/DemoWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// A fresh folder under the system's temporary one, removed afterwards, and
// the test's thread as the program's: the application thread on the stepped
// clock.
class HeadlessRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "headless-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
        DVDResetForTest();
        EXPECT_TRUE(m_os.Close()) << "a session left a console thread running";
    }
    void MakeFile(const std::filesystem::path& path) { std::ofstream(path) << "x"; }
    // A lot of that many people and objects, entered with no frame run.
    HeadlessOptions LotOptions(int32_t people, int32_t objects) const
    {
        HeadlessOptions options;
        options.people = people;
        options.objects = objects;
        options.ticks = 0;
        options.dir = (m_root / "work").string();
        return options;
    }

    std::filesystem::path m_root;
    OSTestWorld m_os{24};
};

TEST_F(HeadlessRunTest, ABadOptionNamesItsRange)
{
    const struct {
        std::vector<const char*> args;
        std::string error;
    } cases[] = {
        {{"--people", "9"}, "bad value for --people: a whole number from 1 to 8"},
        {{"--objects", "401"}, "bad value for --objects: a whole number from 0 to 400"},
        {{"--ticks", "-1"}, "bad value for --ticks: a whole number from 0 to 100000000"},
        {{"--seed", "7x"}, "bad value for --seed: a whole number from 0 to 2147483647"},
        {{"--people"}, "bad value for --people: a whole number from 1 to 8"},
        {{"--dir"}, "--dir takes a folder"},
        {{"--colour", "1"}, "unknown option --colour"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"voks-headless"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        HeadlessOptions options;
        std::string error;
        EXPECT_FALSE(ParseHeadlessOptions(int(argv.size()), argv.data(), &options, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(HeadlessUsage(), "usage: voks-headless [--people 1..8] [--objects 0..400] [--ticks 0..100000000] "
                               "[--seed 0..2147483647] [--raster-threads 0..256] [--dir DIR]");

    const char* const good[] = {"voks-headless", "--people", "8",   "--objects", "400", "--ticks",
                                "0",             "--seed",   "2147483647", "--raster-threads", "3", "--dir", "w"};
    HeadlessOptions options;
    std::string error;
    ASSERT_TRUE(ParseHeadlessOptions(int(std::size(good)), good, &options, &error)) << error;
    EXPECT_EQ(options.people, 8);
    EXPECT_EQ(options.objects, 400);
    EXPECT_EQ(options.ticks, 0);
    EXPECT_EQ(options.seed, 2147483647u);
    EXPECT_EQ(options.rasterThreads, 3);
    EXPECT_EQ(options.dir, "w");
}

// The console's storage answers only a status, so a folder that cannot be
// written once ended in "writing the save failed with 0".
TEST_F(HeadlessRunTest, AWorkFolderThatCannotBeWrittenIsNamedWithTheReason)
{
    const struct {
        const char* what;
        const char* file;    // made as a plain file in the way
        const char* folder;  // the folder the message names
    } cases[] = {
        {"the work folder is a file", "work", "work/disc"},
        {"its internal-memory folder is a file", "work/nand", "work/nand"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(m_root / "work");
        if (std::string(c.file) != "work") std::filesystem::create_directories(m_root / "work");
        MakeFile(m_root / c.file);
        HeadlessOptions options;
        options.dir = (m_root / "work").string();
        HeadlessSession session(options);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(session.Prepare()) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find((m_root / c.folder).string() + ": "), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(said.find("failed with"), std::string::npos) << c.what << ": " << said;
    }
}

// Above 380 objects the twentieth row of objects fell on the people's row,
// and four people stood on objects.
TEST_F(HeadlessRunTest, TheDemoLotKeepsEveryObjectOffThePeoplesTiles)
{
    HeadlessSession session(LotOptions(8, 400));
    ASSERT_TRUE(session.Prepare());
    ASSERT_TRUE(session.StartNewGame());
    const ObjectModule* const module = GetObjectModule();
    std::vector<const cXObject*> objects;
    for (const cXObject* obj = module->GetFirst(); obj; obj = obj->GetNext()) {
        if (!obj->IsPerson()) objects.push_back(obj);
    }
    ASSERT_EQ(module->GetNumPeople(), 8);
    ASSERT_EQ(objects.size(), 400u);
    for (int32_t p = 0; p < module->GetNumPeople(); ++p) {
        const cXPerson* const person = module->GetPeople(p);
        const int32_t x = person->GetLocation().x.Integer(), y = person->GetLocation().y.Integer();
        EXPECT_TRUE(person->IsInWorld()) << "person " << p;
        for (const cXObject* obj : objects) {
            EXPECT_FALSE(obj->GetLocation().x.Integer() == x && obj->GetLocation().y.Integer() == y)
                << "object " << obj->GetID() << " stands on person " << p << "'s tile (" << x << ", " << y << ")";
        }
    }
}

// The people's drawables load as in the game: entering the lot queues each
// load for the loader thread, which runs them in the rest of a frame, and
// the session's end stops the loader.
TEST_F(HeadlessRunTest, ThePeoplesDrawablesLoadOnTheLoaderThread)
{
    HeadlessSession session(LotOptions(3, 0));
    ASSERT_TRUE(session.Prepare());
    ASSERT_TRUE(session.StartNewGame());
    const ObjectModule* const module = GetObjectModule();
    ASSERT_EQ(module->GetNumPeople(), 3);
    std::vector<const EVok*> drawables;
    for (int32_t p = 0; p < module->GetNumPeople(); ++p) {
        const EVok* const vok = module->GetPeople(p)->GetEVokPerson();
        ASSERT_NE(vok, nullptr) << "person " << p;
        EXPECT_FALSE(vok->GetIsModelLoaded()) << "person " << p << " loaded before the loader had its turn";
        drawables.push_back(vok);
    }
    session.Frames(1);
    for (size_t p = 0; p < drawables.size(); ++p) EXPECT_TRUE(drawables[p]->GetIsModelLoaded()) << "person " << p;
}

// A person cooks alone on the kitchen lot: hungry, she takes the
// refrigerator's "Cook", whose tree asks the generic call for a dish of two
// ingredients, and the lot's food object becomes the dish of two owned
// ingredients of different types, a unit of each gone from the family's
// inventory; the bought pepper is never taken. Two runs of one seed cook
// the same dish on the same frame.
TEST_F(HeadlessRunTest, APersonCooksADishAloneAtTheRefrigerator)
{
    constexpr int32_t kDishAttr = 14, kMaxFrames = 5000;
    struct Cooked {
        int32_t frame = 0;
        std::vector<int16_t> dish;
        std::map<int16_t, int16_t> units;
        // What the ingredients that left the inventory make, read from the
        // tables while they are loaded.
        std::vector<int16_t> usedTypes;
        std::vector<int16_t> expected;  // dish id, hunger, energy, first and last graphic state
    };
    const auto cook = [this](Cooked& out) {
        HeadlessOptions options = LotOptions(3, 0);
        options.kitchen = true;
        HeadlessSession session(options);
        ASSERT_TRUE(session.Prepare());
        ASSERT_TRUE(session.StartNewGame());
        const ObjectModule* const module = GetObjectModule();
        // The family's inventory is the selected person's, as live play
        // selects one.
        EGlobal::SetSelectedPerson(module->GetPeople(0));
        const InventoryItems* const inventory = InventoryItems::GetTribeInventory();
        ASSERT_NE(inventory, nullptr);
        const cXObject* food = nullptr;
        for (const cXObject* obj = module->GetFirst(); obj; obj = obj->GetNext())
            if (obj->GetGUID() == demo_world::kFoodObjectGUID) food = obj;
        ASSERT_NE(food, nullptr);
        ASSERT_EQ(food->GetAttr(kDishAttr), 0);
        while (out.frame < kMaxFrames && food->GetAttr(kDishAttr) == 0) {
            session.Frames(1);
            ++out.frame;
        }
        for (int32_t a = 0; a < food->GetNumAttr(); ++a) out.dish.push_back(food->GetAttr(a));
        int16_t types[4] = {};
        int32_t hunger = 0, energy = 0;
        for (const demo_kitchen::Stock& s : demo_kitchen::kFamilyStock) {
            out.units[s.ingredient] = inventory->GetTokenItemCount(s.ingredient);
            if (out.units[s.ingredient] == s.units) continue;
            const IngredientToken used = GetIngredientManager()->FindIngredientToken(s.ingredient);
            ASSERT_TRUE(used);
            if (out.usedTypes.size() < 4) types[out.usedTypes.size()] = used.m_Type().m_ID();
            out.usedTypes.push_back(used.m_Type().m_ID());
            hunger += used.m_HungerModifier();
            energy += used.m_EnergyModifier();
        }
        if (const FoodResult dish = GetIngredientManager()->MixIngredients(types[0], types[1], types[2], types[3]))
            out.expected = {dish.m_ID(), int16_t(hunger), int16_t(energy), dish.m_UnpreppedGS(), dish.m_BlendedGS()};
        EGlobal::SetSelectedPerson(nullptr);
    };
    SCOPED_TRACE("seed 1");
    Cooked first;
    ASSERT_NO_FATAL_FAILURE(cook(first));
    ASSERT_LT(first.frame, kMaxFrames) << "no one cooked";

    for (const demo_kitchen::Stock& s : demo_kitchen::kFamilyStock) {
        const int16_t left = first.units[s.ingredient];
        EXPECT_TRUE(left == s.units || left == s.units - 1) << "ingredient " << s.ingredient << ": " << left;
    }
    EXPECT_EQ(first.units[demo_kitchen::kPepper], 1) << "the bought pepper is never chosen";
    ASSERT_EQ(first.usedTypes.size(), 2u);
    EXPECT_NE(first.usedTypes[0], first.usedTypes[1]);
    ASSERT_EQ(first.expected.size(), 5u) << "no dish of the two types";
    ASSERT_EQ(first.dish.size(), size_t(demo_world::kFoodAttributes));
    EXPECT_EQ(first.dish[kDishAttr], first.expected[0]);
    EXPECT_EQ(first.dish[0], first.expected[1]);
    EXPECT_EQ(first.dish[1], first.expected[2]);
    EXPECT_EQ(first.dish[15], first.expected[3]);
    EXPECT_EQ(first.dish[27], first.expected[4]);

    Cooked second;
    ASSERT_NO_FATAL_FAILURE(cook(second));
    EXPECT_EQ(second.frame, first.frame);
    EXPECT_EQ(second.dish, first.dish);
    EXPECT_EQ(second.units, first.units);
}

// The player's "Mix" at the refrigerator: the person goes to it and its
// tree asks for the "mix" mode's single meal over the lot's food object,
// at the refrigerator's level, and waits there for the screen's answer.
TEST_F(HeadlessRunTest, TheRefrigeratorsMixAsksForTheFoodScreen)
{
    constexpr int32_t kMaxFrames = 2000, kMixEntry = 1;
    // One person: others, hungry, would cook at the refrigerator and hold
    // the slot the player's "Mix" goes to.
    HeadlessOptions options = LotOptions(1, 0);
    options.kitchen = true;
    HeadlessSession session(options);
    ASSERT_TRUE(session.Prepare());
    ASSERT_TRUE(session.StartNewGame());
    ObjectModule* const module = GetObjectModule();
    cXObject* fridge = nullptr;
    const cXObject* food = nullptr;
    for (cXObject* obj = module->GetFirst(); obj; obj = obj->GetNext()) {
        if (obj->GetGUID() == demo_world::kRefrigeratorGUID) fridge = obj;
        if (obj->GetGUID() == demo_world::kFoodObjectGUID) food = obj;
    }
    ASSERT_NE(fridge, nullptr);
    ASSERT_NE(food, nullptr);
    const ITreeTable* const table = fridge->GetTreeTab();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->CountEntries(), 2);
    const ITreeTableEntry* const entry = table->GetNthEntry(kMixEntry);
    EXPECT_EQ(std::u16string(entry->GetName()), u"Mix");
    cXPerson* const person = module->GetPeople(0);
    Interaction mix(person, fridge, entry->GetIndex(), ObjTestZad::kMenuPriority);
    mix.SetPushToHead(true);
    ASSERT_TRUE(person->AddAction(&mix));
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    // The interface's database, which the game starts and this session
    // does not.
    const bool ownDatabase = !UIDB::IsInitialized();
    UIDB::UIDBInit();
    int32_t frame = 0;
    while (frame < kMaxFrames && StateMachineFlow::GetFlowRequest() != StateMachineFlow::GAMESTATE_PAUSE_MENU_MIX_ING) {
        session.Frames(1);
        ++frame;
    }
    ASSERT_LT(frame, kMaxFrames) << "the screen was never asked for";
    EXPECT_EQ(UIDB::UIDBGetInt("ING_Mode"), 1);
    EXPECT_EQ(UIDB::UIDBGetInt("ING_FoodID"), food->GetID());
    EXPECT_EQ(INGTarget::GetRefrigeratorLevel(), demo_world::kMixLevel);
    EXPECT_EQ(food->GetAttr(14), 0) << "no dish before the player's";
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    INGTarget::SetRefrigeratorLevel(0);
    if (ownDatabase) UIDB::UIDBShutdown();
}

// Each plaza counter's interaction on the plaza lot, under the developer
// switch "-xamroad": the person goes to the counter and its tree asks for
// the counter's screen, then waits for the screen's answer. Without the
// switch the mode asks for nothing.
TEST_F(HeadlessRunTest, ThePlazaCountersAskForTheirScreensUnderTheShopRoadSwitch)
{
    using Flow = StateMachineFlow;
    constexpr int32_t kMaxFrames = 2000;
    const struct {
        int32_t guid;
        const char16_t* name;
        Flow::eGameState request;
    } counters[] = {{demo_world::kCashMachineGUID, u"Convert", Flow::GAMESTATE_PET_POINTS_CONVERSION},
                    {demo_world::kKennelSignGUID, u"Board", Flow::GAMESTATE_PET_KENNEL},
                    {demo_world::kBakeryCounterGUID, u"Shop", Flow::GAMESTATE_PLAZASHOP_BAKERY},
                    {demo_world::kSmoothieCounterGUID, u"Shop", Flow::GAMESTATE_PLAZASHOP_SMOOTHIE}};
    const DeveloperSwitch road("-xamroad");
    const bool ownDatabase = !UIDB::IsInitialized();
    UIDB::UIDBInit();
    for (const auto& c : counters) {
        SCOPED_TRACE(c.request);
        HeadlessOptions options = LotOptions(1, 0);
        options.plaza = true;
        HeadlessSession session(options);
        ASSERT_TRUE(session.Prepare());
        ASSERT_TRUE(session.StartNewGame());
        ObjectModule* const module = GetObjectModule();
        cXObject* counter = nullptr;
        for (cXObject* obj = module->GetFirst(); obj; obj = obj->GetNext())
            if (obj->GetGUID() == c.guid) counter = obj;
        ASSERT_NE(counter, nullptr);
        const ITreeTable* const table = counter->GetTreeTab();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->CountEntries(), 1);
        EXPECT_EQ(std::u16string(table->GetNthEntry(0)->GetName()), c.name);
        cXPerson* const person = module->GetPeople(0);
        Interaction visit(person, counter, table->GetNthEntry(0)->GetIndex(), ObjTestZad::kMenuPriority);
        visit.SetPushToHead(true);
        ASSERT_TRUE(person->AddAction(&visit));
        Flow::SetFlowRequest(Flow::GAMESTATE_NONE);
        int32_t frame = 0;
        while (frame < kMaxFrames && Flow::GetFlowRequest() != c.request) {
            session.Frames(1);
            ++frame;
        }
        ASSERT_LT(frame, kMaxFrames) << "the screen was never asked for";
        Flow::SetFlowRequest(Flow::GAMESTATE_NONE);
        cXObject::SetOverrideDialogReturnCode(kFalseComplete);
    }
    if (ownDatabase) UIDB::UIDBShutdown();
}

// The bench's "Craft" on the crafting lot, its screen answered as the
// crafting screen answers it: crafted, the tree resumes true with the axe's
// plan and puts one stone axe in the family's inventory; closed with
// nothing crafted, it resumes false and adds nothing. Taking the resources
// is the screen's part, so they stay.
TEST_F(HeadlessRunTest, TheBenchsTreeAddsTheCraftedPlansTokenToTheFamily)
{
    constexpr int32_t kMaxFrames = 3000;
    const struct {
        const char* name;
        TreeReturnCode answer;
        int16_t plan;
        int16_t axes;
    } cases[] = {
        {"crafted", kTrueComplete, demo_world::kToolPlan, 1},
        {"closed", kFalseComplete, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessOptions options = LotOptions(1, 0);
        options.crafting = true;
        HeadlessSession session(options);
        ASSERT_TRUE(session.Prepare());
        ASSERT_TRUE(session.StartNewGame());
        ObjectModule* const module = GetObjectModule();
        cXPerson* const person = module->GetPeople(0);
        ASSERT_NE(person, nullptr);
        EGlobal::SetSelectedPerson(person);
        const InventoryItems* const inventory = InventoryItems::GetTribeInventory();
        ASSERT_NE(inventory, nullptr);
        EXPECT_EQ(inventory->GetTokenItemCount(demo_world::kStoneToken), demo_world::kAxeStones);
        EXPECT_EQ(inventory->GetTokenItemCount(demo_world::kStickToken), demo_world::kAxeSticks);
        EXPECT_EQ(inventory->GetTokenItemCount(demo_world::kStoneAxeToken), 0);
        cXObject* bench = nullptr;
        for (cXObject* obj = module->GetFirst(); obj; obj = obj->GetNext())
            if (obj->GetGUID() == demo_world::kCraftingBenchGUID) bench = obj;
        ASSERT_NE(bench, nullptr);

        KFTTarget::m_planCrafted = c.plan;
        cXObject::SetOverrideDialogReturnCode(c.answer);
        // The table's entries are found by their resource id, "Craft"'s 100.
        constexpr int32_t kCraftEntry = 100;
        Interaction craft(person, bench, kCraftEntry, 50);
        ASSERT_TRUE(person->AddAction(&craft));
        int32_t frame = 0;
        while (frame < kMaxFrames && cXObject::overrideDialogReturnCode == c.answer) {
            session.Frames(1);
            ++frame;
        }
        EXPECT_LT(frame, kMaxFrames) << "the tree never reached the screen";
        session.Frames(10);
        EXPECT_EQ(inventory->GetTokenItemCount(demo_world::kStoneAxeToken), c.axes);
        EXPECT_EQ(inventory->GetTokenItemCount(demo_world::kStoneToken), demo_world::kAxeStones);
        EXPECT_EQ(person->GetTemp(0), c.plan) << "the screen's answer in temp 0";
        KFTTarget::m_planCrafted = 0;
        EGlobal::SetSelectedPerson(nullptr);
    }
}

}  // namespace
