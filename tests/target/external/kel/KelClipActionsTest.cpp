// The clip, loading and host actions over assembled listings run as frame
// actions of clip "a": frame navigation against the timelines of a written
// movie, cloning and removing on the root's display list, dragging, the
// movie loads and host commands of the two URL actions, variable texts
// from the host, and trace output.
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelMovie.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "tests/target/external/kel/KelMovieFixture.h"
#include "tests/target/external/kel/KelScriptRunFixture.h"

#include <string>
#include <vector>

namespace {

// What the host's slots were handed, and what its variable slot answers.
struct ClipActionsHost {
    // Each entry is "command|argument", so a single string comparison covers both, as in
    // "quit|now".
    static inline std::vector<std::string> sCommands;
    static inline std::vector<std::string> sPrints;
    static inline std::vector<std::string> sVariableUrls;
    // While this is null LoadVariables answers null, which stands for a host that has no variables
    // to give.
    static inline const char* sVariableText = nullptr;

    // The slots are plain function pointers, so what they record is static and outlives a test;
    // without this call one test would see the calls of the one before.
    static void Reset()
    {
        sCommands.clear();
        sPrints.clear();
        sVariableUrls.clear();
        sVariableText = nullptr;
    }
    static void Command(char* command, char* argument) { sCommands.push_back(std::string(command) + "|" + argument); }
    static void DebugPrint(char* text) { sPrints.emplace_back(text); }
    static KelValue* LoadVariables(char* url)
    {
        // The url is recorded before the answer is chosen, so a null answer still leaves a trace
        // of the request.
        sVariableUrls.emplace_back(url);
        return sVariableText != nullptr ? KelString::Create(sVariableText) : nullptr;
    }
};

class KelClipActionsTest : public KelScriptRunTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since root and clip are used below. After it the
        // order still matters: GiveData reads m_file, and Child inserts into the list of rootPart.
        KelScriptRunTest::SetUp();
        ClipActionsHost::Reset();
        gKelFuncs.pfnCommand = ClipActionsHost::Command;
        gKelFuncs.pfnDebugPrint = ClipActionsHost::DebugPrint;
        gKelFuncs.pfnLoadVariables = ClipActionsHost::LoadVariables;

