// WexFileImpl: a WexFile over one of the engine's C-style files (efopen and
// companions). The disc is read-only, so writes, size changes and flushes do
// nothing. Made by WexFileManager::OpenFile, which hands over the open file.
#pragma once

#include "target/game/simulator/utility/StringBuffer.h"
#include "target/game/simulator/utility/WexFile.h"

class EFile;

class WexFileImpl : public WexFile {
public:
    WexFileImpl(EFile* file, const char* path);
    // Closes the file.
    ~WexFileImpl() override;
    WexFileImpl(const WexFileImpl&) = delete;
    WexFileImpl& operator=(const WexFileImpl&) = delete;

    uint32_t Read(void* buffer, uint32_t n) override;
    // Nothing is written: 0.
    uint32_t Write(const void* buffer, uint32_t n) override;
    bool Seek(int32_t pos) override;
    int32_t Tell() override;
    int32_t GetSize() override;
    int32_t SetSize(int32_t n) override;
    bool IsWritable() const override { return false; }
    int32_t Flush() override { return 0; }
    bool FlushCache() override { return true; }
    const char* GetName() const override { return msFilename.c_str(); }

private:
    StackString<1024> msFilename;
    EFile* m_pFile;
};
