// The picture and 3D registries over shaders the writers build and the
// loader reads: replacement and release, the placeholder while a picture
// or its colour variant is on its way, owners by pointer, and the 3D
// registry's variants, limit and frame update.
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/CUnlockDisplay.h"
#include "target/game/ui/core/UISingletons.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Red and blue have fixed ids because the variants shader refers to them by id.
constexpr uint32_t kRedID = 0x7101;
constexpr uint32_t kBlueID = 0x7102;
constexpr uint32_t kVariantsID = 0x7103;

// The registries are singletons that hold references on shaders, so the tests judge them largely
// by reference counts. A test gives back each reference it took itself, and TearDown empties the
// registries before the resource world goes.
class UIRegistriesTest : public GraphicsKindsWorld {
protected:
    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        MultiShaderFields variants;
        variants.type = 2;
        // State 1 uses red and state 2 blue, so an entry installed with variant 2 has to wait for
        // blue.
        variants.states = {{1, kRedID}, {2, kBlueID}};
        // Shaders listed with id 0 are found by the id calculated from their name, as Resident
        // does.
        StartKinds({
            {"shaders", "blank", ShaderEntry(OnePass(0)), UI2D::kPlaceHolderShaderID},
            {"shaders", "plain", ShaderEntry(OnePass(0)), 0},
            {"shaders", "other", ShaderEntry(OnePass(0)), 0},
            {"shaders", "red", ShaderEntry(OnePass(0)), kRedID},
            {"shaders", "blue", ShaderEntry(OnePass(0)), kBlueID},
            {"shaders", "variants", MultiShaderEntry(variants), kVariantsID},
        });
        // AddRef takes the reference that TearDown gives back; GetRef only looks the shader up and
        // takes none.
        _shaderman.AddRef(UI2D::kPlaceHolderShaderID);
        m_blank = static_cast<ERShader*>(_shaderman.GetRef(UI2D::kPlaceHolderShaderID));
        ASSERT_NE(m_blank, nullptr);
    }
    void TearDown() override
    {
        // The registries let go of their shaders and models here, while the managers that own
        // these still exist. The update table goes after the 3D registry, which takes itself off
        // it when shut down.
        UI2D::Shutdown();
        UI3D::Shutdown();
        UIUpdateTable::Shutdown();
        if (m_blank) m_blank->DelRef();
        GraphicsKindsWorld::TearDown();
    }

    // A shader of the disc, resident, with one reference held by the test.
    static ERShader* Resident(const char* name)
    {
        return static_cast<ERShader*>(_shaderman.AddRef(EResourceManager::CalcId(name)));
    }
    // GetShader after the loader has done what is queued, a few frames over.
    static ERShader* Settled(const char* name)
    {
        ERShader* shader = nullptr;
        // One load can lead to another, as when a picture turns out to need a colour variant, so a
        // single flush is not relied on. GetShader is asked after every flush and the last answer
        // is the one returned.
        for (int frame = 0; frame < 8; ++frame) {
            _pResLoader->FlushCommandQueue();
            shader = UI2D::Instance()->GetShader(name);
        }
        return shader;
    }

    ERShader* m_blank = nullptr;
};

TEST_F(UIRegistriesTest, APictureInstalledAgainReplacesTheOldAndReleasesItsShader)
{
    ERShader* const plain = Resident("plain");
    ERShader* const other = Resident("other");
    ASSERT_TRUE(plain && other);
    UI2D* const ui = UI2D::Instance();
    ASSERT_TRUE(ui->InstallEntry("pic", EResourceManager::CalcId("plain"), "Owner", 0));
    // One reference is the test's and the other the entry's.
    EXPECT_EQ(plain->GetNumRefs(), 2);
    EXPECT_EQ(ui->GetShader("pic"), plain);

    ASSERT_TRUE(ui->InstallEntry("pic", other, "Owner", 0));
    EXPECT_EQ(plain->GetNumRefs(), 1) << "the old entry's reference is gone";
    EXPECT_EQ(other->GetNumRefs(), 2);
    EXPECT_EQ(ui->GetShader("pic"), other);
    int32_t entries = 0;
    // Counting the entries shows that the old one was replaced and not merely hidden behind the
    // new one.
    ui->ForEachEntry([&](const UI2DEntry&) { ++entries; });
    EXPECT_EQ(entries, 1);

    EXPECT_TRUE(ui->UnInstallEntry("pic"));
    EXPECT_EQ(other->GetNumRefs(), 1);
    EXPECT_FALSE(ui->UnInstallEntry("pic"));
    // A name that is not installed gives null; the placeholder is only for an entry whose shader
    // is still to come.
    EXPECT_EQ(ui->GetShader("pic"), nullptr);
    EXPECT_FALSE(ui->InstallEntry("pic", static_cast<ERShader*>(nullptr), "Owner", 0));
    plain->DelRef();
    other->DelRef();
}

