// The Key object over the interpreter's input word (codes, controllers,
// the listener set, the analog sticks), Stage over a host that answers the
// game's stage size, and Sound over a movie whose export list and character
// table the test fills, started through a host that records its calls.
#include "target/external/kel/include/kel/KelInput.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelObject/KelKey.h"
#include "target/external/kel/source/Kel/KelObject/KelSound.h"
#include "target/external/kel/source/Kel/KelObject/KelStage.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "tests/target/external/kel/KelMovieFixture.h"
#include "tests/target/external/kel/KelScriptRunFixture.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds the word that tests store in the interpreter's input. The cast lets a plain letter such
// as 'a' stand as an input type, and the state is pressed unless a test asks for a release.
constexpr uint32_t Keyboard(int32_t code, KelInputState state = KelInputState_Pressed)
{
    return KelPackInput(static_cast<KelInputType>(code), state, KelInputController_Keyboard);
}
constexpr uint32_t Gamepad0(int32_t code)
{
    return KelPackInput(static_cast<KelInputType>(code), KelInputState_Pressed, KelInputController_Gamepad0);
}

// Looks the name up through owner's own lookup, but on behalf of thisValue. Keeping the two apart
// lets tests ask Key or Stage for a member while naming another object, or null, as the receiver.
// A name that is not answered comes back as nullptr.
KelValue* Member(KelValue* owner, KelValue* thisValue, const char* name)
{
    const OvStringC key(name);
    return owner->objectMemberLookup(thisValue, &key);
}

// Calls a method of owner on thisValue with the arguments (the first on top).
KelValue* CallOn(KelValue* owner, KelValue* thisValue, const char* method,
                 std::initializer_list<KelValue*> arguments = {})
{
    // The lookup passes owner as its own receiver, so the method is found even when the call below
    // runs on a different thisValue. The wrong-receiver tests depend on that.
    KelValue* const function = Member(owner, owner, method);
    EXPECT_TRUE(function != nullptr && function->isNativeFunction()) << method;
    // EXPECT records a failure but does not leave the function, so this return keeps the null
    // pointer from being dereferenced.
    if (function == nullptr) return nullptr;
    // Pushing from last to first leaves the first argument on top: for {a, b}, b goes down first
    // and then a.
    for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it) gKelActionInterpreter.stackPush(*it);
    KelValue* const result = function->c_nativefunction()->pFunc(thisValue, static_cast<int>(arguments.size()));
    // The arguments are taken off here by the caller, with the same count that was pushed, so the
    // stack is level again for the next call.
    gKelActionInterpreter.stackPop(static_cast<int>(arguments.size()));
    return result;
}

class KelKeyStageSoundTest : public KelScriptRunTest {
protected:
    // The input word is a global that tests write directly, so it is cleared before the base
    // tear-down rather than left set for whatever runs next.
    void TearDown() override
    {
        gKelActionInterpreter.input = 0;
        KelScriptRunTest::TearDown();
    }

    // Calls a method of the global Key object on itself and gives the result as text such as
    // "b:true" or "i:65", so that one comparison covers both type and value.
    static std::string Key(const char* method, std::initializer_list<KelValue*> arguments = {})
    {
        return Describe(CallOn(gpGlobalKeyObject, gpGlobalKeyObject, method, arguments));
    }

    static KelValue* I(int32_t value) { return KelInteger::Create(value); }
};

