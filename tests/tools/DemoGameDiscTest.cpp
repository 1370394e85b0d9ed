/*
 * Opens the demo disc's contents through the game's own managers and look-ups, and checks that
 * what the game asks for is there with the expected values. Start prepares the disc and the shared
 * managers; StartWorld follows it where the simulator is needed. A test that needs models,
 * characters, animations or levels runs Init on those managers itself, releases what it took and
 * shuts them down before it ends. Tables are reached through pointers in the EGlobal object, so a
 * test that loads one by hand stores it there before using the look-ups. The last test works on a
 * list of entries without a disc.
 */
#include "tools/DemoGameDisc.h"

#include "common/base/core/ResourceId.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/graphics/ESubModel.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/wii/EWiiMemoryCard.h"
#include "platform/os/OSTime.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HubTables.h"
#include "target/game/hub/SpriteTables.h"
#include "target/game/hub/TileSets.h"
#include "target/game/hub/UIStringTables.h"
#include "target/game/app/VoksApp.h"
#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/animation/EVok.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/level/EIStaticSubModel.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/Level.h"
#include "target/game/level/LevelManager.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/weather/WeatherTables.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/statemachine/LoadingScreen.h"
#include "tests/tools/DemoGameDiscWorld.h"
#include "tests/platform/nand/NandFolder.h"
#include "tools/DemoDisc.h"
#include "tools/DemoBuildToolModels.h"
#include "tools/DemoObjectModels.h"
#include "tools/DemoLevel.h"
#include "tools/DemoPersonModels.h"
#include "tools/DemoWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// These three datasets are asked for by fixed id. In the dataset test's table a 0 stands for the
// others, whose id is computed from the name.
constexpr uint32_t kPlayerToolsDataset = 0xEE691070;
constexpr uint32_t kLotStartDataset = 0xE574F626;
constexpr uint32_t kLotSelectMapDataset = 0x776CDA75;

// Reads the whole file in binary mode, so no byte is changed on the way. A file that cannot be
// opened gives an empty vector and no error, so the caller has to check for that.
std::vector<uint8_t> ReadGameDiscFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DemoGameDiscTest : public DemoGameDiscWorld {};

