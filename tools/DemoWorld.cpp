#include "tools/DemoWorld.h"

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "common/engine/resource/Quickdata.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/LotToLotTransition.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "target/game/probes/NamingProbe.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/TreeTableRecords.h"
#include "target/game/ui/targets/KFTTarget.h"
#include "tools/DemoAppearanceTables.h"
#include "tools/DemoKitchen.h"
#include "tools/DemoLocomotion.h"
#include "tools/DemoObjectClips.h"
#include "tools/DemoObjectModels.h"
#include "tools/DemoWorldSounds.h"
#include "tools/ProgressDataWriter.h"
#include "tools/ObjectDataImageWriter.h"
#include "tools/SaveImageWriter.h"
#include "tools/TreeAssembler.h"

#include <memory>
#include <string>
#include <utility>

using namespace demo_world;

namespace {

using DL = ObjDefinitionLayout;
using Operands = std::array<int16_t, BehaviorNodeLayout::kParamCount>;
constexpr uint8_t kT = kBehaviorReturnTrue;
constexpr uint8_t kF = kBehaviorReturnFalse;

constexpr uint32_t kGlobalTreeSet = 100;
// Trees of the global file; every type calls these.
constexpr uint16_t kPersonMainTree = 256, kObjectMainTree = 257, kPersonInitTree = 258, kGoHereInitTree = 259,
                   kObjectInitTree = 260, kGridTileInitTree = 261, kNamingTree = 262,
                   kFirstActionTree = 300;
constexpr int16_t kFirstTreeTable = 10, kSlotList = 30, kInteractionEntry = 100;
// Opcodes.
constexpr int16_t kOpIdle = 0, kOpExpression = 2, kOpFindBestAction = 3, kOpIdleForInput = 17, kOpPlaySound = 23,
                  kOpSetMotiveDelta = 29, kOpGosubFoundAction = 30, kOpAnimate = 44, kOpGotoRoutingSlot = 45,
                  kOpCustomUI = 68, kOpFamilyInventory = 70;
// Operand owners and the operators.
constexpr int8_t kOwnerData = 3, kOwnerConstant = 7, kOwnerTemp = 8, kOwnerParam = 9, kOwnerStackObjectID = 10,
                 kOwnerLocal = 25, kOwnerPlanOfTempZero = 67, kAdd = 3, kAssign = 5, kSetBit = 9;
// Data 11 is an object's own id; field 2 of the plan owner its token.
constexpr int16_t kDataObjectID = 11, kPlanToken = 2;
// The custom screen that names a neighbour.
constexpr int16_t kNameNeighborScreen = 3;
// How long an idle waits, in ticks: the person between choices, an action
// at its object.
constexpr int16_t kPersonIdleTicks = 30, kActionIdleTicks = 60;

struct ObjectKind {
    int32_t guid;
    int16_t motive;      // the advertised motive and the one the action raises
    int16_t adMin;       // the advertisement, in thousandths
    int16_t deltaPerHour;
};
constexpr ObjectKind kKinds[3] = {
    {kHungerObjectGUID, 7, 600, 120},
    {kComfortObjectGUID, 6, 400, 90},
    {kFunObjectGUID, 15, 500, 100},
};

AssembledNode Node(int16_t code, uint8_t t, uint8_t f, Operands operands = {})
{
    return AssembledNode{code, t, f, operands};
}

template <class Layout>
Operands Record(const TStoredRecord<Layout>& r)
{
    return AssembleOperands(r);
}

Operands Expression(int8_t owner, int16_t index, int8_t op, int8_t rhsOwner, int16_t rhsIndex)
{
    TStoredRecord<ExpressionParamLayout> r;
    r.Set<ExpressionParamLayout::lhsData>(index);
    r.Set<ExpressionParamLayout::rhsData>(rhsIndex);
    r.Set<ExpressionParamLayout::opType>(op);
    r.Set<ExpressionParamLayout::lhsOwner>(owner);
    r.Set<ExpressionParamLayout::rhsOwner>(rhsOwner);
    return Record(r);
}

Operands Expression(int8_t owner, int16_t index, int8_t op, int16_t value)
{
    return Expression(owner, index, op, kOwnerConstant, value);
}

Operands SetParam(int16_t index, int16_t value)
{
    return Expression(kOwnerParam, index, kAssign, value);
}

Operands IdleOnParam(int16_t index)
{
    TStoredRecord<IdleParamLayout> r;
    r.Set<IdleParamLayout::decStackVar>(index);
    return Record(r);
}

WriteStatus AddTree(std::vector<TreeSetBlock>& blocks, uint16_t id, const std::string& name, const AssembledTree& tree)
{
    TreeSetBlock block;
    const WriteStatus status = AssembleTreeBlock(id, name, tree, block);
    if (status.Ok()) blocks.push_back(std::move(block));
    return status;
}

// The person: choose, run what was chosen, wait a little, again. The wait
// is for input: an action the player queued starts from it.
AssembledTree PersonMain()
{
    TStoredRecord<IdleForInputParamLayout> wait;
    wait.Set<IdleForInputParamLayout::decParam>(0);
    wait.Set<IdleForInputParamLayout::interruptable>(1);
    AssembledTree tree;
    tree.numParams = 1;
    tree.nodes = {Node(kOpExpression, 1, 1, SetParam(0, kPersonIdleTicks)),
                  Node(kOpFindBestAction, 2, 3),
                  Node(kOpGosubFoundAction, 3, 3),
                  Node(kOpIdleForInput, 0, 0, Record(wait))};
    return tree;
}

// A new person may route (flag 0x8 of data 8, its fourth bit) and stands
// where the routing lets people stand (data 42 and 4).
AssembledTree PersonInit()
{
    AssembledTree tree;
    tree.nodes = {Node(kOpExpression, 1, 1, Expression(kOwnerData, 8, kSetBit, 4)),
                  Node(kOpExpression, 2, 2, Expression(kOwnerData, 42, kAssign, 0x3)),
                  Node(kOpExpression, kT, kT, Expression(kOwnerData, 4, kAssign, 0x1))};
    return tree;
}

// The floor entry's object stands on the ground, grass included (data 42
// and 4), wherever the pointer put it.
AssembledTree GoHereInit()
{
    AssembledTree tree;
    tree.nodes = {Node(kOpExpression, 1, 1, Expression(kOwnerData, 42, kAssign, 0x3)),
                  Node(kOpExpression, kT, kT, Expression(kOwnerData, 4, kAssign, 0x1))};
    return tree;
}

// What build mode needs of a new object: it stands on the ground (data 42
// and 4), turns a quarter a notch (data 23), and the player may pick it up
// and delete it (flags 0x2 and 0x8 of data 43). The build tools' grid tile
// also lies on any tile and takes no room (flag 0x2000 of 42, extent 0x4 of
// data 8), as it only shows where the object in hand goes.
AssembledTree ObjectInit(bool gridTile)
{
    AssembledTree tree;
    tree.nodes = {Node(kOpExpression, 1, 1, Expression(kOwnerData, 42, kAssign, int16_t(gridTile ? 0x2003 : 0x3))),
                  Node(kOpExpression, 2, 2, Expression(kOwnerData, 4, kAssign, 0x1)),
                  Node(kOpExpression, 3, 3, Expression(kOwnerData, 23, kAssign, 2)),
                  Node(kOpExpression, gridTile ? uint8_t(4) : kT, kT,
                       Expression(kOwnerData, 43, kAssign, int16_t(gridTile ? 0x2 : 0x2 | 0x8)))};
    if (gridTile) tree.nodes.push_back(Node(kOpExpression, kT, kT, Expression(kOwnerData, 8, kAssign, 0x4)));
    return tree;
}

// An object waits for ever; its interaction's tree does the work.
AssembledTree ObjectMain()
{
    AssembledTree tree;
    tree.numParams = 1;
    tree.nodes = {Node(kOpExpression, 1, 1, SetParam(0, 1000)), Node(kOpIdle, 0, 0, IdleOnParam(0))};
    return tree;
}

// Plays the object's own clip (source 0, the object's table), handing each
// event note's number to the event local.
Operands AnimateObjectClip(int16_t entry)
{
    TStoredRecord<AnimateNewParamLayout> r;
    r.Set<AnimateNewParamLayout::animID>(entry);
    r.Set<AnimateNewParamLayout::localNumForEvent>(uint8_t(kUseEventLocal));
    r.Set<AnimateNewParamLayout::source>(0);
    r.Set<AnimateNewParamLayout::flags>(0x20);  // events go to the local
    return Record(r);
}

// The kind's sound, the object its source: the global namespace's row,
// since the action trees live in the global file.
Operands PlayObjectSound(int32_t k)
{
    constexpr uint8_t kStackObjectIsSource = 0x02;
    TStoredRecord<PlaySoundParamLayout> r;
    r.Set<PlaySoundParamLayout::soundID>(demo_sounds::kObjectSounds[k].soundID);
    r.Set<PlaySoundParamLayout::flags>(kStackObjectIsSource);
    return Record(r);
}

// The action on an object of kind k: the kind's sound as it starts, to the
// object's slot 0, the object's clip played once with its events counted
// (each event leaves the animation through its false branch, is counted and
// goes back to it), a motive delta, a wait.
AssembledTree Action(int32_t k)
{
    const ObjectKind& kind = kKinds[k];
    TStoredRecord<GotoRoutingSlotParamLayout> go;
    go.Set<GotoRoutingSlotParamLayout::paramValue>(0);
    go.Set<GotoRoutingSlotParamLayout::paramType>(1);  // the slot number itself
    go.Set<GotoRoutingSlotParamLayout::flags>(1);      // no failure trees
    TStoredRecord<SetMotiveDeltaParamLayout> delta;
    delta.Set<SetMotiveDeltaParamLayout::deltaOwner>(uint8_t(kOwnerConstant));
    delta.Set<SetMotiveDeltaParamLayout::maxOwner>(uint8_t(kOwnerConstant));
    delta.Set<SetMotiveDeltaParamLayout::motiveNum>(uint8_t(kind.motive));
    delta.Set<SetMotiveDeltaParamLayout::deltaData>(kind.deltaPerHour);
    delta.Set<SetMotiveDeltaParamLayout::maxData>(100);
    AssembledTree tree;
    tree.numParams = 1;
    tree.numLocals = uint8_t(kUseLocals);
    tree.nodes = {Node(kOpPlaySound, 1, 1, PlayObjectSound(k)),
                  Node(kOpGotoRoutingSlot, 2, kF, Record(go)),
                  Node(kOpAnimate, 4, 3, AnimateObjectClip(demo_object_clips::UseEntry(k))),
                  Node(kOpExpression, 2, 2, Expression(kOwnerLocal, kUseCountLocal, kAdd, 1)),
                  Node(kOpSetMotiveDelta, 5, 5, Record(delta)),
                  Node(kOpExpression, 6, 6, SetParam(0, kActionIdleTicks)),
                  Node(kOpIdle, kT, kT, IdleOnParam(0))};
    return tree;
}

// The naming type's tree: custom screen 3 names the neighbour in temp 0,
// and the branch the tree resumes on leaves 1 (true) or 2 (false) in the
// probe's temp; then it waits for ever.
AssembledTree NameNeighbor()
{
    TStoredRecord<CustomUIParamLayout> screen;
    screen.Set<CustomUIParamLayout::uiToDisplay>(kNameNeighborScreen);
    const int16_t answer = int16_t(kNamingProbeAnswerTemp);
    AssembledTree tree;
    tree.numParams = 1;
    tree.nodes = {Node(kOpExpression, 1, 1, Expression(kOwnerTemp, 0, kAssign, kNamingProbeNeighbor)),
                  Node(kOpCustomUI, 2, 3, Record(screen)),
                  Node(kOpExpression, 4, 4, Expression(kOwnerTemp, answer, kAssign, 1)),
                  Node(kOpExpression, 4, 4, Expression(kOwnerTemp, answer, kAssign, 2)),
                  Node(kOpExpression, 5, 5, SetParam(0, 1000)),
                  Node(kOpIdle, 4, 4, IdleOnParam(0))};
    return tree;
}

// The kitchen: the refrigerator's interaction tree and table.
constexpr uint16_t kCookTree = 310;
constexpr int16_t kKitchenTreeTable = 20;
constexpr int16_t kOpGenericCall = 1, kOpSetToNext = 31;
constexpr int16_t kAutoFoodCall = 39;
constexpr int16_t kCookAd = 900;  // above every other object's hunger

// At the refrigerator's slot 0: temp 2 finds the lot's first food object,
// temps 1 and 3 take the meal kind and the number of ingredients, and the
// generic call makes the dish; a refused dish fails the action.
// The kitchen trees' first steps: to the object's slot 0 (the
// refrigerator's, as the plaza's counters'), and the lot's first food
// object into temp 2.
Operands ToSlotZero()
{
    TStoredRecord<GotoRoutingSlotParamLayout> go;
    go.Set<GotoRoutingSlotParamLayout::paramValue>(0);
    go.Set<GotoRoutingSlotParamLayout::paramType>(1);
    go.Set<GotoRoutingSlotParamLayout::flags>(1);
    return Record(go);
}

Operands FirstFoodObject()
{
    constexpr uint8_t kByType = 4, kOwnTarget = 0x80;
    TStoredRecord<SetToNextParamLayout> food;
    food.Set<SetToNextParamLayout::guid>(kFoodObjectGUID);
    food.Set<SetToNextParamLayout::flags>(uint8_t(kByType | kOwnTarget));
    food.Set<SetToNextParamLayout::targOwner>(uint8_t(kOwnerTemp));
    food.Set<SetToNextParamLayout::targData>(2);
    return Record(food);
}

AssembledTree Cook()
{
    TStoredRecord<GenericVokCallParamLayout> dish;
    dish.Set<GenericVokCallParamLayout::call>(kAutoFoodCall);
    AssembledTree tree;
    tree.numParams = 1;
    tree.nodes = {Node(kOpGotoRoutingSlot, 1, kF, ToSlotZero()),
                  Node(kOpExpression, 2, 2, Expression(kOwnerTemp, 2, kAssign, 0)),
                  Node(kOpSetToNext, 3, kF, FirstFoodObject()),
                  Node(kOpExpression, 4, 4, Expression(kOwnerTemp, 1, kAssign, kCookMealKind)),
                  Node(kOpExpression, 5, 5, Expression(kOwnerTemp, 3, kAssign, kCookIngredients)),
                  Node(kOpGenericCall, 6, kF, Record(dish)),
                  Node(kOpExpression, 7, 7, SetParam(0, kActionIdleTicks)),
                  Node(kOpIdle, kT, kT, IdleOnParam(0))};
    return tree;
}

// The refrigerator's "Mix": the player's own dish.
constexpr uint16_t kMixTree = 312;
constexpr int16_t kMixMinAutonomy = 99;
constexpr int16_t kHudModeScreen = 0;

// At the refrigerator's slot 0: temp 2 finds the lot's first food object,
// temp 1 asks for the "mix" mode's single meal and temp 3 gives the
// refrigerator's level (its plate slots); the custom screen opens the
// food-creation screen, which the tree waits on until the player closes it.
AssembledTree Mix()
{
    TStoredRecord<CustomUIParamLayout> screen;
    screen.Set<CustomUIParamLayout::uiToDisplay>(kHudModeScreen);
    AssembledTree tree;
    tree.numParams = 1;
    tree.nodes = {Node(kOpGotoRoutingSlot, 1, kF, ToSlotZero()),
                  Node(kOpExpression, 2, 2, Expression(kOwnerTemp, 2, kAssign, 0)),
                  Node(kOpSetToNext, 3, kF, FirstFoodObject()),
                  Node(kOpExpression, 4, 4, Expression(kOwnerTemp, 1, kAssign, kMixHudMode)),
                  Node(kOpExpression, 5, 5, Expression(kOwnerTemp, 3, kAssign, kMixLevel)),
                  Node(kOpCustomUI, 6, 6, Record(screen)),
                  Node(kOpExpression, 7, 7, SetParam(0, kActionIdleTicks)),
                  Node(kOpIdle, kT, kT, IdleOnParam(0))};
    return tree;
}

ObjectDataTreeTable CookTable()
{
    ObjectDataTreeTable table;
    table.resID = kKitchenTreeTable;
    table.numAds = 16;
    ObjectDataTreeTableEntry entry;
    entry.resID = kInteractionEntry;
    entry.actionTreeID = int16_t(kCookTree);
    entry.joinIndex = -1;
    entry.attenuation = TreeTableEntry::kNone;
    entry.flags = kTTEAvailableToVisitors;
    entry.name = u"Cook";
    entry.ads = {ObjectDataTreeTableAd{0, kCookAd, 0, kKinds[0].motive}};
    ObjectDataTreeTableEntry mix = entry;
    mix.actionTreeID = int16_t(kMixTree);
    mix.resID = int16_t(kInteractionEntry + 1);
    mix.name = u"Mix";
    // The menu lists the entries by their order index: a copy of "Cook"'s
    // would list "Cook" twice.
    mix.orderIndex = 1;
    // It advertises nothing and asks more autonomy than any person has, so
    // only the player's choice runs it: a person's own would open the food
    // screen and hold the refrigerator.
    mix.ads = {};
    mix.minAutonomy = kMixMinAutonomy;
    table.entries = {entry, mix};
    return table;
}

// Crafting: the bench's interaction tree and table.
constexpr uint16_t kCraftTree = 311;
constexpr int16_t kCraftTreeTable = 21;
constexpr int16_t kCraftingScreen = 4;

// At the bench's slot 0: temp 0 names the bench's kind of craft for the
// crafting screen, which the tree waits on until the player closes it. The
// screen's answer leaves the crafted plan in temp 0 and resumes true, so
// the tree reads the plan's token into temp 1, makes the person its stack
// object (the inventory primitive finds the family through it) and adds one
// of the token to the family's inventory; closed with nothing crafted, it
// resumes false and only waits.
AssembledTree Craft()
{
    TStoredRecord<GotoRoutingSlotParamLayout> go;
    go.Set<GotoRoutingSlotParamLayout::paramValue>(0);
    go.Set<GotoRoutingSlotParamLayout::paramType>(1);
    go.Set<GotoRoutingSlotParamLayout::flags>(1);
    TStoredRecord<CustomUIParamLayout> screen;
    screen.Set<CustomUIParamLayout::uiToDisplay>(kCraftingScreen);
    // Short operand combos: 3 is temp 1, 127 the constant 1.
    constexpr int8_t kTokenCategory = 2, kFromInstance = int8_t(0x80), kTempOneCombo = 3, kOneCombo = 127;
    TStoredRecord<FamilyInventoryParamLayout> add;
    add.Set<FamilyInventoryParamLayout::actionSelection>(0);
    add.Set<FamilyInventoryParamLayout::flags>(int8_t(kTokenCategory | kFromInstance));
    add.Set<FamilyInventoryParamLayout::indexLocation>(kTempOneCombo);
    add.Set<FamilyInventoryParamLayout::valueLocation>(kOneCombo);
    AssembledTree tree;
    tree.numParams = 1;
    tree.nodes = {Node(kOpGotoRoutingSlot, 1, kF, Record(go)),
                  Node(kOpExpression, 2, 2, Expression(kOwnerTemp, 0, kAssign, kBenchChoice)),
                  Node(kOpCustomUI, 3, 6, Record(screen)),
                  Node(kOpExpression, 4, 4, Expression(kOwnerTemp, 1, kAssign, kOwnerPlanOfTempZero, kPlanToken)),
                  Node(kOpExpression, 5, 5, Expression(kOwnerStackObjectID, 0, kAssign, kOwnerData, kDataObjectID)),
                  Node(kOpFamilyInventory, 6, kF, Record(add)),
                  Node(kOpExpression, 7, 7, SetParam(0, kActionIdleTicks)),
                  Node(kOpIdle, kT, kT, IdleOnParam(0))};
    return tree;
}

ObjectDataTreeTable CraftTable()
{
    ObjectDataTreeTable table;
    table.resID = kCraftTreeTable;
    table.numAds = 16;
    ObjectDataTreeTableEntry entry;
    entry.resID = kInteractionEntry;
    entry.actionTreeID = int16_t(kCraftTree);
    entry.joinIndex = -1;
    entry.attenuation = TreeTableEntry::kNone;
    entry.flags = kTTEAvailableToVisitors;
    entry.name = u"Craft";
    // No advertisement: only the player crafts, never a person's own choice,
    // whose crafting screen would hold the game.
    table.entries = {entry};
    return table;
}

// The plaza: each counter's interaction tree and table (see demo_world).
constexpr uint16_t kFirstPlazaTree = 313;
constexpr int16_t kFirstPlazaTreeTable = 22;
struct PlazaCounter {
    int32_t guid;
    int16_t hudMode;
    const char16_t* interaction;
};
constexpr PlazaCounter kPlazaCounters[] = {{kCashMachineGUID, kCashMachineMode, u"Convert"},
                                           {kKennelSignGUID, kKennelMode, u"Board"},
                                           {kBakeryCounterGUID, kBakeryMode, u"Shop"},
                                           {kSmoothieCounterGUID, kSmoothieMode, u"Shop"}};

// At the counter's slot 0: the custom screen asks for the counter's
// heads-up mode (temp 1) and the tree waits on the screen's answer.
AssembledTree PlazaVisit(int16_t hudMode)
{
    TStoredRecord<CustomUIParamLayout> screen;
    screen.Set<CustomUIParamLayout::uiToDisplay>(kHudModeScreen);
    AssembledTree tree;
    tree.numParams = 1;
    tree.nodes = {Node(kOpGotoRoutingSlot, 1, kF, ToSlotZero()),
                  Node(kOpExpression, 2, 2, Expression(kOwnerTemp, 1, kAssign, hudMode)),
                  Node(kOpCustomUI, 3, 3, Record(screen)),
                  Node(kOpExpression, 4, 4, SetParam(0, kActionIdleTicks)),
                  Node(kOpIdle, kT, kT, IdleOnParam(0))};
    return tree;
}

// Only the player's choice: a person's own would open the screen and hold
// the game.
ObjectDataTreeTable PlazaTable(size_t counter)
{
    ObjectDataTreeTable table;
    table.resID = int16_t(kFirstPlazaTreeTable + counter);
    table.numAds = 16;
    ObjectDataTreeTableEntry entry;
    entry.resID = kInteractionEntry;
    entry.actionTreeID = int16_t(kFirstPlazaTree + counter);
    entry.joinIndex = -1;
    entry.attenuation = TreeTableEntry::kNone;
    entry.flags = kTTEAvailableToVisitors;
    entry.name = kPlazaCounters[counter].interaction;
    entry.minAutonomy = kMixMinAutonomy;
    table.entries = {entry};
    return table;
}

// The shops' ingredients, with food tokens of their own.
void AddPlazaIngredients(InventoryTablesData& inventory, ProgressTables& progress)
{
    const struct {
        int16_t id;
        int32_t type;  // position in the ingredient types
        int16_t cost;
        int32_t availability;
        const char16_t* name;
    } stock[] = {{kBunIngredient, 2, kBunCost, 1, u"bun"}, {kBerryIngredient, 0, kBerryCost, 8, u"berry"}};
    for (const auto& s : stock) {
        ProgressIngredient row;
        row.id = s.id;
        row.type = s.type;
        row.cost = s.cost;
        row.hunger = 8;
        row.storeAvailability = s.availability;
        row.catalog = CatalogTokenData{int16_t(1400 + s.id - kBunIngredient), s.name, s.name, 0, 0, 0};
        progress.ingredients.push_back(row);
        InventoryTokenData token;
        token.id = s.id;
        token.flags = kTokenFood;
        token.fcsID = s.id;
        inventory.tokens.push_back(token);
    }
}

// The crafting tokens and plans (see demo_world): each resource and the
// axe named and pictured by a catalogue entry.
CatalogTokenData CraftCatalog(int16_t id, const char16_t* name, const char16_t* desc, uint32_t icon, int16_t sort)
{
    return CatalogTokenData{id, name, desc, icon, icon, sort};
}

void AddCraftingTables(InventoryTablesData& inventory, ProgressTables& progress)
{
    const CatalogTokenData stone = CraftCatalog(700, u"STONE", u"", kStoneIcon, 0);
    const CatalogTokenData stick = CraftCatalog(701, u"STICK", u"", kStickIcon, 0);
    const struct {
        int16_t id;
        uint32_t flags;
        const CatalogTokenData& catalog;
    } tokens[] = {{kStoneToken, kTokenResource, stone}, {kStickToken, kTokenResource, stick}};
    for (const auto& t : tokens) {
        InventoryTokenData token;
        token.id = t.id;
        token.flags = t.flags;
        token.catalog = t.catalog;
        inventory.tokens.push_back(token);
    }
    InventoryTokenData axeToken;
    axeToken.id = kStoneAxeToken;
    axeToken.flags = kTokenTool;
    axeToken.toolClass = 3;
    axeToken.catalog = CraftCatalog(702, u"STONE AXE", u"", kStoneAxeIcon, 0);
    inventory.tokens.push_back(axeToken);

    constexpr uint8_t kNeedsSkill = 2, kNeedsStation = 3, kBenchStation = 1;
    // Skill requirements name the person data one below their type:
    // creativity is person data 14.
    constexpr uint8_t kCreativity = 15;
    const ProgressPlanUnlock fromStart{1, 0, 0, 0};
    ProgressPlan axe;
    axe.id = kToolPlan;
    axe.type = 2;  // a token
    axe.tokenID = kStoneAxeToken;
    axe.catalog = CraftCatalog(710, u"STONE AXE", u"A SHARP STONE ON A STICK", kStoneAxeIcon, 0);
    axe.resources = {{kStoneToken, kAxeStones, stone}, {kStickToken, kAxeSticks, stick}};
    axe.requirements = {{kNeedsStation, kBenchStation, 0}};
    axe.catalogMotives = {{13, 2}};
    axe.unlocks = {fromStart};
    ProgressPlan seat;
    seat.id = kSeatPlan;
    seat.type = 1;  // an object
    seat.guid = kComfortObjectGUID;
    seat.catalog = CraftCatalog(711, u"SEAT", u"A PLACE TO REST", kSeatIcon, 5);
    seat.resources = {{kStickToken, 3, stick}};
    seat.requirements = {{kNeedsSkill, kCreativity, 1}};
    seat.catalogMotives = {{6, 3}};
    seat.unlocks = {fromStart};
    ProgressPlan hut;
    hut.id = kHutPlan;
    hut.type = 5;  // a hut
    hut.guid = KFTTarget::FindHutData(kHutPlan)->placementObjectGuid;
    hut.catalog = CraftCatalog(712, u"HUT", u"A ROOF OVER YOUR HEAD", kHutIcon, 11);
    hut.resources = {{kStoneToken, kHutStones, stone}, {kStickToken, kHutSticks, stick}};
    hut.unlocks = {fromStart};
    progress.plans.insert(progress.plans.end(), {axe, seat, hut});
}

ObjDefinitionRecord TypeRow(int16_t resID, int32_t guid, int16_t type)
{
    ObjDefinitionRecord def;
    def.Set<DL::resID>(resID);
    def.Set<DL::guid>(guid);
    def.Set<DL::type>(type);
    return def;
}

// A type's entry points are the function table of its own resource id.
ObjectDataFunctionTable EntryPoints(int16_t resID, uint16_t main, uint16_t init = 0)
{
    ObjectDataFunctionTable table;
    table.resID = resID;
    table.fTreeID[kOEP_main] = int16_t(main);
    table.fTreeID[kOEP_init] = int16_t(init);
    return table;
}

// The catalogue's data of the three kinds, by kind: the build catalogue
// lists each under one tab (the hunger kind under appliances, the comfort
// kind under seating, the fun kind under decorative, a tab of build mode
// 9), and shows its one rating.
struct KindCatalogue {
    int16_t buildModeType;
    int16_t functionFlags;
    int16_t rating;
};
constexpr KindCatalogue kKindCatalogue[3] = {{0, 0x004, 6}, {0, 0x001, 4}, {9, 0x010, 3}};

void SetKindCatalogueData(ObjDefinitionRecord& row, size_t kind)
{
    const KindCatalogue& c = kKindCatalogue[kind];
    row.Set<DL::buildModeType>(c.buildModeType);
    row.Set<DL::functionFlags>(c.functionFlags);
    if (kind == 0) row.Set<DL::ratingHunger>(c.rating);
    if (kind == 1) row.Set<DL::ratingComfort>(c.rating);
    if (kind == 2) row.Set<DL::ratingFun>(c.rating);
}

// One hut type a demo recipe: the catalogue's huts tab lists them (build
// mode 10) and the hut-place tool carries one as the hut's marker, drawn as
// the comfort kind's box. Their GUIDs are the hut rows' placement types.
constexpr int16_t kHutPlans[] = {244, 248, 268};
constexpr int16_t kHutPrice = 400;

// The island's transition tables and start: transition t leaves lot
// (t - 1) % 27 + 1 for the next lot, an hour long; only the first is open.
std::vector<ObjectDataConstants> IslandTables()
{
    constexpr int32_t kTransitions = 72;
    std::vector<ObjectDataConstants> sets;
    for (int32_t field = 0; field <= 0xB; ++field) {
        ObjectDataConstants set;
        set.resID = 0x2000 + field;
        for (int32_t t = 0; t <= kTransitions; ++t) {
            int16_t v = 0;
            const int16_t lot = int16_t((t + 26) % 27 + 1);
            switch (field) {
                case 0: v = t == 0 ? 0 : lot; break;
                case 1: v = t == 0 ? 0 : int16_t(lot % 27 + 1); break;
                case 2: v = 60; break;
                case 0xB: v = t == 1 ? 0 : 1; break;
                default: v = 0; break;
            }
            set.values.push_back({v, ""});
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

// The family inventory's own tokens: a digging stick, a tool, and seeds,
// a resource one may plant.
void AddFamilyInventoryTables(InventoryTablesData& inventory)
{
    InventoryTokenData stick;
    stick.id = kDiggingStickToken;
    stick.flags = kTokenTool;
    stick.catalog = CraftCatalog(703, u"DIGGING STICK", u"FOR THE GARDEN", kStickIcon, 0);
    InventoryTokenData seeds;
    seeds.id = kSeedToken;
    seeds.flags = kTokenResource | kTokenCanBePlanted;
    seeds.catalog = CraftCatalog(704, u"SEEDS", u"PLANT THEM", kStoneIcon, 0);
    inventory.tokens.insert(inventory.tokens.end(), {stick, seeds});
    inventory.clothing.push_back(ClothingItemData{kDemoHatItem, "hat", "hat2", std::nullopt});
}

}  // namespace

WriteStatus BuildDemoObjectData(const DemoWorldSize& size, DemoObjectData& out)
{
    if (size.people < 1 || size.people > kMaxPeople)
        return WriteStatus::Failure("the demo world holds 1 to " + std::to_string(kMaxPeople) + " people");
    if (size.objects < 0 || size.objects > kMaxObjects)
        return WriteStatus::Failure("the demo world holds 0 to " + std::to_string(kMaxObjects) + " objects");

    ObjectDataImage& image = out.image;
    image = ObjectDataImage();
    // Named rows are kept in ascending order: global, island, islandtype,
    // types and, with the template person, usertemplate.
    image.files.resize(size.templatePerson ? 5 : 4);
    image.globalFile = 0;
    ObjectDataFile& global = image.files[0];
    ObjectDataFile& island = image.files[1];
    ObjectDataFile& islandType = image.files[2];
    ObjectDataFile& types = image.files[3];
    global.name = "global";
    island.name = "island";
    islandType.name = "islandtype";
    types.name = "types";
    if (size.templatePerson) {
        // The people a new game makes are of this type, and behave as the
        // demo's own.
        constexpr int16_t kTemplateRes = 128;
        ObjectDataFile& userTemplate = image.files[4];
        userTemplate.name = "usertemplate";
        userTemplate.functionTables = {EntryPoints(kTemplateRes, kPersonMainTree, kPersonInitTree)};
        userTemplate.definitions = {TypeRow(kTemplateRes, kTemplatePersonGUID, 2)};
        image.templatePersonFile = 4;
    }
    global.treeSetId = kGlobalTreeSet;

    // Tuning sets the simulator reads by key: present, so every key reads
    // its default.
    for (int32_t set = 1; set <= 4; ++set) global.floatConstants.push_back({set, {}});
    ObjectDataConstants relationships;
    relationships.resID = 306;
    for (const int16_t v :
         {-1000, -1000, -100, -51, -50, -11, -10, 10, 1000, 1000, 11, 49, 60, 100, 50, 100, 80, 100, 2, 3})
        relationships.values.push_back({v, "level"});
    ObjectDataConstants moods;
    moods.resID = 316;
    for (int32_t i = 0; i < 8; ++i) moods.values.push_back({30, "mood"});
    global.constants = {relationships, moods};
    global.animTables = {DemoStandardAnimTable(), DemoMiscAnimTable()};
    global.sounds = DemoObjectSoundInfos();
    // Motive curves: mood weights and effect curves, flat at their middle.
    global.stringSets = {{501, {"(-100;1)(100;1)"}}, {502, {"(-100;1)(100;1)"}}, {503, {"(-100;1)(100;1)"}},
                         {504, {"(-100;1)(100;1)"}}, {505, {"(-100;1)(100;1)"}}, {506, {"(-100;1)(100;1)"}},
                         {507, {"(-100;1)(100;1)"}}, {508, {"(-100;1)(100;1)"}}};

    island.constants = IslandTables();
    types.animTables = {DemoObjectAnimTable()};
    islandType.definitions = {TypeRow(128, LotToLotTransition::kConstantsTypeGUID, 1)};
    islandType.semiGlobalFile = 1;

    int16_t res = 128;
    for (size_t k = 0; k < 3; ++k) {
        types.functionTables.push_back(EntryPoints(res, kObjectMainTree, kObjectInitTree));
        ObjDefinitionRecord row = TypeRow(res++, kKinds[k].guid, 1);
        row.Set<DL::treeTableID>(int16_t(kFirstTreeTable + int16_t(k)));
        row.Set<DL::slotsID>(kSlotList);
        row.Set<DL::price>(int16_t(100 + 50 * int16_t(k)));
        SetKindCatalogueData(row, k);
        types.definitions.push_back(row);
        ObjectDataResData shown;
        shown.definition = types.definitions.size() - 1;
        shown.states.resize(1);
        shown.states[0].SetModelID(demo_objects::kBoxModelIds[k]);
        types.resData.push_back(shown);

        ObjectDataTreeTable table;
        table.resID = int16_t(kFirstTreeTable + int16_t(k));
        table.numAds = 16;
        ObjectDataTreeTableEntry entry;
        entry.resID = kInteractionEntry;
        entry.actionTreeID = int16_t(kFirstActionTree + k);
        entry.joinIndex = -1;
        entry.attenuation = TreeTableEntry::kNone;
        // A new game spreads the family over the starting lots, so lot 1's
        // other people are visiting it.
        entry.flags = kTTEAvailableToVisitors;
        entry.name = u"Use";
        entry.ads = {ObjectDataTreeTableAd{0, kKinds[k].adMin, 0, kKinds[k].motive}};
        table.entries = {entry};
        types.treeTables.push_back(std::move(table));
    }
    for (int32_t p = 0; p < size.people; ++p) {
        types.functionTables.push_back(EntryPoints(res, kPersonMainTree, kPersonInitTree));
        types.definitions.push_back(TypeRow(res++, kFirstPersonGUID + p, 2));
    }
    // After the people, so their types keep their numbers.
    types.functionTables.push_back(EntryPoints(res, kObjectMainTree, kGridTileInitTree));
    types.definitions.push_back(TypeRow(res++, kGridTileGUID, 1));
    ObjectDataResData tile;
    tile.definition = types.definitions.size() - 1;
    tile.states.resize(1);
    tile.states[0].SetModelID(demo_objects::kGridTileModelId);
    types.resData.push_back(tile);
    // The floor entry's object, made by the interaction menu wherever the
    // pointer meets the lot: without its type a menu over several objects
    // is never built. It offers nothing of its own.
    types.functionTables.push_back(EntryPoints(res, kObjectMainTree, kGoHereInitTree));
    types.definitions.push_back(TypeRow(res++, kGoHereObjectGUID, 1));
    if (size.namingType) {
        types.functionTables.push_back(EntryPoints(res, kNamingTree));
        types.definitions.push_back(TypeRow(res++, kNamingProbeTypeGUID, 1));
    }
    // The kitchen's two types, after the others so theirs keep their numbers;
    // both drawn as the hunger object's box.
    for (const int32_t guid : {kRefrigeratorGUID, kFoodObjectGUID}) {
        types.functionTables.push_back(EntryPoints(res, kObjectMainTree, kObjectInitTree));
        ObjDefinitionRecord row = TypeRow(res++, guid, 1);
        if (guid == kRefrigeratorGUID) {
            row.Set<DL::treeTableID>(kKitchenTreeTable);
            row.Set<DL::slotsID>(kSlotList);
        } else {
            row.Set<DL::numAttributes>(kFoodAttributes);
        }
        types.definitions.push_back(row);
        ObjectDataResData shown;
        shown.definition = types.definitions.size() - 1;
        shown.states.resize(1);
        shown.states[0].SetModelID(demo_objects::kBoxModelIds[0]);
        types.resData.push_back(shown);
    }
    types.treeTables.push_back(CookTable());
    // The crafting bench, after the kitchen's; drawn as the fun object's box.
    types.functionTables.push_back(EntryPoints(res, kObjectMainTree, kObjectInitTree));
    ObjDefinitionRecord bench = TypeRow(res++, kCraftingBenchGUID, 1);
    bench.Set<DL::treeTableID>(kCraftTreeTable);
    bench.Set<DL::slotsID>(kSlotList);
    types.definitions.push_back(bench);
    ObjectDataResData benchShown;
    benchShown.definition = types.definitions.size() - 1;
    benchShown.states.resize(1);
    benchShown.states[0].SetModelID(demo_objects::kBoxModelIds[2]);
    types.resData.push_back(benchShown);
    types.treeTables.push_back(CraftTable());
    // The hut types, last, so every other type keeps its number. The demo
    // hut's type is also the marker the hut-place tool carries under the
    // cursor, drawn as a grid tile.
    for (const int16_t plan : kHutPlans) {
        const bool marker = plan == kHutPlan;
        types.functionTables.push_back(EntryPoints(res, kObjectMainTree, marker ? kGridTileInitTree : kObjectInitTree));
        ObjDefinitionRecord hutType = TypeRow(res++, KFTTarget::FindHutData(plan)->placementObjectGuid, 1);
        hutType.Set<DL::buildModeType>(int16_t(10));
        // Bought from the catalogue a hut costs money; crafted, its plan's
        // resources instead.
        hutType.Set<DL::price>(kHutPrice);
        types.definitions.push_back(hutType);
        ObjectDataResData hutShown;
        hutShown.definition = types.definitions.size() - 1;
        hutShown.states.resize(1);
        hutShown.states[0].SetModelID(marker ? demo_objects::kGridTileModelId : demo_objects::kBoxModelIds[1]);
        types.resData.push_back(hutShown);
    }
    // The plaza's counters and the shops' two objects, after every other
    // type so theirs keep their numbers; drawn as the objects' boxes.
    const auto addShown = [&types](const ObjDefinitionRecord& row, int32_t model) {
        types.functionTables.push_back(EntryPoints(row.Get<DL::resID>(), kObjectMainTree, kObjectInitTree));
        types.definitions.push_back(row);
        ObjectDataResData shown;
        shown.definition = types.definitions.size() - 1;
        shown.states.resize(1);
        shown.states[0].SetModelID(demo_objects::kBoxModelIds[size_t(model)]);
        types.resData.push_back(shown);
    };
    for (size_t c = 0; c < std::size(kPlazaCounters); ++c) {
        ObjDefinitionRecord counter = TypeRow(res++, kPlazaCounters[c].guid, 1);
        counter.Set<DL::treeTableID>(int16_t(kFirstPlazaTreeTable + c));
        counter.Set<DL::slotsID>(kSlotList);
        addShown(counter, 2);
        types.treeTables.push_back(PlazaTable(c));
    }
    const struct {
        int32_t guid;
        int16_t functionFlags, price;
    } wares[] = {{kLoafGUID, 1, kLoafPrice}, {kBlenderGUID, 8, kBlenderPrice}};
    for (const auto& w : wares) {
        ObjDefinitionRecord ware = TypeRow(res++, w.guid, 1);
        ware.Set<DL::buildModeType>(int16_t(8));
        ware.Set<DL::functionFlags>(w.functionFlags);
        ware.Set<DL::price>(w.price);
        addShown(ware, 0);
    }

    // One slot: a person stands a tile in front of the object (direction 0),
    // facing it.
    using SD = SlotDescriptorLayout;
    ObjectDataSlotList slots;
    slots.resID = kSlotList;
    TStoredRecord<SD> routing;
    routing.Set<SD::type>(3);
    routing.SetAt<SD::multipliers>(0, 1);
    routing.Set<SD::rsFlags>(1);
    routing.Set<SD::minProximity>(16);
    routing.Set<SD::maxProximity>(16);
    routing.Set<SD::optimalProximity>(16);
    routing.Set<SD::gradient>(0.1875f);
    routing.Set<SD::facing>(-2);
    routing.Set<SD::resolution>(16);
    slots.slots = {routing};
    types.slotLists = {slots};

    InventoryTokenData token;
    token.id = 1;
    token.guid = kHungerObjectGUID;
    image.inventory.tokens = {token};
    demo_kitchen::AddFoodTokens(image.inventory);
    ProgressTables progress;
    ProgressPlan plan;
    plan.id = 1;
    plan.tokenID = 1;
    plan.guid = kComfortObjectGUID;
    plan.unlocks = {ProgressPlanUnlock{1, 0, 0, 0}};
    progress.plans = {plan};
    AddCraftingTables(image.inventory, progress);
    AddFamilyInventoryTables(image.inventory);
    demo_kitchen::AddIngredientTables(progress);
    AddPlazaIngredients(image.inventory, progress);
    image.tableWriters = {[progress](QuickdataImageBuilder& b) { AddProgressTables(b, progress); }};

    std::vector<TreeSetBlock> trees;
    WriteStatus status = AddTree(trees, kPersonMainTree, "person main", PersonMain());
    if (status.Ok()) status = AddTree(trees, kObjectMainTree, "object main", ObjectMain());
    if (status.Ok()) status = AddTree(trees, kPersonInitTree, "person init", PersonInit());
    if (status.Ok()) status = AddTree(trees, kGoHereInitTree, "go here init", GoHereInit());
    if (status.Ok()) status = AddTree(trees, kObjectInitTree, "object init", ObjectInit(false));
    if (status.Ok()) status = AddTree(trees, kGridTileInitTree, "grid tile init", ObjectInit(true));
    if (status.Ok() && size.namingType) status = AddTree(trees, kNamingTree, "name neighbour", NameNeighbor());
    if (status.Ok()) status = AddTree(trees, kCookTree, "cook", Cook());
    if (status.Ok()) status = AddTree(trees, kMixTree, "mix", Mix());
    if (status.Ok()) status = AddTree(trees, kCraftTree, "craft", Craft());
    for (size_t c = 0; c < std::size(kPlazaCounters) && status.Ok(); ++c)
        status = AddTree(trees, uint16_t(kFirstPlazaTree + c), "plaza " + std::to_string(c),
                         PlazaVisit(kPlazaCounters[c].hudMode));
    for (size_t k = 0; k < 3 && status.Ok(); ++k)
        status = AddTree(trees, uint16_t(kFirstActionTree + k), "use " + std::to_string(k), Action(int32_t(k)));
    if (!status.Ok()) return status;
    out.treeSets = {{kGlobalTreeSet, std::move(trees)}};
    return WriteStatus::Success();
}

namespace {

// The image loaded and entered under id in the quick-data manager; null,
// nothing entered, when either fails.
ERQuickdata* EnterQuickdata(const std::vector<uint8_t>& image, uint32_t id)
{
    auto* const quickdata = new ERQuickdata;
    EMemoryFile file(image.data(), uint32_t(image.size()));
    if (!quickdata->Load(file, 0, uint32_t(image.size())) || !_quickdataman.AddResource(quickdata, id)) {
        delete quickdata;
        return nullptr;
    }
    return quickdata;
}

}  // namespace

DemoDataSet::DemoDataSet(const DemoWorldSize& size) : m_status(WriteStatus::Success())
{
    DemoObjectData data;
    m_status = BuildDemoObjectData(size, data);
    if (!m_status.Ok()) return;
    std::vector<uint8_t> entry;
    m_status = BuildObjectDataImage(data.image, entry);
    if (!m_status.Ok()) return;

    _quickdataman.Init("quickdatas");
    m_initQuickdata = true;
    _orveltreesetman.Init("orveltreesets");
    m_initTreeSets = true;
    m_pData = EnterQuickdata(entry, ObjectFolder::kObjectDataID);
    if (!m_pData) {
        m_status = WriteStatus::Failure("the demo object database does not load");
        return;
    }
    std::vector<uint8_t> appearance;
    m_status = BuildCreateVokDataImage({}, DemoAppearanceTables(), appearance);
    if (!m_status.Ok()) return;
    m_pAppearance = EnterQuickdata(appearance, EGlobal::kDOVQuickdataID);
    if (!m_pAppearance) {
        m_status = WriteStatus::Failure("the demo appearance tables do not load");
        return;
    }
    for (const auto& [id, blocks] : data.treeSets) {
        std::vector<uint8_t> set;
        m_status = BuildTreeSetEntry("trees", blocks, set);
        if (!m_status.Ok()) return;
        auto* const trees = new EROrvelTreeSet;
        EMemoryFile setFile(set.data(), uint32_t(set.size()));
        if (!trees->Load(setFile, uint32_t(set.size())) || !_orveltreesetman.AddResource(trees, id)) {
            delete trees;
            m_status = WriteStatus::Failure("the demo tree set " + ResourceIdText(id) + " does not load");
            return;
        }
        m_sets.push_back(trees);
    }
}

DemoDataSet::~DemoDataSet()
{
    for (EROrvelTreeSet* set : m_sets) _orveltreesetman.DelRef(set, DISABLE_CACHING);
    // The appearance lookups keep a reference of their own.
    DovUtils::ReleaseQuickdata();
    if (m_pAppearance) _quickdataman.DelRef(m_pAppearance, DISABLE_CACHING);
    if (m_pData) _quickdataman.DelRef(m_pData, DISABLE_CACHING);
    if (m_initTreeSets) _orveltreesetman.Shutdown();
    if (m_initQuickdata) _quickdataman.Shutdown();
}

namespace {

constexpr uint32_t kSIMI = NghFourCC("SIMI"), kHOUS = NghFourCC("HOUS");

constexpr uint32_t kHostTypes[] = {NghFourCC("TATT")};
constexpr uint32_t kBothTypes[] = {NghFourCC("NGBH"), NghFourCC("NBRS"), NghFourCC("FAMI"), NghFourCC("User")};
constexpr uint32_t kSlotTypes[] = {NghFourCC("Arry"), NghFourCC("objt"), NghFourCC("ObjM"), NghFourCC("DUMP")};

// Every resource of the type in the image's list, in list order.
void Collect(NghResFile& file, uint32_t type, std::vector<SaveImageResource>& out)
{
    const int16_t count = file.Count(int32_t(type));
    for (int16_t i = 1; i <= count; ++i) {
        Memory::HandleNode* const h = file.GetByIndex(int32_t(type), i, nullptr);
        if (!h) continue;
        int16_t id = 0;
        file.GetID(h, id);
        const auto* const bytes = static_cast<const uint8_t*>(h->ptr);
        const uint32_t size = uint32_t(Memory::HGetSize(h));
        out.push_back({type, uint16_t(id), std::vector<uint8_t>(bytes, bytes + size)});
    }
}

WriteStatus Expect(int32_t error, const char* what)
{
    if (error == 0) return WriteStatus::Success();
    return WriteStatus::Failure(std::string(what) + " failed with " + std::to_string(error));
}

// Place puts an object wherever it is told, onto another's tile as well, and
// answers nothing: the tile must be free before, and the object on it after.
WriteStatus PlaceOnTile(const ObjectModule& module, cXObject& obj, int32_t x, int32_t y, const std::string& what)
{
    const std::string tile = "tile (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    if (module.GetTileObjectID(x, y) != 0) return WriteStatus::Failure(what + " finds " + tile + " taken");
    FTilePt at(x, y);
    at.CenterOnTile();
    obj.Place(at, 1, nullptr, -1);
    if (obj.GetLocation().x.Integer() != x || obj.GetLocation().y.Integer() != y)
        return WriteStatus::Failure(what + " is not on " + tile + " once placed");
    return WriteStatus::Success();
}

// A new object of the type, out of the world; null when it cannot be made.
cXObject* MakeObject(int32_t guid)
{
    ObjectModule* const module = GetObjectModule();
    ObjSelector* const sel = GetObjectFolder()->GetSelectorByGUID(guid);
    return sel ? module->GetObjectFromID(module->MakeNewOutOfWorldObject(sel)) : nullptr;
}

// An object of the type on the lot's grid of objects, the i-th place of it:
// every other tile of the first rows, twenty a row.
WriteStatus PlaceObject(int32_t guid, int32_t i, const std::string& what)
{
    ObjectModule* const module = GetObjectModule();
    cXObject* const obj = MakeObject(guid);
    if (!obj) return WriteStatus::Failure(what + " cannot be made");
    // The twentieth row would be the people's.
    int32_t row = 2 + 2 * (i / 20);
    if (row >= kPeopleRow) row += 2;
    return PlaceOnTile(*module, *obj, 2 + 2 * (i % 20), row, what);
}

// The refrigerator and the food object on their tiles, made after the
// people so every other object keeps its id; the family gets its
// ingredients.
WriteStatus PlaceKitchen(FamilyImpl& family)
{
    ObjectModule* const module = GetObjectModule();
    cXObject* const fridge = MakeObject(kRefrigeratorGUID);
    cXObject* const food = MakeObject(kFoodObjectGUID);
    if (!fridge || !food) return WriteStatus::Failure("the kitchen's objects cannot be made");
    WriteStatus placed = PlaceOnTile(*module, *fridge, kRefrigeratorTileX, kKitchenTileY, "the refrigerator");
    if (placed.Ok()) placed = PlaceOnTile(*module, *food, kFoodObjectTileX, kKitchenTileY, "the food object");
    if (!placed.Ok()) return placed;
    InventoryItems* const inventory = family.GetInventory();
    for (const demo_kitchen::Stock& s : demo_kitchen::kFamilyStock) inventory->AddTokenItem(s.ingredient, s.units);
    for (const demo_kitchen::Stock& s : demo_kitchen::kFamilyStock) {
        if (inventory->GetTokenItemCount(s.ingredient) != s.units)
            return WriteStatus::Failure("ingredient " + std::to_string(s.ingredient) + " is not in the inventory");
    }
    return WriteStatus::Success();
}

// The crafting bench on its own tile, made last so every other object keeps
// its id; the family holds the stone axe's resources besides its first things.
WriteStatus PlaceCrafting(FamilyImpl& family)
{
    cXObject* const bench = MakeObject(kCraftingBenchGUID);
    if (!bench) return WriteStatus::Failure("the crafting bench cannot be made");
    const WriteStatus placed = PlaceOnTile(*GetObjectModule(), *bench, kBenchTileX, kBenchTileY, "the crafting bench");
    if (!placed.Ok()) return placed;
    InventoryItems* const inventory = family.GetInventory();
    inventory->AddTokenItem(kStoneToken, kAxeStones);
    inventory->AddTokenItem(kStickToken, kAxeSticks);
    if (inventory->GetTokenItemCount(kStoneToken) != kAxeStones || inventory->GetTokenItemCount(kStickToken) != kAxeSticks)
        return WriteStatus::Failure("the stone axe's resources are not in the inventory");
    return WriteStatus::Success();
}

// The plaza's counters in their row, made last so every other object
// keeps its id.
WriteStatus PlacePlaza()
{
    for (size_t c = 0; c < std::size(kPlazaCounters); ++c) {
        cXObject* const counter = MakeObject(kPlazaCounters[c].guid);
        const std::string what = "plaza counter " + std::to_string(c);
        if (!counter) return WriteStatus::Failure(what + " cannot be made");
        if (WriteStatus placed = PlaceOnTile(*GetObjectModule(), *counter, PlazaTileX(int32_t(c)), kPlazaTileY, what);
            !placed.Ok())
            return placed;
    }
    return WriteStatus::Success();
}

// The family's first things, after every other stock so the others keep
// their order.
WriteStatus StockFamilyInventory(FamilyImpl& family)
{
    InventoryItems* const inventory = family.GetInventory();
    if (!inventory->AddObjectItem(kComfortObjectGUID)) return WriteStatus::Failure("the seat is not in the inventory");
    inventory->AddTokenItem(kDiggingStickToken, 1);
    inventory->AddTokenItem(kSeedToken, kFamilySeeds);
    const int16_t food = demo_kitchen::kFamilyStock[0].ingredient;
    inventory->AddTokenItem(food, kFamilyFood);
    // A piece for each sex, found only while the appearance tables are in.
    inventory->AddClothingItem(kDemoHatItem);
    if (inventory->GetClothingCount(kDemoHatItem) != 2) return WriteStatus::Failure("the hat is not in the inventory");
    if (inventory->GetTokenItemCount(kDiggingStickToken) != 1 ||
        inventory->GetTokenItemCount(kSeedToken) != kFamilySeeds)
        return WriteStatus::Failure("the digging stick or the seeds are not in the inventory");
    return WriteStatus::Success();
}

// Lot 1 as a new game finds it: the family's records, its people on their
// row and the objects on every other tile of the first rows.
WriteStatus PopulateLotOne(const DemoWorldSize& size)
{
    Neighborhood* const hood = GetNeighborhood();
    ObjectModule* const module = GetObjectModule();
    ObjectFolder* const folder = GetObjectFolder();
    cFixedWorld* const world = GetFixedWorld();
    if (!hood || !module || !folder || !world) return WriteStatus::Failure("the simulator is not started");
    world->SetSize(kWorldSize, kWorldSize, false);

    FamilyImpl* const family = hood->BaseMakeNewFamily(true, 1);
    if (!family) return WriteStatus::Failure("family 1 cannot be made");
    family->SetFunds(NeighborhoodConstants::gMoneyForNewFamily);
    GoalUnlock& unlocks = hood->GetGoalAndUnlockData();
    for (int16_t t = kFirstTutorial; t <= kLastTutorial; ++t)
        unlocks.GrantUnlock(IGoalUnlock::kUnlockTypeTutorial, t);

    for (int32_t p = 0; p < size.people; ++p) {
        ObjSelector* const sel = folder->GetSelectorByGUID(kFirstPersonGUID + p);
        Neighbor* const n = sel ? hood->AddNewNeighbor(sel) : nullptr;
        if (!n) return WriteStatus::Failure("person " + std::to_string(p) + " has no record");
        if (hood->AddToFamily(n, family) != 0)
            return WriteStatus::Failure("person " + std::to_string(p) + " cannot join family 1");
    }
    if (hood->MoveIn(family, 1, false) != 0) return WriteStatus::Failure("family 1 cannot move into lot 1");

    for (int32_t i = 0; i < size.objects; ++i) {
        if (WriteStatus placed = PlaceObject(kKinds[i % 3].guid, i, "object " + std::to_string(i)); !placed.Ok())
            return placed;
    }
    for (int32_t p = 0; p < size.people; ++p) {
        Neighbor* const n = hood->FindNeighborByGUID(kFirstPersonGUID + p);
        cXPerson* const person = n ? module->CreateNeighbor(n) : nullptr;
        if (!person) return WriteStatus::Failure("person " + std::to_string(p) + " cannot be made");
        if (WriteStatus placed = PlaceOnTile(*module, *person, PersonStartX(p), kPeopleRow, "person " + std::to_string(p));
            !placed.Ok())
            return placed;
        for (int32_t m = 0; m < cXPerson::kNumMotives; ++m) person->SetMotive(m, float(kStartMotive));
        const bool control = size.controlPerson && p + 1 == size.people;
        person->SetPersonData(kAutonomyPersonData, control ? 0 : 1);
        if (size.selectableHousehold) person->SetPersonData(cXPerson::kPD_Selectable, 1);
        hood->SavePersistentData(person);
    }
    if (size.kitchen) {
        if (WriteStatus placed = PlaceKitchen(*family); !placed.Ok()) return placed;
    }
    if (size.crafting) {
        if (WriteStatus placed = PlaceCrafting(*family); !placed.Ok()) return placed;
    }
    if (size.familyInventory) {
        if (WriteStatus stocked = StockFamilyInventory(*family); !stocked.Ok()) return stocked;
    }
    if (size.plaza) {
        if (WriteStatus placed = PlacePlaza(); !placed.Ok()) return placed;
    }
    if (size.hutResources) {
        InventoryItems* const inventory = family->GetInventory();
        inventory->AddTokenItem(kStoneToken, kHutStones);
        inventory->AddTokenItem(kStickToken, kHutSticks);
        if (inventory->GetTokenItemCount(kStoneToken) < kHutStones ||
            inventory->GetTokenItemCount(kStickToken) < kHutSticks)
            return WriteStatus::Failure("the demo hut's resources are not in the inventory");
    }
    BuildHut(*world);
    return WriteStatus::Success();
}

}  // namespace

void demo_world::BuildHut(cFixedWorld& world)
{
    const TileRect r = kHutRect;
    const auto add = [&world](int32_t x, int32_t y, int32_t seg) {
        const CTilePt t(x, y, 1);
        TileWalls w = world.GetWall(t);
        w.AddWall(seg);
        w.SetStyle(kNormalStyle, seg);
        w.SetPattern(0, seg);
        world.SetWall(t, w);
    };
    for (int32_t y = r.y0; y < r.y1; ++y) {
        add(r.x0, y, kTopLeft);
        // The far corner is cut by the diagonal.
        if (y < r.y1 - 1) add(r.x1, y, kTopLeft);
    }
    for (int32_t x = r.x0; x < r.x1; ++x) {
        add(x, r.y0, kTopRight);
        if (x < r.x1 - 1) add(x, r.y1, kTopRight);
    }
    add(r.x1 - 1, r.y1 - 1, kHorizDiag);
    for (int32_t x = r.x0; x < r.x1; ++x)
        for (int32_t y = r.y0; y < r.y1; ++y) world.SetFloor(CTilePt(x, y, 1), kHutFloorPattern);
}

WriteStatus BuildDemoNeighborhood(const DemoWorldSize& size, std::vector<uint8_t>& image)
{
    if (size.people < 1 || size.people > kMaxPeople || size.objects < 0 || size.objects > kMaxObjects)
        return WriteStatus::Failure("the demo world's size is out of range");
    House* const house = GetHouse();
    cSimulator* const sim = GetSimulator();
    Neighborhood* const hood = GetNeighborhood();
    ObjectModule* const module = GetObjectModule();
    if (!house || !sim || !hood || !module) return WriteStatus::Failure("the simulator is not started");

    auto file = std::make_unique<NghResFile>();
    WriteStatus status = PopulateLotOne(size);
    if (status.Ok()) {
        file->SetCurrentHouse(1);
        status = Expect(house->SaveFile(file.get()), "saving lot 1");
    }
    // The empty lots: the bare grid, no objects, the clock at the game's
    // start. Every house slot of the image then unpacks.
    module->KillAllObjects();
    sim->Init();
    for (uint32_t lot = 2; lot <= NghResFile::kMaxHouses && status.Ok(); ++lot) {
        file->SetCurrentHouse(lot);
        status = Expect(house->SaveFile(file.get()), "saving an empty lot");
    }
    file->SetCurrentHouse(1);
    if (status.Ok()) status = Expect(hood->Save(file.get(), GetSaveFileVersion()), "saving the neighbourhood");

    SaveImageInput input;
    input.littleEndian = true;
    input.version = 11;
    if (status.Ok()) {
        for (uint32_t type : kHostTypes) Collect(*file, type, input.host);
        for (uint32_t lot = 1; lot <= NghResFile::kMaxHouses; ++lot) {
            file->SetCurrentHouse(lot);
            Collect(*file, kSIMI, input.host);
            Collect(*file, kHOUS, input.host);
            std::vector<SaveImageResource> slot;
            for (uint32_t type : kSlotTypes) Collect(*file, type, slot);
            input.houses.push_back(std::move(slot));
        }
        for (uint32_t type : kBothTypes) Collect(*file, type, input.both);
        status = BuildSaveImage(input, image);
    }
    hood->Unload();
    sim->Init();
    return status;
}
