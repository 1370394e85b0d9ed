/*
 * Owns one display object per named showcase: InstallEntry creates it and Remove deletes it. The
 * constructor enters Update3D in the update table, which then drives all the displays through
 * m_updateFtor until the destructor takes the functor out. Removal by name works on the list's
 * head, because FindEntry has just moved the hit there.
 */
#include "target/game/ui/core/UI3D.h"

#include "target/game/animation/CUnlockDisplay.h"
#include "target/game/ui/core/UINameMatch.h"
#include "target/game/ui/core/UIUpdateDrawTables.h"

UI3D::UI3D()
{
    // The assignment keeps only the CBFunctor0 part, which is enough: the thunk, the object and
    // the member pointer are all stored there. The table knows the registration by this member's
    // address.
    m_updateFtor = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UI3D::Update3D);
    UIUpdateTable::Instance()->InstallEntry(UIUpdateTable::UpdateTablePriority(75), m_updateFtor, kUpdateName);
}

UI3D::~UI3D()
{
    while (m_list.Head()) Remove(m_list.Head());
    if (UIUpdateTable::Exists()) UIUpdateTable::Instance()->UnInstallEntry(m_updateFtor);
}

UI3DEntry* UI3D::FindEntry(const char* flashName)
{
    Records::Record* const r = m_list.Find([flashName](const UI3DEntry& e) { return UISameName(e.flashName, flashName); });
    if (!r) return nullptr;
    m_list.MoveToHead(r);
    return &r->entry;
}

CUnlockDisplay* UI3D::GetDisplayObject(const char* flashName)
{
    const UI3DEntry* const e = FindEntry(flashName);
    return e ? e->pDisplay : nullptr;
}

bool UI3D::InstallEntry(const char* flashName, uint32_t characterID, uint32_t modelID, uint32_t animationID,
                        const char* className, int32_t colorIndex)
{
    if (!flashName || !m_list.HasFree()) return false;
    if (UI3DEntry* const old = FindEntry(flashName)) {
        // With the same three ids, going from colour 2 to 5 keeps the running display. The
        // className passed is not stored then, so the entry stays with its first owner. A change
        // in one id replaces the display.
        if (old->animationID == animationID && old->characterID == characterID && old->modelID == modelID) {
            old->colorIndex = colorIndex;
            old->pDisplay->SetMultiColorNumber(colorIndex);
            return true;
        }
        Remove(m_list.Head());
    }
    Records::Record* const r = m_list.TakeFree();
    m_list.Append(r);
    UI3DEntry& e = r->entry;
    // The values follow the order of the fields in UI3DEntry; the three ids share a type, so a
    // swap would still compile.
    e = {flashName, characterID, modelID, animationID, className, new CUnlockDisplay, colorIndex};
    e.pDisplay->SetDisplayBox(0.4f, 0.4f, 0.6f, 0.6f);
    e.pDisplay->SetMultiColorNumber(colorIndex);
    return true;
}

void UI3D::Remove(Records::Record* r)
{
    delete r->entry.pDisplay;
    m_list.Remove(r);
}

bool UI3D::UnInstallEntry(const char* flashName)
{
    if (!FindEntry(flashName)) return false;
    Remove(m_list.Head());
    return true;
}

bool UI3D::UnInstallAllEntries(const char* className)
{
    bool removed = false;
    while (Records::Record* const r = m_list.Find([className](const UI3DEntry& e) { return e.className == className; })) {
        Remove(r);
        removed = true;
    }
    return removed;
}

void UI3D::Update3D()
{
    // No null check is needed, since InstallEntry gives each entry a display.
    m_list.ForEach([](UI3DEntry& e) { e.pDisplay->Update(); });
}