// Lot 1's level: a sky dome drawn as sky, the 48 x 48 ground, the hut's
// roof around the control person's start tile, every tile buildable,
// every tile routable but the pond's and its bank's, which are water, and a
// ground collision mesh walkable everywhere but over the pond.
TEST_F(DemoGameDiscTest, LotOnesLevelLoadsFromTheLevelsArchive)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Models start before levels, and the end of the test undoes this in reverse: the level is
    // released, then levels and last models are shut down.
    _modelman.Init("models");
    _levelman.Init("levels");
    ERLevel* const level = _levelman.AddRef(demo_level::kLevelName);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->m_numSkySubModels, 1);
    // Instance 0 is the sky and instance 1 the ground, and the checks below index them by those
    // numbers. The roof is not among them; it has its own list.
    ASSERT_EQ(level->GetNumInstances(), 2);
    auto* const sky = StorableCast<EIStaticSubModel>(level->GetInstance(0));
    ASSERT_NE(sky, nullptr);
    // The sky shader's own flag is seen drawing the level (ERLevelDrawTest).
    ASSERT_NE(sky->GetSubModel(), nullptr);
    EXPECT_EQ(sky->GetSubModel()->m_subModelShaders[0].m_shaderId, CalcResourceId(demo_level::kSkyShader));

    const EBound3* const ground = level->GetInstance(1)->GetBounds();
    EXPECT_EQ(ground->vMin, EVec3(0.0f));
    EXPECT_EQ(ground->vMax, EVec3(48.0f, 48.0f, 0.0f));
    ASSERT_EQ(level->m_numRoofs, 1);
    const EBound3* const roof = level->m_roofs[0]->GetBounds();
    const demo_world::TileRect hut = demo_world::kHutRect;
    // World x runs along the tiles' y.
    EXPECT_EQ(roof->vMin, EVec3(float(hut.y0), float(hut.x0), demo_level::kRoofHeight));
    // Both corners have the same height, so the roof is a flat sheet over the hut's rectangle.
    EXPECT_EQ(roof->vMax, EVec3(float(hut.y1), float(hut.x1), demo_level::kRoofHeight));
    // The hut stands clear of every object's and person's start tile.
    const DemoWorldSize size;
    // Objects stand 20 to a row, on every second row from row 2. With 20 objects, 19 / 20 is 0 and
    // the last row is 2; with 21, 20 / 20 is 1 and it is row 4. Taking 1 off first keeps a full
    // row from counting as the start of the next.
    const int32_t lastObjectRow = 2 + 2 * ((size.objects - 1) / 20);
    EXPECT_GT(hut.y0, lastObjectRow);
    EXPECT_LT(hut.y1, demo_world::kPeopleRow);
    ASSERT_TRUE(level->m_pTilesBuildable && level->m_pTilesVokRoutable && level->m_pTilesWater);
    int32_t buildable = 0, routable = 0, water = 0;
    // The tile maps take 8-bit coordinates, hence the counter's type. The loop ends only while
    // kWorldSize is below 256, since a uint8_t wraps to 0 after 255.
    for (uint8_t x = 0; x < demo_world::kWorldSize; ++x) {
        for (uint8_t y = 0; y < demo_world::kWorldSize; ++y) {
            buildable += level->m_pTilesBuildable->Get(x, y);
            routable += level->m_pTilesVokRoutable->Get(x, y);
            water += level->m_pTilesWater->Get(x, y);
        }
    }
    const demo_level::WorldRect bank = demo_level::kPondBank;
    // The rectangle's end edges are exclusive, so the differences give its width and height with
    // no 1 to add.
    const int32_t bankTiles = (bank.x1 - bank.x0) * (bank.y1 - bank.y0);
    EXPECT_EQ(buildable, demo_world::kWorldSize * demo_world::kWorldSize);
    EXPECT_EQ(routable, demo_world::kWorldSize * demo_world::kWorldSize - bankTiles);
    EXPECT_EQ(water, bankTiles);
    // The counts alone would also pass for a rectangle of the right size in the wrong place. These
    // two opposite corners pin it down, with x1 - 1 and y1 - 1 as the last tiles inside.
    EXPECT_FALSE(level->m_pTilesVokRoutable->Get(uint8_t(bank.x0), uint8_t(bank.y1 - 1)));
    EXPECT_TRUE(level->m_pTilesWater->Get(uint8_t(bank.x1 - 1), uint8_t(bank.y0)));

    ASSERT_EQ(level->m_numCollisions, 1);
    // Each ray falls on the middle of a tile, away from edges shared by two polygons. The first
    // point is over the pond, where the ground is hit but is not walkable. The third is the last
    // person's start tile, whose tile x becomes the world's y. The last lies half a tile outside
    // the 48 x 48 ground and must miss.
    const struct {
        float x, y;
        bool hit;
        uint32_t flags;
    } casts[] = {
        {17.5f, 43.5f, true, 0},
        {14.5f, 41.5f, true, demo_level::kWalkablePoly},
        {40.5f, float(demo_world::PersonStartX(DemoWorldSize{}.people - 1)) + 0.5f, true, demo_level::kWalkablePoly},
        {1.5f, 2.5f, true, demo_level::kWalkablePoly},
        {48.5f, 2.5f, false, 0},
    };
    for (const auto& c : casts) {
        // A new cache for each ray, so that the polygon found for one ray cannot carry over into
        // the next result.
        RaycastLastHit cache;
        EVec3 hit;
        float distance = 0.0f;
        EXPECT_EQ(level->FindOuterLotInteresection(EVec3(c.x, c.y, 100.0f), EVec3(0.0f, 0.0f, -1.0f), hit, distance,
                                                   &cache),
                  c.hit)
            << c.x << ", " << c.y;
        // A miss has no point or polygon to compare, so the flags in that row of the table are not
        // used.
        if (!c.hit) continue;
        EXPECT_EQ(hit, EVec3(c.x, c.y, 0.0f));
        EXPECT_EQ(cache.polyFlags, c.flags) << c.x << ", " << c.y;
    }
    _levelman.DelRef(level, DISABLE_CACHING);
    _levelman.Shutdown();
    _modelman.Shutdown();
}