        m_file = &m_files.Resolved(WrittenMovie());
        rootPart = GiveData<KelCharacterAnimationInst>(root, 0);
        clipPart = GiveData<KelCharacterSpriteInst>(clip, 1);
        // A start at frame 3 of 0 to 9 leaves a frame on either side for NextFrame and PrevFrame,
        // and differs from each frame a successful jump reaches.
        clipPart->nFrame = 3;
        other = Child<KelCharacterSpriteInst>(KelVFT_CharacterSpriteInst, "c", 2, 2);
        otherPart = static_cast<KelCharacterSpriteInstBase*>(other->pData);
        // Clip c starts stopped, so a playing flag seen on it later comes from the actions a test
        // ran.
        otherPart->setIsPlaying(false);
    }
    void TearDown() override
    {
        // The version outlives a test, and the trace test raises it to 7; putting 0 back keeps
        // that from changing how later tests convert values.
        KelSetSwfVersion(0);
        m_files.CloseAll();
        KelScriptRunTest::TearDown();
    }

    // Character 1 is clip "a", 10 frames with "done" on frame 9; 2 is clip
    // "c", "done" on frame 5; 3 a morph, 4 a clip. Frames 5 and 9 of "a"
    // and frame 5 of "c" set a variable naming themselves.
    static KelWriterMovie WrittenMovie()
    {
        KelWriterMovie movie;
        KelWriterCharacter a = KelWriterCharacter::Of(KelCharacterType_Sprite);
        // Ten frames are numbered 0 to 9, which makes GotoFrame 10 the first number out of range.
        a.frames.resize(10);
        a.frames[5] = {KelWriterControl::DoAction("Push s:\"ran\" s:\"a5\"\n SetVariable")};
        // Two DoActions on one frame let a test tell "all actions of the frame" from "the first
        // one": a jump here queues 2, and CallFrame sets both "ran" and "also".
        a.frames[9] = {KelWriterControl::Label("done"),
                       KelWriterControl::DoAction("Push s:\"ran\" s:\"a9\"\n SetVariable"),
                       KelWriterControl::DoAction("Push s:\"also\" s:\"a9\"\n SetVariable")};
        KelWriterCharacter c = KelWriterCharacter::Of(KelCharacterType_Sprite);
        c.frames.resize(6);
        c.frames[5] = {KelWriterControl::Label("done"),
                       KelWriterControl::DoAction("Push s:\"ran\" s:\"c5\"\n SetVariable")};
        // The order of these pushes fixes the indices handed to GiveData and Child. Index 0 is the
        // root's own character, so the first one pushed is 1.
        movie.characters.push_back(a);
        movie.characters.push_back(c);
        movie.characters.push_back(KelWriterCharacter::Of(KelCharacterType_Morph));
        movie.characters.push_back(KelWriterCharacter::Of(KelCharacterType_Sprite));
        return movie;
    }

    // The handle's instance data, of kind T, instantiating character index of the movie.
    template <class T>
    T* GiveData(KelCIH* handle, int32_t index)
    {
        // The cast is unchecked: T has to match the kind the handle was built with. The result
        // points at the handle's own data, so it is good only as long as the handle keeps that
        // data.
        T* const data = static_cast<T*>(handle->pData);
        data->pCharacter = m_file->GetMainCharacter().GetAnimation().GetCharacter(index);
        return data;
    }

    // A child of the root at depth in its list, a member of it under its name.
    template <class T>
    KelCIH* Child(KelVirtualFunctionTable_Indices kind, const char* name, int32_t index, int32_t depth)
    {
        // Held keeps a reference in the fixture, so a test can still inspect the child after a
        // script has removed it from the root.
        KelCIH* const child = Held(new KelCIH(kind, KelNewCharacterInst(kind), root));
        child->mMyName = OvStringC(name);
        // Membership and depth are two separate registrations: Put lets a path such as "/c" find
        // the child, while the insert below lets AtDepth find it. RemoveSprite is expected to undo
        // both.
        Put(root, name, child);
        GiveData<T>(child, index);
        rootPart->displayList.insert(depth, child);
        return child;
    }

    // The instance at depth in the root's list, null when none.
    KelCIH* AtDepth(int32_t depth) const
    {
        KelCIH* prev = nullptr;
        KelCIH* found = nullptr;
        // Both results start as null, so a miss comes back as null. The predecessor is asked for
        // only because the call takes it.
        rootPart->displayList.findInst(depth, nullptr, &prev, &found);
        return found;
    }

    // The text of a variable of handle, "" when it has none.
    static std::string Variable(KelCIH* handle, const char* name)
    {
        const OvStringC key(name);
        const KelValue* const value = handle->getNativeHash()->Lookup(&key);
        // A variable holding an empty text also reads as "", so a comparison with "" doesn't tell
        // unset from empty.
        if (value == nullptr) return "";
        OvStringC text;
        value->toString(text);
        return text.c_str();
    }

    // Runs lines that should consume every operand they push: true when
    // they left the stack as they found it.
    bool RunBalanced(const std::string& lines) { return Run(lines + "\n Push s:\"end\"") == "s:end" && m_balanced; }

    KelCharacterAnimationInst* rootPart = nullptr;
    KelCharacterSpriteInst* clipPart = nullptr;
    KelCIH* other = nullptr;
    KelCharacterSpriteInstBase* otherPart = nullptr;

private:
    // m_file points at a file obtained through m_files, so it must not be used once TearDown has
    // called CloseAll.
    KelMovieFiles m_files;
    KelFile* m_file = nullptr;
};

