// The demo world: the data a headless run of the simulator starts from.
//
// BuildDemoObjectData describes the object database and its behaviour trees:
// one person type per family member, three kinds of object whose one
// interaction advertises hunger, comfort or fun and carries a routing slot,
// the build tools' grid tile, the kitchen's refrigerator and food object,
// the crafting bench with its tokens and plans,
// the tuning sets the simulator reads at start (float sets 1 to 4, the
// relationship and mood constants 306 and 316, the island's tables 0x2000 to
// 0x200B of type 0xF85F), the motive curve sets 501 to 508, the standard
// animation table 150 and the objects' table 129, and the "InventoryTokens"
// and "Plans" tables with the food of tools/DemoKitchen.h. Trees: a person
// finds its best action, runs it and idles; an action plays its kind's sound
// (tools/DemoWorldSounds.h, found in the global file's sound-info table),
// goes to the object's slot 0, plays the object's clip counting its events
// in a local, sets a motive delta and idles; cooking at the refrigerator
// makes a dish of the food object through the generic call; crafting at
// the bench opens the crafting screen for it; a new object of
// the three kinds may be picked up and deleted; an object idles; the naming
// type names neighbour 2 and idles.
//
// DemoDataSet enters that database and its tree sets in the resource
// managers, where the simulator's start-up (Globs::Startup) finds them.
//
// BuildDemoNeighborhood, run on a started simulator over the demo data set,
// builds lot 1 live (player family 1 of N people with traits 0 and motives
// 50, the last of them the control person with autonomy off; M objects; the
// tutorials 8 to 15 granted; for a kitchen, the refrigerator, the food
// object and the family's ingredients; for crafting, the bench and the
// axe's stones and stick) and the empty lots 2 to 28 (the bare grid, no
// objects), saves them through the game's own records, and writes the whole into a little-endian
// version-11 default neighbourhood image. It leaves the live world empty.
#pragma once

#include "tools/ObjectDataImageWriter.h"
#include "tools/TreeSetWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

class EROrvelTreeSet;
class cFixedWorld;
class ERQuickdata;

struct DemoWorldSize {
    int32_t people = 4;
    int32_t objects = 40;
    // The last person never chooses, so a run can compare the others with
    // it; the game disc's people all choose.
    bool controlPerson = true;
    // A type kept off the lot whose main tree asks the pet-naming screen to
    // name a neighbour, for the game's naming check
    // (target/game/probes/NamingProbe.h).
    bool namingType = false;
    // The household marked the player's to steer: live play selects the
    // first member, the person switcher hands the control to any of them,
    // and the display runs the game at its own speed only while such a
    // person is awake. With classic free will on, as the game's options
    // start, those the player does not steer still choose for themselves.
    bool selectableHousehold = false;
    // A refrigerator and a food object on lot 1, after the other objects,
    // and the family's inventory stocked with ingredients
    // (tools/DemoKitchen.h): a hungry person cooks a dish alone.
    bool kitchen = false;
    // The crafting bench on lot 1, made after the kitchen, and the
    // family's inventory holding what the stone axe takes: a person crafts
    // the axe at the bench from the crafting screen.
    bool crafting = false;
    // The family's inventory starts with what its screen sorts into tabs:
    // a seat (an object to put on the lot), a tool, food and seeds.
    bool familyInventory = false;
    // The family's inventory also holding what the demo hut's plan takes:
    // the hut is crafted from the pause menu's plans and placed on lot 1.
    bool hutResources = false;
    // The plaza's cash machine, kennel sign, bakery and smoothie counter on
    // lot 1, made last: the pet-point run's.
    bool plaza = false;
    // The object database holds the template person ("templateperson")
    // whose type a player-made person copies: without it a new game cannot
    // make the people made in family creation, and keeps the prepared ones.
    bool templatePerson = false;
};

