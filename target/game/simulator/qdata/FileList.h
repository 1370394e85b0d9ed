// FileList: the open quick-data files of the object database, one per ResFile
// record, each with a count of its users; FileAllocator<File> adds making and
// closing files of one kind as their first user comes and last one goes. The
// object folder keeps one for its QuickResFiles. Entries are ordered by where
// their records lie in the memory window, so the order follows the image's
// rows and never a host address.
#pragma once

#include "common/base/core/Array.h"
#include "target/game/simulator/qdata/ResFile.h"
#include "target/game/simulator/qdata/iResFile.h"

#include <cstdint>
#include <new>

class iResFile;

struct FileRec {
    int32_t usecount;
    iResFile* file;
};

class FileList {
public:
    struct Entry {
        ResFile record;
        FileRec rec;
    };

    // The file registered for the record, or null.
    iResFile* Find(ResFile record) const;
    // One more user of the file's record, or a new entry {1, file}; false
    // when no entry could be made.
    bool AddRef(iResFile* file);
    // One user less; true when that was the last and the entry is gone,
    // false otherwise and for a file that is not the one registered.
    bool ReleaseRef(iResFile* file);

    const Entry* begin() const { return static_cast<const Entry*>(fFiles); }
    const Entry* end() const { return begin() + fFiles.GetSize(); }
    int32_t size() const { return fFiles.GetSize(); }

protected:
    void Clear() { fFiles.RemoveAll(); }

private:
    // The index of the record's entry, or where it would go (as ~index).
    int32_t Locate(ResFile record) const;

    TArray<Entry> fFiles;
};

template <class File>
class FileAllocator : public FileList {
public:
    FileAllocator() = default;
    FileAllocator(const FileAllocator&) = delete;
    FileAllocator& operator=(const FileAllocator&) = delete;
    ~FileAllocator() { ReleaseAll(); }

    // The record's file with one more user, or a new file of the record,
    // opened; null when it is not valid or cannot be registered.
    File* Get(ResFile record)
    {
        if (iResFile* const found = Find(record)) {
            AddRef(found);
            return static_cast<File*>(found);
        }
        File* const file = new (std::nothrow) File;
        if (!file) return nullptr;
        file->SetResFileData(record);
        file->Open("", iResFile::kJustOpen);
        if (!file->ValidFile() || !AddRef(file)) {
            delete file;
            return nullptr;
        }
        return file;
    }

    // One user less; the last closes (when valid) and deletes the file and
    // answers true.
    bool Release(File* file)
    {
        if (!file || !ReleaseRef(file)) return false;
        Discard(file);
        return true;
    }

    // Closes and deletes every file, whatever its users.
    void ReleaseAll()
    {
        for (const Entry& entry : *this) Discard(static_cast<File*>(entry.rec.file));
        Clear();
    }

private:
    static void Discard(File* file)
    {
        if (file->ValidFile()) file->Close();
        delete file;
    }
};
