// The display list over a written movie: placing by depth (keeping,
// replacing or taking back the handle there), what a placement makes of
// each character type, timeline moves, and the rebuild of a clip's list
// when its timeline jumps back or forward.
#include "target/external/kel/source/Kel/Display/KelPseudoDisplayList.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "tests/target/external/kel/KelStageFixture.h"

namespace {

// Works on the display list of one clip in two ways: directly, through instantiateCharacter,
// placeObject and removeObject, and through the timeline, by jumpToFrame over frames written with
// Stage. Stage must come first in a test, since clip and clipPart are used right after it. The
// clip's nFrame decides whether a jump is a single step or a rebuild, so some tests set it by
// hand. Handles that may leave the list are kept with Held, so that they can still be examined
// afterwards. Lookups in the clip's native hash check that names follow the list.
class KelDisplayListTest : public KelStageTest {
protected:
    KelDisplayList& List() { return clipPart->displayList; }

    // instantiateCharacter on clip "a"'s list; isNew is -1 when nothing was placed.
    KelCIH* Instantiate(int32_t depth, int32_t character, const char* name, int replace, int32_t clipDepth, int* isNew)
    {
        const OvStringC text(name != nullptr ? name : "");
        KelCIH* out = nullptr;
        *isNew = -1;
        // A missing name goes on as a null pointer and not as empty text, so an unnamed placement
        // stays distinct from a named one.
        List().instantiateCharacter(depth, CharacterOf(character), name != nullptr ? &text : nullptr, clip, replace,
                                    clipDepth, &out, isNew);
        // Still null if the call set no handle.
        return out;
    }
    // For tests that do not care whether the handle is new: passes -1 as the clip depth and drops
    // isNew.
    KelCIH* Instantiate(int32_t depth, int32_t character, const char* name = nullptr, int replace = 0)
    {
        int isNew = 0;
        return Instantiate(depth, character, name, replace, -1, &isNew);
    }

    // The clip's timeline played from its start up to frame, one frame at a time.
    void PlayTo(int32_t frame)
    {
        // Single steps keep each jump an ordinary move to the next frame instead of a rebuild.
        // From nFrame -1, PlayTo(3) jumps to 0, 1, 2 and 3; a frame at or before the present one
        // does nothing.
        for (int32_t f = clipPart->nFrame + 1; f <= frame; ++f) clip->jumpToFrame(f);
    }
};

TEST_F(KelDisplayListTest, PlacementsAreListedInDepthOrderAfterTheHead)
{
    Stage({});
    // Placed out of order on purpose. Depth -2 lies below the head's own -1, yet the head must
    // stay first, and Depths leaves the head out.
    for (const int32_t depth : {5, 3, 9, -2, 4}) Instantiate(depth, kShape);
    EXPECT_EQ(Depths(List()), (std::vector<int32_t>{-2, 3, 4, 5, 9}));
    EXPECT_EQ(List().GetHead()->getDepth(), -1);
    EXPECT_EQ(List().GetHead()->getVtblIndex(), KelVFT_DisplayListHead);
    EXPECT_EQ(List().GetHead()->getNativeHash(), nullptr);
}

TEST_F(KelDisplayListTest, EachCharacterTypeMakesItsKindOfInstance)
{
    Stage({});
    struct Case {
        int32_t character;
        KelVirtualFunctionTable_Indices kind;
        // Whether the placement adds one to the pool's count of new instances. Sprites and buttons
        // do; a text field does not, although it has members.
        bool listedAsNew;
        // Whether the handle gets a native hash, the table its script members live in.
        bool hasMembers;
    };
    const Case cases[] = {
        {kShape, KelVFT_CharacterShapeInst, false, false}, {kSprite, KelVFT_CharacterSpriteInst, true, true},
        {kMorph, KelVFT_CharacterMorphInst, false, false}, {kStaticText, KelVFT_CharacterStaticTextInst, false, false},
        {kText, KelVFT_CharacterTextInst, false, true},    {kButton, KelVFT_CharacterButtonInst, true, true},
    };
    // Set by hand to a value other than the start, so the created-on frame checked below can be
    // seen to come from the clip.
    clipPart->nFrame = 6;
    int32_t depth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        // Read again for each case, because the count keeps growing through the loop.
        const int32_t newBefore = gpPool->nNewInsts;
        KelCIH* const h = Instantiate(++depth, c.character);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->getVtblIndex(), c.kind);
        EXPECT_EQ(h->pParent, clip);
        EXPECT_EQ(h->pData->pCharacter, CharacterOf(c.character));
        EXPECT_EQ(h->pData->nCreatedOnFrame, 6);
        EXPECT_EQ(h->getCreatedOnFrame(), 6);
        EXPECT_EQ(gpPool->nNewInsts - newBefore, c.listedAsNew ? 1 : 0);
        EXPECT_EQ(h->getNativeHash() != nullptr, c.hasMembers);
    }
    // Depths follow the order of the cases, counted from 1, so the sprite is at 2, the text at 5
    // and the button at 6.
    KelCIH* const sprite = AtDepth(List(), 2);
    // A new sprite has played no frame yet; -1 makes frame 0 its next one.
    EXPECT_EQ(sprite->getSpritePart()->nFrame, -1);
    EXPECT_TRUE(sprite->getSpritePart()->getJustLoaded());
    EXPECT_TRUE(sprite->getSpritePart()->getIsPlaying());
    // A new text field takes its record's text and variable and lays them out.
    const auto* const text = static_cast<const KelCharacterTextInst*>(AtDepth(List(), 5)->pData);
    EXPECT_STREQ(text->mTextValue.c_str(), "hello");
    EXPECT_STREQ(text->mVarValue.c_str(), "score");
    EXPECT_EQ(text->eFlags, 6u);
    // A button goes to its up state.
    EXPECT_EQ(static_cast<const KelCharacterButtonInst*>(AtDepth(List(), 6)->pData)->nState,
              KelCharacterButtonRecordState_Up);
}

