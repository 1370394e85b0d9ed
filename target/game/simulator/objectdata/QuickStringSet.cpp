/*
 * Points at one string set inside a namespace's record and hands out its strings. The calls taking
 * a file id resolve it to a file and pass on to the overloads that do the search. SetInfo and
 * LoadRes select the 8-bit set, SetLocInfo and LoadLocRes the localised one, and the getters then
 * read whichever is held.
 */
#include "target/game/simulator/objectdata/QuickStringSet.h"

#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/qdata/iResFile.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <new>

// The default handle is given the address of this pointer, so it is static and outlives the sets
// that use it.
const char16_t* const QuickStringSet::s_nullPointer = nullptr;

StringSet* StringSet::CreateInstance()
{
    return QuickStringSet::CreateInstance();
}

StringSet* QuickStringSet::CreateInstance()
{
    return new (std::nothrow) QuickStringSet;
}

QuickStringSet::QuickStringSet()
{
    m_defLocString.SetPtr(&s_nullPointer);
}

bool QuickStringSet::LoadFromDataID(const ObjectDataID& id)
{
    // Only the 8-bit set is searched here; a localised set has to be selected through LoadLocRes
    // or SetLocInfo.
    return LoadRes(id.GetNamespaceID(), int16_t(id.GetResourceID())) == 0;
}

int32_t QuickStringSet::Count(int32_t) const
{
    // The language is ignored, so the count is the same for each one.
    return size();
}

int32_t QuickStringSet::size() const
{
    // Selecting one kind clears the other, so the order of these two tests does not change the
    // count.
    if (!m_pStringSet.IsNull()) return int32_t(m_pStringSet.strings().size());
    if (!m_pWStringSet.IsNull()) return int32_t(m_pWStringSet.strings().size());
    return 0;
}

const char* QuickStringSet::GetString(int32_t index, int32_t) const
{
    return m_pStringSet.GetString(index);
}

ELocString QuickStringSet::GetLocString(int32_t index) const
{
    if (m_pWStringSet.IsNull()) return m_defLocString;
    const VECTOR<ELocString> strings = m_pWStringSet.strings();
    // With 3 strings, index 3 reads strings[2], while 0 and 4 give the default handle.
    if (index < 1 || uint32_t(index) > strings.size()) return m_defLocString;
    return strings[uint32_t(index) - 1];
}

void QuickStringSet::GetName(StringBuffer* out) const
{
    if (out) out->erase();
}

void QuickStringSet::SetInfo(uint32_t fileID, int16_t resID, int32_t, int32_t, int32_t)
{
    SetInfo(GetNamespaceFile(fileID), resID);
}

void QuickStringSet::SetLocInfo(uint32_t fileID, int16_t resID, int32_t, int32_t, int32_t)
{
    SetLocInfo(GetNamespaceFile(fileID), resID);
}

int32_t QuickStringSet::LoadRes(uint32_t fileID, int16_t resID)
{
    return LoadRes(GetNamespaceFile(fileID), resID);
}

int32_t QuickStringSet::LoadLocRes(uint32_t fileID, int16_t resID)
{
    return LoadLocRes(GetNamespaceFile(fileID), resID);
}

int16_t QuickStringSet::GetID() const
{
    // A localised set does not count here: after a successful LoadLocRes the answer is 0.
    return m_pStringSet.IsNull() ? int16_t(0) : m_pStringSet.resID();
}

void QuickStringSet::SetInfo(iResFile* file, int16_t resID)
{
    // Both sets are cleared before the search, so a missing file or record leaves the object empty
    // and size() gives 0.
    m_pWStringSet = WStringSet();
    m_pStringSet = AStringSet();
    if (!file || file->GetResFileData().IsNull()) return;
    m_pStringSet = FindRes(file->GetResFileData().stringSet(), resID);
}

void QuickStringSet::SetLocInfo(iResFile* file, int16_t resID)
{
    if (!file) return;
    m_pWStringSet = WStringSet();
    m_pStringSet = AStringSet();
    if (file->GetResFileData().IsNull()) return;
    m_pWStringSet = FindRes(file->GetResFileData().locStringSet(), resID);
}

int32_t QuickStringSet::LoadRes(iResFile* file, int16_t resID)
{
    // The console answered LoadDef's 0 whether or not a set was found, so a
    // missing set loaded as an empty one; only a found set answers 0 now.
    // The search ignores the type, so a retry under type 0x43535400 would find
    // what this one did.
    SetInfo(file, resID);
    LoadDef(false, false);
    return m_pStringSet.IsNull() ? kResErrNoSuchResource : 0;
}

int32_t QuickStringSet::LoadLocRes(iResFile* file, int16_t resID)
{
    SetLocInfo(file, resID);
    return m_pWStringSet.IsNull() ? -1 : 0;
}
