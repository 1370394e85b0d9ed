// A loaded movie file: its ".kel" image (copied into a 32-byte aligned block
// and entered as a movie image with the file's item table), its ".const"
// file, the host's user data, and the side table that holds every run-time
// slot of the image, which itself stays in its stored form apart from the
// item slots of its streams. Resolve runs the checking walk first and
// refuses a bad image before anything changes; unresolving (also done by
// the destructor) writes the stored form of the run-time slots back.
//
// The image outlives the file while script functions defined in it hold
// it; its bytes and item table go with the last hold.
//
// The loader's files are named and counted (KelSharedPtr): created Queued
// without data, they take their data when the host answers and move through
// the loader's states; the last reference removes the file from the loader
// and, once it had data, unresolves it and hands the host's data back
// (pfnFreeAnimation). A file opened from bytes directly has no state.
#pragma once

#include "target/external/kel/source/Kel/KelCharacter.h"
#include "target/external/kel/source/Kel/KelConstFile.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelSharedPtr.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>
#include <vector>

class KelItemTable;
class KelNativeHash;

// The version a movie image declares: byte 9 as a digit when byte 8 is ':', else 6.
int KelSwfVersionOfImage(const uint8_t* pImage, uint32_t nSize);

// How an import reaches its exporter. A file that held a counted reference
// to itself, or to a file holding it back, would never be freed: an import
// of the file itself is answered by the file without a reference, and an
// import that would close a cycle of references is cut (its slot stays
// empty and nothing waits for it).
enum class KelImportLink : uint8_t { Held, Self, Cut };

class KelFile : public KelSharedPtrRefCount, public KelNonGCAllocated {
public:
    enum State : int32_t { Invalid, Queued, WaitingForData, WaitingForImports, Resolved, Zombie };

    KelFile(const uint8_t* pImage, uint32_t nImageSize, const uint8_t* pConstFile, uint32_t nConstSize,
            void* pUserData);
    // A loader's file, Queued, without data.
    explicit KelFile(const OvStringC& name);
    ~KelFile();

    const OvStringC& GetName() const { return mName; }
    State GetState() const { return mState; }
    void SetState(State state) { mState = state; }
    // Resolved or Zombie.
    bool IsLoaded() const { return mState == Resolved || mState == Zombie; }
    // Copies the host's data in, in place of any held; false when the image
    // could not be entered (empty, or overlapping one entered).
    bool TakeData(const uint8_t* pImage, uint32_t nImageSize, const uint8_t* pConstFile, uint32_t nConstSize,
                  void* pUserData);
    // Some import of the main character names this file's name, byte for byte.
    bool isFileImported(const KelFile& file) const;
    KelFile(const KelFile&) = delete;
    KelFile& operator=(const KelFile&) = delete;

    // The image is entered in the registry (it has bytes and no block overlaps it).
    bool IsRegistered() const;
    unsigned char* GetImage() const;
    uint32_t GetImageSize() const;
    const KelConstFile& GetConstFile() const { return m_constFile; }
    KelItemTable& GetItems() const;
    void* GetUserData() const { return m_pUserData; }
    int getSwfVersion() const { return KelSwfVersionOfImage(GetImage(), GetImageSize()); }

    // The character the ".const" file names, when it is an Animation
    // record inside the image; null otherwise.
    KelCharacter GetMainCharacter() const;

    // Checks the image, then resolves it: false, with nothing changed and
    // no host call made, when the check or a stream refuses it, or when the
    // file is resolved already.
    bool Resolve();
    // Once resolved and not yet linked; the files it imports are those the
    // loader handed over while resolving.
    void Link();
    // Nothing unless resolved.
    void Unresolve();
    bool IsResolved() const { return m_bResolved; }
    bool IsLinked() const { return m_bLinked; }

    // The file import n reads from: the held exporter, this file for an
    // import of itself; null for a cut import, one not answered, or outside.
    KelFile* ImportedFile(int32_t n) const;
    // Whether import n is one the file waits for (neither of itself nor cut).
    bool WaitsForImport(int32_t n) const;
    // Whether file is reached from this one through held imports.
    bool HoldsImport(const KelFile* file) const;

    // The character exported under name (compared exactly, first match); null when none.
    KelCharacter FindExport(const char* name) const;

    // The side table, for the walks and the frame controls.
    struct Side {
        int nCurrentConstantIndex = 0;
        // By character index: the host's handle of a shape, sound or bitmap.
        std::vector<uintptr_t> hostIDs;
        // By character index: the character an import filled the slot with.
        std::vector<KelCharacter> imported;
        // By import: the exporting file the loader answered, held; null
        // for an import of the file itself or one that would close a cycle.
        std::vector<KelSharedPtr<KelFile>> importFiles;
        std::vector<KelImportLink> importLinks;
        // The label table of each resolved timeline, by its image offset.
        std::vector<std::pair<uint32_t, KelNativeHash*>> labels;
        // DoInitAction controls that ran, by image offset; exports whose
        // class definitions ran, by export index. Both are cleared by unresolving.
        std::vector<uint32_t> initActionsDone;
        std::vector<int32_t> classExportsDone;
    };
    Side& GetSide() { return m_side; }
    const Side& GetSide() const { return m_side; }
    KelNativeHash* FindLabels(uint32_t movieOffset) const;
    void SetLabels(uint32_t movieOffset, KelNativeHash* labels);
    void DropLabels(uint32_t movieOffset);

    // The run-time marks of the frame controls.
    void MarkInitActionDone(uint32_t controlOffset);
    bool IsInitActionDone(uint32_t controlOffset) const;
    void MarkClassExportDone(int32_t exportIndex);
    bool IsClassExportDone(int32_t exportIndex) const;

private:
    struct Body;
    static void FreeBody(void* body);
    // Gives back what the stream pass made so far and restores the saved item words.
    void RollBack(const std::vector<std::pair<uint32_t, uint32_t>>& savedWords);

    void DropBody();

    OvStringC mName;
    State mState = Invalid;
    Body* m_pBody = nullptr;
    std::vector<uint8_t> m_constBytes;
    KelConstFile m_constFile;
    void* m_pUserData;
    bool m_bResolved = false;
    bool m_bLinked = false;
    Side m_side;
};