TEST_F(KelKeyStageSoundTest, KeyConstantsAreTheKeyCodes)
{
    const struct {
        const char* name;
        int32_t code;
    } cases[] = {
        {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
        {"ENTER", 13},    {"ESCAPED", 27},  {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37}, {"PGDN", 34},
        {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},   {"UP", 38},
    };
    for (const auto& c : cases) {
        // The "i:" prefix makes the check cover the type too: ENTER has to be the integer 13, not
        // a string or a float.
        EXPECT_EQ(Describe(Member(gpGlobalKeyObject, gpGlobalKeyObject, c.name)), "i:" + std::to_string(c.code))
            << c.name;
    }
    EXPECT_EQ(Member(gpGlobalKeyObject, gpGlobalKeyObject, "up"), nullptr) << "names are exact";
    // The same constant read by a script: GetVariable has to find Key by name before GetMember
    // asks it for ENTER.
    EXPECT_EQ(Run(" Push s:\"Key\"\n GetVariable\n Push s:\"ENTER\"\n GetMember"), "i:13");
}

TEST_F(KelKeyStageSoundTest, KeyMembersReadOnAnotherObjectAnswerNothing)
{
    KelObject* const other = Held(new KelObject(KelVFT_Object, 8));
    // Key's own lookup runs here with a foreign receiver. "UP" and "isDown" are names it answers
    // for itself, so the nullptr comes from the receiver and not from the name.
    EXPECT_EQ(Member(gpGlobalKeyObject, other, "UP"), nullptr);
    EXPECT_EQ(Member(gpGlobalKeyObject, other, "isDown"), nullptr);
    EXPECT_EQ(Member(gpGlobalKeyObject, nullptr, "UP"), nullptr);
    // An object whose prototype is Key still does not answer Key's names.
    other->Set__Proto__(gpGlobalKeyObject);
    // Stored as a variable of the clip so that the script below can reach the object by name.
    Put(clip, "o", other);
    EXPECT_EQ(Run(" Push s:\"o\"\n GetVariable\n Push s:\"UP\"\n GetMember"), "undefined");
}

TEST_F(KelKeyStageSoundTest, EventCodesOfKeyboardGamepadAndTheNullInput)
{
    // isDown is asked about 65 in every row, so it is true just where getCode gives 65. A released
    // 'a' still counts as down, because the answer comes from the current input word and not from
    // a held-key state. The code and ascii columns can differ: Escape gives 27 and 19, and the
    // null input gives -1 and 0.
    const struct {
        uint32_t input;
        const char* isDownCode;
        const char* code;
        const char* ascii;
        const char* controller;
    } cases[] = {
        // The letter a on the keyboard: upper case for the code, as typed for ascii.
        {Keyboard('a'), "b:true", "i:65", "i:97", "i:-2"},
        {Keyboard('a', KelInputState_Released), "b:true", "i:65", "i:97", "i:-2"},
        // Up from gamepad 0.
        {Gamepad0(KelInputType_Up), "b:false", "i:38", "i:38", "i:0"},
        {Gamepad0('a'), "b:true", "i:65", "i:97", "i:0"},
        {Gamepad0(KelInputType_Enter), "b:false", "i:13", "i:13", "i:0"},
        {Gamepad0(7), "b:false", "i:-1", "i:-1", "i:0"},
        {Keyboard(KelInputType_Escape), "b:false", "i:27", "i:19", "i:-2"},
        {Gamepad0(KelInputType_PadA), "b:false", "i:302", "i:302", "i:0"},
        {KelPackInput(KelInputType_MouseButton0, KelInputState_Pressed, KelInputController_Mouse), "b:false", "i:-1",
         "i:-1", "i:-1"},
        {0, "b:false", "i:-1", "i:0", "i:-2"},
    };
    for (const auto& c : cases) {
        // No script runs in this loop. The native methods read the word at the moment they are
        // called, so setting it here is enough.
        gKelActionInterpreter.input = c.input;
        EXPECT_EQ(Key("isDown", {I(65)}), c.isDownCode) << std::hex << c.input;
        EXPECT_EQ(Key("getCode"), c.code) << std::hex << c.input;
        EXPECT_EQ(Key("getAscii"), c.ascii) << std::hex << c.input;
        EXPECT_EQ(Key("getController"), c.controller) << std::hex << c.input;
        EXPECT_EQ(Key("isToggled"), "b:false");
    }
}

TEST_F(KelKeyStageSoundTest, IsDownNeedsAPresentInputOfThatCode)
{
    gKelActionInterpreter.input = 0;
    // With no input getCode answers -1, yet isDown(-1) must still be false. A bare comparison with
    // getCode's result would get this case wrong.
    for (int32_t code : {-1, 0, 65}) EXPECT_EQ(Key("isDown", {I(code)}), "b:false") << code;
    gKelActionInterpreter.input = Gamepad0(KelInputType_Up);
    EXPECT_EQ(Key("isDown", {I(38)}), "b:true");
    EXPECT_EQ(Key("isDown", {KelString::Create("38")}), "b:true") << "the code as an integer";
    EXPECT_EQ(Key("isDown"), "b:false") << "no argument reads code 0";
    // A word whose second bit is set carries no input.
    gKelActionInterpreter.input = Gamepad0(KelInputType_Up) | 2u;
    // The same word without the extra bit answered true for 38 above, so that bit alone turns the
    // answer.
    EXPECT_EQ(Key("isDown", {I(38)}), "b:false");
}

TEST_F(KelKeyStageSoundTest, ScriptsAskKeyDuringTheirInput)
{
    // Set before the scripts run, since both read this word through Key while they execute.
    gKelActionInterpreter.input = Keyboard('a');
    EXPECT_EQ(Run(MethodLines(" Push s:\"Key\"\n GetVariable", "isDown", {"i:65"})), "b:true");
    EXPECT_EQ(Run(MethodLines(" Push s:\"Key\"\n GetVariable", "getCode", {})), "i:65");
    EXPECT_TRUE(m_balanced);
}

TEST_F(KelKeyStageSoundTest, ListenersAreKeptOnceAndRemovedOnce)
{
    KelObject* const listener = Held(new KelObject(KelVFT_Object, 8));
    // Taken as a baseline because the test's own hold may already count. The checks below compare
    // against it instead of a fixed number.
    const uint32_t references = listener->getRefCount();
    EXPECT_EQ(Key("addListener", {listener}), "undefined");
    // A repeated add gives the same undefined as the first one. Only the set's size and the
    // reference count show that the duplicate was dropped.
    EXPECT_EQ(Key("addListener", {listener}), "undefined");
    EXPECT_EQ(gpPool->listenerSet.size(), 1);
    EXPECT_EQ(listener->getRefCount(), references + 1) << "the set holds one reference";

    // Unlike addListener, removeListener reports its outcome: true when the listener was in the
    // set, false when there was nothing to take out.
    EXPECT_EQ(Key("removeListener", {listener}), "b:true");
    EXPECT_EQ(Key("removeListener", {listener}), "b:false");
    EXPECT_EQ(gpPool->listenerSet.size(), 0);
    EXPECT_EQ(listener->getRefCount(), references);
}

TEST_F(KelKeyStageSoundTest, ListenersThatAreNotAdded)
{
    KelObject* const listener = Held(new KelObject(KelVFT_Object, 8));
    KelCIH* const zombie =
        Held(new KelCIH(KelVFT_CharacterSpriteInst, KelNewCharacterInst(KelVFT_CharacterSpriteInst), root));
    zombie->setZombieSate(1);
    // A refused add answers undefined just as an accepted one does, so the proof for these four
    // calls is the size of 0 checked after them.
    EXPECT_EQ(Key("addListener", {zombie}), "undefined");
    EXPECT_EQ(Key("addListener", {gpUndefinedValue}), "undefined");
    EXPECT_EQ(Key("addListener", {listener, listener}), "undefined") << "two arguments";
    EXPECT_EQ(Key("addListener"), "undefined");
    EXPECT_EQ(gpPool->listenerSet.size(), 0);

    // A clip without the zombie mark is accepted, which shows that the refusal above came from the
    // mark.
    EXPECT_EQ(Key("addListener", {clip}), "undefined");
    // The clip is in the set at this point, but a call with two arguments removes nothing, so the
    // size stays 1 to the end.
    EXPECT_EQ(Key("removeListener", {clip, clip}), "b:false");
    EXPECT_EQ(Key("removeListener"), "b:false");
    EXPECT_EQ(Key("removeListener", {gpUndefinedValue}), "b:false");
    EXPECT_EQ(gpPool->listenerSet.size(), 1) << "the clip stays";
}

// Starts the runtime with its own parameters, because the listener set's size is handed over at
// start-up. This SetUp therefore replaces the base one instead of calling it.
class KelSmallListenerSetTest : public KelRuntimeTest {
protected:
    void SetUp() override
    {
        KelInitParmsT parms;
        parms.iListenerSetSize = 2;
        KelTestStartUp(parms, false);
    }
};

TEST_F(KelSmallListenerSetTest, AFullListenerSetRefusesTheAdd)
{
    // Three listeners for a set of two: the first two fill it and the third add is refused without
    // an error result.
    KelObject* listeners[3];
    for (KelObject*& listener : listeners) {
        listener = new KelObject(KelVFT_Object, 8);
        CallOn(gpGlobalKeyObject, gpGlobalKeyObject, "addListener", {listener});
    }
    EXPECT_EQ(gpPool->listenerSet.size(), 2);
    EXPECT_FALSE(gpPool->listenerSet.has(listeners[2]));
    // Removing the first listener frees one slot, so the listener refused earlier can now be added
    // and the size returns to 2.
    CallOn(gpGlobalKeyObject, gpGlobalKeyObject, "removeListener", {listeners[0]});
    CallOn(gpGlobalKeyObject, gpGlobalKeyObject, "addListener", {listeners[2]});
    EXPECT_TRUE(gpPool->listenerSet.has(listeners[2])) << "a freed slot takes the next";
    EXPECT_EQ(gpPool->listenerSet.size(), 2);
}

// Nothing else holds the listener: without the set's mark the collector
// would free it under the set.
TEST_F(KelKeyStageSoundTest, ListenersSurviveACollectionAndGoAtShutDown)
{
    auto* const listener = new KelObject(KelVFT_Object, 8);
    // A value to read back after the collection. It shows that the listener's contents survived,
    // not merely that the set still has the pointer.
    Put(listener, "n", I(7));
    Key("addListener", {listener});
    KelGC::CleanUnreachable();
    // ASSERT ends the test here if the set has lost the listener, before the pointer is used again
    // below.
    ASSERT_TRUE(gpPool->listenerSet.has(listener));
    const OvStringC name("n");
    const KelValue* const member = listener->Lookup(&name);
    EXPECT_TRUE(member != nullptr && member->toInteger() == 7) << "the listener was collected";
    // The tear-down checks that every pool item came back.
}

// Writes the three members in a fixed order as one line, for example "controller=0
// fXAxisValue=f:0.500000 fYAxisValue=f:-1". Floats are marked "f:", so an integer axis value would
// not match.
std::string StickInfo(const KelValue* info)
{
    if (info == nullptr || !info->isObject()) return "<not an object>";
    const auto* const object = static_cast<const KelObject*>(info);
    std::string text;
    for (const char* name : {"controller", "fXAxisValue", "fYAxisValue"}) {
        const OvStringC key(name);
        const KelValue* const member = object->Lookup(&key);
        // A missing member is left out of the text. An expected "controller=0" therefore also
        // proves that neither axis member exists.
        if (member == nullptr) continue;
        OvStringC value;
        member->toString(value);
        text += std::string(text.empty() ? "" : " ") + name + "=" + (member->isFloat() ? "f:" : "") + value.c_str();
    }
    return text;
}

TEST_F(KelKeyStageSoundTest, AnalogStickInfoReportsTheStickOfTheInput)
{
    // The two sticks get different x values, 0.5 and 0.25, so that reading the wrong stick shows
    // up in the text.
    gpPool->gAStickLeft.fXAxisValue = 0.5f;
    gpPool->gAStickLeft.fYAxisValue = -1.0f;
    gpPool->gAStickRight.fXAxisValue = 0.25f;
    // The controller member is not the raw controller value of the input: the value 3 must come
    // out as 1. Inputs that are no stick get the controller alone, and the null input reports -2,
    // as getController does.
    const struct {
        uint32_t input;
        const char* info;
    } cases[] = {
        {Gamepad0(KelInputType_LeftAnalogStick), "controller=0 fXAxisValue=f:0.500000 fYAxisValue=f:-1"},
        {KelPackInput(KelInputType_RightAnalogStick, KelInputState_Pressed, static_cast<KelInputController>(3)),
         "controller=1 fXAxisValue=f:0.250000 fYAxisValue=f:0"},
        {Gamepad0(KelInputType_Up), "controller=0"},
        {0, "controller=-2"},
    };
    for (const auto& c : cases) {
        gKelActionInterpreter.input = c.input;
        EXPECT_EQ(StickInfo(CallOn(gpGlobalKeyObject, gpGlobalKeyObject, "getAnalogStickInfo")), c.info)
            << std::hex << c.input;
    }
}

// Width and height differ, so an exchange of the two host calls would be noticed.
float StageWidth()
{
    return 640.0f;
}
float StageHeight()
{
    return 448.0f;
}

TEST_F(KelKeyStageSoundTest, StageAnswersTheHostsSizeAsFloats)
{
    // Installed before the first read, because the stage's size comes from these host calls.
    gKelFuncs.pfnGetStageWidth = StageWidth;
    gKelFuncs.pfnGetStageHeight = StageHeight;
    const std::string stage = " Push s:\"Stage\"\n GetVariable\n";
    // TypeOf says "number" for integers and floats alike, so the direct lookups below check for a
    // float separately.
    EXPECT_EQ(Run(stage + " Push s:\"width\"\n GetMember\n TypeOf"), "s:number");
    KelValue* const width = Member(gpGlobalStageObject, gpGlobalStageObject, "width");
    ASSERT_TRUE(width != nullptr && width->isFloat());
    EXPECT_EQ(width->toFloat(), 640.0f);
    KelValue* const height = Member(gpGlobalStageObject, gpGlobalStageObject, "height");
    ASSERT_TRUE(height != nullptr && height->isFloat());
    EXPECT_EQ(height->toFloat(), 448.0f);
    // Two kinds of "nothing" are told apart here. align and scaleMode are names Stage knows, with
    // the value undefined, while the listener methods and the wrongly cased "Width" are not found
    // and give nullptr.
    EXPECT_EQ(Member(gpGlobalStageObject, gpGlobalStageObject, "align"), gpUndefinedValue);
    EXPECT_EQ(Member(gpGlobalStageObject, gpGlobalStageObject, "scaleMode"), gpUndefinedValue);
    EXPECT_EQ(Member(gpGlobalStageObject, gpGlobalStageObject, "addListener"), nullptr);
    EXPECT_EQ(Member(gpGlobalStageObject, gpGlobalStageObject, "removeListener"), nullptr);
    EXPECT_EQ(Member(gpGlobalStageObject, gpGlobalStageObject, "Width"), nullptr);
    EXPECT_EQ(Member(gpGlobalStageObject, nullptr, "width"), nullptr);
}

// The host's sound starts, as the tests record them.
struct SoundHost {
    // Static because the host hook is a plain function that carries no fixture pointer. It
    // outlives a single test, so the fixture's SetUp empties it.
    static inline std::vector<std::pair<void*, std::string>> sStarted;
    // Records the sound handle with a copy of the name. A null name becomes "<null>", since a
    // std::string must not be built from a null pointer.
    static void Start(void* sound, char* name) { sStarted.emplace_back(sound, name != nullptr ? name : "<null>"); }
};

// A written movie whose character 1 is the clip "a" places, 2 and 3
// sounds, 4 a clip, exported as "music", "click", "Panel", again "MUSIC",
// and "undefined"; the host's load answers sLoaded for the sounds.
class KelSoundTest : public KelKeyStageSoundTest {
protected:
    void SetUp() override
    {
        KelKeyStageSoundTest::SetUp();
        SoundHost::sStarted.clear();
        gKelFuncs.pfnStartSound = SoundHost::Start;
        gKelFuncs.pfnLoadSound = LoadSound;
        // The handles and hooks are in place before the movie is resolved below, so a load made
        // during resolving already finds them.
        sLoaded[0] = &m_musicSound;
        sLoaded[1] = &m_clickSound;
        KelWriterMovie movie;
        for (const KelCharacterType type :
             {KelCharacterType_Sprite, KelCharacterType_Sound, KelCharacterType_Sound, KelCharacterType_Sprite}) {
            movie.characters.push_back(KelWriterCharacter::Of(type));
        }
        // "MUSIC" repeats "music" in another case but leads to character 3 instead of 2, which
        // shows which export wins when case is ignored. "undefined" is there for the attachSound
        // call without an argument.
        movie.exports = {{"music", 2}, {"click", 3}, {"Panel", 4}, {"MUSIC", 3}, {"undefined", 2}};
        m_file = &m_files.Resolved(movie);
        // Gives the clip a character of this movie, so that a Sound created by the clip's script
        // is bound to the movie and can search its exports.
        clip->pData->pCharacter = m_file->GetMainCharacter().GetAnimation().GetCharacter(1);
    }
    void TearDown() override
    {
        // The movies are closed while the runtime is still up, because the base tear-down that
        // follows checks that the pool items came back.
        m_files.CloseAll();
        KelKeyStageSoundTest::TearDown();
    }

    // Characters 2 and 3 map to entries 0 and 1. Any other id would index outside the array, so
    // only the movie's two sounds may be loaded through this.
    static void* LoadSound(void*, int characterId, char*) { return sLoaded[characterId - 2]; }

    // new Sound() as a frame action of the clip, kept in the clip's variable "s".
    KelSound* NewSound()
    {
        // The first "s" stays at the bottom of the stack as the variable's name. NewObject uses up
        // the count 0 and the class name and leaves the new sound, which SetVariable then stores
        // under that "s".
        EXPECT_EQ(Run(" Push s:\"s\" i:0 s:\"Sound\"\n NewObject\n SetVariable\n Push s:\"s\"\n GetVariable"),
                  "[sound]");
        const OvStringC name("s");
        // Run gives back only text, so the object itself is fetched from the clip's variables. The
        // result is null if no sound is there, which callers must check.
        KelValue* const sound = clip->getNativeHash()->Lookup(&name);
        return sound != nullptr && sound->isSound() ? static_cast<KelSound*>(sound) : nullptr;
    }

    std::string Attach(KelValue* sound, const char* name)
    {
        // The text is "undefined" whether or not something was attached. Tests learn the outcome
        // from a later start or from zID.
        return Describe(CallOn(sound, sound, "attachSound", {KelString::Create(name)}));
    }
    static void Start(KelValue* sound) { CallOn(sound, sound, "start", {KelInteger::Create(0)}); }

    static inline void* sLoaded[2] = {};
    KelMovieFiles m_files;
    KelFile* m_file = nullptr;
    // Only the addresses matter: they serve as two distinct sound handles, and the integers are
    // never read.
    int m_musicSound = 0, m_clickSound = 0;
};

TEST_F(KelSoundTest, AttachSoundOfASoundExportStartsItThroughTheHost)
{
    KelSound* const sound = NewSound();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->pParentAnim, m_file->GetMainCharacter()) << "bound to the clip's movie";
    // Matches both "music" and "MUSIC" when case is ignored, so the handle recorded below tells
    // which export was taken.
    EXPECT_EQ(Attach(sound, "MuSiC"), "undefined");
    Start(sound);
    ASSERT_EQ(SoundHost::sStarted.size(), 1u);
    EXPECT_EQ(SoundHost::sStarted[0].first, &m_musicSound) << "the first export of the name";
    EXPECT_EQ(SoundHost::sStarted[0].second, "music") << "the export's own name";

    // The result of attachSound is popped, so the "undefined" compared here belongs to start. This
    // start passes no argument, unlike the helper, and must reach the host as well.
    EXPECT_EQ(Run(MethodLines(" Push s:\"s\"\n GetVariable", "attachSound", {"s:\"click\""}) + "\n Pop\n" +
                  MethodLines(" Push s:\"s\"\n GetVariable", "start", {})),
              "undefined");
    ASSERT_EQ(SoundHost::sStarted.size(), 2u);
    EXPECT_EQ(SoundHost::sStarted[1].first, &m_clickSound);
}

