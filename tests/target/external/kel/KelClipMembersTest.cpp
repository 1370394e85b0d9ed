// The native members of clips, buttons and text fields, as the scripts of
// written movies use them through the player: properties, methods, event
// handlers and text properties. Scripts report through trace.
#include "target/external/kel/source/Kel/KelRuntimeRecord.h"
#include "tests/target/external/kel/KelRenderFixture.h"

#include <string>
#include <vector>

namespace {

using Traces = std::vector<std::string>;

// Listing pieces: the value of a variable, of a member of it, and calls.
std::string Var(const std::string& name)
{
    // Leaves the variable's value on the stack. The newlines matter: Get and Call take a string
    // with a newline for a listing and one without for a name.
    return " Push s:\"" + name + "\"\n GetVariable\n";
}
// A member of a variable, or of the value a listing pushes.
std::string Get(const std::string& object, const std::string& member)
{
    // Get("c", "_x") goes through Var, while the listing built by Call is used as it stands, so a
    // member can be read straight off a call's result.
    const std::string value = object.find('\n') != std::string::npos ? object : Var(object);
    return value + " Push s:\"" + member + "\"\n GetMember\n";
}
// The item shares the member name's Push line, so it must be a single push item such as i:12 or u.
// Values that need a listing go through SetTo.
std::string Set(const std::string& object, const std::string& member, const std::string& item)
{
    return Var(object) + " Push s:\"" + member + "\" " + item + "\n SetMember\n";
}
// object.method(args...), its result left on the stack; an argument is a
// push item ("i:3") or a listing that pushes one value.
std::string Call(const std::string& object, const std::string& method, const std::vector<std::string>& args = {})
{
    std::string listing;
    // Arguments are pushed last first, which leaves the first one nearest the top, just under the
    // count. For {"i:110", "i:70"} the listing pushes 70, 110, the count 2, the object and the
    // method name.
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        listing += it->find('\n') != std::string::npos ? *it : " Push " + *it + "\n";
    }
    const std::string target = object.find('\n') != std::string::npos ? object : Var(object);
    // The count is pushed even when it is 0, as CallMethod takes it from the stack.
    return listing + " Push i:" + std::to_string(args.size()) + "\n" + target + " Push s:\"" + method +
           "\"\n CallMethod\n";
}
// The value must be a listing that ends in a newline, because SetVariable is appended directly to
// it.
std::string Let(const std::string& name, const std::string& value)
{
    return " Push s:\"" + name + "\"\n" + value + " SetVariable\n";
}
// Takes a listing, so operators can be added to the value first, as in Get("c", "stop") + "
// TypeOf\n".
std::string Trace(const std::string& value)
{
    return value + " Trace\n";
}
// For calls made for their effect: the result that CallMethod leaves is popped, so it does not
// stay under the statements that follow.
std::string Drop(const std::string& value)
{
    return value + " Pop\n";
}

// Fixture that plays small written movies and returns what their scripts traced. Characters added
// with AddClip or Add stay in the one movie, so a test can call Run several times with the same
// ids; a Run replaces only what is played, and clip pointers must be fetched again after it.
class KelClipMembersTest : public KelRenderTest {
protected:
    void SetUp() override
    {
        KelRenderTest::SetUp();
        // Stands in for the host's text layout and reports a fixed scroll limit. The lambda
        // captures nothing, since it is stored as a host callback, so the limit has to be static.
        gKelFuncs.pfnAllocateString = [](KelAllocateStringParameters* p) {
            p->nMaxScroll = sMaxScroll;
            // A made-up handle that is not null; the deallocator below ignores it.
            return reinterpret_cast<void*>(uintptr_t(0x5000));
        };
        gKelFuncs.pfnDeallocateString = [](void*, unsigned int) {};
        // Static, so a value changed by one test would otherwise carry over to the next.
        sMaxScroll = 3;
    }