TEST_F(DemoGameDiscTest, TheFlowsQuickDataReadsBackThroughTheHub)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EGlobal& hub = *GetULMGlobals();
    // AddRef loads each table and GetRef below then hands back the loaded one. A table missing
    // from the disc is named here by its id.
    for (const uint32_t id : {EGlobal::kSpriteIdToResIdID, EGlobal::kWorldQuickdataID, EGlobal::kTileDataID,
                              EGlobal::kUiDataID, EGlobal::kPelmoUiDataID})
        EXPECT_NE(_quickdataman.AddRef(id), nullptr) << ResourceIdText(id);
    // The look-ups in the rest of this test work on these tables, so the pointers have to be set
    // before the first of them is called.
    hub.m_pSpriteIdToResId = static_cast<ERQuickdata*>(_quickdataman.GetRef(EGlobal::kSpriteIdToResIdID));
    hub.m_pWorldQuickdata = static_cast<ERQuickdata*>(_quickdataman.GetRef(EGlobal::kWorldQuickdataID));
    hub.m_pTileData = static_cast<ERQuickdata*>(_quickdataman.GetRef(EGlobal::kTileDataID));
    hub.m_pUiData = static_cast<ERQuickdata*>(_quickdataman.GetRef(EGlobal::kUiDataID));
    hub.m_pPelmoUiData = static_cast<ERQuickdata*>(_quickdataman.GetRef(EGlobal::kPelmoUiDataID));

    // The sprites are found by the game's search, which needs them sorted.
    for (const char* kind : {"hunger", "comfort", "fun"}) {
        // For hunger the key is the id of "sprite-icon-hunger" and the answer must be the id of
        // "icon-hunger", the shader that holds the picture.
        const std::string icon = std::string("icon-") + kind;
        const SpriteIdToResIdNode sprite = EGlobal::ConvertSpriteIdToResId(CalcResourceId(("sprite-" + icon).c_str()));
        ASSERT_TRUE(sprite) << icon;
        EXPECT_EQ(sprite.shaderID(), CalcResourceId(icon.c_str()));
        EXPECT_NE(_shaderman.AddRef(sprite.shaderID()), nullptr) << icon << ": its picture is on the disc";
    }
    EXPECT_EQ(EGlobal::GetCounterModelTable().vCounters().size(), 1u);

    // One level per lot, every one lit by the day named "Default".
    EXPECT_EQ(EGlobal::GetWorldData().levelData().size(), NghResFile::kMaxHouses);
    // Lots count from 1, so these two are the first and the last, where an index that is off by
    // one would show.
    for (const int32_t lot : {1, int32_t(NghResFile::kMaxHouses)})
        EXPECT_EQ(EGlobal::GetHouseLightingSequence(lot).entries().size(), 4u) << lot;
    EXPECT_TRUE(EGlobal::GetDefaultLightingSequence());

    // The weather in the same image: a dry "clear", a "rainy" at rain level
    // 2 and gloom 0.5, each weighed in every month, and the calendar.
    const struct {
        const char* name;
        int32_t rain;
        float gloom;
    } states[] = {{"clear", 0, 0.0f}, {"rainy", 2, 0.5f}};
    for (const auto& c : states) {
        Weather::WeatherState state;
        // The row is copied into state only when its name is found, so the test stops here instead
        // of reading an unfilled one.
        ASSERT_TRUE(FindHubRow(hub.m_pWorldQuickdata, "WeatherState", c.name, &state)) << c.name;
        ASSERT_EQ(state.sequences().size(), 1u) << c.name;
        EXPECT_EQ(state.sequences()[0].rainLevel(), c.rain) << c.name;
        // Exact comparison works because 0 and 0.5 both have exact float values.
        EXPECT_EQ(state.sequences()[0].gloomLevel(), c.gloom) << c.name;
        EXPECT_EQ(state.weights().size(), 12u) << c.name;
        // There is one weight for each month, so index 11 is December. A weight of 0 would mean
        // the state could not be drawn in that month.
        EXPECT_GT(state.weights()[11], 0) << c.name;
    }
    const Level::WorldData world = EGlobal::GetWorldData();
    EXPECT_EQ(world.monthData().size(), 12u);
    EXPECT_EQ(world.dayData().size(), 28u);
    EXPECT_NE(world.rainModel(), 0u);
    EXPECT_NE(world.rainCharacter(), 0u);
    Weather::RainLevelRef moderate;
    ASSERT_TRUE(FindHubRow(hub.m_pWorldQuickdata, "RainLevelRef", "Moderate", &moderate));
    EXPECT_NE(moderate.rainAnimation(), 0u);

    // The tile sets, each entry's picture on the disc.
    const WallSet walls = FirstHubRow<WallSet>(hub.m_pTileData, "WallSet");
    const FloorSet floors = FirstHubRow<FloorSet>(hub.m_pTileData, "FloorSet");
    const FenceSet fences = FirstHubRow<FenceSet>(hub.m_pTileData, "FenceSet");
    ASSERT_EQ(walls.entries().size(), 3u) << "the hut's red and the catalogue's two";
    ASSERT_EQ(floors.entries().size(), 4u) << "the boards, the hut's blue and the catalogue's two";
    ASSERT_EQ(fences.entries().size(), 1u);
    EXPECT_EQ(fences.entries()[0].Get<FenceDataLayout::type>(), 2) << "a wall style of its own";
    // One fence, three walls and four floors give eight shaders, all looked up in one loop below.
    std::vector<uint32_t> shaders = {fences.entries()[0].shaderID()};
    for (uint32_t i = 0; i < walls.entries().size(); ++i) shaders.push_back(walls.entries()[i].shaderID());
    for (uint32_t i = 0; i < floors.entries().size(); ++i) shaders.push_back(floors.entries()[i].shaderID());
    for (const uint32_t shader : shaders) EXPECT_NE(_shaderman.AddRef(shader), nullptr) << ResourceIdText(shader);

    // The boot screens' interface images, with the tables the flow reads.
    EXPECT_FALSE(EGlobal::GetNewUIString("press_start_ngc", nullptr).empty());
    for (const char* key : {"warning", "bb_room_limit"}) EXPECT_FALSE(EGlobal::GetNewUIString(key, nullptr).empty());
    EXPECT_GT(FirstHubRow<LanguageNames>(hub.m_pUiData, "LanguageNames").languageName().size(), 0u);
}

