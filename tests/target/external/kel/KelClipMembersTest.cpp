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
    return " Push s:\"" + name + "\"\n GetVariable\n";
}
std::string Get(const std::string& object, const std::string& member)
{
    return Var(object) + " Push s:\"" + member + "\"\n GetMember\n";
}
std::string Set(const std::string& object, const std::string& member, const std::string& item)
{
    return Var(object) + " Push s:\"" + member + "\" " + item + "\n SetMember\n";
}
// object.method(args...), its result left on the stack; args are push items.
std::string Call(const std::string& object, const std::string& method, const std::vector<std::string>& args = {})
{
    std::string push = " Push";
    for (auto it = args.rbegin(); it != args.rend(); ++it) push += " " + *it;
    return push + " i:" + std::to_string(args.size()) + "\n" + Var(object) + " Push s:\"" + method +
           "\"\n CallMethod\n";
}
std::string Trace(const std::string& value)
{
    return value + " Trace\n";
}
std::string Drop(const std::string& value)
{
    return value + " Pop\n";
}

class KelClipMembersTest : public KelRenderTest {
protected:
    void SetUp() override
    {
        KelRenderTest::SetUp();
        gKelFuncs.pfnAllocateString = [](KelAllocateStringParameters* p) {
            p->nMaxScroll = sMaxScroll;
            return reinterpret_cast<void*>(uintptr_t(0x5000));
        };
        gKelFuncs.pfnDeallocateString = [](void*, unsigned int) {};
        sMaxScroll = 3;
    }

    // A clip of frames empty frames, the second labelled "Go".
    int32_t AddClip(int frames = 3)
    {
        KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
        clip.frames.resize(size_t(frames));
        if (frames >= 2) clip.frames[1].push_back(KelWriterControl::Label("Go"));
        return Add(clip);
    }
    // Plays frame followed by the script; the traces it printed.
    Traces Run(KelWriterFrame frame, const std::string& script)
    {
        frame.push_back(KelWriterControl::DoAction(script));
        LinkHost::sTraces.clear();
        Play(std::move(frame));
        return LinkHost::sTraces;
    }
    KelCIH* Child(const char* name) const
    {
        const OvStringC key(name);
        KelValue* const value = levels[0]->getNativeHash()->Lookup(&key);
        return value != nullptr && value->isCIH(true) ? static_cast<KelCIH*>(value) : nullptr;
    }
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
};

