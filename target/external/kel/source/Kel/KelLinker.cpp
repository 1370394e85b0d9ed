/*
 * Matches requested files to the levels and clips that asked for them. Load empties a target and
 * puts a node for its file at the head of the list; Notify queues a loaded file; Update walks that
 * queue, calls Attach for unattached nodes with the same file, then drops the handled files and
 * runs the actions. Attach plays a first frame, which may ask for more files, so Update's loops
 * allow for the list and the queue changing under them.
 */
#include "target/external/kel/source/Kel/KelLinker.h"

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelSavedInputCheckpoints.h"
#include "target/external/kel/source/Kel/KelSavedInputPlayback.h"

#include <algorithm>

KelLinker* gpLinker = nullptr;

namespace {

void ClearContents(KelCIH* target)
{
    target->ClearCIH(!gKelActionInterpreter.bShutDown);
}

}  // namespace

KelLinker::~KelLinker()
{
    Clear();
}

void KelLinker::Clear()
{
    while (mThingys != nullptr) {
        Node* const node = mThingys;
        mThingys = node->pNext;
        delete node;
    }
    mLoadedFilesWaitingForLink.clear();
}

void KelLinker::Load(const OvStringC& fileName, OvStringC target)
{
    KelValue* const level0 = _KelGetAnimationAtLevel(0);
    if (level0 == nullptr) return;
    KelValue* const found = gKelActionInterpreter.getVariable(level0, nullptr, &target, 0, 0, 0);
    if (found == nullptr || !found->isCIH(false)) return;
    KelCIH* const handle = static_cast<KelCIH*>(found);

    KelSharedPtr<KelFile> file;
    if (fileName.GetLength() != 0 && gpLoader != nullptr) {
        // A file that is already loaded is queued here, so the next Update can attach it without
        // another announcement.
        file = gpLoader->IsLoaded(fileName);
        if (file) {
            Notify(file);
        } else {
            file = gpLoader->Load(fileName);
        }
    }
    // Reached with or without a file: an empty name or a failed load still leaves the target a
    // defined level instance with no data.
    ClearContents(handle);
    handle->setVtblIndex(KelVFT_CharacterLevelInst);
    handle->pData = nullptr;
    handle->setIsDefined(true);

    // Keeps one thingy per target: loading a second file into the same target replaces the first
    // request, and an empty name just cancels it.
    Erase(handle);
    if (!file) return;
    KelSharedPtr<KelLinkerThingy> thingy(new KelLinkerThingy);
    thingy->mFile = std::move(file);
    thingy->pTarget = handle;
    // The leading empty braces initialise the KelNonGCAllocated base; the new node becomes the
    // head.
    mThingys = new Node{{}, std::move(thingy), mThingys};
}

// Searches from the head by address on every call, so no node pointer is kept across an Attach
// that may delete nodes.
KelSharedPtr<KelLinkerThingy> KelLinker::After(const KelLinkerThingy* thingy) const
{
    if (thingy == nullptr) return mThingys != nullptr ? mThingys->thingy : nullptr;
    for (const Node* node = mThingys; node != nullptr; node = node->pNext) {
        if (node->thingy.get() == thingy) return node->pNext != nullptr ? node->pNext->thingy : nullptr;
    }
    return nullptr;
}

void KelLinker::Update()
{
    // Runs even when playback holds linking back below, so pending loads can still progress.
    if (gpLoader != nullptr) gpLoader->Update();
    // A played-back stream links each file at its checkpoint's movie time.
    const bool playingBack = gSIPlayback.IsActive() && gpSavedInputCheckpoints != nullptr;
    if (playingBack && !gpSavedInputCheckpoints->CanLinkPendingFiles()) return;
    // A file that loaded before its checkpoint was reached waits for it:
    // linked now, it would start ahead of the recorded run.
    const auto heldBack = [playingBack](const KelSharedPtr<KelFile>& file) {
        return playingBack && gpSavedInputCheckpoints->IsHeldForCheckpoint(file->GetName());
    };
    auto& waiting = mLoadedFilesWaitingForLink;
    size_t count = waiting.size();
    for (size_t i = 0; i < waiting.size(); ++i) {
        // A copy, not a reference: Attach can lead to Notify, and a push_back may move the queue's
        // elements.
        const KelSharedPtr<KelFile> file = waiting[i];
        if (heldBack(file)) continue;
        for (KelSharedPtr<KelLinkerThingy> thingy = After(nullptr); thingy;) {
            if (thingy->mFile == file && thingy->mAttachedToMovie == 0) {
                Attach(*thingy);
                if (waiting.size() != count) break;
            }
            thingy = After(thingy.get());
        }
        // A first frame that asked for more files starts the walk again.
        if (waiting.size() != count) {
            count = waiting.size();
            // The loop's increment wraps this to 0. If attaching file 0 of two queues a third,
            // count becomes 3 and the walk restarts at file 0, where attached thingys are skipped
            // by their flag.
            i = size_t(-1);
        }
    }
    if (playingBack) gpSavedInputCheckpoints->AllLinked();
    // Files leave the queue whether or not a target wanted them; held ones stay. With three queued
    // and one held, handled is 2.
    const size_t handled = std::erase_if(waiting, [&heldBack](const KelSharedPtr<KelFile>& f) { return !heldBack(f); });
    if (handled != 0 && gpPool != nullptr) gpPool->runActions();
}