// The appearance tables, found as the game finds them: every table and
// location of both sexes with its two sets, the five skins, and each costume
// the archetypes and the animator ask for, naming only sets the tables have.
TEST_F(DemoGameDiscTest, TheAppearanceTablesAndCostumesReadBackThroughTheLookUps)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(DovUtils::GetQuickdata(), nullptr);
    EXPECT_EQ(DovUtils::GetBodyPartTypeInfoTable().size(), 16u);
    EXPECT_EQ(DovUtils::GetBodyPartByName("sleeves"), Character::kVOK_SLEEVES_MORVO);
    for (const bool male : {true, false}) {
        SCOPED_TRACE(male);
        const Vok::VokPartsMorvo parts = DovUtils::GetBodyData(male);
        ASSERT_TRUE(parts);
        // Walks the clothing lists by position. The costume check below relies on the same order
        // when it turns a position into a body part.
        for (uint32_t db = 0; db < VokPartsMorvoLayout::kNumClothingLists; ++db)
            EXPECT_EQ(parts.bodyparts(db).size(), 2u);
        for (uint32_t l = 0; l < VokPartsMorvoLayout::kNumTattooLists; ++l)
            EXPECT_EQ(DovUtils::GetNumTattooTextures(male, eTattooLocation(l)), 2u);
        EXPECT_EQ(parts.skin().size(), 5u);
    }
    std::vector<const char*> costumes = {"default", "naked",     "swimsuit", "swimsuit2", "swimsuit3", "marriage",
                                         "PJ",      "workout",   "sci_fi_jumpsuit", "yeti", "panda",   "robot"};
    // The archetypes' costume names come from the game's own function, so a new archetype is
    // covered without a change here.
    for (int32_t a = 0; a < kNUM_ARCHETYPES; ++a) costumes.push_back(DovUtils::GetArchetypeCostumeName(eArchetype(a)));
    for (const char* name : costumes) {
        SCOPED_TRACE(name);
        const Vok::CostumesMorvo costume = DovUtils::GetCostumeData(name);
        ASSERT_TRUE(costume);
        for (const bool male : {true, false}) {
            const VECTOR<const char*> sets = male ? costume.maleClothingSets() : costume.femaleClothingSets();
            // A costume holds one set name for each clothing list, and this size check is what
            // lets the index db stand for a list below.
            ASSERT_EQ(sets.size(), VokPartsMorvoLayout::kNumClothingLists);
            for (uint32_t db = 0; db < sets.size(); ++db) {
                ASSERT_NE(sets[db], nullptr);
                // An empty name means the costume gives no set for this part, so there is nothing
                // to look up.
                if (*sets[db] == 0) continue;
                // The positions follow the body part enum from the head on: position 0 is
                // kVOK_HEAD_MORVO itself and position 3 is the value three after it.
                const eBodyPart part = eBodyPart(Character::kVOK_HEAD_MORVO + int32_t(db));
                // A name the tables lack gives a negative index, so 0 or more means the set was
                // found for this sex and part.
                EXPECT_GE(DovUtils::FindClothingSetIndexByName(male, part, sets[db]), 0) << sets[db];
            }
        }
    }
}

TEST_F(DemoGameDiscTest, EveryDatasetTheFlowWaitsOnLoadsWithItsMember)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const struct {
        const char* name;
        uint32_t id;
    } datasets[] = {{"mainmenu", 0},
                    {"startscreen", 0},
                    {"lot_preobj01", 0},
                    {"gameglobal", 0},
                    {"lot_01", 0},
                    {"playertools", kPlayerToolsDataset},
                    {"lotstart", kLotStartDataset},
                    {"lotselectmap", kLotSelectMapDataset}};
    for (const auto& d : datasets) {
        // A fixed id wins; a 0 in the table falls back to the id computed from the name, as for
        // "mainmenu".
        const uint32_t id = d.id ? d.id : CalcResourceId(d.name);
        ASSERT_TRUE(_datasetman.IsValid(id)) << d.name;
        ASSERT_NE(_datasetman.AddRef(id), nullptr) << d.name;
        // The member is named after its dataset: "lot_01" has to bring in "lot_01-picture".
        const uint32_t member = CalcResourceId((std::string(d.name) + "-picture").c_str());
        // IsLoaded is asked instead of AddRef, since AddRef could load the picture by itself and
        // hide a dataset that does not list it.
        EXPECT_TRUE(_shaderman.IsLoaded(member)) << d.name << ": its picture came in with it";
        // Released within the loop, so this dataset is not still held while the next one is
        // checked.
        _datasetman.DelRef(id, DISABLE_CACHING);
    }
    // The globals dataset is the boot screens' own.
    EXPECT_NE(_datasetman.AddRef(EGlobal::kGlobalsDatasetID), nullptr);
    _datasetman.DelRef(EGlobal::kGlobalsDatasetID, DISABLE_CACHING);

    for (const uint32_t id : {EGlobal::kWhiteShaderID, EGlobal::kBlackShaderID, EGlobal::kObjectWhiteShaderID,
                              CLoadingScreen::kLeftFootShaderId, CLoadingScreen::kRightFootShaderId})
        EXPECT_NE(_shaderman.AddRef(id), nullptr) << ResourceIdText(id);
}

