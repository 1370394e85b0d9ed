#include "tools/DemoGameDisc.h"

#include "common/base/core/Rand.h"
#include "common/base/core/ResourceId.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/statemachine/LoadingScreen.h"
#include "tools/DatasetWriter.h"
#include "tools/DemoAppearanceTables.h"
#include "tools/DemoSprites.h"
#include "tools/DemoWalls.h"
#include "tools/DemoWorld.h"
#include "tools/DiscFiles.h"
#include "tools/DemoNewPersonScript.h"
#include "tools/ObjectDataImageWriter.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/ShaderWriter.h"
#include "tools/SpriteTablesWriter.h"
#include "tools/TileSetsWriter.h"
#include "tools/TreeSetWriter.h"
#include "tools/DemoWeather.h"
#include "tools/HutRecipeWriter.h"
#include "tools/WorldDataWriter.h"

#include <algorithm>
#include <string>

namespace {

// The world the disc's database and its default neighbourhood are built for:
// the people of family 1 are person types of the database, the player's
// household, every one of them choosing for itself but the one the player
// steers, at first the first, whom live play selects; the naming type is
// there for the game's naming check. The crafting run's disc adds the
// crafting bench, the cooking run's the kitchen, the hut-crafting run's
// the hut's resources and the pet-point run's the plaza's counters
// (BuildDemoDefaultNgh).
constexpr DemoWorldSize kGameDiscWorld{
    .controlPerson = false, .namingType = true, .selectableHousehold = true, .familyInventory = true};
// The simulator's generators are seeded from the clock at start-up; the
// neighbourhood's saved seeds must not be.
constexpr uint32_t kGameDiscSeed = 1;

struct GameDiscRgb {
    float r, g, b;
};

bool GameDiscHolds(const std::vector<ResourceEntry>& entries, const char* kind, uint32_t id)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const ResourceEntry& e) { return e.kind == kind && ResourceEntryId(e) == id; });
}

// An entry under the kind and id, unless the list already holds one.
void AddGameDiscEntry(std::vector<ResourceEntry>& entries, ResourceEntry entry)
{
    if (!GameDiscHolds(entries, entry.kind.c_str(), ResourceEntryId(entry))) entries.push_back(std::move(entry));
}

WriteStatus GameDiscPicture(const std::string& name, GameDiscRgb colour, std::vector<uint8_t>& entry)
{
    ShaderFields f;
    f.passes.resize(1);
    f.diffuse[0] = colour.r;
    f.diffuse[1] = colour.g;
    f.diffuse[2] = colour.b;
    return BuildShaderEntry(name, f, entry);
}

// The pictures of the flow's own drawing, and those the tables below name.
WriteStatus AddGameDiscPictures(std::vector<ResourceEntry>& entries)
{
    const struct {
        const char* name;
        uint32_t id;
        GameDiscRgb colour;
    } pictures[] = {
        {"white", EGlobal::kWhiteShaderID, {1.0f, 1.0f, 1.0f}},
        {"black", EGlobal::kBlackShaderID, {0.0f, 0.0f, 0.0f}},
        {"object-white", EGlobal::kObjectWhiteShaderID, {1.0f, 1.0f, 1.0f}},
        {"loading-foot-left", CLoadingScreen::kLeftFootShaderId, {0.9f, 0.8f, 0.6f}},
        {"loading-foot-right", CLoadingScreen::kRightFootShaderId, {0.9f, 0.8f, 0.6f}},
        {"wall-plaster", 0, {0.8f, 0.75f, 0.7f}},
        {"floor-boards", 0, {0.5f, 0.35f, 0.2f}},
        {"fence-picket", 0, {0.95f, 0.95f, 0.9f}},
        {"icon-hunger", 0, {0.9f, 0.5f, 0.1f}},
        {"icon-comfort", 0, {0.2f, 0.4f, 0.9f}},
        {"icon-fun", 0, {0.9f, 0.2f, 0.6f}},
    };
    for (const auto& p : pictures) {
        std::vector<uint8_t> bytes;
        if (WriteStatus s = GameDiscPicture(p.name, p.colour, bytes); !s.Ok()) return s;
        AddGameDiscEntry(entries, {"shaders", p.name, std::move(bytes), p.id});
    }
    return WriteStatus::Success();
}

// The three kinds of object's catalogue icons, the demo's sprites, and the
// counter drawn with the demo rock.
void AddGameDiscSpriteTables(QuickdataImageBuilder& b)
{
    std::vector<SpriteIdEntry> sprites;
    for (const char* kind : {"hunger", "comfort", "fun"}) {
        const std::string icon = std::string("icon-") + kind;
        sprites.push_back({CalcResourceId(("sprite-" + icon).c_str()), CalcResourceId(icon.c_str()),
                           std::array<float, 5>{32.0f, 32.0f, 0.0f, 0.0f, 0.0f}});
    }
    for (const SpriteIdEntry& row : DemoSpriteRows()) sprites.push_back(row);
    // The game searches the rows by resID.
    std::sort(sprites.begin(), sprites.end(),
              [](const SpriteIdEntry& a, const SpriteIdEntry& b) { return a.resID < b.resID; });
    AddSpriteIdToResIdTable(b, sprites);
    const uint32_t rock = CalcResourceId("rock");
    AddCounterModelTable(b, {{rock, rock, rock, rock}});
}

