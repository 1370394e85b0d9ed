// The life of a character instance handle: what it is made with, what
// taking it off the stage leaves behind (nothing of the player's, an
// undefined value for the scripts that hold it, garbage for the collector)
// and the counts of instances below it.
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "tests/target/external/kel/KelStageFixture.h"

namespace {

// Makes character handles, directly with new or by placing characters in a display list, and
// checks what the player, the scripts and the collector still know of them. The tests that place
// characters call Stage first and build below the fixture's clip through PlaceOn. Removal goes
// through the display list, after which the shared pool, the handle's own fields and a script
// variable are compared with what was set up. IsLive answers for a handle that may already be
// freed.
class KelCIHLifeTest : public KelStageTest {
protected:
    KelCIH* PlaceOn(KelDisplayList& list, KelCIH* parent, int32_t depth, int32_t character, const char* name = nullptr)
    {
        const OvStringC text(name != nullptr ? name : "");
        // A missing name goes down as a null pointer, which keeps an unnamed placement apart from
        // one named with an empty text.
        return list.placeObject(nullptr, depth, CharacterOf(character), name != nullptr ? &text : nullptr, parent, 0,
                                -1, nullptr, nullptr, nullptr, 0.0f, nullptr);
    }

    // Whether the value with that serial number is still alive.
    static bool IsLive(const KelValue* value, uint32_t id)
    {
        // The address is compared before getID is called, so a freed value is not read. The id
        // then tells a new value at a reused address from the old one.
        for (KelValue* v = gpGCPoolManager->GetFirstKelValue(); v != nullptr; v = gpGCPoolManager->GetNextKelValue(v)) {
            if (v == value && v->getID() == id) return true;
        }
        return false;
    }
};

TEST_F(KelCIHLifeTest, ANewHandleIsADefinedRootWithIdentityTransforms)
{
    auto* const handle =
        Held(new KelCIH(KelVFT_CharacterSpriteInst, KelNewCharacterInst(KelVFT_CharacterSpriteInst), clip));
    EXPECT_TRUE(handle->getIsDefined());
    EXPECT_EQ(handle->getGCRoot(), 1u);
    EXPECT_EQ(handle->getCreatedOnFrame(), -1);
    EXPECT_TRUE(handle->getIsVisible());
    EXPECT_EQ(handle->matrix.a, 1.0f);
    EXPECT_EQ(handle->cxform.scale[0], 1.0f);
    EXPECT_EQ(handle->pPrev, nullptr);
    EXPECT_EQ(handle->getRootAnimation(), root);
    EXPECT_EQ(handle->getNativeHash()->Get__Proto__(), gpGlobalMovieclipPrototype);

    handle->setDepth(-65536);
    handle->setCreatedOnFrame(-8192);
    EXPECT_EQ(handle->getDepth(), -65536);
    EXPECT_EQ(handle->getCreatedOnFrame(), -8192);
    // -8192 and 8191 are the ends of a signed 14-bit range. The depth is read again after each
    // write to show that the frame number does not spill into it.
    handle->setCreatedOnFrame(8191);
    EXPECT_EQ(handle->getDepth(), -65536);
    EXPECT_EQ(handle->getCreatedOnFrame(), 8191);

    auto* const level = Held(new KelCIH(KelVFT_CharacterLevelInst, nullptr, nullptr));
    EXPECT_EQ(level->getNativeHash(), nullptr);
    EXPECT_EQ(level->getRootAnimation(), level);
}

TEST_F(KelCIHLifeTest, ARemovedHandleLeavesThePlayerAndReadsUndefinedWhereAScriptKeptIt)
{
    Stage({});
    KelCIH* const kid = PlaceOn(clipPart->displayList, clip, 3, kSprite, "kid");
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(Run(" Push s:\"keep\" s:\"kid\"\n GetVariable\n SetVariable\n Push s:\"end\""), "s:end");
    gpPool->buttonSet.add(kid);
    gpPool->inputSet.add(kid);
    gpPool->listenerSet.add(kid);
    gpPool->pOnPress = kid;
    gpPool->pOnRollOver = kid;
    // The focus pointer gets a reference of its own here. The count of 1 expected after the
    // removal therefore also shows that this reference was given back.
    kid->AddRef();
    gpPool->pFocusButton = kid;
    gpPool->appendButtonToBIL(kid, &kid->matrix);
    const uint32_t blocks[2] = {};
    const auto* const block = reinterpret_cast<const KelActionBlock*>(&blocks[0]);
    // The kid's actions stand on both sides of the clip's, so the removal has to take out the
    // first and the last entry and keep the middle one.
    gpPool->addActionBack(block, kid, 0);
    gpPool->addActionBack(block, clip, 0);
    gpPool->addActionBack(block, kid, 0);
    ASSERT_EQ(gpPool->nNewInsts, 1);

    clipPart->displayList.removeObject(kid);
    EXPECT_FALSE(kid->getIsDefined());
    EXPECT_EQ(kid->pData, nullptr);
    EXPECT_EQ(kid->getNativeHash(), nullptr);
    EXPECT_EQ(kid->getGCRoot(), 0u);
    EXPECT_EQ(kid->pPrev, nullptr);
    EXPECT_EQ(kid->getRefCount(), 1u) << "only the script's variable holds it";
    EXPECT_FALSE(gpPool->buttonSet.has(kid));
    EXPECT_FALSE(gpPool->inputSet.has(kid));
    EXPECT_FALSE(gpPool->listenerSet.has(kid));
    EXPECT_EQ(gpPool->pOnPress, gpUndefinedValue);
    EXPECT_EQ(gpPool->pOnRollOver, gpUndefinedValue);
    EXPECT_EQ(gpPool->pFocusButton, nullptr);
    EXPECT_EQ(gpPool->mBILCount, 0);
    EXPECT_EQ(gpPool->nNewInsts, 0);
    ASSERT_EQ(gpPool->GetActionPool()->GetDequeSize(), 1);
    EXPECT_EQ(gpPool->GetActionPool()->GetDequeLocation(0)->action.pCIH, clip);
    // The variable still holds the handle, but a handle that is no longer defined reads as
    // undefined.
    EXPECT_EQ(Run(" Push s:\"keep\"\n GetVariable"), "undefined");
    // Clearing again does nothing.
    kid->ClearCIH(true);
    EXPECT_EQ(kid->getRefCount(), 1u);
}

TEST_F(KelCIHLifeTest, ARemovedHandleKeptOnlyByGarbageGoesWithTheNextCollection)
{
    Stage({});
    KelCIH* const kid = PlaceOn(clipPart->displayList, clip, 3, kSprite, "kid");
    // The id is read while the kid is surely alive; after the collection the pointer may be
    // compared but not followed.
    const uint32_t kidId = kid->getID();
    // An object that only keeps itself and the kid.
    auto* const keeper = new KelObject(KelVFT_Object, 8);
    Put(keeper, "self", keeper);
    Put(keeper, "kid", kid);
    gpValuesToRelease->ReleaseValues();

    ASSERT_EQ(kid->getGCRoot(), 1u) << "on stage, a root";
    clipPart->displayList.removeObject(kid);
    // The keeper's member still holds the kid and the keeper holds itself, so reference counts
    // alone free neither. It takes the collector's search for unreachable values.
    ASSERT_TRUE(IsLive(kid, kidId));
    KelGC::CleanUnreachable();
    EXPECT_FALSE(IsLive(kid, kidId));
}

TEST_F(KelCIHLifeTest, MovieclipInformationCountsEachKindBelowTheHandle)
{
    Stage({});
    KelDisplayList& list = clipPart->displayList;
    KelCIH* const sprite = PlaceOn(list, clip, 1, kSprite);
    PlaceOn(sprite->getSpritePart()->displayList, sprite, 1, kShape);
    PlaceOn(sprite->getSpritePart()->displayList, sprite, 2, kSprite);
    KelCIH* const button = PlaceOn(list, clip, 2, kButton);
    PlaceOn(static_cast<KelCharacterButtonInst*>(button->pData)->displayList, button, 0, kShape);
    PlaceOn(list, clip, 3, kShape);
    PlaceOn(list, clip, 4, kMorph);
    PlaceOn(list, clip, 5, kStaticText);
    PlaceOn(list, clip, 6, kText);
    rootPart->displayList.insert(1, clip);

    KelMovieclipInformation info;
    root->GetMovieclipInfo(&info);
    // The root is the one animation. The clips are the fixture's clip, the sprite and the sprite
    // inside it; the shapes are those in the sprite, in the button and directly on the clip's
    // list.
    EXPECT_EQ(info.nAnimations, 1);
    EXPECT_EQ(info.nMovieClips, 3);
    EXPECT_EQ(info.nButtons, 1);
    EXPECT_EQ(info.nShapes, 3);
    EXPECT_EQ(info.nMorph, 1);
    EXPECT_EQ(info.nStaticText, 1);
    EXPECT_EQ(info.nDynamicText, 1);
    // The fixture's clip leaves the root's list as it came, uncleared.
    rootPart->displayList.remove(clip);
    clip->Release();
}

}  // namespace
