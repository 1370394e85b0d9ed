// The light grid: filing the level's lights by room and kind, the strongest
// lights at each lattice vertex, the lookups, when it rebuilds and when its
// set-up is complete; and the level's sun read back from it.
#include "target/game/level/ELightGrid.h"

#include "common/base/core/NodeList.h"
#include "target/game/level/EILight.h"
#include "target/game/level/ERLevel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Room and lighting group both take the registered data word, so a single number places a light.
void GridGroupFromData(uintptr_t data, bool, int16_t& roomId, int16_t& lightingGroup)
{
    roomId = int16_t(data);
    lightingGroup = int16_t(data);
}

// A grid and the list the level would hand it; lights are placed in a
// lighting group through their side function.
class LightGridTest : public ::testing::Test {
protected:
    // The flag is static and shared by all grids. Left set by one test, it would make the grid of
    // the next rebuild when it should not.
    void SetUp() override { EILight::SetHaveLightsChanged(false); }
    void TearDown() override { EILight::SetHaveLightsChanged(false); }

    // The group is registered before the light is listed, so that Update finds it when it files
    // lights by room. A light reaches a quarter of its falloff end: 8 gives radius 2.
    EIPointLight& AddPoint(const EVec3& pos, float falloffEnd, int16_t group = 0)
    {
        auto light = std::make_unique<EIPointLight>();
        light->RegisterThisSideFn(uintptr_t(group), &GridGroupFromData);
        light->SetPosition(pos);
        light->m_falloffEndDistance = falloffEnd;
        return static_cast<EIPointLight&>(Add(std::move(light)));
    }
    // The list holds bare pointers and m_owned keeps the lights alive. The returned reference
    // stays good when the vector grows, since the light itself does not move. The order of adding
    // is the list order, which decides between equal weights.
    EILight& Add(std::unique_ptr<EILight> light)
    {
        m_list.AddTail(light.get());
        m_owned.push_back(std::move(light));
        return *m_owned.back();
    }
    void Update(int32_t rooms) { m_grid->Update(m_list, nullptr, 0, rooms); }
    const EILight* SourceAt(int32_t i, int32_t j, int32_t k) const
    {
        // A negative id marks an empty slot and must not be used as an index.
        const int16_t id = m_grid->m_vertices[i][j].m_lightIds[0][k];
        return id < 0 ? nullptr : m_grid->GetLight(id)->m_light;
    }

    std::unique_ptr<ELightGrid> m_grid = std::make_unique<ELightGrid>();
    TNodeList<EILight*> m_list{false};
    std::vector<std::unique_ptr<EILight>> m_owned;
};

TEST_F(LightGridTest, AVertexKeepsItsTwoStrongestPointLightsEqualWeightsInListOrder)
{
    // Vertex (10, 10): b and a lie one tile off on either side, c farther
    // with the same reach, d in another room.
    EIPointLight& b = AddPoint(EVec3(11.0f, 10.0f, 2.0f), 8.0f);
    EIPointLight& a = AddPoint(EVec3(9.0f, 10.0f, 2.0f), 8.0f);
    EIPointLight& c = AddPoint(EVec3(10.0f, 12.0f, 2.0f), 8.0f);
    AddPoint(EVec3(10.0f, 10.0f, 2.0f), 8.0f, 1);
    // With radius 2, b and a weigh 4 / 1 = 4 at vertex (10, 10) and c weighs 4 / 4 = 1. The lamp
    // right on the vertex would beat them all, but it belongs to room 1.
    Update(2);

    EXPECT_EQ(SourceAt(10, 10, 0), &b) << "listed first";
    EXPECT_EQ(SourceAt(10, 10, 1), &a);
    EXPECT_EQ(SourceAt(10, 10, 2), nullptr) << "a vertex takes two lamps, leaving room for windows";
    EXPECT_EQ(SourceAt(10, 12, 0), &c);
    // (9.6, 10.4) rounds to vertex [10][10].
    EXPECT_EQ(m_grid->GetLightsAtLocation(EVec3(9.6f, 10.4f, 0.0f), 0)[1], m_grid->m_vertices[10][10].m_lightIds[0][1]);
    const ELightGrid::RoomData& outside = *m_grid->GetRoomData(0);
    // Begin and end form a half-open range. The ranges of the rooms follow one another, so room 1
    // starts where room 0 ends.
    EXPECT_EQ(outside.m_pointLightsEnd - outside.m_pointLightsBegin, 3);
    EXPECT_EQ(m_grid->GetRoomData(1)->m_pointLightsBegin, outside.m_pointLightsEnd);
    EXPECT_EQ(outside.m_diffuseIntensity, 1.0f);
    EXPECT_EQ(m_grid->GetRoomData(1)->m_diffuseIntensity, 0.0f) << "no windows lead into room 1";

    // Border vertices hold nothing, however near a lamp stands.
    AddPoint(EVec3(1.0f, 1.0f, 2.0f), 8.0f);
    m_grid->SetOutdated(true);
    Update(2);
    EXPECT_EQ(SourceAt(1, 1, 0), nullptr);
    EXPECT_NE(SourceAt(2, 2, 0), nullptr);
    // Distance has no cut-off. Seen from (61, 61), c is at 51^2 + 49^2 = 5002 and b at 50^2 + 51^2
    // = 5101, so c wins from some 71 tiles away.
    EXPECT_EQ(SourceAt(61, 61, 0), &c) << "the last inner vertex";
    EXPECT_EQ(SourceAt(62, 62, 0), nullptr);
}

