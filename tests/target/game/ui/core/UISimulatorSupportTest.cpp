// The screens' queries: price strings and their markup, which catalogue
// ratings are skill flags, and a type's strongest ratings in order.
#include "tests/target/game/ui/core/UISimulatorSupportWorld.h"

#include "target/game/interactor/InteractorManager.h"
#include "target/game/ui/core/UICatalogItem.h"
#include "target/game/ui/core/UISimulatorSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int32_t kSofaGUID = 0xE10;

std::string Text(const char16_t* s)
{
    std::string out;
    for (; *s; ++s) out += char(*s);
    return out;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

using UISimulatorSupportTest = UISimulatorSupportWorld;

TEST_F(UISimulatorSupportTest, ARedPriceHoldsTheRedMarkupBeforeTheLabelAndTheAmountAndNoSpaces)
{
    char16_t buffer[256];
    UISimulatorSupport::MakeCatalogPriceMoneyString(buffer, 1250, true);
    const std::string red = Text(buffer);
    EXPECT_EQ(red.rfind("<COLOR_FFD02C2C>Price:_<COLOR_FFD02C2C>", 0), 0u) << red;
    EXPECT_EQ(Count(red, "<COLOR_FFD02C2C>"), 2u) << red;
    EXPECT_EQ(red.find(' '), std::string::npos) << red;

    UISimulatorSupport::MakeCatalogPriceMoneyString(buffer, 1250, false);
    const std::string plain = Text(buffer);
    EXPECT_EQ(plain.rfind("Price:_", 0), 0u) << plain;
    EXPECT_EQ(plain.substr(7), red.substr(39)) << "the same amount behind the markup";
}

TEST_F(UISimulatorSupportTest, SkillRatingsAreSevenToThirteenAndEverythingOutsideTheTable)
{
    const std::pair<int32_t, bool> cases[] = {{0, false}, {6, false}, {7, true}, {13, true}, {14, false},
                                              {17, false}, {18, true}, {-1, true}};
    for (const auto& [index, skill] : cases) EXPECT_EQ(UISimulatorSupport::IsSkillCatalogRating(index), skill) << index;
}

TEST_F(UISimulatorSupportTest, RatingsComeStrongestFirstWithSkillFlagsAsNinetyNineAndTiesInIndexOrder)
{
    ObjDefinitionRecord sofa = TypeRow(150, kSofaGUID);
    sofa.Set<DL::ratingHunger>(3);
    sofa.Set<DL::ratingComfort>(5);
    sofa.Set<DL::ratingFun>(3);
    sofa.Set<DL::ratingRoom>(4);
    sofa.Set<DL::ratingSkillFlags>(0x4);
    Load({sofa});
    ObjSelector* const type = m_folder.GetSelectorByGUID(kSofaGUID);
    ASSERT_NE(type, nullptr);

    int32_t values[6] = {}, indices[6] = {};
    ASSERT_TRUE(UISimulatorSupport::get_motives(type, 6, values, indices));
    EXPECT_EQ(std::vector<int32_t>(values, values + 6), (std::vector<int32_t>{99, 5, 4, 3, 3, 0}));
    EXPECT_EQ(std::vector<int32_t>(indices, indices + 6), (std::vector<int32_t>{9, 1, 6, 0, 5, 2}))
        << "the room rating's second slot (16) counts nothing";
    EXPECT_FALSE(UISimulatorSupport::get_motives(nullptr, 3, values, indices));
}

}  // namespace

namespace {

TEST_F(UISimulatorSupportTest, CatalogueItemsOfNoClothingOrNoTypeKeepNothingAndTheirFallbackIcon)
{
    std::unique_ptr<InventoryItem> notClothing(InventoryItem::CreateOfCategory(InventoryItem::kObject));
    ASSERT_NE(notClothing, nullptr);
    UICatalogItemClothing clothing;
    clothing.Initialize(notClothing.get());
    EXPECT_EQ(clothing.GetClothingItem(), nullptr);
    EXPECT_EQ(clothing.GetSmallShader(), 0u);
    uint32_t big = 1;
    EXPECT_FALSE(clothing.GetBigShader(&big));
    EXPECT_EQ(big, 0u);
    char16_t name[64];
    clothing.GetName(name);
    EXPECT_EQ(Text(name), "<COLOR_FFFF0000>-missing-name-");

    UICatalogItemObject unknown;
    unknown.Initialize(0x7777);
    EXPECT_EQ(unknown.GetSelector(), nullptr);
    EXPECT_EQ(unknown.GetSmallShader(), UICatalogItemBase::kDefaultSmallShaderID);
    EXPECT_EQ(unknown.GetPrice(), 0);
}

}  // namespace

namespace {

// A sale from player 0's hand, with the object's value in its data.
class UISellTest : public UISimulatorSupportWorld {
protected:
    void SetUp() override
    {
        UISimulatorSupportWorld::SetUp();
        ObjDefinitionRecord lamp = TypeRow(150, kSofaGUID);
        ObjDefinitionRecord stall = TypeRow(151, kSofaGUID + 1);
        stall.Set<DL::buildModeType>(8);
        stall.Set<DL::functionFlags>(0x2);
        Load({lamp, stall});
        InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(&m_grab,
                                                                                        InteractorModule::GRAB_MANIPULATOR);
        SetSimulatorFunds(1000);
        UIAUDIO::Instance()->ResetForTest();
    }
    void TearDown() override
    {
        InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(nullptr);
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = false;
        UISimulatorSupportWorld::TearDown();
    }
    cXObject* InHand(int32_t guid, int16_t value)
    {
        cXObject* const obj = Make(guid);
        obj->SetData(41, value);
        m_grab.m_pObjectInHand = obj;
        return obj;
    }
    GrabManipulator m_grab;
};

TEST_F(UISellTest, SellingPaysTheValueHalfAtAPlazaShopAndNothingWithFreeItems)
{
    struct Case {
        const char* what;
        int32_t guid;
        bool freeItems;
        int32_t funds;
    };
    const Case cases[] = {
        {"the value", kSofaGUID, false, 1300},
        {"half at a plaza shop", kSofaGUID + 1, false, 1150},
        {"nothing with free items", kSofaGUID, true, 1000},
    };
    for (const Case& c : cases) {
        SetSimulatorFunds(1000);
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = c.freeItems;
        cXObject* const obj = InHand(c.guid, 300);
        UISimulatorSupport::SellObjectInHand();
        EXPECT_EQ(GetSimulatorFunds(), c.funds) << c.what;
        EXPECT_FALSE(m_module->IsValidObject(obj)) << c.what << ": gone from the hand and the lot";
        EXPECT_EQ(m_grab.m_DestroyContexts.back(), 2) << c.what;
    }
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>(3, 0x590D3A50u));
    UISimulatorSupport::SellObjectInHand();
    EXPECT_EQ(m_grab.m_DestroyContexts.size(), 3u) << "an empty hand sells nothing";
}

}  // namespace
