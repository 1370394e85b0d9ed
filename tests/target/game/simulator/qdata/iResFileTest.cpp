// The interface's own behaviour, on a test kind of file whose files are
// names in a set: opening with each flag, the language defaults, releasing a
// handle, and the list of live files.
#include "target/game/simulator/qdata/iResFile.h"

#include "target/game/simulator/objectdata/QuickResFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Create, Delete and Open work on a set of names; each call is logged.
class NamedFile : public QuickResFile {
public:
    int32_t Create(const char* name) override
    {
        log.push_back(std::string("create ") + name);
        // The call is logged before this check, so a refused create still appears in the log.
        if (refuseCreate) return Fail(kResErrCannotCreate);
        return files.insert(name).second ? 0 : Fail(kResErrFileExists);
    }
    int32_t Delete(const char* name) override
    {
        log.push_back(std::string("delete ") + name);
        return files.erase(name) ? 0 : Fail(kResErrNoFileToDelete);
    }
    int32_t Open(const char* name) override
    {
        log.push_back(std::string("open ") + name);
        // A failed open leaves the opened name as it was, so a test can see that nothing was
        // opened.
        if (!files.count(name)) return Fail(kResErrBadArgument);
        opened = name;
        return 0;
    }
    using iResFile::Open;
    // Answers whatever the test has set, so that Release can be driven down both of its paths.
    int32_t Detach(Memory::HandleNode*) override { return detachError; }

    std::set<std::string> files;
    std::vector<std::string> log;
    std::string opened;
    bool refuseCreate = false;
    int32_t detachError = 0;
};

TEST(iResFile, OpenWithCreateMakesAMissingFileAndOpensIt)
{
    NamedFile file;
    // The first open fails, the create makes the file, and a second open is needed because
    // creating does not open. The log pins that order.
    EXPECT_EQ(file.Open("a", iResFile::kCreate), 0);
    EXPECT_EQ(file.opened, "a");
    EXPECT_EQ(file.log, (std::vector<std::string>{"open a", "create a", "open a"}));
}

TEST(iResFile, OpenWithoutCreateAnswersTheOpenError)
{
    NamedFile file;
    EXPECT_EQ(file.Open("a", iResFile::kJustOpen), kResErrBadArgument);
    EXPECT_EQ(file.GetError(), kResErrBadArgument);
    file.refuseCreate = true;
    // The open fails and then the create does too; the caller is told kResErrBadArgument from the
    // open, not kResErrCannotCreate.
    EXPECT_EQ(file.Open("a", iResFile::kCreate), kResErrBadArgument) << "the first failure, not the create's";
    EXPECT_TRUE(file.opened.empty());
}

TEST(iResFile, OverwriteRecreatesAndAMissingFileIsNoError)
{
    NamedFile file;
    // Nothing exists yet, so the delete fails, and that failure must not stop the create and the
    // open.
    EXPECT_EQ(file.Open("a", iResFile::kOverwrite), 0);
    EXPECT_EQ(file.log, (std::vector<std::string>{"delete a", "create a", "open a"}));
    file.log.clear();
    // This time the file exists and the delete succeeds, with the same three calls; kReset takes
    // the same path as kOverwrite.
    EXPECT_EQ(file.Open("a", iResFile::kReset), 0);
    EXPECT_EQ(file.log, (std::vector<std::string>{"delete a", "create a", "open a"}));
    file.refuseCreate = true;
    // Here the create's own error is the answer, unlike with kCreate, because no open has failed
    // before it.
    EXPECT_EQ(file.Open("b", iResFile::kOverwrite), kResErrCannotCreate);
}

TEST(iResFile, LanguagesOtherThanZeroAreRefused)
{
    NamedFile file;
    // The qualified name calls the interface's own version directly, past any override in a
    // derived class.
    EXPECT_EQ(file.iResFile::GetByIDAndLanguage(1, 2, 1, nullptr), nullptr);
    EXPECT_EQ(file.GetError(), kResErrNoLanguages);
    EXPECT_EQ(file.iResFile::GetLanguage(nullptr), 0);
}

TEST(iResFile, ReleaseFreesTheHandleOnlyWhenDetached)
{
    NamedFile file;
    file.detachError = kResErrNoSuchName;
    Memory::HandleNode* h = Memory::HAlloc_nodbg(8);
    // A failed detach must leave the handle alive, since the same handle is released again below.
    // That second call frees it, so h is not to be used afterwards.
    EXPECT_EQ(file.Release(h), kResErrNoSuchName);
    file.detachError = 0;
    EXPECT_EQ(file.Release(h), 0);
}

TEST(iResFile, LiveFilesAreListedNewestFirst)
{
    // The list is shared by the whole process and may already hold files, so the test compares
    // against its head instead of assuming null.
    iResFile* const before = iResFile::GetFileList();
    {
        NamedFile a;
        {
            // Construction puts a file at the head of the list and destruction takes it out, so
            // leaving this scope makes a the head again.
            NamedFile b;
            EXPECT_EQ(iResFile::GetFileList(), &b);
            EXPECT_EQ(b.GetNextFile(), &a);
            EXPECT_EQ(a.GetNextFile(), before);
        }
        EXPECT_EQ(iResFile::GetFileList(), &a);
    }
    EXPECT_EQ(iResFile::GetFileList(), before);
}

TEST(iResFile, CastsAnswerTheClassAndItsBase)
{
    NamedFile file;
    EXPECT_EQ(file._dyncastimpl(QuickResFile::kClassID), &file);
    EXPECT_EQ(file._dyncastimpl(iResFile::kClassID), &file);
    // An ID that belongs to neither the class nor its base gives null instead of a wrongly typed
    // pointer.
    EXPECT_EQ(file._dyncastimpl(13), nullptr);
}

}  // namespace