TEST_F(LightGridTest, WeightsAreReachSquaredOverHorizontalDistanceSquared)
{
    AddPoint(EVec3(10.0f, 10.0f, 3.0f), 8.0f);   // radius 2
    AddPoint(EVec3(13.0f, 14.0f, 0.0f), 20.0f);  // radius 5, distance 5
    Update(1);
    const ELightGrid::RoomData& room = *m_grid->GetRoomData(0);
    int16_t ids[3];
    float weights[3];
    // Height does not count, so the first lamp, 3 units up, is at distance 0. The squared distance
    // is held at 0.0001 or more there to avoid dividing by zero. The second weighs 25 / 25 = 1,
    // and the slot left over gets -1 for both id and weight.
    m_grid->FindClosestPointLights(room, EVec3(10.0f, 10.0f, 0.0f), ids, weights, 3);
    EXPECT_EQ(ids[0], room.m_pointLightsBegin);
    EXPECT_EQ(weights[0], 4.0f / 0.0001f) << "right above";
    EXPECT_EQ(ids[1], room.m_pointLightsBegin + 1);
    EXPECT_EQ(weights[1], 1.0f);
    EXPECT_EQ(ids[2], -1);
    EXPECT_EQ(weights[2], -1.0f);
}

TEST_F(LightGridTest, RoomsTakeOneAmbientAndFourDirectionalLights)
{
    EIAmbLight* ambients[2];
    // The loop variable is a reference to the pointer, so the array itself is filled.
    for (EIAmbLight*& a : ambients) a = static_cast<EIAmbLight*>(&Add(std::make_unique<EIAmbLight>()));
    ambients[1]->SetColor(EVec3(0.5f));
    EIDirLight* dirs[5];
    for (int i = 0; i < 5; ++i) {
        dirs[i] = static_cast<EIDirLight*>(&Add(std::make_unique<EIDirLight>()));
        // The fifth light has intensity 4 and would be the strongest. Rooms fill up in list order
        // and not by strength, so the strongest one filed is number 3.
        dirs[i]->SetIntensity(float(i));
        dirs[i]->SetDir(EVec3(float(i), 0.0f, -1.0f));
    }
    Update(1);
    const ELightGrid::RoomData& room = *m_grid->GetRoomData(0);
    EXPECT_EQ(room.m_ambient.m_light, ambients[1]) << "the last one wins";
    EXPECT_EQ(room.m_ambient.m_color, EVec3(0.5f));
    ASSERT_EQ(room.m_nNumDirectional, 4) << "the fifth is ignored";
    EXPECT_EQ(room.m_directional[3].m_light, dirs[3]);
    EDirLight strongest;
    m_grid->GetDirectional(strongest, 0);
    EXPECT_EQ(strongest.vDir, EVec3(3.0f, 0.0f, -1.0f));
    EXPECT_EQ(strongest.vColor, EVec3(3.0f));
    EXPECT_EQ(m_grid->GetOuterLotLights().numDir, 4);
    EXPECT_EQ(m_grid->GetOuterLotLights().amb.vColor, EVec3(0.5f));

    // Re-evaluated without a rebuild: colours follow, clamped to 2 for
    // point lights only.
    EIPointLight& lamp = AddPoint(EVec3(20.0f, 20.0f, 1.0f), 8.0f);
    m_grid->SetOutdated(true);
    Update(1);
    // No rebuild is asked for after this. The point light's colour is held to 0..2 for each
    // channel, while the directional one is just colour times intensity, 0.25 * 3 = 0.75.
    lamp.SetColor(EVec3(3.0f, -1.0f, 0.5f));
    dirs[3]->SetColor(EVec3(0.25f));
    Update(1);
    EXPECT_EQ(m_grid->GetLight(room.m_pointLightsBegin)->m_color, EVec3(2.0f, 0.0f, 0.5f));
    EXPECT_EQ(room.m_directional[3].m_color, EVec3(0.75f));
}