TEST_F(KelClipActionsTest, NavigationJumpsTheTargetAndSetsItsPlayingFlag)
{
    // Clip "a" stands at frame 3 and plays; its label "done" is frame 9
    // (two DoActions), that of clip c frame 5; a's frame 5 has one
    // DoAction; s is a shape, no movie clip. A jump queues its frame's actions.
    struct Case {
        const char* name;
        const char* lines;
        int32_t frame;
        // Growth of the action queue during the case, not its total length.
        int32_t queued;
        bool playing;
    };
    // Two kinds of failure differ here. A missing label or a float operand leaves frame and flag
    // alone, while GotoFrame 10 keeps frame 3 but still stops the clip. The label "/c:done" is
    // looked up in c and gives 5, yet the jump is made by clip a: it lands on its own frame 5,
    // whose one DoAction is queued.
    const Case cases[] = {
        {"GotoFrame2 of a label, stopping", "Push s:\"done\"\n GotoFrame2 0", 9, 2, false},
        {"GotoFrame2 of a label, playing", "Push s:\"done\"\n GotoFrame2 1", 9, 2, true},
        {"GotoFrame2 of an integer", "Push i:4\n GotoFrame2 0", 4, 0, false},
        {"GotoFrame2 of a label in another clip's timeline", "Push s:\"/c:done\"\n GotoFrame2 1", 5, 1, true},
        {"GotoFrame2 of a missing label", "Push s:\"gone\"\n GotoFrame2 0", 3, 0, true},
        {"GotoFrame2 of a float", "Push f:2.0\n GotoFrame2 0", 3, 0, true},
        {"NextFrame", "NextFrame", 4, 0, false},
        {"PrevFrame", "PrevFrame", 2, 0, false},
        {"GotoFrame", "GotoFrame 7", 7, 0, false},
        {"GotoFrame past the last frame", "GotoFrame 10", 3, 0, false},
        {"GotoLabel, ignoring case", "GotoLabel \"DONE\"", 9, 2, false},
        {"GotoLabel of a missing label", "GotoLabel \"gone\"", 3, 0, true},
        // A shape has no members, so it cannot be a target: the clip itself goes.
        {"GotoFrame inside a tell-target on a shape", "SetTarget \"_parent.s\"\n GotoFrame 7\n SetTarget \"\"", 7, 0,
         false},
    };
    KelCIH* const shape =
        Held(new KelCIH(KelVFT_CharacterShapeInst, KelNewCharacterInst(KelVFT_CharacterShapeInst), root));
    // The shape has to be a member of the root, or "_parent.s" would fail as an unknown name and
    // not as an unsuitable target.
    Put(root, "s", shape);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clipPart->nFrame = 3;
        clipPart->setIsPlaying(true);
        // Frame and flag are put back for each case but the queue is not emptied, so the count is
        // taken as a difference.
        const int queuedBefore = gpPool->GetActionPool()->GetDequeSize();
        EXPECT_TRUE(RunBalanced(c.lines));
        EXPECT_EQ(clipPart->nFrame, c.frame);
        EXPECT_EQ(gpPool->GetActionPool()->GetDequeSize() - queuedBefore, c.queued);
        EXPECT_EQ(clipPart->getIsPlaying(), c.playing);
    }
}

TEST_F(KelClipActionsTest, InsideATellTargetPlayAndGotoActOnTheTargetAndStopOnTheCurrentClip)
{
    // Stop is placed between two actions that act on c, which shows that it alone reaches past the
    // tell-target: a stops and stays at frame 3, while c goes to frame 2.
    EXPECT_TRUE(RunBalanced("SetTarget \"_parent.c\"\n Play\n Stop\n GotoFrame 2\n SetTarget \"\""));
    EXPECT_FALSE(clipPart->getIsPlaying());
    EXPECT_EQ(clipPart->nFrame, 3);
    EXPECT_EQ(otherPart->nFrame, 2);
    // GotoFrame stops its target: Play came before it.
    EXPECT_FALSE(otherPart->getIsPlaying());

    // Without a GotoFrame after it, the effect of Play on c stays visible. The Stop of the
    // previous run, if it had acted on c, couldn't be told apart there.
    EXPECT_TRUE(RunBalanced("SetTarget \"_parent.c\"\n Play\n SetTarget \"\""));
    EXPECT_TRUE(otherPart->getIsPlaying());
}