namespace demo_world {

// Person types take consecutive GUIDs from here, one per family member.
constexpr int32_t kFirstPersonGUID = 0x7E000100;
// The type every player-made person copies ("templateperson").
constexpr int32_t kTemplatePersonGUID = 0x7E0000F0;
// The interaction menu's floor object type.
constexpr int32_t kGoHereObjectGUID = 0x7C4;
// The three kinds of object, by the motive their interaction advertises.
constexpr int32_t kHungerObjectGUID = 0x7E000010;
constexpr int32_t kComfortObjectGUID = 0x7E000011;
constexpr int32_t kFunObjectGUID = 0x7E000012;
constexpr int32_t kMaxPeople = 8;
// The build tools' grid tile: the type of the invisible tiles that follow
// an object in hand, one tile, drawn as a flat square.
constexpr int32_t kGridTileGUID = 1079;
constexpr int32_t kMaxObjects = 400;
// The lot's grid: objects stand on every other tile of the first rows,
// people on a row of their own further down.
constexpr int32_t kWorldSize = 48;
// People stand on this row, person p on tile x 4 + 3p; the last of the
// default family is the control person.
constexpr int32_t kPeopleRow = kWorldSize - 8;
constexpr int32_t PersonStartX(int32_t p) { return 4 + 3 * p; }
// The hut's tile rectangle [x0, x1) x [y0, y1), in the empty rows between
// the objects and the people, straight ahead of the first member: live play
// selects that person and its camera looks along -y from behind them, so the
// hut is the first thing it sees. The level roofs it, the walls stand on it.
struct TileRect {
    int32_t x0, y0, x1, y1;
};
constexpr TileRect kHutRect{PersonStartX(0) - 2, kPeopleRow - 12, PersonStartX(0) + 3, kPeopleRow - 7};
// The floor set's blue pattern, the hut's floor.
constexpr int32_t kHutFloorPattern = 1;
// Walls all round the hut's rectangle in wallpaper 0, the corner of its
// largest x and y cut by a diagonal, and its floor painted blue.
void BuildHut(cFixedWorld& world);
// The locals of an action's tree: the number of the clip's last event, and
// how many events it has handed over.
constexpr int16_t kUseEventLocal = 0, kUseCountLocal = 1, kUseLocals = 2;
constexpr int32_t kStartMotive = 50;
constexpr int32_t kAutonomyPersonData = 17;
constexpr int16_t kFirstTutorial = 8, kLastTutorial = 15;
// The kitchen's types. The refrigerator's first interaction, "Cook",
// advertises hunger above every other object: the person goes to its slot,
// finds the lot's first food object and asks the generic call for a dish of
// kCookIngredients ingredients made into it (meal kind kCookMealKind). The
// food object has the dish's 28 attributes and offers nothing.
constexpr int32_t kRefrigeratorGUID = 0x7E000030;
constexpr int32_t kFoodObjectGUID = 0x7E000031;
constexpr int16_t kFoodAttributes = 28;
constexpr int16_t kCookMealKind = 1, kCookIngredients = 2;
// The refrigerator's second interaction, "Mix", which the player picks: at
// the same slot it opens the food-creation screen over the lot's first
// food object for a single meal (the "mix" mode kMixHudMode) of up to
// kMixLevel ingredients, and waits until the screen closes.
constexpr int16_t kMixHudMode = 12, kMixLevel = 4;
// The refrigerator stands behind the first member, a few steps back where
// live play starts, the food object beside it; clear of the hut, of the
// object rows and of the crafting bench.
constexpr int32_t kRefrigeratorTileX = PersonStartX(0), kKitchenTileY = kPeopleRow + 4;
constexpr int32_t kFoodObjectTileX = kRefrigeratorTileX + 2;

// Crafting. The crafting bench is a rock bench (kind of craft 27): its one
// interaction, "Craft", opens the crafting screen for it (custom screen 4,
// choice kBenchChoice) and, once a plan is crafted, puts the plan's token
// in the family inventory. The plans: the stone axe, a tool made at the
// bench from two stones and a stick; the seat, an object plan filed under
// seating that needs creativity 1; and the hut of plan 244, filed under
// huts. Their resources and the axe are tokens of the database with
// catalogue names and icons.
constexpr int32_t kCraftingBenchGUID = 0x7E000040;
// The bench stands near the lot's left edge behind the first member, out of
// the opening view and of reach where live play starts, clear of the hut
// and of the paths to the object rows.
constexpr int32_t kBenchTileX = 1, kBenchTileY = kPeopleRow + 4;
constexpr int16_t kBenchChoice = 2;
constexpr int16_t kStoneToken = 70, kStickToken = 71, kStoneAxeToken = 72;
constexpr int16_t kToolPlan = 2, kSeatPlan = 3, kHutPlan = 244;
constexpr int16_t kAxeStones = 2, kAxeSticks = 1;
constexpr int16_t kHutStones = 4, kHutSticks = 6;
constexpr uint32_t kStoneAxeIcon = 0x7E00A001u, kSeatIcon = 0x7E00A002u, kHutIcon = 0x7E00A003u;
constexpr uint32_t kStoneIcon = 0x7E00A011u, kStickIcon = 0x7E00A012u;

// The family's first inventory (DemoWorldSize::familyInventory): one seat
// of the comfort kind, a digging stick (a tool), seeds one may plant and
// the first ingredient of the kitchen's stock.
constexpr int16_t kSeedToken = 73, kDiggingStickToken = 74;
// The family's hat, its clothing set in two colours.
constexpr int16_t kDemoHatItem = 950;
constexpr int16_t kFamilySeeds = 3, kFamilyFood = 2;

// The plaza. Four counters stand in a row ahead of the first member, each
// with one interaction the player picks ("Convert", "Board", "Shop") that
// asks the custom screen for a heads-up mode (kind 0, the mode in temp 1)
// and waits for its answer: the cash machine mode 7 (the pet points
// conversion), the kennel sign 8 (the kennel), the bakery 1 and the
// smoothie counter 4 (their shops). The game reaches the screens by these
// modes only under its developer switch "-xamroad". The shops stock, for
// pet points, a loaf (an object of the bakery's value 1) and a bun (an
// ingredient of value 1), a blender (an object of the smoothie bar's value
// 8) and a berry (an ingredient of value 8).
constexpr int32_t kCashMachineGUID = 0x7E000050;
constexpr int32_t kKennelSignGUID = 0x7E000051;
constexpr int32_t kBakeryCounterGUID = 0x7E000052;
constexpr int32_t kSmoothieCounterGUID = 0x7E000053;
constexpr int32_t kLoafGUID = 0x7E000054, kBlenderGUID = 0x7E000055;
constexpr int16_t kCashMachineMode = 7, kKennelMode = 8, kBakeryMode = 1, kSmoothieMode = 4;
constexpr int16_t kLoafPrice = 6, kBlenderPrice = 9;
constexpr int16_t kBunIngredient = 351, kBerryIngredient = 352;
constexpr int16_t kBunCost = 2, kBerryCost = 3;
constexpr int32_t kPlazaTileY = kPeopleRow - 4;
constexpr int32_t PlazaTileX(int32_t counter) { return PersonStartX(0) + 2 * counter; }

}  // namespace demo_world