TEST_F(LightGridTest, LookupsNearTheEdgeAndForRoomsTheVerticesDoNotServe)
{
    // (-3, 70) rounds to vertex [0][62].
    m_grid->m_vertices[0][62].m_lightIds[0][0] = 300;
    EXPECT_EQ(m_grid->GetLightsAtLocation(EVec3(-3.0f, 70.0f, 0.0f), 0)[0], 300);
    // Clears the id written by hand above, so that what follows comes from Update.
    m_grid->Flush();
    AddPoint(EVec3(1.0f, 61.0f, 0.0f), 40.0f);
    Update(1);
    const int16_t* ids = m_grid->GetLightsAtLocation(EVec3(-3.0f, 70.0f, 0.0f), 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ids[k], -1) << "a border vertex";
    EXPECT_NE(m_grid->GetLightsAtLocation(EVec3(2.0f, 61.0f, 0.0f), 0)[0], -1);

    m_grid->Flush();
    ids = m_grid->GetLightsAtLocation(EVec3(2.0f, 61.0f, 0.0f), 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ids[k], -1) << "every vertex serves room 0 alone";

    // A weighted lookup needs the whole triangle up to [i + 1][j + 1]; a
    // position is in cell -1 from -0.5 on.
    m_grid->m_vertices[0][5].m_lightIds[0][0] = 300;
    // At x 0.25 the corner [0][5] weighs 1 - 0.25 = 0.75, and at 61.5 the corner [61][5] weighs
    // 0.5. At 62 the cell would need a vertex [63], so the whole lookup comes back empty, with -1
    // for id and weight.
    m_grid->m_vertices[61][5].m_lightIds[0][0] = 301;
    const struct {
        EVec3 at;
        int16_t id;
        float weight;
    } cases[] = {
        {EVec3(0.25f, 5.0f, 0.0f), 300, 0.75f},
        {EVec3(-0.5f, 5.0f, 0.0f), -1, -1.0f},
        {EVec3(61.5f, 5.0f, 0.0f), 301, 0.5f},
        {EVec3(62.0f, 5.0f, 0.0f), -1, -1.0f},
        {EVec3(5.0f, 62.5f, 0.0f), -1, -1.0f},
    };
    for (const auto& c : cases) {
        ELightGrid::LightWeight out[ELightGrid::kMaxWeights];
        m_grid->GetLightWeightsAtLocation(c.at, 0, out);
        EXPECT_EQ(out[0].m_lightId, c.id) << c.at.x << " " << c.at.y;
        EXPECT_EQ(out[0].m_weight, c.weight) << c.at.x << " " << c.at.y;
    }
}

