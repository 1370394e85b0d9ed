// The fire code. Seen thresholds stay seen for the marshal's life, so a lot
// that dips below a threshold and climbs again is not warned twice.
#include "target/game/ui/core/UISimulatorSupport.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/ui/core/StructureMeters.h"
#include "target/game/ui/targets/H2DTarget.h"

#include <algorithm>

namespace {

constexpr uint32_t kWarningIconID = 0x8E35EC90;
constexpr uint32_t kWarningSound = 0x3804219F;
// With the build-past cheat a full lot reads just under full.
constexpr float kBuildPastValue = 0.97f;

}  // namespace

using FireMarshall = UISimulatorSupport::FireMarshall;

// Marks the thresholds the lot has already passed as seen, without asking for a dialog. On a lot
// that starts above the second one, the first UpdateFireCode therefore goes straight to
// m_placedObjectAfterSecondWarning.
FireMarshall::FireMarshall()
{
    m_SavedWallValue = 0.0f;
    m_SavedFenceValue = 0.0f;
    // A lot that is full already raises no warning at once.
    const float c = GetCompositeFireValue(true);
    if (c > kFirstThreshold) {
        m_seenFireCodeFirstThreshold = true;
        if (c > kSecondThreshold) m_seenFireCodeSecondThreshold = true;
    }
}

float FireMarshall::GetObjectFireValue(bool poll)
{
    EMemoryMeterWin* const meter = GameData::GetMemoryMeterWin();
    if (!meter) return 0.0f;
    if (poll) meter->PollMemoryLevels();
    const float value = meter->m_curPercent;
    // Staying below 1.0 keeps the object meter from making AllowPlacement refuse. The cheat does
    // not touch the wall and fence share.
    if (value >= 1.0f && GetULMGlobals()->Cheats.m_enableBuildPastFireCode) return kBuildPastValue;
    return value;
}

float FireMarshall::GetCompositeFireValue(bool withStructure)
{
    const float objects = GetObjectFireValue(true);
    // Walls and fences count half each, and the fuller of objects and structure wins: walls 1.0
    // and fences 0.6 give 0.8, which beats objects at 0.7.
    const float structure = withStructure
                                ? 0.5f * (StructureMeters::GetWallMeterValue() + StructureMeters::GetFenceMeterValue())
                                : 0.0f;
    return std::max(objects, structure);
}

// Moves at most one stage per call. A lot that jumps past both thresholds gets the first warning
// now, the second on the next call, and is marked as built on after the warning on the call after
// that.
void FireMarshall::UpdateFireCode()
{
    const float c = GetCompositeFireValue(true);
    if (c <= kFirstThreshold) return;
    if (!m_seenFireCodeFirstThreshold) {
        m_seenFireCodeFirstThreshold = true;
        m_spawnFireCodeDialogFirstThreshold = true;
    } else if (c > kSecondThreshold) {
        if (m_seenFireCodeSecondThreshold) {
            m_placedObjectAfterSecondWarning = true;
        } else {
            m_seenFireCodeSecondThreshold = true;
            m_spawnFireCodeDialogSecondThreshold = true;
        }
    }
}

bool FireMarshall::AllowPlacement()
{
    if (GetCompositeFireValue(true) < 1.0f) return true;
    // Raised on each refusal, whether or not the second threshold was seen before, so the player
    // is told every time.
    m_spawnFireCodeDialogSecondThreshold = true;
    return false;
}

// Launches one dialog per call; other pending flags stay set and are served by later calls in this
// order.
void FireMarshall::LaunchWarnings()
{
    if (m_spawnFireCodeDialog) {
        m_spawnFireCodeDialog = false;
        SpawnFirecodeDialog("firecode_text_1");
    } else if (m_spawnFireCodeDialogFirstThreshold) {
        m_spawnFireCodeDialogFirstThreshold = false;
        SpawnFirecodeDialog("firecode_text_2");
    } else if (m_spawnFireCodeDialogSecondThreshold) {
        m_spawnFireCodeDialogSecondThreshold = false;
        SpawnFirecodeDialog("firecode_text_3");
    }
}

void FireMarshall::SpawnFirecodeDialog(const char* key)
{
    m_UIDialog.preselected = 0;
    m_UIDialog.title = EGlobal::GetNewUIString("firecode_dialog_title", nullptr);
    m_UIDialog.body = EGlobal::GetNewUIString(key, nullptr);
    m_UIDialog.number_of_selections = 1;
    m_UIDialog.selection0 = EGlobal::GetNewUIString("ok", nullptr);
    m_UIDialog.m_iconShaderId = kWarningIconID;
    // All three functors are bound to this marshal, so it must outlive the dialog. Zero input and
    // closing share one callback.
    m_UIDialog.m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &FireMarshall::DialogSelectionCallback);
    m_UIDialog.m_cbFtorZeroInputs =
        makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &FireMarshall::DialogClosedCallback);
    m_UIDialog.m_cbFtorDialogClosed =
        makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &FireMarshall::DialogClosedCallback);
    // The warning waits for the player.
    m_UIDialog.timeoutEnabled = 0;
    UISimulatorSupport::play_sound(kWarningSound);
    // Set before the spawn, so that a callback run from inside it would not have its change
    // overwritten.
    m_hasDialogOpen = true;
    m_UIDialog.SpawnDialog();
}

void FireMarshall::EnforceFireCode()
{
    H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    if (!m_placedObjectAfterSecondWarning || !hud) return;
    // Measured again, so a lot cleared back to the threshold or below starts no fire. The flag
    // tested above is not reset here, so each call above the threshold asks again.
    if (GetCompositeFireValue(true) > kSecondThreshold) hud->m_StartFire = true;
}