TEST_F(KelClipActionsTest, CallFrameRunsTheFrameOfTheCurrentTimelineWhereverTheLabelWasFound)
{
    // The variables are read straight after the run, with no tick of the player in between.
    EXPECT_TRUE(RunBalanced("Push s:\"done\"\n CallFrame"));
    EXPECT_EQ(Variable(clip, "ran"), "a9");
    EXPECT_EQ(Variable(clip, "also"), "a9") << "every DoAction of the frame, in order";

    // Only the number is taken from c: "done" is frame 5 there, and frame 5 of a is run. So "ran"
    // changes from "a9" to "a5" on a, and c never gets the variable.
    EXPECT_TRUE(RunBalanced("Push s:\"/c:done\"\n CallFrame"));
    EXPECT_EQ(Variable(clip, "ran"), "a5");
    EXPECT_EQ(Variable(other, "ran"), "");

    EXPECT_TRUE(RunBalanced("Push s:\"gone\"\n CallFrame"));
    EXPECT_EQ(Variable(clip, "ran"), "a5");
}

TEST_F(KelClipActionsTest, CloneSpritePlacesACopyBesideTheSourceThenStartsTheNewInstances)
{
    // The scales and offsets differ from one another, so a copy that swapped or dropped a
    // component would fail the checks below.
    other->matrix = KelMatrix{2.0f, 0.0f, 0.0f, 3.0f, 40.0f, 50.0f};
    other->cxform = KelCXForm{{0.5f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.25f, 0.0f, 0.0f}};
    unsigned char actionBytes[8] = {};
    auto* const actions = reinterpret_cast<KelEventActionSet*>(actionBytes);
    // Only the address matters to the check below: the copy is to share the source's action set,
    // not to hold one of its own.
    otherPart->pClipActions = actions;

    // The depth operand is used as it stands: 16390 is script depth 6 with the 16384 already
    // added, and the copy is found at 16390.
    EXPECT_TRUE(RunBalanced("Push s:\"/c\" s:\"copy\" i:16390\n CloneSprite"));
    KelCIH* const copy = AtDepth(16390);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isSpriteInst(false));
    EXPECT_STREQ(copy->mMyName.c_str(), "copy");
    // The copy goes under the parent of its source, not under clip a, which runs the script.
    EXPECT_EQ(copy->pParent, root);
    EXPECT_EQ(copy->pData->pCharacter, other->pData->pCharacter);
    EXPECT_EQ(copy->pData->nClipDepth, -1);
    EXPECT_EQ(copy->matrix.d, 3.0f);
    EXPECT_EQ(copy->matrix.ty, 50.0f);
    EXPECT_EQ(copy->cxform.scale[0], 0.5f);
    EXPECT_EQ(copy->cxform.translate[1], 0.25f);
    EXPECT_EQ(copy->getSpritePart()->pClipActions, actions);
    EXPECT_EQ(copy->getSpritePart()->bCreatedDynamic, 0);
    const OvStringC key("copy");
    EXPECT_EQ(root->getNativeHash()->Lookup(&key), copy);
    EXPECT_NE(copy->getNativeHash()->GetPrototype(), nullptr) << "associated";
    // The new clip is listed for its first tick, which the clone starts at once.
    EXPECT_EQ(gpPool->nNewInsts, 0);
    EXPECT_EQ(copy->getSpritePart()->nFrame, 0);
}

TEST_F(KelClipActionsTest, CloneSpriteOfAClipWithoutParentPlacesNothing)
{
    // Storing the root as a variable of a lets GetVariable push the handle itself as the source
    // operand. The run must still consume all three operands although nothing is placed.
    Put(clip, "r", root);
    EXPECT_TRUE(RunBalanced("Push s:\"r\"\n GetVariable\n Push s:\"copy\" i:1\n CloneSprite"));
    EXPECT_EQ(AtDepth(1), nullptr);
}

TEST_F(KelClipActionsTest, CloneSpriteTakesAMorphsRatioAndMarksTheCopyOfAScriptMadeClip)
{
    KelCIH* const morph = Child<KelCharacterMorphInst>(KelVFT_CharacterMorphInst, "m", 3, 1);
    static_cast<KelCharacterMorphInst*>(morph->pData)->fRatio = 0.25f;
    // A morph has no members, so no path names it; the handle itself does.
    gKelActionInterpreter._doCloneSprite(clip, nullptr, morph, KelString::Create("m2"), 3, nullptr);
    KelCIH* const morphCopy = AtDepth(3);
    ASSERT_NE(morphCopy, nullptr);
    ASSERT_TRUE(morphCopy->isMorphInst());
    EXPECT_EQ(static_cast<KelCharacterMorphInst*>(morphCopy->pData)->fRatio, 0.25f);

    // The mark follows the source: the clone of an unmarked clip in the test above keeps 0, and
    // this one has to carry 1.
    otherPart->bCreatedDynamic = 1;
    KelValue* const clone =
        gKelActionInterpreter._doCloneSprite(clip, nullptr, other, KelString::Create("c2"), 7, nullptr);
    ASSERT_EQ(clone, AtDepth(7));
    EXPECT_EQ(static_cast<KelCIH*>(clone)->getSpritePart()->bCreatedDynamic, 1);
}