TEST_F(LightGridTest, SetUpCompletesOnTheThirdUnchangedUpdateAfterTheSecondRebuild)
{
    EIPointLight& lamp = AddPoint(EVec3(10.0f, 10.0f, 1.0f), 8.0f);
    Update(1);
    EXPECT_EQ(m_grid->m_initStage, 1);
    // Unchanged updates do not count toward completion while the stage is 1, however many there
    // are.
    for (int i = 0; i < 4; ++i) Update(1);
    EXPECT_FALSE(m_grid->IsSetupCompleted()) << "after one rebuild it never completes";

    // Moving to another tile raises the shared flag; the next Update rebuilds because of it and
    // lowers it again.
    lamp.SetPosition(EVec3(11.0f, 10.0f, 1.0f));
    Update(1);
    EXPECT_EQ(m_grid->m_initStage, 2) << "a lamp in another tile rebuilds";
    EXPECT_FALSE(EILight::HaveLightsChanged());
    EXPECT_EQ(SourceAt(11, 10, 0), &lamp);
    Update(1);
    Update(1);
    EXPECT_FALSE(m_grid->IsSetupCompleted());
    Update(1);
    EXPECT_TRUE(m_grid->IsSetupCompleted());

    // Flush throws the progress away too, so the grid has to go through its set-up again.
    m_grid->Flush();
    EXPECT_FALSE(m_grid->IsSetupCompleted());
    EXPECT_TRUE(m_grid->IsOutdated());
}

TEST_F(LightGridTest, ARebuildKeepsNothingOfLightsNoLongerFiled)
{
    AddPoint(EVec3(10.0f, 10.0f, 1.0f), 8.0f, 41);
    AddPoint(EVec3(10.0f, 10.0f, 1.0f), 8.0f, 39);
    Add(std::make_unique<EIAmbLight>());
    // Asks for more rooms than the grid holds, and the count is cut to kMaxRooms. The lamp of
    // group 41 is left out, and the one of group 39 lands in the last room.
    Update(45);
    EXPECT_EQ(m_grid->m_roomDataCount, ELightGrid::kMaxRooms);
    const ELightGrid::RoomData& last = *m_grid->GetRoomData(39);
    EXPECT_EQ(last.m_pointLightsEnd - last.m_pointLightsBegin, 1);
    EXPECT_EQ(last.m_pointLightsEnd, ELightGrid::kFirstPointLight + 1) << "rooms from 40 on get no lights";

    // The lights leave and are deleted; a rebuild without rooms must not
    // leave them to be evaluated.
    m_list.RemoveAll();
    // The lights are deleted after the list has let go of its bare pointers to them.
    m_owned.clear();
    m_grid->SetOutdated(true);
    // Zero rooms still has to clear the records of the earlier ones, room 39 included, although
    // they are now past the count.
    Update(0);
    EXPECT_EQ(m_grid->GetRoomData(0)->m_ambient.m_light, nullptr);
    EXPECT_EQ(last.m_pointLightsBegin, last.m_pointLightsEnd);
    // An update without a rebuild reads colours from the source lights, so an entry left behind
    // would reach a deleted light here.
    Update(0);
}

TEST(ERLevelLightsTest, TheSunIsRoom0sAmbientAndStrongestDirectionalLight)
{
    // There is no fixture here to reset the shared flag, so it is done by hand.
    EILight::SetHaveLightsChanged(false);
    auto level = std::make_unique<ERLevel>();
    level->SetRoomCount(1);
    level->GetSunAmbient()->SetColor(EVec3(0.2f, 0.4f, 0.6f));
    level->GetSunAmbient()->SetIntensity(0.5f);
    level->GetSun()->SetColor(EVec3(1.0f, 0.5f, 0.25f));
    level->GetSun()->SetIntensity(2.0f);
    level->GetSun()->SetDir(EVec3(0.0f, 0.6f, -0.8f));
    level->GetMoon()->SetIntensity(0.5f);
    // GetSunLight reads the grid and not the lights, so a change to a light shows after this call.
    level->UpdateLightingEtc();

    EVec3 ambient;
    EDirLight sun;
    level->GetSunLight(ambient, sun);
    EXPECT_EQ(ambient, EVec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(sun.vColor, EVec3(2.0f, 1.0f, 0.5f));
    EXPECT_EQ(sun.vDir, EVec3(0.0f, 0.6f, -0.8f));

    level->GetMoon()->SetIntensity(3.0f);
    level->UpdateLightingEtc();
    level->GetSunLight(ambient, sun);
    EXPECT_EQ(sun.vColor, EVec3(3.0f)) << "the moon, now the stronger";
    // The moon was given neither colour nor direction here, so white times 3 and straight down are
    // its defaults.
    EXPECT_EQ(sun.vDir, EVec3(0.0f, 0.0f, -1.0f));
}

}  // namespace
