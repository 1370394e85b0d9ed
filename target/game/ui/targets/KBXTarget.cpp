/*
 * Runs the dialog in which a pet is named, using a K2YTarget it owns. The constructor starts the
 * keyboard at once with one order that points at m_InputBufferFirstName. When the player finishes,
 * the verdict arrives in SetVariable as "K2Y_done"; an accepted name goes to the neighbour's
 * selector, and either way EndDialog sets the dialog's return code and asks for the HUD state.
 */
#include "target/game/ui/targets/KBXTarget.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAMBIENT.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/K2YTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

namespace {

constexpr const char* kKBXClassName = "KBXTarget";
constexpr const char* kKBXDoneName = "K2Y_done";
constexpr const char* kKBXSetNames[] = {kKBXDoneName};

ObjSelector* KBXSelector(const Neighbor* neighbor)
{
    return neighbor ? neighbor->GetSelector() : nullptr;
}

// What the keyboard starts from: the neighbour's name, unless that is still
// the new player's stand-in name, which a pet does not keep; then the stand-in
// pet name of its sex. Without a neighbour, nothing.
BString2 KBXDefaultName(const Neighbor* neighbor)
{
    const ObjSelector* const selector = KBXSelector(neighbor);
    if (!selector) return BString2();
    const BString2& name = selector->GetUserName();
    if (name != EGlobal::GetNewUIString("default_player1_first_name", nullptr)) return name;
    const cXPerson* const person = neighbor->GetPerson();
    return EGlobal::GetNewUIString(person && person->IsMale() ? "default_pet_name_male" : "default_pet_name_female",
                                   nullptr);
}

}  // namespace

KBXTarget::KBXTarget()
{
    TargetBegin(*this, kKBXClassName, {{}, kKBXSetNames, {}});
    m_ControllerFilterID0 = pushKelButtonFilterALL(kKBXClassName);
    // Always, pointer or not: a hidden request under the keyboard's own.
    CURTarget::Instance()->DelVisibilityRef(m_CURRefID, "KBXTarget::KBXTarget");
    m_pK2YTarget = new K2YTarget;
    LaunchKeyboard();
}

KBXTarget::~KBXTarget()
{
    UIObjectBaseClean();
    TargetPopFilter(m_ControllerFilterID0);
    delete m_pK2YTarget;
    m_pK2YTarget = nullptr;
    CURTarget::Instance()->AddVisibilityRef(m_CURRefID, "KBXTarget::~KBXTarget");
    m_spNeighbor = nullptr;
}

void KBXTarget::LaunchKeyboard()
{
    if (!m_pK2YTarget) return;
    // Held in a local because the order keeps only a pointer to its text, which must live until
    // StartUp has copied it.
    const BString2 defaultName = KBXDefaultName(m_spNeighbor);
    KeyboardWorkOrder order;
    order.Initialize("enter_chimp_name", defaultName.c_str(), m_InputBufferFirstName);
    m_pK2YTarget->StartUp(&order, 1, K2Y_PET_NAME);
    m_pK2YTarget->SetRouterCompletionString(kKBXDoneName);
}

void KBXTarget::EndDialog(bool accepted)
{
    cXObject::SetOverrideDialogReturnCode(accepted ? kTrueComplete : kFalseComplete);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD);
}

void KBXTarget::SetVariable(const char* name, const char* value)
{
    if (!varcmp(name, kKBXDoneName)) return;
    // Any value other than "next" counts as backing out and leaves the names unchanged.
    if (!varcmp(value, "next")) return EndDialog(false);
    if (ObjSelector* const selector = KBXSelector(m_spNeighbor)) {
        // The buffer is already filled here, since the keyboard commits its entries before it
        // sends "next".
        selector->SetUserName(BString2(m_InputBufferFirstName));
        // The keyboard asked for one text only, so the last name is emptied.
        selector->SetUserLastName(BString2());
    }
    EndDialog(true);
}

void KBXTarget::Update()
{
    UIAMBIENT::Instance()->UpdateAmbientSounds();
}
