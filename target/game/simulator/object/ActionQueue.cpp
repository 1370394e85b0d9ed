/*
 * Holds a person's queued interactions and mirrors the visible ones on the heads-up display. The
 * panel is handed pointers to the stored entries and places them by unique id, so the steps that
 * touch it depend on the entry being in the queue and having its id. EnableHUDAccess rebuilds the
 * panel from the queue, and streaming uses one routine for both reading and writing.
 */
#include "target/game/hub/GameData.h"
#include "target/game/simulator/object/ActionQueue.h"

#include "common/engine/resource/ERShader.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/ui/core/ShaderForObject.h"
#include "target/game/ui/targets/H2DTarget.h"

bool ActionQueue::Insert(const Interaction& interaction, int32_t i)
{
    if (i < 0 || i > Count() || !m_queue.Insert(interaction, uint32_t(i))) return false;
    Interaction& stored = m_queue.Peek(uint32_t(i));
    // The id goes to the stored copy, not the caller's, and before the display step, which looks
    // up its insert position by id.
    if (!stored.HasID()) stored.SetUniqueID();
    AddActionToHUD(i);
    return true;
}

bool ActionQueue::Remove(int32_t i)
{
    if (i < 0 || i >= Count()) return false;
    // The panel and the visibility test need entry i still in place; after the queue's own Remove,
    // index i names the entry that followed.
    RemoveActionFromHUD(i);
    const bool wasVisible = IsVisibleAction(Peek(i));
    m_queue.Remove(uint32_t(i), 1);
    // A continuation hides behind the action it continues and shows once it
    // takes that action's place.
    if (i == 0 && Count() > 0 && wasVisible && PeekNC(0).GetContinuation()) {
        PeekNC(0).SetHidden(false);
        AddActionToHUD(0);
    }
    return true;
}

bool ActionQueue::IsVisibleAction(const Interaction& interaction) const
{
    if (!interaction.GetIconObject() || interaction.GetHidden()) return false;
    // Compares addresses, so a continuation must be passed as the queue's own element; a copy of
    // the head counts as not visible.
    return !interaction.GetContinuation() || (Count() > 0 && &Peek(0) == &interaction);
}

int32_t ActionQueue::CountVisible() const
{
    int32_t visible = 0;
    int32_t lastId = 0;
    bool lastVisible = false;
    for (int32_t i = 0; i < Count(); ++i) {
        const Interaction& ia = Peek(i);
        const bool shown = IsVisibleAction(ia);
        // A hidden entry breaks a run: visible ids 5, 5, 7 count as 2, and 5, hidden 5, 5 also
        // counts as 2.
        if (shown && !(lastVisible && ia.GetID() == lastId)) ++visible;
        lastVisible = shown;
        lastId = ia.GetID();
    }
    return visible;
}

int32_t ActionQueue::FindVisualInsertGUID(int32_t i) const
{
    for (int32_t k = i < 0 ? 0 : i; k < Count(); ++k)
        if (IsVisibleAction(Peek(k))) return Peek(k).GetID();
    return 0;
}

namespace {

enum class Panel { kActions, kSwitcher };

void ShowOn(H2DTarget& hud, Panel panel, Interaction& ia, int32_t insertBefore)
{
    ERShader* shader = nullptr;
    const uint32_t shaderId = GetShaderForObject(ia.GetIconObject(), &shader);
    // Either an id or a shader is enough to show the action; with neither it stays off the panel.
    if (shaderId == 0 && !shader) return;
    if (panel == Panel::kActions)
        hud.AddAction(&ia, ia.GetName(), shaderId, shader, insertBefore);
    else
        hud.AddActionVokSwitcher(&ia, ia.GetName(), shaderId, shader, insertBefore);
    if (shader) shader->DelRef();
}

}  // namespace

void ActionQueue::AddActionToHUD(int32_t i)
{
    H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    if (hud) m_hudAccessLock = false;
    if (m_hudAccessLock || !hud || i < 0 || i >= Count()) return;
    Interaction& ia = PeekNC(i);
    if (IsVisibleAction(ia)) ShowOn(*hud, Panel::kActions, ia, FindVisualInsertGUID(i));
}

void ActionQueue::RemoveActionFromHUD(int32_t i)
{
    H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    if (m_hudAccessLock || !hud || i < 0 || i >= Count()) return;
    hud->RemoveAction(&PeekNC(i));
}

void ActionQueue::UpdateAction(int32_t i)
{
    if (i < 0 || i >= Count()) return;
    if (IsVisibleAction(Peek(i)))
        AddActionToHUD(i);
    else
        RemoveActionFromHUD(i);
}

bool ActionQueue::SetIconObject(cXObject* object, int32_t i)
{
    if (i < 0 || i >= Count()) return false;
    // An unchanged icon skips the panel update but still returns true; false means only a bad
    // index.
    if (PeekNC(i).GetIconObject() != object) {
        PeekNC(i).SetIconObject(object);
        UpdateAction(i);
    }
    return true;
}

void ActionQueue::SetActionText(const BString2& text, int32_t i)
{
    if (i >= 0 && i < Count()) PeekNC(i).SetName(text);
}

void ActionQueue::EnableHUDAccess()
{
    H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    // Returns with the lock as it was when the panel cannot take actions yet, so the call has to
    // be repeated later.
    if (!hud || !hud->IsActionQueueAvailable()) return;
    m_hudAccessLock = false;
    hud->RemoveAllActions();
    for (int32_t i = 0; i < Count(); ++i) AddActionToHUD(i);
}

void ActionQueue::DisableHUDAccess()
{
    // A queue that is already locked leaves the panel alone, so it does not wipe actions it did
    // not put there.
    if (m_hudAccessLock) return;
    if (H2DTarget* const hud = GetGameData()->m_pH2DTarget) hud->RemoveAllActions();
    m_hudAccessLock = true;
    m_hudDisabledMark = 255;
}

void ActionQueue::SendActionToVokSwitcher(int32_t i)
{
    H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    if (!hud || i < 0 || i >= Count()) return;
    Interaction& ia = PeekNC(i);
    if (IsVisibleAction(ia)) ShowOn(*hud, Panel::kSwitcher, ia, FindVisualInsertGUID(i));
}

void ActionQueue::SendAllActionsToVokSwitcher()
{
    for (int32_t i = 0; i < Count(); ++i) SendActionToVokSwitcher(i);
}

bool ActionQueue::DoStream(ReconBuffer* r, int32_t version, ObjectModule* module)
{
    int32_t count = Count();
    r->Recon32(&count, 1);
    if (r->IsReading()) {
        Clear();
        // A count the ring cannot hold is a damaged record, not twelve and more.
        if (count < 0 || count > int32_t(kCapacity)) return false;
        // Blank entries make room so that the loop below can read each record in place. A count of
        // 12 fits; 13 is refused above, with the old entries already cleared.
        for (int32_t i = 0; i < count; ++i) Enqueue(Interaction());
    }
    for (int32_t i = 0; i < count; ++i) PeekNC(i).DoStream(r, version, module);
    return true;
}
