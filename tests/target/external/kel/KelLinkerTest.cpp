// Movie files asked of a fake host, loaded, linked and attached to levels
// 0 and 1: one file per name, imports before importers, the host answering
// inside its callback or later, and a level emptied again; and the
// interface around them: the stage size, a script function the host calls,
// the zombie sweep, and movies playing only behind a first level that holds one.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "tests/target/external/kel/KelLinkFixture.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using KelLinkerTest = KelLinkTest;

// "main" fills its slot 1 with "clip" of "lib", a sprite tracing "lib".
KelWriterMovie ImportingMovie()
{
    KelWriterMovie movie = TracingMovie({"main"});
    // Index 1, left blank for the import to fill. Without this character the import would name a
    // slot the movie does not have.
    movie.characters.emplace_back();
    movie.imports = {{"lib", "clip", 1}};
    return movie;
}
KelWriterMovie LibraryMovie()
{
    KelWriterMovie movie = TracingMovie({"lib"});
    movie.characters.push_back(KelWriterCharacter::Of(KelCharacterType_Sprite));
    // The sprite has one frame with no controls. The "lib" trace sits in the first frame of
    // character 0, so it prints when the library itself plays.
    movie.characters[1].frames.resize(1);
    movie.exports = {{"clip", 1}};
    return movie;
}

TEST(KelFileNameCompareTest, LettersFoldToUpperCaseAndBackslashToSlash)
{
    // The rows with "[" and "{" and with the bytes E9 and C9 differ by 0x20, just as "A" and "a"
    // do. A fold that changed that bit in every byte would wrongly call them equal, so these rows
    // hold the folding to the letters a to z. A null name against a real one is unequal on either
    // side, while two empty names are equal.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Menu\\a", "MENU/A", true}, {"menu", "menu", true},   {"menu", "menus", false},
        {"a[b", "A{B", false},       {"a/b", "a\\B", true},    {nullptr, "menu", false},
        {"menu", nullptr, false},    {"", "", true},           {"m\xe9", "M\xc9", false},
    };
    for (const auto& c : cases) {
        // The message swaps a null for a word because streaming a null char pointer is undefined.
        EXPECT_EQ(KelFileNameCompare(c.a, c.b), c.same) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    }
}

TEST_F(KelLinkerTest, OneFileForTwoLevelsIsAskedOnceAndAttachedTwice)
{
    Offer("Menu\\a", TracingMovie({"f0"}));
    KelLoadAnimation("Menu\\a", "_level0");
    // Another spelling of the same name, equal under KelFileNameCompare, so this request joins the
    // file already listed instead of making a second one.
    KelLoadAnimation("MENU/A", "_level1");
    EXPECT_EQ(Playing(0), nullptr) << "nothing loads at once";
    KelUpdate(33);
    // The host sees the first spelling. That matters here because LinkHost::Answer looks the name
    // up exactly, and "MENU/A" would find no movie.
    EXPECT_EQ(LinkHost::sAsked, (std::vector<std::string>{"Menu\\a"}));
    ASSERT_NE(Playing(0), nullptr);
    EXPECT_EQ(Playing(0), Playing(1));
    EXPECT_NE(levels[0]->getCharacterInst(), levels[1]->getCharacterInst()) << "one instance per target";
    EXPECT_EQ(Playing(0)->GetState(), KelFile::Resolved);
    // Both reports carry the file's own name, not the spelling each caller used, and the target
    // requested last is reported first.
    EXPECT_EQ(LinkHost::sCompleted, (std::vector<std::string>{"Menu\\a>_level1", "Menu\\a>_level0"}));
    EXPECT_EQ(LinkHost::sTraces, (std::vector<std::string>{"f0", "f0"})) << "first frames run in the same update";
    EXPECT_EQ(LinkHost::sConstantTablesFreed, 1);

    // A loaded file goes to a new target without asking the host.
    KelLoadAnimation("menu/a", "_level1");
    // Level 1 gives up its first instance and takes a new one of the same file, so the file
    // pointers still match afterwards.
    KelUpdate(33);
    EXPECT_EQ(LinkHost::sAsked.size(), 1u);
    EXPECT_EQ(Playing(1), Playing(0));
}