// The simulator starts on the disc's database and tree sets, and the default
// neighbourhood gives family 1 on lot 1, which loads at the medium speed.
TEST_F(DemoGameDiscTest, ANewGameStartsOnTheDiscsDatabaseAndDefaultNeighbourhood)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    ObjectFolder* const folder = GetObjectFolder();
    ASSERT_NE(folder, nullptr);
    // The person types have consecutive GUIDs from kFirstPersonGUID, one for each person in the
    // default world size.
    for (int32_t p = 0; p < DemoWorldSize{}.people; ++p)
        EXPECT_NE(folder->GetSelectorByGUID(demo_world::kFirstPersonGUID + p), nullptr) << "person type " << p;
    EXPECT_NE(folder->GetSelectorByGUID(demo_world::kFunObjectGUID), nullptr);

    NghResFile& image = *GetNghResFile();
    Neighborhood& hood = *GetNeighborhood();
    // The steps depend on each other: the file is copied into the cache, the image is read from
    // the cache, and the neighbourhood is loaded from the image. Load reports success as 0, the
    // two image calls as EMC_SUCCESS.
    ASSERT_EQ(image.CopyDefaultNghToCache(kDemoDefaultNghName), EMC_SUCCESS);
    ASSERT_EQ(image.LoadFromMemoryCardCache(), EMC_SUCCESS);
    ASSERT_EQ(hood.Load(&image), 0);
    const FamilyImpl* const family = hood.GetFamily(1);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->CountMembers(), DemoWorldSize{}.people);
    // The hat goes in only while the appearance tables are there to name its set.
    EXPECT_EQ(family->GetInventory()->GetClothingCount(demo_world::kDemoHatItem), 2) << "a man's hat and a woman's";
    // The contents of house 1 go into the image first, because LoadHouse then takes the lot from
    // that same image.
    ASSERT_EQ(image.LoadHouseContents(1, nullptr, true), EMC_SUCCESS);
    ASSERT_EQ(hood.LoadHouse(&image, 1, Globs::kTTNewGame), 0);
    cSimulator* const sim = GetSimulator();
    // The speed kept in the simulator's globals and the speed it runs at are separate values, and
    // both have to be medium.
    EXPECT_EQ(sim->GetGlobal(cSimulator::kGlobalLoadSpeed), cSimulator::kSpeedMed);
    EXPECT_EQ(sim->GetSpeed(), cSimulator::kSpeedMed);
}

TEST_F(DemoGameDiscTest, TheDefaultNeighbourhoodIsTheSameOnEveryBuild)
{
    // The first build is the file the fixture put on the disc; the second is made in memory below,
    // after the clock has moved on 7 seconds.
    const std::vector<uint8_t> written = ReadGameDiscFile(m_disc.Root() / kDemoDefaultNghName);
    // Another run starts at another time.
    OSSetTime(OSGetTime() + OSSecondsToTicks(7));
    std::vector<uint8_t> again;
    const WriteStatus status = BuildDemoDefaultNgh(again);
    // Both resets come before the status is checked, so a failed build still leaves the static
    // state fresh for the next test.
    Globs::ResetForTest();
    NghResFile::ResetStaticsForTest();
    ASSERT_TRUE(status.Ok()) << status.Message();
    // Two empty images would be equal, so the comparison means something only once the first is
    // known to hold data.
    ASSERT_FALSE(written.empty());
    // Compared inside EXPECT_TRUE so that a difference prints the message and not the bytes of
    // both images.
    EXPECT_TRUE(written == again) << "the saved seeds or ids follow the clock or the run";
}

// Without the default neighbourhood a new game stops at its copy and names
// the file; the internal memory is not written.
TEST_F(DemoGameDiscTest, ADiscWithoutTheDefaultNeighbourhoodStopsTheNewGame)
{
    // The file is removed before Start, so the game meets a disc that never had it.
    std::filesystem::remove(m_disc.Root() / kDemoDefaultNghName);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    std::string trace;
    // The callback has no captures, so the string to fill travels through the user pointer. It
    // appends by length and does not depend on a closing zero.
    SetDbgTraceCapture(
        [](const char* text, int length, void* user) { static_cast<std::string*>(user)->append(text, size_t(length)); },
        &trace);
    EVoksApp::SetNghName(kDemoDefaultNghName);
    GameData& gd = *GetGameData();
    // Unlike the test above, which makes the copy and load calls itself, this goes through the
    // game's single entry point, which has to stop at its first step.
    EXPECT_FALSE(gd.LoadDefaultNeighborhood());
    ASSERT_NE(gd.GetLoadFailure(), nullptr);
    // The text names the step that failed, while the file's name is looked for in the trace.
    EXPECT_STREQ(gd.GetLoadFailure(), "copying the default neighbourhood");
    EXPECT_NE(trace.find(kDemoDefaultNghName), std::string::npos) << trace;
    EXPECT_EQ(GetNeighborhood()->GetFamily(1), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(m_nand.Path(""))) << "the internal memory is untouched";
}

// The rain the weather holds for the run: its model, its character and the
// animation of every rain level the rain rows name.
TEST_F(DemoGameDiscTest, TheRainsAssetsLoadUnderTheIdsTheWorldNames)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EGlobal& hub = *GetULMGlobals();
    // Only the world table is needed here, since both the rain ids and the rain level rows come
    // from it.
    ASSERT_NE(_quickdataman.AddRef(EGlobal::kWorldQuickdataID), nullptr);
    hub.m_pWorldQuickdata = static_cast<ERQuickdata*>(_quickdataman.GetRef(EGlobal::kWorldQuickdataID));
    _modelman.Init("models");
    _characterman.Init("characters");
    _animman.Init("animations");
    const Level::WorldData world = EGlobal::GetWorldData();
    ERModel* const model = _modelman.AddRef(world.rainModel());
    ERCharacter* const character = _characterman.AddRef(world.rainCharacter());
    EXPECT_NE(model, nullptr);
    EXPECT_NE(character, nullptr);
    for (const char* level : {"Light", "Moderate", "Heavy", "VeryHeavy"}) {
        // Declared inside the loop, so a level whose row is missing cannot pass with the animation
        // of the level before.
        Weather::RainLevelRef row;
        ASSERT_TRUE(FindHubRow(hub.m_pWorldQuickdata, "RainLevelRef", level, &row)) << level;
        EResource* const anim = _animman.AddRef(row.rainAnimation());
        // A missing animation is reported without ending the test, so the other levels are still
        // tried; the release below then has to skip the null.
        EXPECT_NE(anim, nullptr) << level;
        if (anim) _animman.DelRef(anim, DISABLE_CACHING);
    }
    if (model) _modelman.DelRef(model, DISABLE_CACHING);
    if (character) _characterman.DelRef(character, DISABLE_CACHING);
    // The managers are shut down in the reverse order of their Init calls, after their resources
    // have been released.
    _animman.Shutdown();
    _characterman.Shutdown();
    _modelman.Shutdown();
}

