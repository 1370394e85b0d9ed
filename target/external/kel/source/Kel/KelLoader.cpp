/*
 * Keeps a list of movie files by name and moves each file through its states until it is linked.
 * Load lists a new file, Update asks the host for its data, CompleteLoad takes the answer and
 * resolves the image, and Update links and announces the file once its imports are loaded. The
 * state held in the KelFile decides which step applies. List nodes hold raw pointers; the
 * KelSharedPtr values handed out are what hold references.
 */
#include "target/external/kel/source/Kel/KelLoader.h"

#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelSavedInputCheckpoints.h"
#include "target/external/kel/source/Kel/KelSavedInputPlayback.h"

#include <cstring>

KelLoader* gpLoader = nullptr;

namespace {

char FoldNameByte(char c)
{
    // Only ASCII a to z are folded, whatever the locale: "ui\Hud" and "UI/hud" both become
    // "UI/HUD", while other bytes compare as they are.
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c == '\\' ? '/' : c;
}

}  // namespace

bool KelFileNameCompare(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr) return false;
    const size_t length = std::strlen(a);
    if (std::strlen(b) != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (FoldNameByte(a[i]) != FoldNameByte(b[i])) return false;
    }
    return true;
}

void GlobalNotificationFunction(const KelSharedPtr<KelFile>& file)
{
    if (gpLinker != nullptr) gpLinker->Notify(file);
    if (gSIPlayback.IsActive() && gpSavedInputCheckpoints != nullptr) gpSavedInputCheckpoints->FileLoaded(file->GetName());
}

KelLoader::~KelLoader()
{
    while (mFiles != nullptr) {
        // After the cancel this pointer is only compared, not followed, since the cancel may drop
        // the last reference. Each round takes at least this file off the list, so the loop ends.
        KelFile* const first = mFiles->pFile;
        CancelPreloadedAnimation(first->GetName());
        // A file nobody named (or named twice) still goes from the list.
        if (mFiles != nullptr && mFiles->pFile == first) Invalidate(first);
    }
}

KelSharedPtr<KelFile> KelLoader::findFile(const OvStringC& name) const
{
    for (const Node* node = mFiles; node != nullptr; node = node->pNext) {
        if (KelFileNameCompare(node->pFile->GetName().c_str(), name.c_str())) return KelSharedPtr<KelFile>(node->pFile);
    }
    return nullptr;
}

KelSharedPtr<KelFile> KelLoader::Load(const OvStringC& name)
{
    KelSharedPtr<KelFile> file = findFile(name);
    if (file) return file;
    file = KelSharedPtr<KelFile>(new KelFile(name));
    mFiles = new Node{{}, file.get(), mFiles};
    return file;
}

KelSharedPtr<KelFile> KelLoader::IsLoaded(const OvStringC& name) const
{
    KelSharedPtr<KelFile> file = findFile(name);
    return file && file->IsLoaded() ? file : nullptr;
}

bool KelLoader::AllImportsAvailable(const KelSharedPtr<KelFile>& file) const
{
    if (!file || !file->IsResolved()) return false;
    const KelCharacterAnimation animation = file->GetMainCharacter().GetAnimation();
    for (int32_t n = 0; n < animation.GetImportCount(); ++n) {
        const char* const name = animation.GetImportFile(n);
        if (name == nullptr) return false;
        if (file->WaitsForImport(n) && !IsLoaded(OvStringC(name))) return false;
    }
    return true;
}

// The position in a walk is given as a file, not a node, because a node can be deleted during a
// host call. A file unlisted meanwhile gives null, which ends the walk.
KelSharedPtr<KelFile> KelLoader::After(const KelFile* file) const
{
    if (file == nullptr) return mFiles != nullptr ? KelSharedPtr<KelFile>(mFiles->pFile) : nullptr;
    for (const Node* node = mFiles; node != nullptr; node = node->pNext) {
        if (node->pFile == file) return node->pNext != nullptr ? KelSharedPtr<KelFile>(node->pNext->pFile) : nullptr;
    }
    return nullptr;
}