TEST_F(KelLinkerTest, AnImporterWaitsForItsImportAndBothAttachInOneUpdate)
{
    Offer("main", ImportingMovie());
    Offer("lib", LibraryMovie());
    LinkHost::sAtOnce = false;
    KelLoadAnimation("main", "_level0");
    KelLoadAnimation("lib", "_level1");
    KelUpdate(33);
    // The later request is asked first, so "main" is the second entry of sPending. The lines below
    // rely on that index.
    EXPECT_EQ(LinkHost::sAsked, (std::vector<std::string>{"lib", "main"}));
    // main's data come first: it queues nothing new and waits for lib.
    LinkHost::Answer("main", LinkHost::sPending[1].second);
    // Taking main's entry out leaves only lib, so AnswerPending below does not complete main a
    // second time.
    LinkHost::sPending.pop_back();
    KelUpdate(33);
    // This handle keeps main alive and lets its state be read on both sides of the import's
    // arrival.
    const KelSharedPtr<KelFile> main = gpLoader->findFile(OvStringC("main"));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->GetState(), KelFile::WaitingForImports);
    EXPECT_EQ(Playing(0), nullptr);
    EXPECT_TRUE(LinkHost::sCompleted.empty());

    LinkHost::AnswerPending();
    KelUpdate(33);
    EXPECT_EQ(main->GetState(), KelFile::Resolved);
    EXPECT_EQ(Playing(0), main.get());
    ASSERT_NE(Playing(1), nullptr);
    EXPECT_EQ(Playing(1)->GetName(), OvStringC("lib"));
    EXPECT_EQ(LinkHost::sCompleted.size(), 2u) << "both in the update that resolved lib";
    // The imported slot holds the very character that lib exports, not a copy, so main depends on
    // lib's data for as long as it plays.
    EXPECT_EQ(main->GetMainCharacter().GetAnimation().GetCharacter(1), Playing(1)->FindExport("clip"));
}

