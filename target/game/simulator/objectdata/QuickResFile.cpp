/*
 * Ties a resource file to the object folder, which is told when the file opens and when it is
 * destroyed, and answers name and string queries from the file's record. Each query empties its
 * output first, so a caller never sees old text when there is no answer.
 */
#include "target/game/simulator/objectdata/QuickResFile.h"

#include "common/engine/resource/Quickdata.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/utility/StringBuffer.h"

QuickResFile::~QuickResFile()
{
    ObjectFolder::DeletingResFile(this);
}

iResFile* QuickResFile::_dyncastimpl(int32_t id)
{
    // Other class ids are passed up, so a cast to a base kind still works.
    return id == kClassID ? this : iResFile::_dyncastimpl(id);
}

int32_t QuickResFile::Open(const char*)
{
    ObjectFolder::CreatingResFile(this);
    return 0;
}

void QuickResFile::GetFileName(StringBuffer& out)
{
    out.erase();
    const ObjectFolder* const folder = GetObjectFolder();
    const ERQuickdata* const database = folder ? folder->GetObjectsDatabase() : nullptr;
    // The row name needs both the record and the folder's database; without either, the name stays
    // empty.
    if (GetResFileData().IsNull() || !database) return;
    out.append(database->GetRowName(GetResFileData()));
}

void QuickResFile::GetName(Memory::HandleNode*, StringBuffer& out)
{
    out.erase();
}

void QuickResFile::FindUniqueName(int32_t, StringBuffer& name)
{
    name.erase();
}

void QuickResFile::GetString(StringBuffer& out, int16_t setID, int32_t index)
{
    out.erase();
    if (GetResFileData().IsNull()) return;
    out.append(FindRes(GetResFileData().stringSet(), setID).GetString(index));
}