TEST_F(UIRegistriesTest, APictureOnItsWayDrawsThePlaceholderUntilItLands)
{
    UI2D* const ui = UI2D::Instance();
    // With loads paused the request stays queued, so the waiting state can be seen for certain.
    _pResLoader->PauseLoads();
    ASSERT_TRUE(ui->InstallEntry("pic", EResourceManager::CalcId("plain"), "Owner", 0));
    EXPECT_TRUE(ui->FindEntry("pic")->asyncLoadPending);
    EXPECT_EQ(ui->GetShader("pic"), m_blank);
    _pResLoader->UnPauseLoads();
    ERShader* const plain = Settled("pic");
    ASSERT_NE(plain, m_blank);
    // The test holds no reference of its own here and GetRef adds none, so the count below is the
    // entry's alone.
    EXPECT_EQ(plain, _shaderman.GetRef(EResourceManager::CalcId("plain")));
    EXPECT_EQ(plain->GetNumRefs(), 1) << "the request's reference is the entry's";
}

TEST_F(UIRegistriesTest, APictureSwitchingToItsVariantDrawsThePlaceholderUntilItIsThere)
{
    // The variants shader is resident before the install, so the only thing left to wait for is
    // its blue part.
    ERShader* const variants = static_cast<ERShader*>(_shaderman.AddRef(kVariantsID));
    ASSERT_NE(variants, nullptr);
    UI2D* const ui = UI2D::Instance();
    _pResLoader->PauseLoads();
    ASSERT_TRUE(ui->InstallEntry("pic", kVariantsID, "Owner", 2));
    EXPECT_EQ(ui->GetShader("pic"), m_blank) << "blue is on its way";
    EXPECT_EQ(ui->GetShader("pic"), m_blank);
    _pResLoader->UnPauseLoads();
    ERShader* const shown = Settled("pic");
    EXPECT_EQ(shown, variants);
    EXPECT_EQ(variants->GetCurrentGraphicsState(), 2);
    EXPECT_EQ(ui->FindEntry("pic")->extraAddRefedID, kBlueID);
    // The entry is let go first, while the test's own reference still keeps the variants shader
    // alive.
    UI2D::Shutdown();
    variants->DelRef();
}

TEST_F(UIRegistriesTest, OwnersAreMatchedByPointerAndNamesByText)
{
    ERShader* const plain = Resident("plain");
    static const char owner[] = "Owner";
    // The copy has the same characters at another address, so uninstalling by it matches no entry.
    // An owner must be given by the same pointer when installing and uninstalling.
    const std::string sameText = owner;
    UI2D* const ui = UI2D::Instance();
    for (const char* name : {"a", "b"}) ASSERT_TRUE(ui->InstallEntry(name, plain, owner, 0));
    ASSERT_TRUE(ui->InstallEntry("c", plain, "Other", 0));

    // The name is also a copy at another address, but names are compared by their text, so it is
    // found. The lookup changes the order too: a, b, c becomes b, a, c.
    const std::string b = "b";
    EXPECT_TRUE(ui->ContainsEntry(b.c_str()));
    std::vector<std::string> order;
    ui->ForEachEntry([&](const UI2DEntry& e) { order.emplace_back(e.flashName); });
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"})) << "a hit moves to the front";

    EXPECT_FALSE(ui->UnInstallAllEntries(sameText.c_str()));
    EXPECT_TRUE(ui->ContainsEntry("a"));
    EXPECT_TRUE(ui->UnInstallAllEntries(owner));
    EXPECT_FALSE(ui->ContainsEntry("a"));
    EXPECT_FALSE(ui->ContainsEntry("b"));
    EXPECT_TRUE(ui->ContainsEntry("c"));
    // Two of the three entries have released their references, leaving the test's and that of "c".
    EXPECT_EQ(plain->GetNumRefs(), 2);
    UI2D::Shutdown();
    EXPECT_EQ(plain->GetNumRefs(), 1);
    plain->DelRef();
}