TEST_F(KelDisplayListTest, AnOccupiedDepthKeepsItsDefinedHandleUnlessReplaced)
{
    Stage({});
    // Held because the replacing placement further down drops this handle from the list, and it is
    // read after that.
    KelCIH* const first = Held(Instantiate(4, kSprite, "kid"));
    // The kid's onUnload sets a variable of the root.
    EXPECT_EQ(Run(" Push s:\"kid\"\n GetVariable\n Push s:\"onUnload\"\n DefineFunction ()\n"
                  "  Push s:\"/:unloaded\" i:1\n  SetVariable\n EndFunction\n SetMember\n Push s:\"end\""),
              "s:end");

    int isNew = -1;
    // Without replace, the handle at the depth is returned and not reported as new. What changes
    // is its data, which now names the shape and clip depth 7.
    EXPECT_EQ(Instantiate(4, kShape, nullptr, 0, 7, &isNew), first);
    EXPECT_EQ(isNew, 0);
    EXPECT_EQ(first->pData->pCharacter, CharacterOf(kShape));
    EXPECT_EQ(first->pData->nClipDepth, 7);
    // The handle was changed in place and not removed, so its onUnload must not have run.
    EXPECT_EQ(Variable(root, "unloaded"), "");

    // With replace set, the old handle is removed first: it becomes undefined, its onUnload runs,
    // and a different handle takes the depth.
    KelCIH* const second = Instantiate(4, kSprite, "kid", 1, -1, &isNew);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(isNew, 1);
    EXPECT_FALSE(first->getIsDefined());
    EXPECT_EQ(Variable(root, "unloaded"), "1");
    EXPECT_EQ(Depths(List()), (std::vector<int32_t>{4}));
    const OvStringC key("kid");
    // The name must lead to the new handle. Removing the old one, which had the same name, must
    // not leave the clip without its member.
    EXPECT_EQ(clip->getNativeHash()->Lookup(&key), second);
}

