// ObjectFolder: the database of the object types, in the least form the
// object data needs: it takes the object-data image, opens the global file
// and a QuickResFile per "ResFile" row (its index is the namespace) through
// its allocator, answers each namespace's file and keeps one
// NamespaceSelector per namespace, made on demand. The types themselves,
// their loading and their saves come with the object types.
#pragma once

#include "common/base/core/RedBlackTree.h"
#include "target/game/simulator/objectdata/NamespaceSelector.h"
#include "target/game/simulator/objectdata/QuickResFile.h"
#include "target/game/simulator/qdata/FileList.h"

#include <cstdint>

class ERQuickdata;

class ObjectFolder {
public:
    using QuickFileAllocator = FileAllocator<QuickResFile>;

    static constexpr uint32_t kNoNamespace = 0xFFFFFFFF;

    ObjectFolder() = default;
    ObjectFolder(const ObjectFolder&) = delete;
    ObjectFolder& operator=(const ObjectFolder&) = delete;
    ~ObjectFolder() { Destroy(); }

    // Takes the object-data image (the caller keeps it alive until Destroy):
    // the "global" row of "GlobalResFile" becomes the global file and every
    // "ResFile" row's file is opened. False, with nothing taken, without the
    // "ResFile" table.
    bool LoadDatabase(ERQuickdata* pObjectData);
    // Closes every file, drops the namespace selectors and the image.
    void Destroy();

    ERQuickdata* GetObjectsDatabase() const { return m_pObjectData; }
    static uint32_t GetGlobNamespaceID() { return fGlobalFileID; }

    // The namespace's file: a file registered for it first; else none for
    // kNoNamespace or a row without an open file, the global file for the
    // global namespace.
    iResFile* GetFileByID(uint32_t id);
    // Answers file for the namespace from now on (null forgets it). The game
    // registers none; tools and tests register files of their own, which the
    // caller keeps alive while registered.
    void SetNamespaceFile(uint32_t id, iResFile* file);
    // The namespace's selector, made on first use; null for kNoNamespace.
    NamespaceSelector* GetNamespaceSelector(uint32_t id);
    void FlushNamespaceCaches();

    // Notifications of a quick resource file opened and deleted: nothing
    // listens to them.
    static void CreatingResFile(iResFile*) {}
    static void DeletingResFile(iResFile*) {}

    // The "ResFile" row index of a row, kNoNamespace when it is not one.
    uint32_t GetNamespaceOf(ResFile row) const;
    const QuickFileAllocator& GetFileList() const { return fQuickFileList; }

private:
    QuickFileAllocator fQuickFileList;
    QuickResFile fGlobalFile;
    ERQuickdata* m_pObjectData = nullptr;
    TRedBlackTree<uint32_t, NamespaceSelector*> m_namespaceSels;
    TRedBlackTree<uint32_t, iResFile*> m_namespacesToResFiles;

    static uint32_t fGlobalFileID;
};

// The simulator's folder, null before it is made.
ObjectFolder* GetObjectFolder();
// The file of a namespace in the simulator's folder, null without a folder.
iResFile* GetNamespaceFile(uint32_t namespaceID);
// The tree set that namespace's ResFile row names; 0 for none.
uint32_t GetNamespaceTreeSetID(uint32_t namespaceID);