    // A clip of frames empty frames, the second labelled "Go".
    int32_t AddClip(int frames = 3)
    {
        KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
        clip.frames.resize(size_t(frames));
        // A one-frame clip has no second frame to label.
        if (frames >= 2) clip.frames[1].push_back(KelWriterControl::Label("Go"));
        return Add(clip);
    }
    // Plays frame followed by the script; the traces it printed.
    Traces Run(KelWriterFrame frame, const std::string& script)
    {
        // The script is added after the placements of the same frame, so the clips it names are
        // already there when it runs.
        frame.push_back(KelWriterControl::DoAction(script));
        // Cleared before playing, so the result holds this movie's traces alone.
        LinkHost::sTraces.clear();
        Play(std::move(frame));
        return LinkHost::sTraces;
    }
    // The first frame, laid out and drawn, then a second frame holding the
    // script; the traces of the second.
    Traces RunAfterDraw(KelWriterFrame first, const std::string& script)
    {
        // Character 0 holds the main timeline; replacing its frames keeps the other characters
        // added so far.
        movie.characters[0].frames = {std::move(first), {KelWriterControl::DoAction(script)}};
        // The name is new for each call. The first movie of a test is "members1", which the
        // bytes-loaded test relies on.
        const std::string name = "members" + std::to_string(++m_movies);
        Offer(name, movie);
        KelLoadAnimation(name.c_str(), "_level0");
        // A short first update brings up the first frame, so it can be drawn before the script in
        // the second frame runs.
        KelUpdate(1);
        EXPECT_NE(Playing(0), nullptr);
        Render();
        // Drops what the first frame traced.
        LinkHost::sTraces.clear();
        // A full frame's time moves the movie on to the second frame.
        KelUpdate(movie.nMillisecondsPerFrame);
        return LinkHost::sTraces;
    }
    // A field 100 x 20 named "t" bound to variable "v", which starts as "init".
    KelWriterFrame Field()
    {
        KelWriterCharacter font = KelWriterCharacter::Of(KelCharacterType_Font);
        font.name = "Sans";
        KelWriterCharacter text = KelWriterCharacter::Of(KelCharacterType_Text);
        // The text record refers to its font by id, so the font is added first.
        text.nFontID = Add(font);
        text.rBounds = {0.0f, 0.0f, 100.0f, 20.0f};
        text.initialText = "init";
        text.variable = "v";
        return {Named(Place(1, Add(text)), "t")};
    }
    // Null when the name is missing or belongs to something other than a text field, so callers
    // assert before using it.
    KelCharacterTextInst* TextOf(const char* name) const
    {
        KelCIH* const h = Child(name);
        return h != nullptr && h->isTextInst() ? static_cast<KelCharacterTextInst*>(h->getCharacterInst()) : nullptr;
    }
    // Looks the name up among the level's stored members, where placed clips are found by instance
    // name. A rename therefore makes the old name give null.
    KelCIH* Child(const char* name) const
    {
        const OvStringC key(name);
        KelValue* const value = levels[0]->getNativeHash()->Lookup(&key);
        return value != nullptr && value->isCIH(true) ? static_cast<KelCIH*>(value) : nullptr;
    }
    // Reads the clip's hash directly and so skips the native properties. That tells a value stored
    // as an ordinary member from one that a property took: "(none)" means no entry, while a stored
    // undefined reads as an empty string.
    static std::string Member(KelCIH* h, const char* name)
    {
        const OvStringC key(name);
        const KelValue* const value = h->getNativeHash()->Lookup(&key);
        if (value == nullptr) return "(none)";
        OvStringC text;
        value->toString(text);
        return text.c_str();
    }

    static inline int32_t sMaxScroll = 3;

private:
    int m_movies = 0;
};

// Leaves a function without parameters on the stack; the body is a listing that ends in a newline.
std::string Function(const std::string& body)
{
    return " DefineFunction ()\n" + body + " EndFunction\n";
}
// The counterpart of Set for values that need a listing, such as a function or another variable.
std::string SetTo(const std::string& object, const std::string& member, const std::string& value)
{
    return Var(object) + " Push s:\"" + member + "\"\n" + value + " SetMember\n";
}