TEST_F(KelDisplayListTest, ANamedPlacementTakesBackAnUndefinedHandleStillLinked)
{
    Stage({});
    KelCIH* const cleared = Held(Instantiate(9, kSprite, "u"));
    // As a level's loader leaves a handle: cleared and undefined, still in the list.
    cleared->ClearCIH(false);
    cleared->setIsDefined(false);

    // A defined clip with another name, there to show that the search does not take just any
    // handle in the list.
    Instantiate(12, kSprite, "other");
    int isNew = -1;
    // Asked for at depth 2 while the cleared handle sits at 9, so it has to be found by its name
    // and not by its depth.
    KelCIH* const taken = Instantiate(2, kSprite, "u", 0, -1, &isNew);
    EXPECT_EQ(taken, cleared);
    // Reported as new although the handle is an old one, since the instance behind it is made
    // afresh.
    EXPECT_EQ(isNew, 1);
    EXPECT_TRUE(taken->getIsDefined());
    ASSERT_NE(taken->getSpritePart(), nullptr);
    EXPECT_EQ(taken->getDepth(), 2);
    // The handle moved from 9 to 2 and was sorted in again ahead of 12, with no entry left at its
    // old depth.
    EXPECT_EQ(Depths(List()), (std::vector<int32_t>{2, 12}));

    // Taken back by a placement of another type, it becomes that kind of handle.
    taken->ClearCIH(false);
    taken->setIsDefined(false);
    EXPECT_EQ(Instantiate(2, kButton, "u", 0, -1, &isNew), cleared);
    EXPECT_TRUE(cleared->isButtonInst(false));
    // Nothing of the earlier sprite may show through: the sprite part is gone, and the display
    // list it now answers with is the button's.
    EXPECT_EQ(cleared->getSpritePart(), nullptr);
    ASSERT_NE(cleared->getDisplayList(), nullptr);
}

TEST_F(KelDisplayListTest, ATimelineMoveLeavesAScriptChangedInstanceAlone)
{
    // Frame 0 places a shape at depth 1; frame 1 moves it to x 30.
    Stage({{Place(1, kShape, 10.0f)}, {Place(1, -1, 30.0f)}});
    for (const bool scripted : {false, true}) {
        SCOPED_TRACE(scripted);
        clip->jumpToFrame(0);
        KelCIH* const shape = AtDepth(List(), 1);
        ASSERT_NE(shape, nullptr);
        // This mark alone makes the difference between the passes. With it set, the move on frame
        // 1 is passed over and x stays 10; without it x becomes 30.
        shape->setASChanged(scripted);
        clip->jumpToFrame(1);
        EXPECT_EQ(AtDepth(List(), 1), shape);
        EXPECT_EQ(shape->matrix.tx, scripted ? 10.0f : 30.0f);
        List().clear(false);
        // Together with the clear above, this puts the clip back before its first frame. Otherwise
        // the second pass would begin with a jump back from frame 1.
        clipPart->nFrame = -1;
    }
}

TEST_F(KelDisplayListTest, PlacementsFromATimelineAreNamedMembersWithTheirTransforms)
{
    KelWriterControl kid = Place(2, kSprite, 5.0f, "kid");
    kid.eFlags |= KelPlaceObjectFlag_CXForm;
    // The first word holds the scales and the second the offsets, highest byte first. 0xFF gives
    // scale 1, 0x80 gives 128 / 255, and 0x40 in the second word gives an offset of 64 / 255.
    kid.ncxform = {0xFF800000u, 0x00400000u};
    kid.nClipDepth = 6;
    Stage({{kid}});
    clip->jumpToFrame(0);
    KelCIH* const placed = AtDepth(List(), 2);
    ASSERT_NE(placed, nullptr);
    EXPECT_STREQ(placed->mMyName.c_str(), "kid");
    const OvStringC key("kid");
    // A named placement is also a member of the parent clip, so a script can reach it by that
    // name.
    EXPECT_EQ(clip->getNativeHash()->Lookup(&key), placed);
    EXPECT_EQ(placed->matrix.tx, 5.0f);
    EXPECT_EQ(placed->cxform.scale[0], 1.0f);
    EXPECT_EQ(placed->cxform.scale[1], 128.0f / 255.0f);
    EXPECT_EQ(placed->cxform.scale[2], 0.0f);
    EXPECT_EQ(placed->cxform.translate[1], 64.0f / 255.0f);
    EXPECT_EQ(placed->pData->nClipDepth, 6);
    // Associated with no class: a fresh prototype object, under MovieClip's.
    EXPECT_NE(placed->getNativeHash()->GetPrototype(), nullptr);
    EXPECT_EQ(placed->getNativeHash()->Get__Proto__(), gpGlobalMovieclipPrototype);
}

