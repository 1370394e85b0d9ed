#include "target/game/simulator/objectdata/ObjectFolder.h"

#include "common/engine/resource/Quickdata.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <new>

ObjectFolder* Globs::pObjectFolder = nullptr;
uint32_t ObjectFolder::fGlobalFileID = ObjectFolder::kNoNamespace;

ObjectFolder* GetObjectFolder()
{
    return Globs::pObjectFolder;
}

iResFile* GetNamespaceFile(uint32_t namespaceID)
{
    ObjectFolder* const folder = GetObjectFolder();
    return folder ? folder->GetFileByID(namespaceID) : nullptr;
}

uint32_t GetNamespaceTreeSetID(uint32_t namespaceID)
{
    const iResFile* const file = GetNamespaceFile(namespaceID);
    const ResFile row = file ? file->GetResFileData() : ResFile();
    return row.IsNull() ? 0 : row.treeSetId();
}

bool ObjectFolder::LoadDatabase(ERQuickdata* pObjectData)
{
    Destroy();
    ERQTable<ResFile> files;
    if (!pObjectData || !pObjectData->GetTable("ResFile", &files)) return false;
    m_pObjectData = pObjectData;

    ERQTable<GlobalResFile> globals;
    GlobalResFile global;
    if (pObjectData->GetTable("GlobalResFile", &globals) && ERQuickdata::GetRow(globals, "global", &global)) {
        const ResFile row = global.pResFile();
        fGlobalFileID = GetNamespaceOf(row);
        if (fGlobalFileID != kNoNamespace) {
            fGlobalFile.SetResFileData(row);
            fGlobalFile.Open("", iResFile::kJustOpen);
        }
    }
    for (uint32_t i = 0; i < files.GetNumRows(); ++i) fQuickFileList.Get(files.GetRow(i));
    return true;
}

void ObjectFolder::Destroy()
{
    m_namespaceSels.DeleteAll();
    m_namespacesToResFiles.RemoveAll();
    fQuickFileList.ReleaseAll();
    fGlobalFile.SetResFileData(ResFile());
    fGlobalFileID = kNoNamespace;
    m_pObjectData = nullptr;
}

void ObjectFolder::SetNamespaceFile(uint32_t id, iResFile* file)
{
    if (file) {
        m_namespacesToResFiles.SetValue(id, file);
    } else {
        m_namespacesToResFiles.Remove(id);
    }
}

iResFile* ObjectFolder::GetFileByID(uint32_t id)
{
    if (iResFile* registered = nullptr; m_namespacesToResFiles.Find(id, &registered)) return registered;
    if (id == kNoNamespace) return nullptr;
    if (id == fGlobalFileID) return &fGlobalFile;
    ERQTable<ResFile> files;
    if (!m_pObjectData || !m_pObjectData->GetTable("ResFile", &files) || id >= files.GetNumRows()) return nullptr;
    return fQuickFileList.Find(files.GetRow(id));
}

NamespaceSelector* ObjectFolder::GetNamespaceSelector(uint32_t id)
{
    if (id == kNoNamespace) return nullptr;
    NamespaceSelector* selector = nullptr;
    if (m_namespaceSels.Find(id, &selector)) return selector;
    selector = new (std::nothrow) NamespaceSelector(id);
    if (!selector) return nullptr;
    if (!m_namespaceSels.Insert(id, selector, false)) {
        delete selector;
        return nullptr;
    }
    return selector;
}

void ObjectFolder::FlushNamespaceCaches()
{
    for (auto it = m_namespaceSels.Head(); it; it = m_namespaceSels.Next(it)) {
        TRedBlackTree<uint32_t, NamespaceSelector*>::GetValue(it)->FlushAllCaches();
    }
}

uint32_t ObjectFolder::GetNamespaceOf(ResFile row) const
{
    ERQTable<ResFile> files;
    ERQTable<ResFile> found;
    uint32_t index = 0;
    if (!m_pObjectData || row.IsNull() || !m_pObjectData->GetTable("ResFile", &files)) return kNoNamespace;
    if (!m_pObjectData->FindRow(row, &found, nullptr, &index) || !(found == files)) return kNoNamespace;
    return index;
}