TEST_F(KelClipMembersTest, PropertiesReadAndWriteTheClip)
{
    const int32_t clip = AddClip();
    const Traces traces = Run({Named(Place(1, clip, 10.0f, 20.0f), "c")},
                              Trace(Get("c", "_currentframe")) + Trace(Get("c", "_totalframes")) +
                                  Trace(Get("c", "_visible") + " TypeOf\n") + Trace(Get("c", "_xmouse")) +
                                  Trace(Get("c", "_ymouse")) + Trace(Get("c", "_target")) +
                                  Trace(Get("c", "_url")) + Set("c", "_x", "i:12") + Trace(Get("c", "_x")) +
                                  Set("c", "_alpha", "i:50") + Trace(Get("c", "_alpha")) +
                                  Set("c", "_y", "u") + Trace(Get("c", "_y")) + Set("c", "_name", "s:\"b\"") +
                                  Trace(Get("b", "_name")) + Trace(Var("c") + " TypeOf\n"));
    // The stored _y is shadowed by the property, which still reads the matrix.
    EXPECT_EQ(traces,
              (Traces{"1", "3", "boolean", "-10", "-20", "/c", "_level0.c", "12", "50", "20", "b", "undefined"}));
    KelCIH* const b = Child("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->matrix.tx, 12.0f);
    // An undefined value leaves the matrix and becomes an ordinary member.
    EXPECT_EQ(b->matrix.ty, 20.0f);
    EXPECT_EQ(Member(b, "_y"), "");
    EXPECT_EQ(Member(b, "_x"), "(none)");
    EXPECT_EQ(Child("c"), nullptr);
}

TEST_F(KelClipMembersTest, FrameMembersOfHandlesWithoutATimelineAnswerUndefinedAndDoNothing)
{
    KelWriterCharacter button = KelWriterCharacter::Of(KelCharacterType_Button);
    button.buttonRecords = {{KelCharacterButtonRecordState_Up, AddShape(), 1}};
    const int32_t b = Add(button);
    const Traces traces =
        Run({Named(Place(1, b), "btn")}, Trace(Get("btn", "_currentframe") + " TypeOf\n") +
                                              Trace(Get("btn", "_totalframes") + " TypeOf\n") +
                                              Trace(Get("btn", "_framesloaded") + " TypeOf\n") +
                                              Drop(Call("btn", "nextFrame")) + Drop(Call("btn", "prevFrame")) +
                                              Trace(Get("btn", "_name")));
    EXPECT_EQ(traces, (Traces{"undefined", "undefined", "undefined", "btn"}));
}

TEST_F(KelClipMembersTest, ALevelTakesANameWithoutADictionaryToChange)
{
    Run({}, Set("_level0", "_name", "s:\"top\""));
    EXPECT_STREQ(levels[0]->mMyName.c_str(), "top");
}

TEST_F(KelClipMembersTest, GotoJumpsOnlyToFramesThatExist)
{
    const int32_t clip = AddClip();
    const std::string frame = Trace(Get("c", "_currentframe"));
    const Traces traces = Run({Named(Place(1, clip), "c")},
                              Drop(Call("c", "gotoAndStop", {"s:\"unknown\""})) + frame +
                                  Drop(Call("c", "gotoAndStop", {"i:0"})) + frame +
                                  Drop(Call("c", "gotoAndStop", {"i:3"})) + frame +
                                  Drop(Call("c", "gotoAndStop", {"i:1"})) + frame +
                                  Drop(Call("c", "gotoAndPlay", {"s:\"go\""})) + frame);
    EXPECT_EQ(traces, (Traces{"1", "1", "3", "1", "2"}));
    EXPECT_TRUE(Child("c")->getSpritePart()->getIsPlaying());
    Run({Named(Place(1, clip), "c")}, Drop(Call("c", "gotoAndStop", {"i:2"})));
    EXPECT_FALSE(Child("c")->getSpritePart()->getIsPlaying());
}

TEST_F(KelClipMembersTest, AttachMoviePlacesAnExportAtAScriptDepth)
{
    movie.exports = {{"ball", AddClip(1)}};
    const Traces traces = Run({}, Drop(Call("_root", "attachMovie", {"s:\"ball\"", "s:\"b1\"", "i:3"})) +
                                      Trace(Call("b1", "getDepth")) +
                                      Trace(Call("_root", "attachMovie", {"s:\"nothing\"", "s:\"n\"", "i:4"}) +
                                            " TypeOf\n"));
    EXPECT_EQ(traces, (Traces{"3", "undefined"}));
    KelCIH* const b1 = Root(16387);
    ASSERT_NE(b1, nullptr);
    EXPECT_STREQ(b1->mMyName.c_str(), "b1");
    EXPECT_EQ(Root(16388), nullptr);
}

TEST_F(KelClipMembersTest, CreatedFieldsAndClipsHoldRecordsOfTheirOwn)
{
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
    EXPECT_EQ(text->fFontSize, 12.0f);
    EXPECT_TRUE(text->bCreatedDynamic);
    EXPECT_TRUE(KelIsRuntimeRecord(text->pCharacter));
    // The records hold their movie: its main character is their parent animation.
    EXPECT_EQ(text->pCharacter.GetParentAnim(), Playing(0)->GetMainCharacter());
    KelCIH* const empty = Root(16386);
    KelCIH* const copy = Root(16387);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSpritePart()->bCreatedDynamic, 1);
    EXPECT_FALSE(copy->getCharacterInst()->pCharacter == empty->getCharacterInst()->pCharacter);
    KelUpdate(100);
    EXPECT_EQ(empty->getSpritePart()->nFrame, 0);
    // The fixture's shut-down finds every record given back.
}

}  // namespace