TEST_F(KelClipMembersTest, PropertiesReadAndWriteTheClip)
{
    const int32_t clip = AddClip();
    // The clip stands at 10, 20, so a pointer at 0, 0 reads as -10, -20 in its own space. Frame
    // numbers seen by scripts start at 1.
    const Traces traces =
        Run({Named(Place(1, clip, 10.0f, 20.0f), "c")},
            Trace(Get("c", "_currentframe")) + Trace(Get("c", "_totalframes")) +
                Trace(Get("c", "_visible") + " TypeOf\n") + Trace(Get("c", "_xmouse")) + Trace(Get("c", "_ymouse")) +
                Trace(Get("c", "_target")) + Trace(Get("c", "_url")) + Trace(Get("c", "getURL") + " TypeOf\n") +
                Trace(Get("c", "stop") + " TypeOf\n") + Set("c", "_x", "i:12") + Trace(Get("c", "_x")) +
                Set("c", "_alpha", "i:50") + Trace(Get("c", "_alpha")) + Set("c", "_y", "u") + Trace(Get("c", "_y")) +
                Set("c", "_name", "s:\"b\"") + Trace(Get("b", "_name")) + Trace(Var("c") + " TypeOf\n"));
    // The stored _y is shadowed by the property, which still reads the matrix.
    EXPECT_EQ(traces, (Traces{"1", "3", "boolean", "-10", "-20", "/c", "_level0.c", "undefined", "function", "12", "50",
                              "20", "b", "undefined"}));
    // The script renamed the clip, so it is now found as "b".
    KelCIH* const b = Child("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->matrix.tx, 12.0f);
    // An undefined value leaves the matrix and becomes an ordinary member.
    EXPECT_EQ(b->matrix.ty, 20.0f);
    EXPECT_EQ(Member(b, "_y"), "");
    // A number written to _x goes to the matrix and leaves no member behind, unlike the undefined
    // _y above.
    EXPECT_EQ(Member(b, "_x"), "(none)");
    // The rename moved the entry instead of adding a second one.
    EXPECT_EQ(Child("c"), nullptr);
}

TEST_F(KelClipMembersTest, FrameMembersOfHandlesWithoutATimelineAnswerUndefinedAndDoNothing)
{
    // A button is a handle without a timeline. The last trace reads its name after nextFrame and
    // prevFrame, which shows that the script carried on past both calls.
    KelWriterCharacter button = KelWriterCharacter::Of(KelCharacterType_Button);
    button.buttonRecords = {{KelCharacterButtonRecordState_Up, AddShape(), 1}};
    const int32_t b = Add(button);
    const Traces traces =
        Run({Named(Place(1, b), "btn")},
            Trace(Get("btn", "_currentframe") + " TypeOf\n") + Trace(Get("btn", "_totalframes") + " TypeOf\n") +
                Trace(Get("btn", "_framesloaded") + " TypeOf\n") + Drop(Call("btn", "nextFrame")) +
                Drop(Call("btn", "prevFrame")) + Trace(Get("btn", "_name")));
    EXPECT_EQ(traces, (Traces{"undefined", "undefined", "undefined", "btn"}));
}

TEST_F(KelClipMembersTest, ALevelTakesANameWithoutADictionaryToChange)
{
    Run({}, Set("_level0", "_name", "s:\"top\""));
    // Read from the level's own name field.
    EXPECT_STREQ(levels[0]->mMyName.c_str(), "top");
}

TEST_F(KelClipMembersTest, GotoJumpsOnlyToFramesThatExist)
{
    const int32_t clip = AddClip();
    // Traced after each jump. The unknown label and frame 0 leave the clip on 1, then 3 and 1 are
    // reached, and "go" finds the label "Go" on frame 2, so case does not matter.
    const std::string frame = Trace(Get("c", "_currentframe"));
    const Traces traces =
        Run({Named(Place(1, clip), "c")},
            Drop(Call("c", "gotoAndStop", {"s:\"unknown\""})) + frame + Drop(Call("c", "gotoAndStop", {"i:0"})) +
                frame + Drop(Call("c", "gotoAndStop", {"i:3"})) + frame + Drop(Call("c", "gotoAndStop", {"i:1"})) +
                frame + Drop(Call("c", "gotoAndPlay", {"s:\"go\""})) + frame);
    EXPECT_EQ(traces, (Traces{"1", "1", "3", "1", "2"}));
    // The last jump was gotoAndPlay, which leaves the clip running.
    EXPECT_TRUE(Child("c")->getSpritePart()->getIsPlaying());
    // Each Run places the clip afresh, so the play state checked next comes from that script
    // alone.
    Run({Named(Place(1, clip), "c")}, Drop(Call("c", "gotoAndStop", {"i:2"})));
    EXPECT_FALSE(Child("c")->getSpritePart()->getIsPlaying());
    Run({Named(Place(1, clip), "c")}, Drop(Call("c", "stop")));
    EXPECT_FALSE(Child("c")->getSpritePart()->getIsPlaying());
    Run({Named(Place(1, clip), "c")}, Drop(Call("c", "stop")) + Drop(Call("c", "play")));
    EXPECT_TRUE(Child("c")->getSpritePart()->getIsPlaying());
}

TEST_F(KelClipMembersTest, RemoveMovieClipTakesAScriptsClipOffItsParent)
{
    const Traces traces = Run({}, Drop(Call("_root", "createEmptyMovieClip", {"s:\"e\"", "i:2"})) +
                                      Drop(Call("e", "removeMovieClip")) + Trace(Var("e") + " TypeOf\n"));
    EXPECT_EQ(traces, Traces{"undefined"});
    // Script depths are offset by 16384 in the display list, so depth 2 is 16386.
    EXPECT_EQ(Root(16386), nullptr);
}

TEST_F(KelClipMembersTest, BytesLoadedAreTheHostsForALoadedMovieOnly)
{
    // Answers only for the movie's own name and returns -1 for others. The clip "c" reports 0, not
    // -1, so the host's answer is not what it returns.
    gKelFuncs.pfnGetBytesLoaded = [](char* name, KelGetBytesEnum kind) {
        return std::string(name) == "members1" && kind == KelGetBytesEnum_MovieClip ? 123 : -1;
    };
    gKelFuncs.pfnGetBytesTotal = [](char*, KelGetBytesEnum) { return 456; };
    const int32_t clip = AddClip(1);
    const Traces traces = RunAfterDraw({Named(Place(1, clip), "c")}, Trace(Call("_root", "getBytesLoaded")) +
                                                                         Trace(Call("_root", "getBytesTotal")) +
                                                                         Trace(Call("c", "getBytesLoaded")));
    EXPECT_EQ(traces, (Traces{"123", "456", "0"}));
}

TEST_F(KelClipMembersTest, AttachMoviePlacesAnExportAtAScriptDepth)
{
    // Only exported names can be attached. "ball" lands at 16384 + 3 = 16387, while the unknown
    // "nothing" gives undefined and leaves 16388 empty.
    movie.exports = {{"ball", AddClip(1)}};
    const Traces traces =
        Run({}, Drop(Call("_root", "attachMovie", {"s:\"ball\"", "s:\"b1\"", "i:3"})) + Trace(Call("b1", "getDepth")) +
                    Trace(Call("_root", "attachMovie", {"s:\"nothing\"", "s:\"n\"", "i:4"}) + " TypeOf\n"));
    EXPECT_EQ(traces, (Traces{"3", "undefined"}));
    KelCIH* const b1 = Root(16387);
    ASSERT_NE(b1, nullptr);
    EXPECT_STREQ(b1->mMyName.c_str(), "b1");
    EXPECT_EQ(Root(16388), nullptr);
}

TEST_F(KelClipMembersTest, AttachMovieFindsAnImportByItsName)
{
    KelWriterMovie library;
    library.characters.push_back(KelWriterCharacter::Of(KelCharacterType_Sprite));
    // The library's clip takes index 1, as index 0 is the main timeline; the export below uses
    // that number.
    library.characters[1].frames = {{KelWriterControl::DoAction(" Push s:\"lib clip\"\n Trace")}};
    library.exports = {{"ball", 1}};
    Offer("lib", library);
    // An empty slot for the import to fill; its index is the id given in the import record.
    movie.characters.emplace_back();
    movie.imports = {{"lib", "ball", int32_t(movie.characters.size() - 1)}};
    // The script asks for "BALL" although the name is "ball", so the lookup ignores case. The
    // clip's name is read straight from the value that attachMovie returns.
    movie.characters[0].frames = {{KelWriterControl::DoAction(
        Trace(Get(Call("_root", "attachMovie", {"s:\"BALL\"", "s:\"b2\"", "i:4"}), "_name")))}};
    Offer("main", movie);
    KelLoadAnimation("main", "_level0");
    // The library loads first; the importer plays once it is linked.
    for (int n = 0; n < 3 && LinkHost::sTraces.empty(); ++n) KelUpdate(movie.nMillisecondsPerFrame);
    // The attached clip's first frame is queued behind the running script.
    EXPECT_EQ(LinkHost::sTraces, (Traces{"b2", "lib clip"}));
    EXPECT_NE(Root(16388), nullptr);
}

TEST_F(KelClipMembersTest, CreatedFieldsAndClipsHoldRecordsOfTheirOwn)
{
    // The first createTextField call lacks the height and makes nothing, so it traces undefined.
    // The second has the full six arguments: name, depth, x, y, width and height.
    const Traces traces =
        Run({}, Trace(Call("_root", "createTextField", {"s:\"t\"", "i:1", "i:5", "i:6", "i:100"}) + " TypeOf\n") +
                    Drop(Call("_root", "createTextField", {"s:\"t\"", "i:1", "i:5", "i:6", "i:100", "i:40"})) +
                    Trace(Call("_root", "createEmptyMovieClip", {"s:\"e\"", "i:2"}) + " TypeOf\n") +
                    Drop(Call("e", "duplicateMovieClip", {"s:\"e2\"", "i:3"})));
    EXPECT_EQ(traces, (Traces{"undefined", "movieclip"}));
    KelCIH* const field = Root(16385);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isTextInst());
    const auto* const text = static_cast<const KelCharacterTextInst*>(field->getCharacterInst());
    EXPECT_EQ(field->matrix.tx, 5.0f);
    EXPECT_EQ(field->matrix.ty, 6.0f);
    EXPECT_EQ(text->rBounds[2], 100.0f);
    EXPECT_EQ(text->rBounds[3], 40.0f);
    // The script sets no text format, so this is the size a created field starts with.
    EXPECT_EQ(text->fFontSize, 12.0f);
    EXPECT_TRUE(text->bCreatedDynamic);
    // The field has no record in the movie file, so one is made at run time.
    EXPECT_TRUE(KelIsRuntimeRecord(text->pCharacter));
    // The records hold their movie: its main character is their parent animation.
    EXPECT_EQ(text->pCharacter.GetParentAnim(), Playing(0)->GetMainCharacter());
    KelCIH* const empty = Root(16386);
    KelCIH* const copy = Root(16387);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSpritePart()->bCreatedDynamic, 1);
    // The duplicate gets its own record and does not share the one of the clip it was copied from.
    EXPECT_FALSE(copy->getCharacterInst()->pCharacter == empty->getCharacterInst()->pCharacter);
    KelUpdate(100);
    // An empty clip has no further frame to advance to.
    EXPECT_EQ(empty->getSpritePart()->nFrame, 0);
    // The fixture's shut-down finds every record given back.
}

