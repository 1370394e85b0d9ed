// The level's random fire over a small object world, the tutorial's locks
// and the label conversion.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "common/base/core/Rand.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/ui/targets/HudHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kSide = 16;

// A 16 x 16 lot with floor inside its border; the fire type can be left
// out of the types file.
class StartFireTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ResetRandForTest();
    }
    void TearDown() override
    {
        TreeZad::sInMainZad = false;
        ResetRandForTest();
        ObjectWorld::TearDown();
    }

    void LoadLot(bool withFire)
    {
        GetFixedWorld()->SetSize(kSide, kSide, false);
        ObjectDataFunctionTable plain;
        plain.resID = 128;
        plain.fTreeID[kOEP_init] = 301;
        ObjectDataFunctionTable fire;
        fire.resID = 130;
        fire.fTreeID[kOEP_init] = 302;
        std::vector<ObjDefinitionRecord> rows = {TypeRow(128, kPlain)};
        if (withFire) rows.push_back(TypeRow(130, kHudFireGUID));
        Load(rows,
             {{301, Tree({Prim(2, 1, 1, Expr(3, 23, 5, 7, 2)), Prim(2, 2, 2, Expr(3, 42, 5, 7, 3)),
                          Prim(2, kT, kT, Expr(3, 4, 5, 7, 1))})},
              {302, Tree({Prim(2, 1, 1, Expr(3, 42, 5, 7, 3)), Prim(2, kT, kT, Expr(3, 4, 5, 7, 1))})}},
             {plain, fire});
        for (int x = 1; x < kSide - 1; ++x)
            for (int y = 1; y < kSide - 1; ++y) GetFixedWorld()->SetFlags(CTilePt(x, y, 1), 0x01);
        GameData::SetAuthorMode(true);
        TreeZad::sInMainZad = false;
        Globs::pObjectFolder = &m_folder;
        if (withFire) m_folder.GetSelectorByGUID(kHudFireGUID)->SetActualPreloadState(ObjSelector::kDataLoaded);
    }

    // Burnable when asked, taking no room of its own so a fire fits.
    TestObject* PlacedAt(int x, int y, bool burnable)
    {
        TestObject* const obj = Make(kPlain);
        obj->Place(FTilePt(x, y), 1, nullptr, 0);
        obj->SetData(8, 0x4);
        if (burnable) obj->SetData(40, 0x20);
        return obj;
    }

    int32_t FiresAt(int x, int y) const
    {
        int32_t n = 0;
        for (cXObject* o = m_module->GetFirst(); o; o = o->GetNext())
            n += o->GetGUID() == kHudFireGUID && o->GetLocation().x.Integer() == x &&
                 o->GetLocation().y.Integer() == y;
        return n;
    }

    // How many values the generator gave since it was reset: the next value
    // is found in a fresh copy of the sequence.
    static int32_t DrawsSinceReset()
    {
        const int32_t next = Rand();
        uint32_t seed = 1;
        for (int32_t n = 0; n < 10000; ++n)
            if (SampleRandStep(seed) == next) return n;
        return -1;
    }

    // The tiles StartFire draws from seed 1, in order.
    static std::vector<CTilePt> DrawnTiles(int32_t count)
    {
        uint32_t seed = 1;
        std::vector<CTilePt> tiles;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t x = SampleRandStep(seed) % kSide;
            const int32_t y = SampleRandStep(seed) % kSide;
            tiles.emplace_back(x, y, 1);
        }
        return tiles;
    }
};

TEST_F(StartFireTest, WithoutTheFireTypeNothingIsDrawn)
{
    LoadLot(false);
    PlacedAt(5, 5, true);
    EXPECT_FALSE(StartFire());
    EXPECT_EQ(DrawsSinceReset(), 0);
}

// Nothing to draw on must not divide by zero or follow null: the answer is
// false before any draw.
TEST_F(StartFireTest, WithoutAWorldOrModuleNothingIsDrawn)
{
    LoadLot(true);
    PlacedAt(5, 5, true);
    cFixedWorld::DestroyTheWorld();
    EXPECT_FALSE(StartFire());
    EXPECT_EQ(DrawsSinceReset(), 0);

    ResetRandForTest();
    cFixedWorld::CreateTheWorld();
    SetObjectModule(nullptr);
    EXPECT_FALSE(StartFire());
    EXPECT_EQ(DrawsSinceReset(), 0);
    SetObjectModule(m_module.get());
}

TEST_F(StartFireTest, ALotWithNothingBurnableGivesUpAfterAHundredTiles)
{
    LoadLot(true);
    for (int x = 1; x < kSide - 1; ++x) PlacedAt(x, 7, false);
    EXPECT_FALSE(StartFire());
    EXPECT_EQ(DrawsSinceReset(), 2 * kHudFireTries);
}

// The first drawn tile inside the floor gets the burnable object, so the
// draws before it miss and the one on it hits; a second hit finds the fire
// already there and still answers true.
TEST_F(StartFireTest, ABurnableObjectOnADrawnTileGetsOneFire)
{
    LoadLot(true);
    const std::vector<CTilePt> tiles = DrawnTiles(kHudFireTries);
    int32_t hit = 0;
    while (hit < kHudFireTries &&
           (tiles[size_t(hit)].mX < 1 || tiles[size_t(hit)].mX >= kSide - 1 || tiles[size_t(hit)].mY < 1 ||
            tiles[size_t(hit)].mY >= kSide - 1))
        ++hit;
    ASSERT_LT(hit, kHudFireTries);
    const CTilePt tile = tiles[size_t(hit)];
    TestObject* const burnable = PlacedAt(tile.mX, tile.mY, true);

    EXPECT_TRUE(StartFire());
    EXPECT_EQ(FiresAt(tile.mX, tile.mY), 1);
    EXPECT_EQ(DrawsSinceReset(), 2 * (hit + 1));

    // The new fire heads the tile; the object placed again heads it in its
    // turn, so the same draw hits it beside its fire.
    burnable->Place(FTilePt(tile.mX, tile.mY), 1, nullptr, 0);
    ASSERT_EQ(m_module->GetTileObjectID(tile.mX, tile.mY), burnable->GetID());
    ResetRandForTest();
    EXPECT_TRUE(StartFire());
    EXPECT_EQ(FiresAt(tile.mX, tile.mY), 1);
}

TEST(GetTutorialLocksTest, StagesLockTheDisplayAsTheTableSays)
{
    const struct {
        int32_t stage;
        int32_t locks;
    } cases[] = {{-1, 0x19}, {0, 0x19}, {1, 0x18}, {2, 0x10}, {6, 0x10}, {-2, 0}, {7, 0}, {10, 0}};
    for (const auto& c : cases) EXPECT_EQ(GetTutorialLocks(c.stage), c.locks) << c.stage;
}

TEST(CUCS2ToUTF8Test, EncodesWithinTheCallersFourBytesAUnit)
{
    // The whole label and its terminator, as the interaction menu sizes it.
    const char16_t euro[] = u"\u20AC";
    char out[4 * 1 + 4];
    EXPECT_EQ(CUCS2ToUTF8(euro, 2, out), 3);
    EXPECT_EQ(std::string(out), "\xE2\x82\xAC");

    const char16_t mixed[] = u"a\u00E9\u20AC";
    char whole[4 * 3 + 1];
    EXPECT_EQ(CUCS2ToUTF8(mixed, -1, whole), 6);
    EXPECT_EQ(std::string(whole), "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(CUCS2ToUTF8(mixed, 2, whole), 3) << "a count stops short of the terminator";
    EXPECT_EQ(std::string(whole), "a\xC3\xA9");
}

}  // namespace