TEST_F(UIRegistriesTest, TheFourHundredAndFirstPictureIsRefused)
{
    ERShader* const plain = Resident("plain");
    std::vector<std::string> names;
    // The loop runs one past the limit to make the name that is refused. All names exist before
    // the first install, so the growing vector cannot move a string whose pointer was already
    // handed over.
    for (int32_t i = 0; i <= UI2D::kRecordCount; ++i) names.push_back("p" + std::to_string(i));
    for (int32_t i = 0; i < UI2D::kRecordCount; ++i)
        ASSERT_TRUE(UI2D::Instance()->InstallEntry(names[size_t(i)].c_str(), plain, "Owner", 0));
    EXPECT_FALSE(UI2D::Instance()->InstallEntry(names.back().c_str(), plain, "Owner", 0));
    // Shutdown gives back the reference of every entry still installed, which brings the count
    // down to the test's one.
    UI2D::Shutdown();
    EXPECT_EQ(plain->GetNumRefs(), 1);
    plain->DelRef();
}

TEST_F(UIRegistriesTest, AModelInstalledAgainWithItsIdsOnlyChangesItsVariant)
{
    UI3D* const ui = UI3D::Instance();
    ASSERT_TRUE(ui->InstallEntry("show", 1, 2, 3, "Owner", 0));
    CUnlockDisplay* const display = ui->GetDisplayObject("show");
    ASSERT_NE(display, nullptr);
    EXPECT_FLOAT_EQ(display->GetDisplayBox().left, 0.4f);

    // The three ids are the same, so the display object is kept and only its variant goes from 0
    // to 4; the new owner is ignored.
    ASSERT_TRUE(ui->InstallEntry("show", 1, 2, 3, "Later", 4));
    EXPECT_EQ(ui->GetDisplayObject("show"), display);
    EXPECT_EQ(display->GetMultiColorNumber(), 4);
    EXPECT_STREQ(ui->FindEntry("show")->className, "Owner") << "the first owner keeps it";

    // One changed id is enough to replace the entry, which now takes the later owner. The display
    // pointer from before is not used after this.
    ASSERT_TRUE(ui->InstallEntry("show", 1, 2, 9, "Later", 4));
    EXPECT_EQ(ui->FindEntry("show")->animationID, 9u);
    EXPECT_STREQ(ui->FindEntry("show")->className, "Later");
    EXPECT_EQ(ui->GetDisplayObject("nothing"), nullptr);
}

TEST_F(UIRegistriesTest, TheSeventeenthModelIsRefusedEvenAsAVariantChange)
{
    UI3D* const ui = UI3D::Instance();
    std::vector<std::string> names;
    for (int32_t i = 0; i <= UI3D::kRecordCount; ++i) names.push_back("m" + std::to_string(i));
    for (int32_t i = 0; i < UI3D::kRecordCount; ++i)
        ASSERT_TRUE(ui->InstallEntry(names[size_t(i)].c_str(), 1, 2, 3, "Owner", 0));
    EXPECT_FALSE(ui->InstallEntry(names.back().c_str(), 1, 2, 3, "Owner", 0));
    // A full registry refuses even a name it already holds, so the variant stays 0 and is not
    // changed to 5.
    EXPECT_FALSE(ui->InstallEntry(names[0].c_str(), 1, 2, 3, "Owner", 5));
    EXPECT_EQ(ui->GetDisplayObject(names[0].c_str())->GetMultiColorNumber(), 0);
    // The limit is on entries held at the moment: removing one makes room for the name refused
    // before.
    EXPECT_TRUE(ui->UnInstallEntry(names[0].c_str()));
    EXPECT_TRUE(ui->InstallEntry(names.back().c_str(), 1, 2, 3, "Owner", 0));
}

TEST_F(UIRegistriesTest, TheUpdateTableUpdatesEveryModelEachFrameUntilTheRegistryGoes)
{
    UI3D* const ui = UI3D::Instance();
    ASSERT_TRUE(ui->InstallEntry("a", 1, 2, 3, "Owner", 0));
    ASSERT_TRUE(ui->InstallEntry("b", 4, 5, 6, "Owner", 0));
    // Installing the models is enough to have them updated; the test adds nothing to the table
    // itself. Each call is one frame, so two calls give two updates per model.
    UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
    UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
    EXPECT_EQ(ui->GetDisplayObject("a")->CountUpdates(), 2);
    EXPECT_EQ(ui->GetDisplayObject("b")->CountUpdates(), 2);
    // Shutting down must also take the registry off the table, or a later frame would update a
    // registry that is gone.
    UI3D::Shutdown();
    EXPECT_EQ(UIUpdateTable::Instance()->GetHead(), nullptr);
}

}  // namespace