TEST_F(KelClipMembersTest, SwapDepthsAndSetMaskWorkOnTheParentsList)
{
    const int32_t clip = AddClip(1);
    // Depth 5 is free, so "c" simply moves there, to 16384 + 5 = 16389. "d" names its target with
    // a string and stays at 2.
    Run({Named(Place(1, clip), "c"), Named(Place(2, clip), "d"), Named(Place(3, clip), "m")},
        Drop(Call("c", "swapDepths", {"i:5"})) + Drop(Call("d", "swapDepths", {"s:\"m\""})) +
            Drop(Call("c", "setMask", {"s:\"m\""})));
    KelCIH* const c = Child("c");
    KelCIH* const d = Child("d");
    KelCIH* const m = Child("m");
    ASSERT_TRUE(c != nullptr && d != nullptr && m != nullptr);
    EXPECT_EQ(c->getDepth(), 16389);
    // A name finds only an undefined instance of it, else the one at depth 0:
    // none here, so nothing moves.
    EXPECT_EQ(d->getDepth(), 2);
    EXPECT_EQ(Root(16389), c);

    // Given the clip itself instead of its name, the two trade depths 1 and 2.
    Run({Named(Place(1, clip), "c"), Named(Place(2, clip), "d"), Named(Place(3, clip), "m")},
        Drop(Call("c", "swapDepths", {Var("d")})));
    EXPECT_EQ(Child("c")->getDepth(), 2);
    EXPECT_EQ(Child("d")->getDepth(), 1);
}