// The people's models as the drawable asks for them: the adult skeleton,
// the body-part models, each box drawn by the matrix of a bone standing
// inside it (so a turned bone carries its own limb), weldable, the bending
// parts with a lattice, the shadow following the root bone flat on the ground, and the marker and
// curtain under their ids.
TEST_F(DemoGameDiscTest, ThePeoplesBodiesHangOnTheAdultSkeleton)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    _modelman.Init("models");
    _characterman.Init("characters");
    ERCharacter* const adult = _characterman.AddRef(demo_people::kAdultCharacterId);
    ASSERT_NE(adult, nullptr);
    // The nodes are indexed below by bone number, which is checked only against kNumNodes, so the
    // skeleton has to have exactly that many.
    ASSERT_EQ(adult->m_nodes.GetSize(), AdultVokAnimator::kNumNodes);
    // Collects the models taken so that they can be released together at the end, before the
    // manager shuts down.
    std::vector<ERModel*> held;
    // The box of a strip's vertices, in world units.
    const auto stripBox = [](const ESMSStrip& strip, EVec3& lo, EVec3& hi) {
        // A vertex takes four floats, of which the first three are its position, so vertex 2
        // starts at p[8]. Positions are stored in model units and divided by kModelUnits to
        // compare with the skeleton's pivots.
        const auto* const p = static_cast<const float*>(strip.vertPositions);
        // The box starts inside out, so the first vertex sets both corners. A strip without
        // vertices would stay inside out and fail the pivot checks.
        lo = EVec3(1e9f);
        hi = EVec3(-1e9f);
        for (uint32_t v = 0; v < strip.nVerts; ++v) {
            const EVec3 at(p[4 * v] / demo_people::kModelUnits, p[4 * v + 1] / demo_people::kModelUnits,
                           p[4 * v + 2] / demo_people::kModelUnits);
            lo = EVec3(std::min(lo.x, at.x), std::min(lo.y, at.y), std::min(lo.z, at.z));
            hi = EVec3(std::max(hi.x, at.x), std::max(hi.y, at.y), std::max(hi.z, at.z));
        }
    };
    // Each part weldable, the head, torso, arms and legs with a lattice.
    const struct {
        const char* name;
        int32_t lattices;
    } parts[] = {{demo_people::kHeadModelName, 1},  {demo_people::kHairModelName, 0},
                 {demo_people::kTorsoModelName, 1}, {demo_people::kLowerBodyModelName, 1},
                 {demo_people::kShoesModelName, 0}, {demo_people::kSleevesModelName, 1},
                 {demo_people::kHatModelName, 0}};
    std::set<int32_t> bones;
    for (const auto& part : parts) {
        ERModel* const body = _modelman.AddRef(EResourceManager::CalcId(part.name));
        ASSERT_NE(body, nullptr) << part.name;
        held.push_back(body);
        EXPECT_TRUE(body->IsWeldable()) << part.name;
        EXPECT_EQ(body->GetNumLattices(), part.lattices) << part.name;
        ASSERT_EQ(body->m_subModels.GetSize(), 1);
        const ESubModelShader& skin = body->m_subModels[0].m_subModelShaders[0];
        EXPECT_NE(skin.m_pRShader, nullptr) << part.name;
        // Each bone's box, the union of the faces it draws.
        std::map<int32_t, std::pair<EVec3, EVec3>> boxes;
        for (int32_t s = 0; s < skin.m_strips.GetSize(); ++s) {
            const ESMSStrip& strip = skin.m_strips[s];
            // With a single matrix, the whole strip moves with the one bone in mIndices[0], and
            // its box can be credited to that bone.
            ASSERT_EQ(strip.cMatrices, 1) << part.name << " strip " << s;
            const int32_t node = strip.mIndices[0];
            ASSERT_LT(node, AdultVokAnimator::kNumNodes);
            EVec3 lo, hi;
            stripBox(strip, lo, hi);
            // The first strip of a bone stores its box and skips the loop below. Later strips find
            // the entry and widen it: x from 0 to 1 joined with x from 1 to 3 gives 0 to 3.
            const auto [it, fresh] = boxes.try_emplace(node, lo, hi);
            for (int c = 0; c < 3 && !fresh; ++c) {
                it->second.first[c] = std::min(it->second.first[c], lo[c]);
                it->second.second[c] = std::max(it->second.second[c], hi[c]);
            }
        }
        for (const auto& [node, box] : boxes) {
            // Recorded ahead of the skip below, so a bone used only by a skipped box would still
            // appear in the set checked at the end.
            bones.insert(node);
            // The hair and the hat sit on the head's top, above its bone.
            if (node == 16 && part.name != std::string(demo_people::kHeadModelName)) continue;
            const EVec3 pivot = adult->m_nodes[node].vPivot;
            for (int c = 0; c < 3; ++c) {
                // The margin of 1e-4 lets a pivot lie right on a face of the box in spite of
                // rounding.
                EXPECT_GE(pivot[c], box.first[c] - 1e-4f) << part.name << " node " << node << " axis " << c;
                EXPECT_LE(pivot[c], box.second[c] + 1e-4f) << part.name << " node " << node << " axis " << c;
            }
        }
    }
    // Pelvis, torso, head, and thigh, calf and foot, upper arm, forearm and
    // hand on each side.
    EXPECT_EQ(bones, (std::set<int32_t>{2, 12, 16, 4, 5, 6, 8, 9, 10, 40, 41, 43, 48, 49, 51}));

    ERModel* const shadow = _modelman.AddRef(EVok::kShadowModelId);
    ASSERT_NE(shadow, nullptr);
    held.push_back(shadow);
    const ESubModelShader& flat = shadow->m_subModels[0].m_subModelShaders[0];
    ASSERT_GT(flat.m_strips.GetSize(), 0);
    for (int32_t s = 0; s < flat.m_strips.GetSize(); ++s) {
        // As with the body parts, one matrix for each strip, so index 0 tells which bone the whole
        // strip follows.
        ASSERT_EQ(flat.m_strips[s].cMatrices, 1);
        EXPECT_EQ(flat.m_strips[s].mIndices[0], 1) << "the root bone the walker moves";
        EVec3 lo, hi;
        stripBox(flat.m_strips[s], lo, hi);
        // With the lowest and highest z both 0, every vertex of the strip lies in the ground
        // plane.
        EXPECT_EQ(lo.z, 0.0f);
        EXPECT_EQ(hi.z, 0.0f);
    }
    for (const uint32_t id : {EVok::kHalomarkModelId, EVok::kCurtainModelId}) {
        ERModel* const model = _modelman.AddRef(id);
        EXPECT_NE(model, nullptr) << ResourceIdText(id);
        // Only models that loaded are kept, as the loop below releases everything in the list.
        if (model) held.push_back(model);
    }
    for (ERModel* model : held) _modelman.DelRef(model, DISABLE_CACHING);
    _characterman.DelRef(adult, DISABLE_CACHING);
    _characterman.Shutdown();
    _modelman.Shutdown();
}