TEST_F(KelDisplayListTest, ANewInstanceEntersThePlayersSetsByItsKindAndClipActions)
{
    // Clip "kd" has a key-down and an enter-frame block, "ef" only the
    // enter-frame one; a button goes to the button set.
    KelWriterControl keys = Place(1, kSprite, 0.0f, "kd");
    keys.eFlags |= KelPlaceObjectFlag_Actions;
    keys.eventActions =
        std::vector<KelWriterEventAction>{{0x40, 0, "Push s:\"k\"\n Pop"}, {0x2, 0, "Push s:\"e\"\n Pop"}};
    KelWriterControl frames = Place(2, kSprite, 0.0f, "ef");
    frames.eFlags |= KelPlaceObjectFlag_Actions;
    frames.eventActions = std::vector<KelWriterEventAction>{{0x2, 0, "Push s:\"e\"\n Pop"}};
    Stage({{keys, frames, Place(3, kButton)}});
    clip->jumpToFrame(0);
    KelCIH* const keyClip = AtDepth(List(), 1);
    KelCIH* const frameClip = AtDepth(List(), 2);
    KelCIH* const button = AtDepth(List(), 3);
    ASSERT_TRUE(keyClip != nullptr && frameClip != nullptr && button != nullptr);
    // The key-down block is what brings a clip into the input set; the clip with just an
    // enter-frame block stays out.
    EXPECT_TRUE(gpPool->inputSet.has(keyClip));
    EXPECT_FALSE(gpPool->inputSet.has(frameClip));
    EXPECT_TRUE(gpPool->buttonSet.has(button));
    // The bits of the two blocks combined: 0x40 | 0x2 = 0x42.
    EXPECT_EQ(keyClip->getSpritePart()->getObjectClipActions(), 0x42);
    EXPECT_EQ(frameClip->getSpritePart()->getObjectClipActions(), 0x2)
        << "Initialize and Construct are taken off again";
}

TEST_F(KelDisplayListTest, AnInitObjectGivesTheNewClipItsMembersButNotItsPrototypeLinks)
{
    Stage({});
    auto* const init = Held(new KelObject(KelVFT_Object, 8));
    Put(init, "speed", KelInteger::Create(3));
    // Has a name that the placement sets up itself, so copying it blindly would overwrite the
    // clip's own prototype object.
    Put(init, "prototype", KelInteger::Create(4));
    const OvStringC name("m");
    KelCIH* const placed =
        List().placeObject(nullptr, 1, CharacterOf(kSprite), &name, clip, 0, -1, nullptr, nullptr, nullptr, 0.0f, init);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(Variable(placed, "speed"), "3");
    EXPECT_NE(Variable(placed, "prototype"), "4") << "the association's own prototype object stays";
    // The link still goes to the shared movie clip prototype, so the init object lends its members
    // without becoming part of the chain.
    EXPECT_EQ(placed->getNativeHash()->Get__Proto__(), gpGlobalMovieclipPrototype);
}