TEST_F(KelClipMembersTest, SetMaskGivesTheClipTheMasksOldDepthPlusOne)
{
    const int32_t clip = AddClip(1);
    // The mask is at depth 3, so the clip's clip depth becomes 3 + 1 = 4.
    Run({Named(Place(1, clip), "c"), Named(Place(3, clip), "m")}, Drop(Call("c", "setMask", {Var("m")})));
    KelCIH* const c = Child("c");
    KelCIH* const m = Child("m");
    ASSERT_TRUE(c != nullptr && m != nullptr);
    EXPECT_EQ(c->getCharacterInst()->nClipDepth, 4);
    // The mask takes the clip's depth but keeps its place in the list.
    EXPECT_EQ(m->getDepth(), 1);
    // The list is not sorted again after the depth change, so code that walks it still meets "c"
    // before "m".
    EXPECT_EQ(m->pPrev, c);
    Run({Named(Place(1, clip), "c")}, Drop(Call("c", "setMask", {"u"})));
    // -1 is the value of a clip that masks nothing.
    EXPECT_EQ(Child("c")->getCharacterInst()->nClipDepth, -1);
}

TEST_F(KelClipMembersTest, BoundsTakeAwayOnlyTheSpacesTranslation)
{
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    clip.frames = {{Place(1, AddShape({0.0f, 0.0f, 100.0f, 50.0f}))}};
    const int32_t c = Add(clip);
    std::string script;
    // The empty string stands for a call without a space, which gives the clip's own bounds of 0
    // to 100 and 0 to 50. In _root the clip's position is added: 10 to 110 and 20 to 70.
    for (const std::string& space : {std::string(), Var("_root")}) {
        script += Let("r", Call("c", "getBounds", space.empty() ? std::vector<std::string>{} : std::vector{space}));
        for (const char* side : {"xMin", "xMax", "yMin", "yMax"}) script += Trace(Get("r", side));
    }
    // An argument that is not a clip gives undefined instead of falling back to the clip's own
    // space.
    script += Trace(Call("c", "getBounds", {"u"}) + " TypeOf\n");
    script += Trace(Call("c", "getBounds", {"i:1", "i:2"}) + " TypeOf\n");
    const Traces traces = Run({Named(Place(1, c, 10.0f, 20.0f), "c")}, script);
    EXPECT_EQ(traces, (Traces{"0", "100", "0", "50", "10", "110", "20", "70", "undefined", "undefined"}));
}