// Character creation adds a face target, weighted, to the head's own
// positions: at full weight every one of the disc's targets moves the head's
// vertices by a fraction of the head, never to twice where they were.
TEST_F(DemoGameDiscTest, TheFaceMorphTargetsMoveTheHeadALittle)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    _modelman.Init("models");
    ERModel* const head = _modelman.AddRef(EResourceManager::CalcId(demo_people::kHeadModelName));
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->m_subModels.GetSize(), 1);
    const ESubModelShader& base = head->m_subModels[0].m_subModelShaders[0];
    ASSERT_GT(base.m_strips.GetSize(), 0);
    // The head's size, the longest side of its box.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (int32_t s = 0; s < base.m_strips.GetSize(); ++s) {
        // The positions stay in model units here, because only the ratio of movement to head size
        // matters.
        const auto* const p = static_cast<const float*>(base.m_strips[s].vertPositions);
        for (uint32_t v = 0; v < base.m_strips[s].nPositions; ++v)
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], p[4 * v + c]);
                hi[c] = std::max(hi[c], p[4 * v + c]);
            }
    }
    // For a box of 20 by 24 by 30 units the size is 30, and a target may then move a vertex by
    // less than 6 along an axis.
    const float size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    ASSERT_GT(size, 0.0f);
    for (const std::string& name : demo_people::HeadMorphTargetNames()) {
        SCOPED_TRACE(name);
        // Room for a single target, which is registered in slot 0 and given full weight, so each
        // name is measured alone.
        head->AllocateMorphTargetArray(1, 1);
        ERModel* const target = head->RegisterCurrentBrowseMorphTarget(EResourceManager::CalcId(name.c_str()), 0);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(head->SetCurrentBrowseMorphTargetWeight(0, 1.0f, 1.0f));
        // The reset has to come first: the lattices and then the target work on the morph strips,
        // and without it the previous name's movement could still be in them.
        head->ResetStripsMorph();
        head->ApplyLatticesToStripsMorph();
        head->ApplyMorphTargetsToStripsMorph();
        head->BuildDisplayListStripsMorph();
        const ESubModelShader& morphed = head->m_subModels[0].m_subModelShaders[0];
        // The strips are compared pair by pair, so both lists need the same length before s can
        // index them.
        ASSERT_EQ(morphed.m_stripsMorph.GetSize(), base.m_strips.GetSize());
        // Keeps the largest change along any one axis, not the distance moved.
        float moved = 0.0f;
        for (int32_t s = 0; s < base.m_strips.GetSize(); ++s) {
            const auto* const from = static_cast<const float*>(base.m_strips[s].vertPositions);
            const auto* const to = static_cast<const float*>(morphed.m_stripsMorph[s].vertPositions);
            for (uint32_t v = 0; v < base.m_strips[s].nPositions; ++v)
                for (int c = 0; c < 3; ++c) moved = std::max(moved, std::fabs(to[4 * v + c] - from[4 * v + c]));
        }
        EXPECT_GT(moved, 0.0f) << "the target changes the head";
        // A target that held whole positions instead of offsets would be added to the head's own
        // and carry vertices to about twice their place, far past a fifth of its size.
        EXPECT_LT(moved, 0.2f * size) << "the head stays about its size and place";
        // Clears this target away before the next name is registered in the same slot.
        head->CleanMorphTargets(false);
    }
    _modelman.DelRef(head, DISABLE_CACHING);
    _modelman.Shutdown();
}

