// The movie-file loader (gpLoader, from the runtime's start-up to its
// shut-down): one file per name, newest first, listed without a reference.
// Its update moves every file on: a queued file is asked of the host
// (pfnLoadAnimation); a file whose data came (CompleteLoad) and whose
// imports are all loaded is linked and announced to the linker. Files that
// a resolve queues on the way, or that the host completes inside its
// callback, are taken in the same update. Nothing times out.
#pragma once

#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelSharedPtr.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>

// Whether two file names are one: same length and equal bytes once
// letters are folded to upper case and '\' to '/'; false for a null name.
bool KelFileNameCompare(const char* a, const char* b);

class KelLoader : public KelNonGCAllocated {
public:
    KelLoader() = default;
    // Cancels every listed file.
    ~KelLoader();
    KelLoader(const KelLoader&) = delete;
    KelLoader& operator=(const KelLoader&) = delete;

    KelSharedPtr<KelFile> findFile(const OvStringC& name) const;
    // The listed file of that name, or a new queued one put first.
    KelSharedPtr<KelFile> Load(const OvStringC& name);
    // The listed file of that name when Resolved or Zombie; else null.
    KelSharedPtr<KelFile> IsLoaded(const OvStringC& name) const;
    // Every import of the file's main character names a loaded file.
    bool AllImportsAvailable(const KelSharedPtr<KelFile>& file) const;
    void Update();
    // The host's answer for a file waiting for its data: the image and the
    // ".const" file are copied, the ".const" file goes back to the host at
    // once (pfnFreeConstantTable) and the image is resolved, queueing its
    // imports. A null image changes nothing; an image that will not resolve
    // hands the host's data back (pfnFreeAnimation) and leaves the file
    // waiting, as for a host that never answers.
    void CompleteLoad(const KelSharedPtr<KelFile>& file, void* kelData, uint32_t kelSize, const void* constFile,
                      uint32_t constSize, void* userData);
    // Unlists the file, handing the host's data back when it was still
    // waiting for them, and its imports that no target's file imports.
    void CancelPreloadedAnimation(const OvStringC& name);
    // Unlists the file; a file not listed is ignored.
    void Invalidate(KelFile* file);
    void notify(const KelSharedPtr<KelFile>& file);
    // References to at most max listed files, in list order; the count written.
    int GetFileVector(KelSharedPtr<KelFile>* out, int max) const;

private:
    struct Node : KelNonGCAllocated {
        KelFile* pFile;
        Node* pNext;
    };
    // The listed file after file (the first when file is null); null at the end or when file is not listed.
    KelSharedPtr<KelFile> After(const KelFile* file) const;

    Node* mFiles = nullptr;
};

extern KelLoader* gpLoader;

// Tells the linker a file is loaded.
void GlobalNotificationFunction(const KelSharedPtr<KelFile>& file);