void KelLinker::Attach(KelLinkerThingy& thingy)
{
    KelCIH* const target = thingy.pTarget;
    const KelSharedPtr<KelFile> file = thingy.mFile;
    auto* const instance =
        static_cast<KelCharacterAnimationInst*>(KelNewCharacterInst(KelVFT_CharacterAnimationInst));
    instance->pCharacter = file->GetMainCharacter();
    instance->pFile = file;
    // The first movie attached while no version is set decides the runtime's version; later ones
    // leave it alone.
    if (KelGetSwfVersion() == 0) KelSetSwfVersion(file->getSwfVersion());

    ClearContents(target);
    target->setVtblIndex(KelVFT_CharacterAnimationInst);
    target->pData = instance;
    target->setIsDefined(true);
    target->setGCRoot(1);
    instance->nFrame = -1;
    instance->setJustLoaded(true);
    // Set before the tick, so a walk that restarts because of this first frame does not attach the
    // thingy again.
    thingy.mAttachedToMovie = 1;
    {
        const KelCIHHold held(target);
        target->tick();
    }
    if (gKelFuncs.pfnLoadAnimationCompleted != nullptr) {
        OvStringC fileName = file->GetName();
        OvStringC targetName;
        KelActionInterpreter::getName(target, targetName);
        // Both pointers lead into local strings, so the host may use them only during the call.
        gKelFuncs.pfnLoadAnimationCompleted(const_cast<char*>(fileName.c_str()), const_cast<char*>(targetName.c_str()));
    }
    KelRecordCheckpoint(file->GetName());
}

void KelLinker::Notify(const KelSharedPtr<KelFile>& file)
{
    auto& waiting = mLoadedFilesWaitingForLink;
    if (std::find(waiting.begin(), waiting.end(), file) == waiting.end()) waiting.push_back(file);
}

void KelLinker::CancelLoad(KelCIH* target)
{
    Erase(target);
}

void KelLinker::Erase(const KelCIH* target)
{
    // Walking the links rather than the nodes lets the head and later nodes be unlinked alike. The
    // first match is enough, since Load keeps one per target.
    for (Node** link = &mThingys; *link != nullptr; link = &(*link)->pNext) {
        if ((*link)->thingy->pTarget == target) {
            Node* const node = *link;
            *link = node->pNext;
            delete node;
            return;
        }
    }
}

KelLinkerThingy* KelLinker::findThingy(const KelCIH* target) const
{
    for (const Node* node = mThingys; node != nullptr; node = node->pNext) {
        if (node->thingy->pTarget == target) return node->thingy.get();
    }
    return nullptr;
}

bool KelLinker::isFileImported(const KelSharedPtr<KelFile>& file) const
{
    if (!file) return false;
    for (const Node* node = mThingys; node != nullptr; node = node->pNext) {
        const KelFile* const importer = node->thingy->mFile.get();
        if (importer != nullptr && importer->isFileImported(*file)) return true;
    }
    return false;
}

bool KelIsMovieUrl(const OvStringC& url)
{
    const int length = url.GetLength();
    // The length test comes first, so Mid is not given a negative start: "intro.SWF" passes, "swf"
    // does not.
    return length == 0 || (length >= 4 && url.Mid(length - 4).EqualNoCase(".swf"));
}

OvStringC KelMovieNameOfUrl(const OvStringC& url)
{
    const int length = url.GetLength();
    // Cuts four characters without looking at them, so it suits urls KelIsMovieUrl accepts:
    // "menu.swf" gives "menu", and an empty url stays empty.
    return length >= 4 ? url.Left(length - 4) : url;
}