TEST_F(KelDisplayListTest, AJumpBackRebuildsFromFrameZeroAndAJumpForwardKeepsWhatItDoesNotMention)
{
    // 0: shape at 1 (x 7), morph at 4, static text at 5; 1: sprite "kid"
    // at 2 (x 5); 2: an action; 3: shape at 3; 4: nothing.
    Stage({{Place(1, kShape, 7.0f), Place(4, kMorph), Place(5, kStaticText)},
           {Place(2, kSprite, 5.0f, "kid")},
           {KelWriterControl::DoAction("Push s:\"ran\" i:2\n SetVariable")},
           {Place(3, kShape)},
           {}});
    PlayTo(3);
    ASSERT_EQ(Depths(List()), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    KelCIH* const shape = Held(AtDepth(List(), 1));
    KelCIH* const kid = Held(AtDepth(List(), 2));
    KelCIH* const late = Held(AtDepth(List(), 3));
    KelCIH* const morph = Held(AtDepth(List(), 4));
    KelCIH* const staticText = Held(AtDepth(List(), 5));
    // Placed in the script depth range, with no timeline frame behind it, to see whether the
    // rebuilds leave it alone.
    KelCIH* const scripted = List().placeObject(nullptr, kKelScriptDepthBase + 6, CharacterOf(kSprite), nullptr, clip,
                                                1, -1, nullptr, nullptr, nullptr, 0.0f, nullptr);
    // Both clips are moved by hand, but just the kid is marked as changed by a script. That is why
    // the shape goes back to 7 below while the kid keeps 99.
    shape->matrix.tx = 50.0f;
    kid->matrix.tx = 99.0f;
    kid->setASChanged(1);

    // From frame 3 back to 1, the list is worked out again from frames 0 and 1 and matched with
    // what is there. Depth 3 was first filled on frame 3, so it has to go.
    clip->jumpToFrame(1);
    EXPECT_EQ(clipPart->nFrame, 1);
    EXPECT_EQ(Depths(List()), (std::vector<int32_t>{1, 2, 4, 5, kKelScriptDepthBase + 6}));
    EXPECT_EQ(AtDepth(List(), 1), shape);
    EXPECT_EQ(shape->matrix.tx, 7.0f) << "the same object takes the timeline's matrix";
    EXPECT_EQ(AtDepth(List(), 2), kid);
    EXPECT_EQ(kid->matrix.tx, 99.0f) << "unless a script moved it";
    EXPECT_FALSE(late->getIsDefined()) << "frame 1 holds nothing at depth 3";
    EXPECT_NE(AtDepth(List(), 4), morph) << "a morph is always replaced";
    EXPECT_NE(AtDepth(List(), 5), staticText) << "so is static text";
    // The rebuild must not touch script depths, although no replayed frame accounts for this one.
    EXPECT_EQ(AtDepth(List(), kKelScriptDepthBase + 6), scripted);
    const OvStringC key("kid");
    EXPECT_EQ(clip->getNativeHash()->Lookup(&key), kid);

    // Taken anew, because the jump back replaced the morph held above.
    KelCIH* const morphNow = AtDepth(List(), 4);
    // Skips from 1 to 4, so frames 2 to 4 are replayed. They place something at depth 3 alone, and
    // the other depths must keep their handles.
    clip->jumpToFrame(4);
    EXPECT_EQ(Depths(List()), (std::vector<int32_t>{1, 2, 3, 4, 5, kKelScriptDepthBase + 6}));
    EXPECT_EQ(AtDepth(List(), 1), shape) << "forward keeps what the replayed frames do not mention";
    // Not replaced this time, unlike on the way back, because no frame from 2 to 4 mentions depth
    // 4.
    EXPECT_EQ(AtDepth(List(), 4), morphNow);
    EXPECT_EQ(AtDepth(List(), kKelScriptDepthBase + 6), scripted);
}

TEST_F(KelDisplayListTest, EveryJumpQueuesTheFrameActionsOfItsClip)
{
    Stage({{},
           {KelWriterControl::DoAction("Push s:\"x\" i:1\n SetVariable"),
            KelWriterControl::DoAction("Push s:\"y\" i:1\n SetVariable")},
           {}});
    struct Case {
        const char* name;
        int32_t from;
        int32_t to;
        // How many actions the jump should add. Frame 1 holds two, and a jump that does not move
        // the clip to a frame adds none. With three frames, 3 is already past the end.
        int32_t queued;
    };
    const Case cases[] = {
        {"the next frame", 0, 1, 2},     {"a rebuild back", 2, 1, 2}, {"a rebuild forward", -1, 1, 2},
        {"the frame it is on", 1, 1, 0}, {"past the end", 1, 3, 0},   {"before the start", 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the clip at its starting frame without a jump, which could queue actions of its
        // own.
        clipPart->nFrame = c.from;
        // The queue is not emptied between cases, so the growth is what counts. The old size is
        // also the index of the first action this jump adds.
        const int before = gpPool->GetActionPool()->GetDequeSize();
        clip->jumpToFrame(c.to);
        ASSERT_EQ(gpPool->GetActionPool()->GetDequeSize() - before, c.queued);
        // Nothing was added, so there is no entry at that index to look at.
        if (c.queued == 0) continue;
        EXPECT_EQ(clipPart->nGotoAnded, c.to);
        EXPECT_EQ(gpPool->GetActionPool()->GetDequeLocation(before)->action.pCIH, clip);
        EXPECT_EQ(gpPool->GetActionPool()->GetDequeLocation(before)->action.nFrame, c.to);
    }
}

TEST_F(KelDisplayListTest, RemovingAtADepthUnnamesTheInstanceAndNothingElse)
{
    Stage({{Place(3, kSprite, 0.0f, "kid"), Place(6, kShape)}, {Word(KelControlType_RemoveObject2, 3)}});
    clip->jumpToFrame(0);
    KelCIH* const kid = Held(AtDepth(List(), 3));
    clip->jumpToFrame(1);
    EXPECT_EQ(Depths(List()), (std::vector<int32_t>{6}));
    EXPECT_FALSE(kid->getIsDefined());
    const OvStringC key("kid");
    // The name has to go along with the handle, or a script would still find the removed clip.
    EXPECT_EQ(clip->getNativeHash()->Lookup(&key), nullptr);
    // Three removals that must do nothing: a handle already removed, a null handle, and a depth
    // where nothing is placed.
    List().removeObject(kid);
    List().removeObject(nullptr);
    List().removeObject(40);
    EXPECT_EQ(Depths(List()), (std::vector<int32_t>{6}));
}

TEST_F(KelDisplayListTest, ReplayingIntoAPseudoListUpdatesAnEntryOrMakesOne)
{
    // Frame 0: sprite at 2; frame 1: moves at 2 (x 40) and at 8, where nothing is.
    Stage({{Place(2, kSprite, 5.0f)}, {Place(2, -1, 40.0f), Place(8, -1, 9.0f)}});
    KelPseudoDisplayList pseudo(clip);
    const KelMovie movie = clipPart->getMovie();
    // The replay writes its results into records of the pseudo list, one for each depth, which can
    // then be read without making instances.
    movie.DoTemporaryFrameControls(&pseudo, 0);
    movie.DoTemporaryFrameControls(&pseudo, 1);
    const KelPseudoCIH_t* const at2 = pseudo.GetFirstItem();
    ASSERT_NE(at2, nullptr);
    EXPECT_EQ(at2->nDepth, 2);
    EXPECT_EQ(at2->pd.pCharacter, CharacterOf(kSprite));
    // The later move updates the entry but leaves the frame of its placement at 0.
    EXPECT_EQ(at2->pd.nFrameCreated, 0);
    EXPECT_EQ(at2->pd.matrix.tx, 40.0f);
    // Flags of both frames are gathered in the one entry, so the move on frame 1 does not wipe out
    // the character given on frame 0.
    EXPECT_EQ(at2->pd.eFlags,
              uint32_t(KelPlaceObjectFlag_Character | KelPlaceObjectFlag_Matrix | KelPlaceObjectFlag_Move));
    const KelPseudoCIH_t* const at8 = at2->pNext;
    ASSERT_NE(at8, nullptr);
    EXPECT_EQ(at8->nDepth, 8);
    // A move at an empty depth still makes an entry. It has no character and carries frame 1,
    // where it was first mentioned.
    EXPECT_TRUE(at8->pd.pCharacter.IsNull());
    EXPECT_EQ(at8->pd.nFrameCreated, 1);
    EXPECT_EQ(at8->pNext, nullptr);
}

}  // namespace