WriteStatus AddGameDiscDatabase(std::vector<ResourceEntry>& entries, bool templatePerson)
{
    DemoWorldSize world = kGameDiscWorld;
    world.templatePerson = templatePerson;
    DemoObjectData data;
    if (WriteStatus s = BuildDemoObjectData(world, data); !s.Ok()) return s;
    data.image.tableWriters.push_back(&AddGameDiscSpriteTables);
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildObjectDataImage(data.image, bytes); !s.Ok()) return s;
    AddGameDiscEntry(entries, {"quickdatas", "objectdata", std::move(bytes), ObjectFolder::kObjectDataID});
    for (const auto& [id, blocks] : data.treeSets) {
        const std::string name = "demo-trees-" + std::to_string(id);
        if (WriteStatus s = BuildTreeSetEntry(name, blocks, bytes); !s.Ok()) return s;
        AddGameDiscEntry(entries, {"orveltreesets", name, std::move(bytes), id});
    }
    return WriteStatus::Success();
}

// One day: a warm low sun at sunrise (6) and sunset (18), a white one at
// noon, and a dark blue night under the moon from 22. The sky dome is lit
// mostly by its ambient, so it keeps its own blue by day. The flags mark
// the daylight entries (bit 0), sunrise (bit 1) and sunset (bit 2).
std::vector<LightingTimeEntry> DemoDay()
{
    const auto day = [](float hour, float sunPitch, float sunYaw, const LightingColour& sun, float ambient) {
        LightingTimeEntry t;
        t.hour = hour;
        t.outsideAmbient = {ambient, ambient, ambient};
        t.outsideAmbientIntensity = 1.0f;
        t.outsideShadowAlpha = 0.4f;
        t.insideAmbient = {0.8f, 0.8f, 0.8f};
        t.insideAmbientIntensity = 1.0f;
        t.sunPitch = sunPitch;
        t.sunYaw = sunYaw;
        t.sun = sun;
        t.sunIntensity = 0.5f;
        t.skySun = sun;
        t.skySunIntensity = 0.2f;
        t.skyAmbient = {1.0f, 1.0f, 1.0f};
        t.skyAmbientIntensity = 0.8f;
        return t;
    };
    LightingTimeEntry night;
    night.hour = 22.0f;
    night.outsideAmbient = {0.1f, 0.1f, 0.2f};
    night.outsideAmbientIntensity = 1.0f;
    night.outsideShadowAlpha = 0.2f;
    night.insideAmbient = {0.35f, 0.35f, 0.4f};
    night.insideAmbientIntensity = 1.0f;
    night.moonPitch = -40.0f;
    night.moonYaw = 200.0f;
    night.moon = {0.5f, 0.5f, 0.7f};
    night.moonIntensity = 0.4f;
    night.skyAmbient = {0.1f, 0.1f, 0.25f};
    night.skyAmbientIntensity = 1.0f;
    const LightingColour warm = {1.0f, 0.75f, 0.55f};
    const LightingColour white = {1.0f, 0.97f, 0.9f};
    std::vector<LightingTimeEntry> entries = {day(6.0f, -10.0f, 90.0f, warm, 0.55f),
                                              day(12.0f, -70.0f, 180.0f, white, 0.75f),
                                              day(18.0f, -10.0f, 270.0f, warm, 0.55f), night};
    entries[0].flags = 0x3;
    entries[1].flags = 0x1;
    entries[2].flags = 0x4;
    return entries;
}

// Every lot lit by one day: sunrise at 6, sunset at 18; the weather in the
// same image.
// The catalogue's sets beyond the lot's own: the picket fence's wall style,
// two drywall wallpapers of one price (listed by name) and a carpet and a
// landscape floor, appended so the hut's wallpaper and floor keep their
// patterns.
constexpr int32_t kDemoPicketStyle = 2;

void AddDemoCatalogueTiles(TileSetsData& sets)
{
    sets.walls.push_back(WallTileEntry{30, u"Reed", CalcResourceId(demo_walls::kWallpaperShader), 5});
    sets.walls.push_back(WallTileEntry{30, u"Bark", CalcResourceId(demo_walls::kWallpaperShader), 5});
    sets.floors.push_back(FloorTileEntry{35, u"Rug", 0, CalcResourceId(demo_walls::kBlueFloorShader), 1});
    sets.floors.push_back(FloorTileEntry{15, u"Moss", 0, CalcResourceId("floor-boards"), 2});
}

