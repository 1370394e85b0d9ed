/*
 * Keeps shader references for named pictures and brings each picture in step by step. Installing
 * requests the shader and, if it is there at once, its colour variant; otherwise later GetShader
 * calls move the entry from loading through the state change to ready. The pending flags record
 * how far an entry has come, and Remove reads them to give back the right references. FindEntry
 * moves its hit to the head of the list, which UnInstallEntry relies on.
 */
#include "target/game/ui/core/UI2D.h"

#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/ui/core/UINameMatch.h"

UI2D::UI2D()
{
    m_placeHolderShader = static_cast<ERShader*>(_shaderman.AddRefAsync(kPlaceHolderShaderID));
}

UI2D::~UI2D()
{
    while (m_list.Head()) Remove(m_list.Head());
    if (m_placeHolderShader) m_placeHolderShader->DelRef();
    else _shaderman.DelRefAsync(kPlaceHolderShaderID, ENABLE_CACHING);
}

// The blank picture may still be on its way when the registry is made; the
// request's reference is the one held once it is there.
ERShader* UI2D::PlaceHolder()
{
    // While the manager has nothing to give, this stays null and GetShader passes that null on.
    if (!m_placeHolderShader) m_placeHolderShader = static_cast<ERShader*>(_shaderman.GetRef(kPlaceHolderShaderID));
    return m_placeHolderShader;
}

UI2DEntry* UI2D::FindEntry(const char* flashName)
{
    Records::Record* const r = m_list.Find([flashName](const UI2DEntry& e) { return UISameName(e.flashName, flashName); });
    if (!r) return nullptr;
    m_list.MoveToHead(r);
    return &r->entry;
}

// Writes only the four values it is given. The pending flags and extraAddRefedID are not touched,
// so a record from TakeFree has to arrive with them cleared.
UI2DEntry& UI2D::Add(const char* flashName, uint32_t shaderId, const char* className, int32_t colorIndex)
{
    Records::Record* const r = m_list.TakeFree();
    m_list.Append(r);
    r->entry.flashName = flashName;
    r->entry.shaderId = shaderId;
    r->entry.colorIndex = colorIndex;
    r->entry.className = className;
    return r->entry;
}

// Runs at most once per entry, when its first state change is done, so extraAddRefedID stands for
// a single reference that Remove drops. An id of 0 takes none.
void UI2D::TakeStateShader(UI2DEntry& entry)
{
    const uint32_t id = entry.shader->GetMultiShaderStateID(uint8_t(entry.colorIndex));
    if (id == 0) return;
    entry.extraAddRefedID = id;
    _shaderman.AddRef(id);
}

// Starts the switch to the entry's colour variant, taking the variant's
// shader when the switch is done at once.
void UI2D::RequestState(UI2DEntry& entry)
{
    if (!entry.shader->SupportsMultiShaderStates()) {
        entry.asyncStateChangePending = false;
        return;
    }
    entry.asyncStateChangePending = true;
    // A refused request leaves the change pending with stateRequestSuccess false, which makes
    // GetShader ask again.
    entry.stateRequestSuccess = entry.shader->SetShaderASyncForState(uint8_t(entry.colorIndex));
    if (!entry.stateRequestSuccess) return;
    entry.asyncStateChangePending = entry.shader->IsStateChangePending();
    if (!entry.asyncStateChangePending) TakeStateShader(entry);
}

bool UI2D::InstallEntry(const char* flashName, uint32_t shaderId, const char* className, int32_t colorIndex)
{
    // Tested before the old entry goes: with all 400 records taken even a reinstall is refused,
    // and the old picture stays.
    if (!flashName || !m_list.HasFree()) return false;
    UnInstallEntry(flashName);
    UI2DEntry& e = Add(flashName, shaderId, className, colorIndex);
    e.shader = static_cast<ERShader*>(_shaderman.AddRefAsync(shaderId));
    e.asyncLoadPending = e.shader == nullptr;
    if (e.shader) RequestState(e);
    return true;
}

bool UI2D::InstallEntry(const char* flashName, ERShader* shader, const char* className, int32_t colorIndex)
{
    if (!flashName || !shader || !m_list.HasFree()) return false;
    UnInstallEntry(flashName);
    UI2DEntry& e = Add(flashName, 0, className, colorIndex);
    shader->AddRef();
    e.shader = shader;
    RequestState(e);
    return true;
}

void UI2D::Remove(Records::Record* r)
{
    // This refers into the record, so the record goes back to the list only after the references
    // are released.
    const UI2DEntry& e = r->entry;
    if (e.extraAddRefedID) _shaderman.DelRef(e.extraAddRefedID, ENABLE_CACHING);
    if (e.asyncLoadPending) _shaderman.DelRefAsync(e.shaderId, ENABLE_CACHING);
    else if (e.shader) e.shader->DelRef();
    m_list.Remove(r);
}

bool UI2D::UnInstallEntry(const char* flashName)
{
    if (!FindEntry(flashName)) return false;
    Remove(m_list.Head());
    return true;
}

bool UI2D::UnInstallAllEntries(const char* className)
{
    bool removed = false;
    while (Records::Record* const r = m_list.Find([className](const UI2DEntry& e) { return e.className == className; })) {
        Remove(r);
        removed = true;
    }
    return removed;
}

ERShader* UI2D::GetShader(const char* flashName)
{
    UI2DEntry* const e = FindEntry(flashName);
    if (!e) return nullptr;
    if (e->asyncLoadPending || !e->shader) {
        // The asynchronous request's reference is the entry's once it lands.
        ERShader* const arrived = static_cast<ERShader*>(_shaderman.GetRef(e->shaderId));
        if (!arrived) return PlaceHolder();
        e->shader = arrived;
        if (arrived->SupportsMultiShaderStates()) {
            e->stateRequestSuccess = arrived->SetShaderASyncForState(uint8_t(e->colorIndex));
            e->asyncStateChangePending = true;
        }
        e->asyncLoadPending = false;
    }
    if (e->asyncStateChangePending) {
        // A retry answers the placeholder even when it is accepted; the next call looks at how the
        // change is going.
        if (!e->stateRequestSuccess) {
            e->stateRequestSuccess = e->shader->SetShaderASyncForState(uint8_t(e->colorIndex));
            return PlaceHolder();
        }
        e->shader->Update(0.0f, 0, 0, 0);
        e->asyncStateChangePending = e->shader->IsStateChangePending();
        if (e->asyncStateChangePending) return PlaceHolder();
        TakeStateShader(*e);
    }
    // Another entry may hold the same shader with a different colorIndex, so the state is asked
    // for again on each call and checked before the shader is handed out. Both sides use the low
    // eight bits: a colorIndex of -1 is requested and compared as 255.
    if (e->shader->SupportsMultiShaderStates()) {
        if (!e->shader->SetShaderASyncForState(uint8_t(e->colorIndex))) return PlaceHolder();
        e->shader->Update(0.0f, 0, 0, 0);
        if (e->shader->GetCurrentGraphicsState() != uint8_t(e->colorIndex)) return PlaceHolder();
    }
    return e->shader;
}