TEST_F(KelClipMembersTest, HitTestTakesBoundsEdgesIncludedOrTheHostsShapeAnswer)
{
    // Static because the host callback captures nothing; it keeps the handle that the host was
    // asked about.
    static void* sAsked = nullptr;
    gKelFuncs.pfnPointHitTest = [](float, float, void* clip) {
        sAsked = clip;
        // Neither 0 nor 1, so a trace of 7 can only be the host's answer passed through.
        return 7;
    };
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    clip.frames = {{Place(1, AddShape({0.0f, 0.0f, 100.0f, 50.0f}))}};
    const int32_t c = Add(clip);
    // "c" covers 10 to 110 by 20 to 70. The corner 110, 70 hits and 111 misses. With a true third
    // argument the host decides, even for 500, 500; with false the bounds are used again. "d"
    // starts at x = 110 and touches the edge, which counts, while "e" at 111 does not. No
    // arguments give 0.
    const Traces traces =
        Run({Named(Place(1, c, 10.0f, 20.0f), "c"), Named(Place(2, c, 110.0f, 0.0f), "d"),
             Named(Place(3, c, 111.0f, 0.0f), "e")},
            Trace(Call("c", "hitTest", {"i:110", "i:70"})) + Trace(Call("c", "hitTest", {"i:111", "i:70"})) +
                Trace(Call("c", "hitTest", {"i:500", "i:500", "b:1"})) +
                Trace(Call("c", "hitTest", {"i:110", "i:70", "b:0"})) + Trace(Call("c", "hitTest", {Var("d")})) +
                Trace(Call("c", "hitTest", {Var("e")})) + Trace(Call("c", "hitTest")));
    EXPECT_EQ(traces, (Traces{"1", "0", "7", "1", "1", "0", "0"}));
    EXPECT_EQ(sAsked, Child("c"));
}

