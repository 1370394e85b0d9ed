// The linker (gpLinker, from the runtime's start-up to its shut-down):
// one thingy per target that asked for a file, newest first. A load
// request empties its target at once and names the file; once the loader
// announces the file (Notify), the next update attaches a new animation
// instance of it to every target still waiting for it and plays its first
// frame, and the first frame's actions run in that update. A thingy stays
// after attaching, recording which file fills which target.
#pragma once

#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelSharedPtr.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>
#include <vector>

class KelCIH;

class KelLinkerThingy : public KelSharedPtrRefCount, public KelNonGCAllocated {
public:
    KelSharedPtr<KelFile> mFile;
    KelCIH* pTarget = nullptr;
    uint8_t mAttachedToMovie = 0;
};

class KelLinker : public KelNonGCAllocated {
public:
    KelLinker() = default;
    ~KelLinker();
    KelLinker(const KelLinker&) = delete;
    KelLinker& operator=(const KelLinker&) = delete;

    // Plays the movie file named fileName in the level or clip that the
    // path target names from level 0; an empty name only empties the
    // target. A path naming no handle changes nothing.
    void Load(const OvStringC& fileName, OvStringC target);
    // The loader's update, then every announced file is attached to the
    // targets waiting for it. During saved-input playback nothing is
    // attached while a checkpoint's file is missing, and a file loaded
    // ahead of a checkpoint that names it waits for that checkpoint.
    void Update();
    // Announces a loaded file, once.
    void Notify(const KelSharedPtr<KelFile>& file);
    // Drops any load aimed at target, which is leaving the stage.
    void CancelLoad(KelCIH* target);
    // The target's thingy; null when none.
    KelLinkerThingy* findThingy(const KelCIH* target) const;
    // Some thingy's file imports file.
    bool isFileImported(const KelSharedPtr<KelFile>& file) const;
    // Drops every thingy and announced file, before the loader goes.
    void Clear();

private:
    struct Node : KelNonGCAllocated {
        KelSharedPtr<KelLinkerThingy> thingy;
        Node* pNext;
    };
    void Erase(const KelCIH* target);
    // Attaches a new animation instance of the thingy's file to its target.
    void Attach(KelLinkerThingy& thingy);
    // The thingy after thingy in the list (the first for null); null at the end or when it left the list.
    KelSharedPtr<KelLinkerThingy> After(const KelLinkerThingy* thingy) const;

    Node* mThingys = nullptr;
    std::vector<KelSharedPtr<KelFile>> mLoadedFilesWaitingForLink;
};

extern KelLinker* gpLinker;

// A url names a movie to load when it is empty (an unload) or ends in
// ".swf" in any letter case; the movie's name is the url without it.
bool KelIsMovieUrl(const OvStringC& url);
OvStringC KelMovieNameOfUrl(const OvStringC& url);
