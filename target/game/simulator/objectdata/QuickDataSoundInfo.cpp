/*
 * Finds a sound's record in its namespace's FWAV table and copies out the event id; the record
 * itself is not kept.
 */
#include "target/game/simulator/objectdata/QuickDataSoundInfo.h"

#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/qdata/iResFile.h"

bool QuickDataSoundInfo::LoadFromDataID(const ObjectDataID& id)
{
    m_objDataID = id;
    soundEventName.erase();
    const iResFile* const file = GetNamespaceFile(id.GetNamespaceID());
    if (!file || file->GetResFileData().IsNull()) return false;
    const SndInfo info = FindRes(file->GetResFileData().FWAV(), id.GetResourceID());
    // Event 0 replaces the id of an earlier load when the table has no match.
    soundEventID = info.IsNull() ? 0 : info.sndEventID();
    return !info.IsNull();
}