TEST_F(KelClipMembersTest, StartDragStoresItsLimitsAndGrabOffset)
{
    const int32_t clip = AddClip(1);
    // The pointer is set by hand so that the grab offset is known: 50 - 10 = 40 and 60 - 20 = 40
    // for a clip at 10, 20.
    gpPool->nXMousePos = 50;
    gpPool->nYMousePos = 60;
    struct Case {
        std::vector<std::string> args;
        // The matrix is used as a plain record here: a to d hold the four limits, tx and ty the
        // grab offset.
        KelMatrix drag;
    };
    // A true first argument centres the clip on the pointer, so the offset is 0. Without limits
    // the four fields hold -9999, but once one limit is given the absent ones read as 0, as the
    // last case shows.
    const Case cases[] = {
        {{"b:0", "i:10", "i:20", "i:300", "i:400"}, {10.0f, 20.0f, 300.0f, 400.0f, 40.0f, 40.0f}},
        {{"b:1"}, {-9999.0f, -9999.0f, -9999.0f, -9999.0f, 0.0f, 0.0f}},
        {{}, {-9999.0f, -9999.0f, -9999.0f, -9999.0f, 40.0f, 40.0f}},
        {{"b:1", "i:5"}, {5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        Run({Named(Place(1, clip, 10.0f, 20.0f), "c")}, Drop(Call("c", "startDrag", c.args)));
        EXPECT_EQ(gpPool->pDragMC, Child("c"));
        const KelMatrix& d = gpPool->mDragPos;
        // Compared as vectors so that a failure prints the six values together.
        EXPECT_EQ((std::vector{d.a, d.b, d.c, d.d, d.tx, d.ty}),
                  (std::vector{c.drag.a, c.drag.b, c.drag.c, c.drag.d, c.drag.tx, c.drag.ty}));
    }
}

TEST_F(KelClipMembersTest, LoadMovieAsksForAMovieNameIntoTheClipsPath)
{
    const int32_t clip = AddClip(1);
    Run({Named(Place(1, clip), "c")}, Drop(Call("c", "loadMovie", {"s:\"menu.png\""})));
    // A name without the movie extension starts no load, so the linker has no entry for the clip.
    EXPECT_EQ(gpLinker->findThingy(Child("c")), nullptr);
    Run({Named(Place(1, clip), "c")}, Drop(Call("c", "loadMovie", {"s:\"menu.SWF\""})));
    const KelLinkerThingy* const thingy = gpLinker->findThingy(Child("c"));
    ASSERT_NE(thingy, nullptr);
    // The extension is matched without regard to case and cut off before the file is looked up.
    EXPECT_STREQ(thingy->mFile->GetName().c_str(), "menu");
}

TEST_F(KelClipMembersTest, LocalToGlobalMapsThroughTheAncestors)
{
    KelWriterCharacter outer = KelWriterCharacter::Of(KelCharacterType_Sprite);
    // The inner clip is offset by 3, 4 and the outer by 100, 50, so the point 1, 2 becomes 1 + 3 +
    // 100 = 104 and 2 + 4 + 50 = 56.
    outer.frames = {{Named(Place(1, AddClip(1), 3.0f, 4.0f), "in")}};
    const int32_t o = Add(outer);
    // InitObject takes name and value pairs with their count on top. The call's result is dropped
    // and "p" is read again, because localToGlobal changes the point in place.
    const Traces traces =
        Run({Named(Place(1, o, 100.0f, 50.0f), "o")}, Let("p", " Push s:\"x\" i:1 s:\"y\" i:2 i:2\n InitObject\n") +
                                                          Drop(Call(Get("o", "in"), "localToGlobal", {Var("p")})) +
                                                          Trace(Get("p", "x")) + Trace(Get("p", "y")));
    EXPECT_EQ(traces, (Traces{"104", "56"}));
}

TEST_F(KelClipMembersTest, PointerHandlersKeepTheClipInTheInputSetWhileItHasAKeyEvent)
{
    const int32_t clip = AddClip(1);
    const std::string handler = Function(" Push i:1\n Pop\n");
    Run({Named(Place(1, clip), "c")}, SetTo("c", "onPress", handler));
    KelCIH* c = Child("c");
    EXPECT_TRUE(gpPool->inputSet.has(c));
    // 0x400 is the event bit that assigning onPress sets.
    EXPECT_NE(c->HasEvent(0x400), 0);

    // Writing undefined takes the handler away, and with it both the event bit and the place in
    // the input set.
    Run({Named(Place(1, clip), "c")}, SetTo("c", "onPress", handler) + Set("c", "onPress", "u"));
    c = Child("c");
    EXPECT_FALSE(gpPool->inputSet.has(c));
    EXPECT_EQ(c->HasEvent(0x400), 0);

    // Here onKeyDown is still set when onPress goes, so the clip has to stay in the set or it
    // would lose its key events.
    Run({Named(Place(1, clip), "c")},
        SetTo("c", "onKeyDown", handler) + SetTo("c", "onPress", handler) + Set("c", "onPress", "u"));
    EXPECT_TRUE(gpPool->inputSet.has(Child("c")));
}

TEST_F(KelClipMembersTest, OnEnterFrameRunsOnTheNextFrameAndHandlersWithoutAFlagAreOrdinaryMembers)
{
    const int32_t clip = AddClip(1);
    // Two kinds of handler in one script: onEnterFrame marks an event, while onKillFocus has no
    // flag and is stored like a plain member, even with a number as its value.
    Run({Named(Place(1, clip), "c")},
        SetTo("c", "onEnterFrame", Function(" Push s:\"tick\"\n Trace\n")) + Set("c", "onKillFocus", "i:4"));
    KelCIH* const c = Child("c");
    EXPECT_EQ(Member(c, "onKillFocus"), "4");
    EXPECT_FALSE(gpPool->inputSet.has(c));
    // Drops earlier traces, so the single "tick" belongs to the one frame played next.
    LinkHost::sTraces.clear();
    KelUpdate(movie.nMillisecondsPerFrame);
    EXPECT_EQ(LinkHost::sTraces, Traces{"tick"});
}

TEST_F(KelClipMembersTest, AHandlerOnAPrototypeObjectMarksItsEvent)
{
    const int32_t clip = AddClip(1);
    // The handler is on "o" before "o" becomes the prototype, so the assignment to __proto__
    // itself has to mark the clip's event; nothing is assigned to onEnterFrame on the clip.
    Run({Named(Place(1, clip), "c")}, Let("o", " Push i:0\n InitObject\n") +
                                          SetTo("o", "onEnterFrame", Function(" Push s:\"proto\"\n Trace\n")) +
                                          SetTo("c", "__proto__", Var("o")));
    LinkHost::sTraces.clear();
    KelUpdate(movie.nMillisecondsPerFrame);
    EXPECT_EQ(LinkHost::sTraces, Traces{"proto"});
}

TEST_F(KelClipMembersTest, TextFieldPropertiesReadTheField)
{
    // The script writes scroll outside its range on both sides: 0 reads back as 1, and 99 as 3,
    // the limit that the host callback reports.
    const Traces traces = RunAfterDraw(
        Field(), Trace(Get("t", "type")) + Trace(Get("t", "maxChars") + " TypeOf\n") + Set("t", "maxChars", "i:5") +
                     Trace(Get("t", "maxChars") + " TypeOf\n") + Set("t", "hscroll", "i:5") +
                     Trace(Get("t", "hscroll") + " TypeOf\n") + Trace(Get("t", "autoSize")) +
                     Trace(Get("t", "variable")) + Trace(Get("t", "maxscroll")) + Set("t", "scroll", "i:0") +
                     Trace(Get("t", "scroll")) + Set("t", "scroll", "i:99") + Trace(Get("t", "scroll")) +
                     Set("t", "textColor", "i:16711680") + Trace(Get("t", "textColor")) + Trace(Get("t", "_width")));
    EXPECT_EQ(traces, (Traces{"dynamic", "undefined", "undefined", "undefined", "none", "v", "3", "1", "3", "16711680",
                              "100"}));
    KelCIH* const t = Child("t");
    const KelCharacterTextInst* const text = TextOf("t");
    ASSERT_NE(text, nullptr);
    // The script's 16711680 is 0xFF0000. It is stored with full alpha on top, and the property
    // gives it back without the alpha.
    EXPECT_EQ(text->nColour, 0xFFFF0000u);
    // The write to maxChars is swallowed: it is not kept as an ordinary member either, unlike an
    // undefined _y on a clip.
    EXPECT_EQ(Member(t, "maxChars"), "(none)");
}

TEST_F(KelClipMembersTest, AutoSizeMarksWhetherItTurnsOn)
{
    struct Case {
        const char* mode;
        KelStringAlignment before;
        KelStringAlignment after;
        uint32_t flags;
    };
    // The flags are 0xC only when the alignment goes from none to something. Staying at none,
    // changing from left to right, or giving an unknown word such as "sideways", which keeps the
    // old alignment, leaves 0x14. "TRUE" counts as left in whatever case.
    const Case cases[] = {
        {"center", KelStringAlignment_None, KelStringAlignment_Center, 0xC},
        {"none", KelStringAlignment_None, KelStringAlignment_None, 0x14},
        {"TRUE", KelStringAlignment_None, KelStringAlignment_Left, 0xC},
        {"right", KelStringAlignment_Left, KelStringAlignment_Right, 0x14},
        {"sideways", KelStringAlignment_Center, KelStringAlignment_Center, 0x14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string before = c.before == KelStringAlignment_None   ? ""
                                   : c.before == KelStringAlignment_Left ? Set("t", "autoSize", "s:\"left\"")
                                                                         : Set("t", "autoSize", "s:\"center\"");
        KelWriterFrame first = Field();
        // The starting alignment is set and drawn in the first frame, so the second frame's write
        // is the only one tested.
        if (!before.empty()) first.push_back(KelWriterControl::DoAction(before));
        RunAfterDraw(first, Set("t", "autoSize", std::string("s:\"") + c.mode + "\""));
        const KelCharacterTextInst* const text = TextOf("t");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->eBoxAlignment, c.after);
        // Checked for equality, so a bit left over from the first frame would fail: in the "right"
        // case 0x8 from turning on must be gone.
        EXPECT_EQ(text->eFlags, c.flags);
    }
}

TEST_F(KelClipMembersTest, TextWritesReachTheBoundVariableAndRebind)
{
    RunAfterDraw(Field(), Set("t", "text", "s:\"hi\""));
    const KelCharacterTextInst* text = TextOf("t");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->eFlags, 0x204u);
    // The field is bound to "v", so writing its text also writes that variable on the level.
    EXPECT_EQ(Member(levels[0], "v"), "hi");

    // "w" has its value before the field is bound to it, so reading the text afterwards shows that
    // binding takes over the variable's current content.
    const Traces traces =
        RunAfterDraw(Field(), Set("_root", "w", "s:\"other\"") + Set("t", "variable", "s:\"w\"") +
                                  Trace(Get("t", "text")) + Set("t", "_width", "i:50") + Set("t", "wordWrap", "b:1"));
    EXPECT_EQ(traces, Traces{"other"});
    text = TextOf("t");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->mVarValue.c_str(), "w");
    EXPECT_EQ(text->rBounds[2], 50.0f);
    EXPECT_EQ(text->bWordWrap, 1);
    // The flags of the three writes add up to 0x5204, since the bit 0x4 is common to them.
    EXPECT_EQ(text->eFlags, 0x204u | 0x4004u | 0x1004u);
}

}  // namespace