struct DemoObjectData {
    ObjectDataImage image;
    // Tree sets by resource id (the files' treeSetId).
    std::vector<std::pair<uint32_t, std::vector<TreeSetBlock>>> treeSets;
};

WriteStatus BuildDemoObjectData(const DemoWorldSize& size, DemoObjectData& out);

// Holds the demo database, the appearance tables and the tree sets in the
// quick-data and tree-set managers for its lifetime; Ok() tells whether
// they were entered. The appearance tables are there so that clothing can
// go into an inventory while the disc is built.
class DemoDataSet {
public:
    explicit DemoDataSet(const DemoWorldSize& size);
    ~DemoDataSet();
    DemoDataSet(const DemoDataSet&) = delete;
    DemoDataSet& operator=(const DemoDataSet&) = delete;

    const WriteStatus& Status() const { return m_status; }
    bool Ok() const { return m_status.Ok(); }

private:
    WriteStatus m_status;
    ERQuickdata* m_pData = nullptr;
    ERQuickdata* m_pAppearance = nullptr;
    std::vector<EROrvelTreeSet*> m_sets;
    bool m_initQuickdata = false;
    bool m_initTreeSets = false;
};

WriteStatus BuildDemoNeighborhood(const DemoWorldSize& size, std::vector<uint8_t>& image);