// The build tools' models and shaders under the ids the tools ask for: the
// grid tile and the object cursor lie flat on the ground.
TEST_F(DemoGameDiscTest, TheBuildToolsPiecesLoadUnderTheirFixedIds)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    _modelman.Init("models");
    for (const uint32_t id : {demo_objects::kGridTileModelId, demo_objects::kObjectCursorModelId}) {
        ERModel* const model = _modelman.AddRef(id);
        ASSERT_NE(model, nullptr) << ResourceIdText(id);
        const ESubModelShader& flat = model->m_subModels[0].m_subModelShaders[0];
        EXPECT_NE(flat.m_pRShader, nullptr) << ResourceIdText(id);
        ASSERT_GT(flat.m_strips.GetSize(), 0);
        const auto* const z = static_cast<const float*>(flat.m_strips[0].vertPositions);
        // Vertex 0 has its height at z[2] and vertex v at z[4 * v + 2]. Comparing each with the
        // first tests that the piece is level, whatever its height.
        for (uint32_t v = 1; v < flat.m_strips[0].nVerts; ++v) EXPECT_EQ(z[4 * v + 2], z[2]) << ResourceIdText(id);
        _modelman.DelRef(model, DISABLE_CACHING);
    }
    // The blueprint shaders and the tools' preview shaders go into one list, as both need only to
    // load by id.
    std::vector<uint32_t> shaders(std::begin(demo_objects::kBlueprintShaderIds),
                                  std::end(demo_objects::kBlueprintShaderIds));
    for (const demo_build_tools::PreviewShader& p : demo_build_tools::kShaders) shaders.push_back(p.id);
    for (const uint32_t id : shaders) {
        ERShader* const shader = _shaderman.AddRef(id);
        EXPECT_NE(shader, nullptr) << ResourceIdText(id);
        if (shader) _shaderman.DelRef(shader, DISABLE_CACHING);
    }
    // The build tools' markers, drawn in the colour the tool lights them.
    for (const demo_build_tools::Marker& m : demo_build_tools::kMarkers) {
        // A null model ends the test here because the line after next reads its first submodel.
        ERModel* const model = _modelman.AddRef(m.id);
        ASSERT_NE(model, nullptr) << ResourceIdText(m.id);
        EXPECT_NE(model->m_subModels[0].m_subModelShaders[0].m_pRShader, nullptr) << ResourceIdText(m.id);
        _modelman.DelRef(model, DISABLE_CACHING);
    }
    _modelman.Shutdown();
}

// A resource another writer of the disc already gives is left as it wrote it.
TEST(DemoGameEntries, LeaveAResourceTheListHoldsAndAddItWhenMissing)
{
    // The result of filling an empty list serves as the measure for the list that already holds
    // two of the entries.
    std::vector<ResourceEntry> alone;
    ASSERT_TRUE(AddDemoGameEntries(alone).Ok());
    // The short payloads are made up so that they can be told from what AddDemoGameEntries would
    // write itself.
    std::vector<ResourceEntry> held = {{"datasets", "globals", {1, 2, 3}, EGlobal::kGlobalsDatasetID},
                                       {"shaders", "highlight", {4, 5}, EGlobal::kObjectWhiteShaderID}};
    ASSERT_TRUE(AddDemoGameEntries(held).Ok());
    // Equal sizes mean the two entries already held were neither added a second time nor made the
    // rest be left out.
    EXPECT_EQ(held.size(), alone.size());
    for (const auto& [kind, id, bytes] : {std::tuple<const char*, uint32_t, std::vector<uint8_t>>{
                                              "datasets", EGlobal::kGlobalsDatasetID, {1, 2, 3}},
                                          {"shaders", EGlobal::kObjectWhiteShaderID, {4, 5}}}) {
        int inAlone = 0, inHeld = 0;
        for (const ResourceEntry& e : alone) inAlone += e.kind == kind && ResourceEntryId(e) == id;
        for (const ResourceEntry& e : held) {
            if (e.kind != kind || ResourceEntryId(e) != id) continue;
            ++inHeld;
            // The bytes have to be those put in above, so the entry was kept and not replaced
            // under the same id.
            EXPECT_EQ(e.payload, bytes) << ResourceIdText(id);
        }
        // Shows that the function does add this resource when it is missing; otherwise finding it
        // once in the other list would prove nothing.
        EXPECT_EQ(inAlone, 1) << ResourceIdText(id);
        EXPECT_EQ(inHeld, 1) << ResourceIdText(id);
    }
}

}  // namespace