TEST_F(KelLinkerTest, TheAnimationSizeIsTheFirstLevelsStageOnceItPlays)
{
    // Starting from -1 shows that the call writes zeros when no movie plays, rather than leaving
    // the variables alone.
    int width = -1, height = -1;
    KelGetAnimationSize(&width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    Offer("menu", TracingMovie({"f0"}));
    KelLoadAnimation("menu", "_level0");
    KelUpdate(33);
    KelGetAnimationSize(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 448);
    // Cleared so that the 448 checked next can only come from the call with the null width.
    height = 0;
    KelGetAnimationSize(nullptr, &height);
    EXPECT_EQ(height, 448) << "either pointer may be null";
}

// A movie whose first frame defines "join": it keeps its first text in
// this.last and answers its two texts joined by "|".
KelWriterMovie JoiningMovie()
{
    KelWriterMovie movie = TracingMovie({});
    // SetMember takes an object, a name and a value from the stack, which is why "this" is fetched
    // first and "last" and the value of a follow. The rest builds the answer from left to right:
    // with "left" and "right" the first StringAdd gives "left|" and the second "left|right", which
    // Return hands back.
    movie.characters[0].frames.push_back({KelWriterControl::DoAction(R"( DefineFunction join (a, b)
    Push s:"this"
    GetVariable
    Push s:"last" s:"a"
    GetVariable
    SetMember
    Push s:"a"
    GetVariable
    Push s:"|"
    StringAdd
    Push s:"b"
    GetVariable
    StringAdd
    Return
 EndFunction)")});
    return movie;
}

TEST_F(KelLinkerTest, TheHostCallsALevelFunctionWithItsTextsAndReadsTheResultCutToItsBuffer)
{
    Offer("menu", JoiningMovie());
    KelLoadAnimation("menu", "_level0");
    KelUpdate(33);
    ASSERT_NE(Playing(0), nullptr);
    // Compared again after two calls, to show that neither the arguments nor the result stay on
    // the interpreter's stack.
    const int stackBefore = gKelActionInterpreter.stack.size();

    char result[16] = "untouched";
    // The null target stands for level 0, as the member found on levels[0] below shows.
    KelCallFunction("join", result, sizeof result, nullptr, 2, "left", "right");
    EXPECT_STREQ(result, "left|right");
    const OvStringC last("last");
    const KelValue* const kept = levels[0]->getNativeHash()->Lookup(&last);
    ASSERT_NE(kept, nullptr) << "level 0 is the function's this";
    OvStringC keptText;
    kept->toString(keptText);
    EXPECT_EQ(keptText, OvStringC("left"));

    // Five bytes hold four characters and the terminator, so "left|right" is cut just before the
    // separator.
    char small[5] = "";
    KelCallFunction("join", small, sizeof small, "_level0", 2, "left", "right");
    EXPECT_STREQ(small, "left") << "cut to the buffer and terminated";
    EXPECT_EQ(gKelActionInterpreter.stack.size(), stackBefore);

    // 26 small letters and 7 capitals make 33 texts, one over the limit. The buffer still holds
    // "left|right" from the first call, so the empty result shows that a refused call clears it.
    KelCallFunction("join", result, sizeof result, nullptr, 33, "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
                    "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "A", "B", "C", "D", "E",
                    "F", "G");
    EXPECT_STREQ(result, "") << "more than 32 texts call nothing";
}

TEST_F(KelLinkerTest, TheFirstLinkedMovieSetsTheVersionAndALaterOneDoesNot)
{
    Offer("five", TracingMovie({"a"}, '5'));
    Offer("seven", TracingMovie({"b"}, '7'));
    EXPECT_EQ(KelGetSwfVersion(), 0);
    KelLoadAnimation("five", "_level0");
    KelUpdate(33);
    EXPECT_EQ(KelGetSwfVersion(), 5);
    KelLoadAnimation("seven", "_level1");
    KelUpdate(33);
    // Makes sure the second movie really attached; otherwise the unchanged version would prove
    // nothing.
    ASSERT_NE(Playing(1), nullptr);
    EXPECT_EQ(KelGetSwfVersion(), 5);
}

TEST_F(KelLinkerTest, AnEmptyNameEmptiesTheLevelAndTheLastHolderDestroysTheFile)
{
    Offer("menu", TracingMovie({"f0"}));
    KelLoadAnimation("menu", "_level0");
    KelUpdate(33);
    ASSERT_NE(Playing(0), nullptr);
    // The linker keeps its entry for a level after the load has completed, and emptying the level
    // has to remove it.
    ASSERT_NE(gpLinker->findThingy(levels[0]), nullptr);

    // Unlike a load, this takes effect inside the call: the checks below run without a KelUpdate.
    // The level's clip itself stays, defined but with no instance.
    KelLoadAnimation("", "_level0");
    EXPECT_TRUE(levels[0]->isLevelInst());
    EXPECT_EQ(levels[0]->getCharacterInst(), nullptr);
    EXPECT_TRUE(levels[0]->getIsDefined());
    EXPECT_EQ(gpLinker->findThingy(levels[0]), nullptr);
    EXPECT_FALSE(gpLoader->findFile(OvStringC("menu"))) << "destroyed and unlisted";
    EXPECT_EQ(LinkHost::sFreed, (std::vector<std::string>{"menu"}));
}

// A movie exporting its sprite 1 as name + "clip", filling slot 2 from
// the export "from" + "clip" of the file from, and placing slot 2.
KelWriterMovie CyclicMovie(const std::string& name, const std::string& from)
{
    KelWriterMovie movie = TracingMovie({name});
    movie.characters[0].frames[0].push_back(KelWriterControl::Place(1, 2));
    movie.characters.push_back(KelWriterCharacter::Of(KelCharacterType_Sprite));
    movie.characters[1].frames = {{KelWriterControl::DoAction("Push s:\"in " + name + "\"\n Trace")}};
    // Index 2, the slot the import fills. Exports and imports name characters by index, so the
    // sprite must be appended before this one. CyclicMovie("a", "b") exports its sprite as "aclip"
    // and places b's "bclip", so playing it traces "a" and then "in b".
    movie.characters.emplace_back();
    movie.exports = {{name + "clip", 1}};
    movie.imports = {{from, from + "clip", 2}};
    return movie;
}

TEST_F(KelLinkerTest, AFileImportingFromItselfOrACycleOfTwoPlaysAndGoesWithItsLevel)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // name, the file it imports from
        std::vector<std::string> traces;
    } cases[] = {
        {"itself", {{"self", "self"}}, {"self", "in self"}},
        // b's import of a closes the cycle: it is cut, so b's slot stays empty.
        {"two files", {{"a", "b"}, {"b", "a"}}, {"a", "in b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one runtime, so the records of the first must not leak into the
        // second.
        LinkHost::sFreed.clear();
        LinkHost::sTraces.clear();
        for (const auto& [name, from] : c.files) Offer(name, CyclicMovie(name, from));
        KelLoadAnimation(c.files[0].first.c_str(), "_level0");
        // The imported file is asked for in the update after the importer's.
        KelUpdate(33);
        KelUpdate(33);
        ASSERT_NE(Playing(0), nullptr);
        EXPECT_EQ(LinkHost::sTraces, c.traces) << "the imported clip plays";

        KelLoadAnimation("", "_level0");
        KelUpdate(33);
        std::vector<std::string> freed = LinkHost::sFreed;
        // The order in which the files go is not part of the check. The names in each case must
        // therefore be listed in ascending order to match the sorted list.
        std::sort(freed.begin(), freed.end());
        std::vector<std::string> names;
        for (const auto& file : c.files) names.push_back(file.first);
        EXPECT_EQ(freed, names) << "every file goes with the level";
        KelSharedPtr<KelFile> listed;
        // Files that held each other would outlive the level and still be listed here.
        EXPECT_EQ(gpLoader->GetFileVector(&listed, 1), 0);
    }
}

TEST_F(KelLinkerTest, AHostAnsweringLaterOrNeverLeavesTheTargetEmpty)
{
    Offer("menu", TracingMovie({"f0"}));
    LinkHost::sAtOnce = false;
    KelLoadAnimation("menu", "_level0");
    for (int i = 0; i < 3; ++i) KelUpdate(33);
    EXPECT_EQ(LinkHost::sAsked.size(), 1u) << "nothing times out or asks again";
    EXPECT_EQ(Playing(0), nullptr);
    EXPECT_EQ(gpLoader->findFile(OvStringC("menu"))->GetState(), KelFile::WaitingForData);

    // A null image is no answer.
    KelCompleteAnimationAsyncLoad(LinkHost::sPending[0].second, nullptr, 0, nullptr, 0, nullptr);
    KelUpdate(33);
    EXPECT_EQ(Playing(0), nullptr);
    // The null image used the handle without removing it from sPending, so the same request can
    // still be completed with real data.
    LinkHost::AnswerPending();
    KelUpdate(33);
    EXPECT_NE(Playing(0), nullptr);
}

TEST_F(KelLinkerTest, ARefusedImageGoesBackToTheHostAtOnceAndTheFileKeepsWaiting)
{
    // Written here rather than through Offer, because the bytes are changed after writing and
    // before the host gets them.
    KelWrittenMovie bad = KelWriteForTest(TracingMovie({"f0"}));
    // The main character moved outside the image.
    bad.constFile[20] = 0x7F;
    LinkHost::sMovies["bad"] = bad;
    KelLoadAnimation("bad", "_level0");
    KelUpdate(33);
    EXPECT_EQ(LinkHost::sFreed, (std::vector<std::string>{"bad"}));
    EXPECT_EQ(LinkHost::sConstantTablesFreed, 1);
    const KelSharedPtr<KelFile> file = gpLoader->findFile(OvStringC("bad"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetState(), KelFile::WaitingForData);
    EXPECT_FALSE(file->IsResolved());
    EXPECT_EQ(Playing(0), nullptr);
    KelUpdate(33);
    EXPECT_EQ(LinkHost::sFreed.size(), 1u) << "nothing is handed back twice";
}

TEST_F(KelLinkerTest, AClipLeavingTheStageDropsItsPendingLoad)
{
    Offer("menu", TracingMovie({"f0"}));
    KelCIH* const clip = _KelGetAnimationAtLevel(5);
    LinkHost::sAtOnce = false;
    KelLoadAnimation("menu", "_level5");
    ASSERT_NE(gpLinker->findThingy(clip), nullptr);
    // The host is asked during an update, so it holds no handle yet that could keep the file
    // alive. Removing the clip drops the load at once, before any update runs.
    gpPool->displayList.removeObject(clip);
    EXPECT_FALSE(gpLoader->findFile(OvStringC("menu"))) << "its only holder went";
    KelUpdate(33);
    EXPECT_TRUE(LinkHost::sAsked.empty());
}

TEST_F(KelLinkerTest, AZombieLevelGoesWhenNothingRefersToItOrWhenForced)
{
    ASSERT_NE(gpZombieVector, nullptr);
    Offer("one", TracingMovie({"f0"}));
    Offer("two", TracingMovie({"f0"}));
    KelLoadAnimation("one", "_level0");
    KelLoadAnimation("two", "_level1");
    KelUpdate(33);
    // What replacing a level would leave: off the list, its last reference
    // with the vector, its file a zombie, scripts still referring to it.
    KelCIH* zombies[2];
    for (int n = 0; n < 2; ++n) {
        KelCIH* const level = levels[n];
        ASSERT_NE(Playing(n), nullptr);
        // The file is reached through the level's instance, so this has to happen while the level
        // still holds one.
        Playing(n)->SetState(KelFile::Zombie);
        gpLinker->CancelLoad(level);
        gpPool->displayList.remove(level);
        level->setZombieSate(1);
        // Two counts per level, so that the first decrement below leaves one and only the second
        // reaches zero.
        level->incZombieCount();
        level->incZombieCount();
        gpZombieVector->PushValue(level);
        zombies[n] = level;
    }
    // Cleared so that the 1 checked later must come from the sweep.
    gbGarbageCollectThisFrame = 0;

    KelUpdateZombieVector(false);
    zombies[0]->decZombieCount();
    EXPECT_EQ(gpZombieVector->GetNumValues(), 2) << "still referred to";
    zombies[1]->Release();
    EXPECT_EQ(zombies[1]->getRefCount(), 1u) << "a zombie's last reference stays";
    EXPECT_TRUE(LinkHost::sFreed.empty());

    zombies[0]->decZombieCount();
    EXPECT_EQ(gpZombieVector->GetNumValues(), 1) << "the last reference going sweeps";
    EXPECT_EQ(gpZombieVector->GetAt(0), zombies[1]);
    // The swept level can still be read here because its memory waits for the collection. After
    // the KelUpdate at the end, neither zombie pointer may be used.
    EXPECT_EQ(zombies[0]->getZombieState(), 0);
    EXPECT_EQ(zombies[0]->getCharacterInst(), nullptr);
    EXPECT_EQ(zombies[0]->getGCRoot(), 0u);
    EXPECT_EQ(LinkHost::sFreed, (std::vector<std::string>{"one"})) << "the instance let go of its file";
    EXPECT_EQ(gbGarbageCollectThisFrame, 1);

    // Forced, the sweep takes the second level although its count is still 2.
    KelUpdateZombieVector(true);
    EXPECT_EQ(gpZombieVector->GetNumValues(), 0);
    EXPECT_EQ(LinkHost::sFreed, (std::vector<std::string>{"one", "two"}));
    const uint32_t before = gpGCPoolManager->GetItemsAllocated();
    KelUpdate(33);
    EXPECT_LT(gpGCPoolManager->GetItemsAllocated(), before) << "the collection takes both handles";
}

TEST_F(KelLinkerTest, NothingPlaysWhileTheFirstLevelHoldsNoMovie)
{
    Offer("show", TracingMovie({"one", "two"}));
    KelLoadAnimation("show", "_level1");
    KelUpdate(33);
    ASSERT_NE(Playing(1), nullptr);
    // Zeroed so that the check after _tick shows whether any time was counted.
    gnCurTick = 0;
    EXPECT_FALSE(_tick(100)) << "level 0 comes first and is empty";
    EXPECT_EQ(gnCurTick, 0u);
    KelUpdate(33);
    // "one" ran when the movie was attached; "two" is missing although another update has passed.
    EXPECT_EQ(LinkHost::sTraces, (std::vector<std::string>{"one"}));
}

TEST_F(KelLinkerTest, AWrittenMoviePlaysHeadlessFrameByFrame)
{
    Offer("show", TracingMovie({"one", "two", "three"}));
    KelLoadAnimation("show", "_level0");
    KelUpdate(33);
    EXPECT_EQ(LinkHost::sTraces, (std::vector<std::string>{"one"}));
    // Each update plays one more frame, the first having run in the update that attached the
    // movie.
    KelUpdate(33);
    KelUpdate(33);
    EXPECT_EQ(LinkHost::sTraces, (std::vector<std::string>{"one", "two", "three"}));
}

}  // namespace
