// The player's input handling: each queued input is offered to the clips
// with key events, to the script listeners, to the buttons' key conditions
// and then to focus navigation (KelFocusNavigation.cpp). Only queues are
// filled here: the scripts they name run with the next run of the queue,
// except where a focus move runs a button's actions at once.
#include "target/external/kel/source/Kel/KelButtonConditions.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

namespace {

constexpr int kInputEventKeyDown = 0x40;
constexpr int kInputEventKeyUp = 0x80;
constexpr int kInputEventKeyPress = 0x20000;
// The key code of a button condition, in bits 9..15.
constexpr int32_t kConditionKeyShift = 9;
constexpr int32_t kConditionKeyMask = 0x7F;

struct KelListenerEvent {
    int nFlag;
    const char* pName;
};

const KelListenerEvent kListenerEvents[6] = {
    {0x80, "onKeyUp"},   {0x40, "onKeyDown"},  {0x10, "onMouseDown"},
    {0x20, "onMouseUp"}, {0x8, "onMouseMove"}, {0x80000, "onMouseWheel"},
};

bool IsAnalogStick(KelInputType type)
{
    return type == KelInputType_LeftAnalogStick || type == KelInputType_RightAnalogStick;
}

// A script object's own members, or else its __proto__'s, must mark a
// handler for the event; one without a __proto__ link is looked at anyway.
bool ListenerMayHandle(KelValue* listener, int bit)
{
    if (listener->isCIH(false)) return static_cast<const KelCIH*>(listener)->HasEvent(bit) != 0;
    const KelNativeHash* const members = listener->GetNativeHashVirtual();
    if (members == nullptr || members->HasEventHandler(bit) != 0) return true;
    KelValue* const proto = members->Get__Proto__();
    if (proto == nullptr) return true;
    const KelNativeHash* const protoMembers = proto->GetNativeHashVirtual();
    return protoMembers != nullptr && protoMembers->HasEventHandler(bit) != 0;
}

// A handler found on another object (a class prototype) runs as a copy
// bound to the listener, which keeps the movie of the clip that defined it.
KelValue* BoundToListener(KelScriptFunctionBase* function, KelValue* listener)
{
    if (function->mpCIH == listener) return function;
    KelScriptFunctionBase* const copy = function->Duplicate(listener);
    if (copy == nullptr) return function;
    if (function->mpCIH != nullptr && function->mpCIH->isCIH(false)) {
        auto* const defining = static_cast<KelCIH*>(function->mpCIH);
        defining->AddRef();
        defining->incZombieCount();
        if (KelCIH* const old = copy->mpParentAnim) {
            old->decZombieCount();
            old->Release();
        }
        copy->mpParentAnim = defining;
    }
    return copy;
}

// The first key condition of a button for the input's key; its action block.
const KelActionBlock* KeyConditionBlock(const KelCIH* button, KelInputType type)
{
    const KelActionBlock* found = nullptr;
    KelForEachButtonCondition(button, [&](int32_t conditions, const KelActionBlock* block) {
        const int32_t key = (conditions >> kConditionKeyShift) & kConditionKeyMask;
        if (key != 0 && key == type) found = block;
        return found != nullptr;
    });
    return found;
}

}  // namespace

void KelAnimationPoolData::ProcessInputs()
{
    // Inputs queued while these run wait for the next frame's count.
    const int32_t count = nQueuedInputs;
    for (int32_t i = 0; i < count && i < nQueuedInputs; ++i) ProcessKelInput(aQueuedInputs[i], i == 0);
    nQueuedInputs = 0;
}

void KelAnimationPoolData::ProcessKelInput(uint32_t packed, bool first)
{
    const auto type = KelInputType(KelInputCode(packed));
    const auto state = KelInputState((packed >> 10) & 0x7Fu);
    const auto controller = KelInputController(KelInputControllerOf(packed));
    ProcessInputSet(type, state, packed, controller, first);
    ProcessListenerEvents(type, state, packed, controller);
    KelCIH* target = nullptr;
    if (!HandleFocusButton(type, state, &target)) HandleAutoNav(target, type, state);
    if (target != nullptr) target->Release();
}

void KelAnimationPoolData::ProcessInputSet(KelInputType type, KelInputState state, uint32_t packed, KelInputController,
                                           bool)
{
    const bool real = KelInputIsPresent(packed);
    bool keyPressTaken = false;
    for (int32_t i = 0; i < inputSet.size(); ++i) {
        KelCIH* const clip = inputSet.at(i);
        if (isInputMasked(clip)) continue;
        if (state == KelInputState_Pressed) {
            if (IsAnalogStick(type)) {
                clip->queueClipEvents(kInputEventKeyDown, packed, 1);
            } else if (real) {
                clip->queueClipEvents(kInputEventKeyDown, packed, 1);
                if (!keyPressTaken) keyPressTaken = clip->queueClipEvents(kInputEventKeyPress, packed, 1) != 0;
            }
        } else if (state == KelInputState_Released && real) {
            clip->queueClipEvents(kInputEventKeyUp, packed, 1);
        }
    }
    // A key that a clip's key-press event took is not a button's as well.
    if (state != KelInputState_Pressed || keyPressTaken) return;
    for (int32_t i = 0; i < buttonSet.size(); ++i) {
        KelCIH* const button = buttonSet.at(i);
        if (isInputMasked(button)) continue;
        if (const KelActionBlock* const block = KeyConditionBlock(button, type)) {
            addActionBack(block, button->pParent, gNullInput);
            return;
        }
    }
}

void KelAnimationPoolData::ProcessListenerEvents(KelInputType, KelInputState state, uint32_t packed, KelInputController)
{
    if (state != KelInputState_Pressed && state != KelInputState_Released) return;
    const int bit = state == KelInputState_Pressed ? kInputEventKeyDown : kInputEventKeyUp;
    for (int32_t i = 0; i < listenerSet.size(); ++i) AddListenerToQueue(listenerSet.at(i), bit, packed);
}

void KelAnimationPoolData::AddListenerToQueue(KelValue* listener, int bit, uint32_t packed)
{
    if (!ListenerMayHandle(listener, bit)) return;
    for (const KelListenerEvent& event : kListenerEvents) {
        if ((event.nFlag & bit) == 0) continue;
        const OvStringC name(event.pName);
        KelValue* const found = listener->findChild(&name, nullptr);
        if (found == nullptr || !found->getIsDefined() || !KelIsScriptFunctionKind(found)) continue;
        auto* const function = static_cast<KelScriptFunctionBase*>(found);
        KelValue* const handler = BoundToListener(function, listener);
        addFunctionBack(listener, handler, function->GetNumArguments(), packed);
        // A copy that a full ring did not take goes now; the ring holds one it took.
        handler->AddRef();
        handler->Release();
    }
}