void KelLoader::Update()
{
    // A resolved file may be the import that a file earlier in the list waits for, so a pass that
    // resolved one is followed by another. With A waiting only for B and the list A, B, the first
    // pass resolves B and the second resolves A.
    bool resolvedAny = true;
    while (resolvedAny) {
        resolvedAny = false;
        KelSharedPtr<KelFile> file = After(nullptr);
        while (file) {
            bool handled = false;
            for (;;) {
                if (file->GetState() == KelFile::Queued) {
                    // Set before the call because CompleteLoad takes data only in WaitingForData:
                    // a host that answers inside the callback would otherwise be refused.
                    file->SetState(KelFile::WaitingForData);
                    // The host may complete this load, or others, inside the call.
                    if (gKelFuncs.pfnLoadAnimation != nullptr) {
                        OvStringC name = file->GetName();
                        gKelFuncs.pfnLoadAnimation(const_cast<char*>(name.c_str()), file);
                    }
                } else if (file->GetState() == KelFile::WaitingForImports && AllImportsAvailable(file)) {
                    // Set before Link and notify, so that IsLoaded already reports the file to
                    // whatever they reach.
                    file->SetState(KelFile::Resolved);
                    file->Link();
                    notify(file);
                    resolvedAny = true;
                } else {
                    break;
                }
                handled = true;
            }
            // Files may have been put first meanwhile: a handled file sends the walk on from the front.
            KelSharedPtr<KelFile> next = handled ? After(After(nullptr).get()) : After(file.get());
            file = std::move(next);
        }
    }
}

void KelLoader::CompleteLoad(const KelSharedPtr<KelFile>& file, void* kelData, uint32_t kelSize,
                             const void* constFile, uint32_t constSize, void* userData)
{
    if (!file || kelData == nullptr) return;
    // An answer for a file in another state, such as a second answer, is refused without touching
    // what the file holds; the host still gets the constant table and its user data back.
    const bool waiting = file->GetState() == KelFile::WaitingForData;
    const bool resolved =
        waiting &&
        file->TakeData(static_cast<const uint8_t*>(kelData), kelSize, static_cast<const uint8_t*>(constFile),
                       constSize, userData) &&
        file->Resolve();
    // Given back whether or not the image resolved, and only after TakeData has made its copy.
    if (gKelFuncs.pfnFreeConstantTable != nullptr && constFile != nullptr)
        gKelFuncs.pfnFreeConstantTable(const_cast<void*>(constFile));
    if (resolved) {
        file->SetState(KelFile::WaitingForImports);
        return;
    }
    // Nothing of the refused data is kept.
    if (waiting) file->TakeData(nullptr, 0, nullptr, 0, nullptr);
    if (gKelFuncs.pfnFreeAnimation != nullptr) gKelFuncs.pfnFreeAnimation(userData);
}

void KelLoader::CancelPreloadedAnimation(const OvStringC& name)
{
    // This reference keeps the file alive through the switch below, after Invalidate has taken it
    // off the list.
    const KelSharedPtr<KelFile> file = findFile(name);
    if (!file) return;
    // Unlisted first: files that import each other would otherwise cancel
    // each other without end.
    Invalidate(file.get());
    switch (file->GetState()) {
        case KelFile::WaitingForData:
            if (file->GetUserData() != nullptr && gKelFuncs.pfnFreeAnimation != nullptr)
                gKelFuncs.pfnFreeAnimation(file->GetUserData());
            break;
        case KelFile::WaitingForImports:
        case KelFile::Resolved:
        case KelFile::Zombie: {
            const KelCharacterAnimation animation = file->GetMainCharacter().GetAnimation();
            for (int32_t n = 0; n < animation.GetImportCount(); ++n) {
                const char* const importName = animation.GetImportFile(n);
                if (importName == nullptr) continue;
                // An import that is already unlisted is not found here, which ends the recursion
                // when files import each other. Without a linker to ask, each listed import is
                // cancelled.
                const KelSharedPtr<KelFile> imported = findFile(OvStringC(importName));
                if (imported && imported != file && (gpLinker == nullptr || !gpLinker->isFileImported(imported)))
                    CancelPreloadedAnimation(imported->GetName());
            }
            break;
        }
        default:
            break;
    }
}

void KelLoader::Invalidate(KelFile* file)
{
    // link addresses the pointer that leads to the node, either mFiles or the pNext before it, so
    // the first node needs no case of its own. Only the node is deleted; file is compared but not
    // followed.
    for (Node** link = &mFiles; *link != nullptr; link = &(*link)->pNext) {
        if ((*link)->pFile == file) {
            Node* const node = *link;
            *link = node->pNext;
            delete node;
            return;
        }
    }
}

void KelLoader::notify(const KelSharedPtr<KelFile>& file)
{
    GlobalNotificationFunction(file);
}

int KelLoader::GetFileVector(KelSharedPtr<KelFile>* out, int max) const
{
    int count = 0;
    // The limit is tested before each write, so a max of 0 or less leaves out untouched.
    for (const Node* node = mFiles; node != nullptr && count < max; node = node->pNext) {
        out[count++] = KelSharedPtr<KelFile>(node->pFile);
    }
    return count;
}