TEST_F(KelSoundTest, ExportsThatAreNoSoundLeaveTheAttachment)
{
    KelSound* const sound = NewSound();
    ASSERT_NE(sound, nullptr);
    Attach(sound, "Panel");
    // Starting a sound that has nothing attached must not call the host at all.
    Start(sound);
    EXPECT_TRUE(SoundHost::sStarted.empty()) << "a clip export attaches nothing";

    Attach(sound, "click");
    for (const char* name : {"Panel", "nothing", ""}) Attach(sound, name);
    Start(sound);
    ASSERT_EQ(SoundHost::sStarted.size(), 1u);
    EXPECT_EQ(SoundHost::sStarted[0].first, &m_clickSound) << "the earlier attachment stays";

    CallOn(sound, sound, "attachSound");
    // The attachment moves from the click handle to the music handle, because the movie exports
    // character 2 under the name "undefined".
    EXPECT_EQ(sound->zID, &m_musicSound) << "no argument reads the name \"undefined\"";
}

TEST_F(KelSoundTest, MethodsOnAnotherObjectOrAnUnboundSoundDoNothing)
{
    KelSound* const sound = NewSound();
    ASSERT_NE(sound, nullptr);
    KelObject* const other = Held(new KelObject(KelVFT_Object, 8));
    // The method is taken from the real sound but runs with a plain object as its receiver, so it
    // has to check the receiver before treating it as a sound.
    EXPECT_EQ(Describe(CallOn(sound, other, "attachSound", {KelString::Create("music")})), "undefined");
    EXPECT_EQ(Describe(CallOn(sound, other, "start")), "undefined");
    // Here the receiver is a real sound with nothing attached; stop answers undefined and starts
    // nothing.
    EXPECT_EQ(Describe(CallOn(sound, sound, "stop")), "undefined");
    EXPECT_TRUE(SoundHost::sStarted.empty());

    // Made where no placed character runs: bound to no movie.
    KelSound* const unbound = Held(new KelSound(other));
    EXPECT_TRUE(unbound->pParentAnim.IsNull());
    // "music" is exported by the fixture's movie, but this sound is bound to no movie, so nothing
    // is attached and the start below stays silent.
    Attach(unbound, "music");
    Start(unbound);
    EXPECT_TRUE(SoundHost::sStarted.empty());

    EXPECT_EQ(Member(sound, sound, "Start"), nullptr) << "names are exact";
    EXPECT_EQ(Member(sound, nullptr, "start"), nullptr);
}

}  // namespace
