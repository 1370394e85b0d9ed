// EFileSystem: opens files. It keeps a table of registered file creators,
// each declaring the device, input/output mode, access mode and extension it
// serves, scores every row against a request and calls the best one. The
// console's file system (common/base/ngc) registers the disc file and the
// debug text channel; every file of the engine is opened through it.
#pragma once

#include "common/base/core/EFile.h"

#include <cstdint>
#include <vector>

class EFileSystem {
public:
    using DeviceType = EFile::DeviceType;
    using IOMode = EFile::IOMode;
    using AccessMode = EFile::AccessMode;

    // Opens path, reusing the file given when it can; null when it cannot.
    using CreatorFn = EFile* (*)(EFile* reuse, const char* path, const char* mode, DeviceType device,
                                 AccessMode access, uint32_t flags);

    // One row of the creator table; a wildcard field or an empty extension
    // serves any request.
    struct FileCreator {
        CreatorFn m_creatorCB;
        DeviceType m_device;
        IOMode m_ioMode;
        AccessMode m_accMode;
        char m_ext[4];  // up to 3 characters without the dot, zero-filled
    };

    enum HDDStatusFlags : uint32_t {
        HDD_STAT_NO_DRIVER = 4,
        HDD_STAT_READY = 11,
    };

    EFileSystem() = default;
    EFileSystem(const EFileSystem&) = delete;
    EFileSystem& operator=(const EFileSystem&) = delete;
    virtual ~EFileSystem();

    virtual bool ManagedStartup() { return true; }
    // Releases the creator table, leaving it empty.
    virtual void ManagedShutdown();
    // Whether path exists and can be opened in mode: the creator is asked
    // for a file with access AM_CHECK_ACCESS, which is destroyed at once.
    virtual bool Access(const char* path, const char* mode, DeviceType device, AccessMode access);
    // Opens path through the best creator; out is the file or null.
    virtual bool Create(EFile*& out, const char* path, const char* mode, DeviceType device, AccessMode access,
                        uint32_t flags);
    // The first call stores the default device and returns true; later calls
    // change nothing and return false.
    virtual bool Init(DeviceType defaultDevice);
    virtual bool InitHDD(bool, const char*) { return false; }
    virtual bool InitHDDFileSystem() { return true; }
    virtual bool HDDIsUnformatted() { return false; }
    virtual void InitResetFileList() {}
    virtual void AddFileToResetList(EFile*) {}
    virtual void DeleteFileFromResetList(EFile*) {}
    virtual void ShutdownResetList() {}

    bool HDDInitialized() const { return m_hddStatus == HDD_STAT_READY; }
    bool HDDTmpInitialized() const { return m_hddTmpStatus == HDD_STAT_READY; }
    HDDStatusFlags GetHDDSaveStatus() const { return m_hddSaveStatus; }
    bool IsInitialized() const { return m_initialized; }
    DeviceType GetDefaultDeviceType() const { return m_eDefaultDeviceType; }

    // Appends a row (a leading '.' of the extension skipped, at most 3
    // characters kept) unless an identical row exists; always true.
    bool RegisterFileCreator(DeviceType device, IOMode ioMode, AccessMode accessMode, const char* extension,
                             CreatorFn creator);
    const std::vector<FileCreator>& GetCreators() const { return m_creators; }

    // 'r' adds IOM_READ, 'w' IOM_WRITE and IOM_DESTROY, 'a' IOM_WRITE_APPEND,
    // '+' IOM_READ_WRITE; other characters are ignored. Always true.
    static bool ParseMode(const char* mode, IOMode& out);
    // The creator of the best-scoring row, or null when every row is
    // disqualified. ioMode is compared by its low 8 bits.
    CreatorFn FindCreator(DeviceType device, IOMode ioMode, AccessMode accessMode, const char* extension) const;
    // Destroys the file and forgets it.
    static void Destroy(EFile*& file);

protected:
    // Resets the base state for tests: no rows, not initialised.
    void ResetBaseForTest();

private:
    CreatorFn PrepareRequest(const char* path, const char* mode, DeviceType& device, AccessMode access);

    std::vector<FileCreator> m_creators;
    DeviceType m_eDefaultDeviceType = EFile::DT_UNSPECIFIED;
    bool m_initialized = false;
    HDDStatusFlags m_hddStatus = HDD_STAT_NO_DRIVER;
    HDDStatusFlags m_hddTmpStatus = HDD_STAT_NO_DRIVER;
    HDDStatusFlags m_hddSaveStatus = HDD_STAT_NO_DRIVER;
};
