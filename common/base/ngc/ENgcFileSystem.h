// ENgcFileSystem: the engine's one file system on the console. It starts the
// disc layer, registers the disc file for reads, the host folder for writes
// to the development host and the debug text channel for other plain writes,
// and keeps the list of files a console reset must close.
// UlmFileSys() is the instance; efopen and its companions (EFileCalls.h)
// open files through it.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EFileSystem.h"

class ENgcFileSystem : public EFileSystem {
public:
    // Starts the disc, runs the base Init (an unspecified default becomes
    // DT_DVD), registers the creators and creates the reset list. Returns
    // the base Init's answer: true on the first call only.
    bool Init(DeviceType defaultDevice) override;
    // Creates the list when there is none, and empties it.
    void InitResetFileList() override;
    // Appends the file unless listed; nothing before the list exists.
    void AddFileToResetList(EFile* file) override;
    // Removes the first occurrence, keeping the order of the rest.
    void DeleteFileFromResetList(EFile* file) override;
    // Destroys every listed file, then empties and frees the list.
    void ShutdownResetList() override;

    // The reset list, or null while there is none.
    const TArray<EFile*>* GetResetList() const { return m_pFilesToCloseOnReset; }

    // Back to the state before Init: no rows, no list (files are not closed).
    void ResetForTest();

private:
    TArray<EFile*>* m_pFilesToCloseOnReset = nullptr;
};

// The global file system, built during static initialisation (or on an
// earlier first use) and never torn down.
ENgcFileSystem& UlmFileSys();