TEST_F(KelClipActionsTest, CloneSpriteToADepthThatCannotBeStoredPlacesNothing)
{
    // Script depths are 16384 plus any integer; the list keeps 17 signed bits.
    struct Case {
        int32_t depth;
        bool placed;
    };
    // The range is -65536 to 65535, tried on both sides of each end. Cut to 17 signed bits, 65536
    // would read as -65536, -65537 as 65535 and 116384 as -14688, so an unchecked depth would land
    // on a valid but wrong place.
    const Case cases[] = {{65535, true}, {65536, false}, {-65536, true}, {-65537, false}, {16384 + 100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        KelValue* const clone =
            gKelActionInterpreter._doCloneSprite(clip, nullptr, other, KelString::Create("c2"), c.depth, nullptr);
        // A refusal is answered with the shared undefined value, not with null, so that is what
        // callers have to compare with.
        EXPECT_EQ(clone != gpUndefinedValue, c.placed);
        if (c.placed) {
            EXPECT_EQ(static_cast<KelCIH*>(clone)->getDepth(), c.depth);
        }
    }
    // Clip c and the two copies placed, nothing at a truncated depth.
    int entries = 0;
    for (const KelCIH* p = rootPart->displayList.GetFirst(); p != nullptr; p = p->pNext) ++entries;
    EXPECT_EQ(entries, 3);
}

TEST_F(KelClipActionsTest, RemoveSpriteRemovesAClipFromItsParentsList)
{
    // The second RemoveSprite gets an undefined operand: it has nothing to remove but must still
    // pop it, or the run would not be balanced.
    EXPECT_TRUE(RunBalanced("Push s:\"/c\"\n RemoveSprite\n PushUndefined\n RemoveSprite"));
    EXPECT_EQ(AtDepth(2), nullptr);
    // The fixture still holds it: unlinked, undefined and no member of the root.
    EXPECT_FALSE(other->getIsDefined());
    const OvStringC key("c");
    EXPECT_EQ(root->getNativeHash()->Lookup(&key), nullptr);
}

TEST_F(KelClipActionsTest, StartDragMovieStoresTheLimitsOrTheGrabOffsetAndPopsItsOperands)
{
    // Operands pushed in order: left, top, right, bottom, constrain, lock centre, target.
    gpPool->nXMousePos = 30;
    gpPool->nYMousePos = 40;
    // With the pointer at 30, 40 and the clip at 10, 15, the grab offset is 30 - 10 = 20 and 40 -
    // 15 = 25, as the free case expects.
    other->matrix.tx = 10.0f;
    other->matrix.ty = 15.0f;
    struct Case {
        const char* name;
        const char* lines;
        KelMatrix expected;
    };
    // The limits are pushed only when constrain is true, so the action must read that flag before
    // it decides how many operands to pop. In the free case neither u nor the string "no" counts
    // as true: the limits become -9999 and the grab offset is kept.
    const Case cases[] = {
        {"constrained, centre locked", "Push i:0 i:0 i:100 i:50 i:1 i:1 s:\"/c\"", {0, 0, 100, 50, 0, 0}},
        {"constrained, each limit apart", "Push i:1 f:2.5 i:100 i:50 i:1 i:1 s:\"/c\"", {1, 2.5f, 100, 50, 0, 0}},
        {"free, grabbed where the pointer is", "Push u s:\"no\" s:\"/c\"", {-9999, -9999, -9999, -9999, 20, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(RunBalanced(std::string(c.lines) + "\n StartDragMovie"));
        EXPECT_EQ(gpPool->pDragMC, other);
        // The matrix serves as plain storage: a, b, c and d hold left, top, right and bottom, and
        // tx and ty the grab offset, which is 0 when the centre is locked.
        const KelMatrix& drag = gpPool->mDragPos;
        EXPECT_EQ(drag.a, c.expected.a);
        EXPECT_EQ(drag.b, c.expected.b);
        EXPECT_EQ(drag.c, c.expected.c);
        EXPECT_EQ(drag.d, c.expected.d);
        EXPECT_EQ(drag.tx, c.expected.tx);
        EXPECT_EQ(drag.ty, c.expected.ty);
    }
    // The drag holds a reference to its target, so stopping has to give back exactly one.
    const uint32_t held = other->getRefCount();
    EXPECT_TRUE(RunBalanced("StopDragMovie"));
    EXPECT_EQ(gpPool->pDragMC, gpUndefinedValue);
    EXPECT_EQ(other->getRefCount(), held - 1);
}

TEST_F(KelClipActionsTest, UrlActionsLoadMoviesAndSendHostCommands)
{
    // 296 letters and the four of ".swf" make the 300 bytes of the last case.
    const std::string longName(296, 'm');
    struct Case {
        const char* name;
        std::string lines;
        std::string load;  // "name|target", empty for none
        const char* command;
    };
    // The movie extension is matched in either case and cut off, with the rest of the name kept:
    // "Menu.SWF" loads as "Menu". The "FSCommand:" prefix must match exactly, so "fscommand:quit"
    // neither loads nor reaches the host. Targets are listed by their resolved path, which turns
    // "/a" into "_level0.a".
    const Case cases[] = {
        {"GetUrl2 of a movie into a level", "Push s:\"menu.swf\" s:\"_level1\"\n GetUrl2", "menu|_level1", nullptr},
        {"GetUrl2 of a movie into a clip", "Push s:\"Menu.SWF\" s:\"/a\"\n GetUrl2", "Menu|_level0.a", nullptr},
        {"GetUrl2 of a command", "Push s:\"FSCommand:quit\" s:\"now\"\n GetUrl2", "", "quit|now"},
        {"GetUrl of a movie", "GetUrl \"menu.swf\" \"_level1\"", "menu|_level1", nullptr},
        {"GetUrl of nothing unloads", "GetUrl \"\" \"_level2\"", "|_level2", nullptr},
        {"GetUrl of a command", "GetUrl \"FSCommand:quit\" \"now\"", "", "quit|now"},
        {"GetUrl of a page", "GetUrl \"http://x/page.html\" \"_blank\"", "", nullptr},
        {"GetUrl of a command in another case", "GetUrl \"fscommand:quit\" \"now\"", "", nullptr},
        // Longer than any fixed copy buffer: the name reaches the linker whole.
        {"GetUrl of a 300-byte url", "GetUrl \"" + longName + ".swf\" \"_level3\"", longName + "|_level3", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gpLinker->Clear();
        ClipActionsHost::sCommands.clear();
        // A target that held a file shows both a load and an unload.
        const std::string target = c.load.substr(c.load.find('|') + 1);
        if (!c.load.empty()) gpLinker->Load(OvStringC("old"), OvStringC(target.c_str()));
        EXPECT_TRUE(RunBalanced(c.lines));
        if (c.load.empty()) {
            KelSharedPtr<KelFile> listed;
            // Room for one entry is enough, since a single listed file already makes the count
            // differ from 0.
            EXPECT_EQ(gpLoader->GetFileVector(&listed, 1), 0);
        } else {
            OvStringC path(target.c_str());
            KelValue* const found = gKelActionInterpreter.getVariable(root, nullptr, &path, 0, 0, 0);
            ASSERT_TRUE(found != nullptr && found->isCIH(false));
            // After an unload there is no entry for the target, so the name is taken as "" and the
            // text becomes "|_level2", just as the case spells it.
            const KelLinkerThingy* const thingy = gpLinker->findThingy(static_cast<KelCIH*>(found));
            EXPECT_EQ(std::string(thingy != nullptr ? thingy->mFile->GetName().c_str() : "") + "|" + target, c.load);
        }
        // The whole list is compared, so a command sent twice, or one sent by a movie load, fails
        // as well.
        EXPECT_EQ(ClipActionsHost::sCommands,
                  c.command != nullptr ? std::vector<std::string>{c.command} : std::vector<std::string>{});
    }
    gpLinker->Clear();
}

TEST_F(KelClipActionsTest, LoadVariablesAssignsEachDecodedPairUpToTheFirstWithoutEquals)
{
    struct Case {
        const char* text;
        std::vector<std::pair<const char*, const char*>> expected;
    };
    // Reading stops at "junk", so c stays undefined although "c=3" is well formed. A pair with an
    // empty key doesn't stop it: after "=1" the text "+3+" still arrives as " 3 ".
    const Case cases[] = {
        {"a=1&b=x%20y", {{"a", "s:1"}, {"b", "s:x y"}, {"c", "undefined"}}},
        {"a=1&junk&c=3", {{"a", "s:1"}, {"b", "undefined"}, {"c", "undefined"}}},
        {"=1&c=+3+", {{"c", "s: 3 "}}},
        {nullptr, {{"a", "undefined"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "a host answering null");
        // Values of the case before are cleared, otherwise an expected "undefined" could meet a
        // leftover.
        for (const char* name : {"a", "b", "c"}) Put(clip, name, nullptr);
        ClipActionsHost::sVariableText = c.text;
        ClipActionsHost::sVariableUrls.clear();
        EXPECT_TRUE(RunBalanced("Push s:\"vars.txt\" s:\"\"\n GetUrl2"));
        EXPECT_EQ(ClipActionsHost::sVariableUrls, std::vector<std::string>{"vars.txt"});
        for (const auto& [name, value] : c.expected) {
            // Run answers with a type prefix, so "s:1" also shows that the value arrives as a
            // string and not as the integer 1.
            EXPECT_EQ(Run(std::string("Push s:\"") + name + "\"\n GetVariable"), value) << name;
        }
    }
}

TEST_F(KelClipActionsTest, UrlDecodeSplitsAPairAtItsLastEquals)
{
    struct Case {
        const char* text;
        const char* key;
        const char* value;
        const char* rest;  // null when the pair has no '='
    };
    // An empty rest and a null rest mean different things: "" says that the last pair was read,
    // null that no pair was found. The split comes before decoding is judged: "a+b=%41&" gives key
    // "a b" and value "A".
    const Case cases[] = {
        {"k=v=w", "k=v", "w", ""}, {"a=1&b=2", "a", "1", "b=2"},  {"a+b=%41&", "a b", "A", ""},
        {"=v", "", "v", ""},       {"junk&c=3", "", "", nullptr}, {"", "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Stale texts show that both outputs are overwritten even when no pair is found.
        OvStringC key("stale");
        OvStringC value("stale");
        const char* const rest = KelActionInterpreter::urlDecode(c.text, key, value);
        EXPECT_STREQ(key.c_str(), c.key);
        EXPECT_STREQ(value.c_str(), c.value);
        if (c.rest == nullptr) {
            EXPECT_EQ(rest, nullptr);
        } else {
            ASSERT_NE(rest, nullptr);
            EXPECT_STREQ(rest, c.rest);
        }
    }
}

TEST_F(KelClipActionsTest, TracePrintsItsOperandsTextAfterThePrefix)
{
    EXPECT_TRUE(RunBalanced("Push i:5\n Trace\n Push s:\"hi\"\n Trace"));
    // The version is raised before the third trace because the text of an undefined value depends
    // on it; at 7 it reads "undefined".
    KelSetSwfVersion(7);
    EXPECT_TRUE(RunBalanced("PushUndefined\n Trace"));
    // Prefix, text and line break reach the host in one call for each Trace.
    EXPECT_EQ(ClipActionsHost::sPrints,
              (std::vector<std::string>{"KelTrace: 5\n", "KelTrace: hi\n", "KelTrace: undefined\n"}));
}

TEST_F(KelClipActionsTest, OpcodesThatDoNothingLetTheStreamGoOn)
{
    // RunBalanced pushes "end" after these opcodes and expects it as the result, so an opcode that
    // ended the run or touched the stack would fail here.
    EXPECT_TRUE(RunBalanced("ToggleQuality\n StopSounds\n WaitForFrame"));
}

}  // namespace