WriteStatus AddGameDiscWorldImages(std::vector<ResourceEntry>& entries)
{
    QuickdataImageBuilder world;
    world.SetImageName("world");
    const std::vector<LevelDataEntry> levels(NghResFile::kMaxHouses, LevelDataEntry{"Default"});
    AddWorldDataTables(world, {{"Default", DemoDay(), 0, 2}}, levels, DemoWorldRow());
    AddDemoWeatherTables(world);
    std::vector<uint8_t> bytes;
    if (WriteStatus s = world.Build(bytes); !s.Ok()) return s;
    AddGameDiscEntry(entries, {"quickdatas", "world", std::move(bytes), EGlobal::kWorldQuickdataID});

    QuickdataImageBuilder tiles;
    tiles.SetImageName("tiles");
    tiles.SetLanguageCount(1);
    TileSetsData sets;
    sets.walls = {WallTileEntry{50, u"Red", CalcResourceId(demo_walls::kWallpaperShader)}};
    sets.floors = {FloorTileEntry{20, u"Boards", 0, CalcResourceId("floor-boards")},
                   FloorTileEntry{25, u"Blue", 0, CalcResourceId(demo_walls::kBlueFloorShader)}};
    sets.fences = {FenceDataEntry{CalcResourceId("fence-picket"), 10, u"Picket", kDemoPicketStyle}};
    AddDemoCatalogueTiles(sets);
    AddTileSetTables(tiles, sets);
    if (WriteStatus s = tiles.Build(bytes); !s.Ok()) return s;
    AddGameDiscEntry(entries, {"quickdatas", "tiles", std::move(bytes), EGlobal::kTileDataID});
    return WriteStatus::Success();
}

// What the flow waits on before it goes on. It asks for the datasets by
// name or by id; the ones asked for by id get names of their own here. Each
// holds a picture, so that its loading is the loading of a member.
WriteStatus AddGameDiscDatasets(std::vector<ResourceEntry>& entries)
{
    const struct {
        const char* name;
        uint32_t id;
    } datasets[] = {
        {"globals", EGlobal::kGlobalsDatasetID},
        {"mainmenu", 0},
        {"startscreen", 0},
        {"playertools", 0xEE691070},
        {"lot_preobj01", 0},
        {"gameglobal", 0},
        {"lot_01", 0},
        {"lotstart", 0xE574F626},
        {"lotselectmap", 0x776CDA75},
        {"createacrew", 0},
    };
    for (const auto& d : datasets) {
        const std::string member = std::string(d.name) + "-picture";
        std::vector<uint8_t> picture;
        if (WriteStatus s = GameDiscPicture(member, {0.5f, 0.5f, 0.5f}, picture); !s.Ok()) return s;
        std::vector<uint8_t> bytes;
        if (WriteStatus s = BuildDatasetEntry(d.name, {{"shaders", member, picture, {}}}, bytes); !s.Ok()) return s;
        AddGameDiscEntry(entries, {"datasets", d.name, std::move(bytes), d.id});
    }
    return WriteStatus::Success();
}

}  // namespace

WriteStatus AddDemoGameEntries(std::vector<ResourceEntry>& entries, bool templatePerson)
{
    if (WriteStatus s = AddGameDiscPictures(entries); !s.Ok()) return s;
    if (WriteStatus s = AddGameDiscDatabase(entries, templatePerson); !s.Ok()) return s;
    if (WriteStatus s = AddGameDiscWorldImages(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoWeatherEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoHutRecipes(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoAppearanceImage(entries); !s.Ok()) return s;
    return AddGameDiscDatasets(entries);
}

WriteStatus BuildDemoDefaultNgh(std::vector<uint8_t>& file, DemoLotExtras extras)
{
    DemoWorldSize world = kGameDiscWorld;
    world.crafting = extras.craftingBench;
    world.kitchen = extras.kitchen;
    world.hutResources = extras.hutResources;
    world.plaza = extras.plaza;
    DemoDataSet data(world);
    if (!data.Ok()) return data.Status();
    Globs::Startup();
    SetNghResFile(new NghResFile);
    Srand(kGameDiscSeed);
    SetSRandSeed(kGameDiscSeed);
    cSimulator* const sim = GetSimulator();
    WriteStatus status = WriteStatus::Failure("the simulator did not start");
    if (sim) {
        sim->Init();
        // A lot saved as the simulator starts loads slow; the game's new
        // game starts at the medium speed.
        sim->SetGlobal(cSimulator::kGlobalLoadSpeed, cSimulator::kSpeedMed);
        status = BuildDemoNeighborhood(world, file);
    }
    Globs::Shutdown();
    return status;
}

WriteStatus AddDemoGameDisc(std::vector<ResourceEntry>& entries, const std::filesystem::path& root,
                            DemoLotExtras extras)
{
    if (WriteStatus s = AddDemoGameEntries(entries, extras.templatePerson); !s.Ok()) return s;
    DiscFiles files;
    if (WriteStatus s = BuildDemoDefaultNgh(files[kDemoDefaultNghName], extras); !s.Ok())
        return WriteStatus::Failure(std::string(kDemoDefaultNghName) + ": " + s.Message());
    const std::string script = kDemoNewPersonScript;
    files[kDemoNewPersonScriptName].assign(script.begin(), script.end());
    return WriteDiscFilesToHost(files, root);
}
