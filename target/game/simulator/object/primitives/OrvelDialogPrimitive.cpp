/*
 * Turns a dialog operand into one shared request and hands it to the display. SetDialog loads the
 * strings, clears the request, fills in texts and icon, and then branches: FillModal spawns the
 * boxes with buttons, while notices and balloons go to the H2DTarget. The request is cleared again
 * after the hand-over, so nothing may rely on its texts or shaders later. Answers arrive through a
 * functor, either an Offer that knows its option count or the plain SelectionCallback, and both
 * end in Answer, which stores the result and lets the tree go on.
 */
#include "target/game/hub/GameData.h"
#include "target/game/simulator/object/primitives/OrvelDialogPrimitive.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"
#include "target/game/simulator/objectdata/StringSet.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/H2DTarget.h"

namespace {

// These values are compared with the type in the tree's operand, so they must not be renumbered.
enum DialogType { kOk = 0, kModeless = 1, kModelessNoTimeout = 2, kOneButton = 3, kTwoButtons = 4, kBalloon = 5 };
enum IconKind { kNeighborIcon = 2, kObjectIcon = 3, kTableIcon = 4 };

// Takes the pointer by reference and nulls it, so a repeated reset, such as the destructor's after
// SetDialog's, does not drop the same reference twice.
void Release(ERShader*& shader)
{
    if (shader) _shaderman.DelRef(shader, ENABLE_CACHING);
    shader = nullptr;
}

int32_t ContinueTypeFor(int32_t selections) { return selections == 0 ? 1 : 0; }

}  // namespace

OrvelDialogPrimitive::OrvelDialogPrimitive()
{
    m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &OrvelDialogPrimitive::SelectionCallback);
    m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UIDialog::ZeroInputCallback);
    m_cbFtorDialogClosed = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UIDialog::DialogClosedCallback);
    m_dialogName = "OrvelDialogPrimitive";
    // The index equals the option count: m_offers[2] answers for a dialog with two buttons.
    // FillModal picks its entry by that count.
    for (int32_t n = 0; n <= kMaxOptions; ++n) m_offers[size_t(n)].Bind(this, n);
}

void OrvelDialogPrimitive::AssignString(StringSet* set, BString2& out, int32_t index, const char16_t* defaultText,
                                        bool)
{
    if (index < 1) {
        // Without a default this empties the text, whereas a missing string further down leaves
        // out untouched. Callers that pass no default must therefore clear the text beforehand.
        out = defaultText ? defaultText : u"";
        return;
    }
    if (index == kEmptyString) {
        out = u"";
        return;
    }
    const char16_t* const text = set && index <= set->size() ? set->GetLocString(index).c_str() : nullptr;
    if (text && text[0] != 0) out = text;
    else if (defaultText) out = defaultText;
}

void OrvelDialogPrimitive::ResetDialogParameters()
{
    body = u"";
    title = u"";
    selection0 = u"";
    selection1 = u"";
    selection2 = u"";
    // The request owns one reference to each of these shaders. The option count and the last
    // answer are left alone, since the answer is read after the dialog is gone.
    Release(m_pIconShader);
    Release(m_pIconBackgroundShader);
    Release(m_pPictureShader);
    m_iconHeight = 0;
    m_iconWidth = 0;
    m_timeoutMS = -1;
}

void OrvelDialogPrimitive::Expand(BString2& text, StackElem* frame, cXObject* obj, bool flag)
{
    if (!text.empty() && obj) obj->ParseUIString(text, frame, nullptr, nullptr, flag);
}

// The shader returned is the caller's to release; SetDialog keeps it in m_pIconShader until the
// reset. Height and width are set even when there is no icon, and only a table row changes them
// from 64.
ERShader* OrvelDialogPrimitive::FindIcon(StackElem* frame, const DialogParam& p, cXObject* obj, bool flag,
                                         int16_t& height, int16_t& width) const
{
    height = kIconSize;
    width = kIconSize;
    const int32_t index = p.GetIconIndex();
    if (p.GetIconType() == kTableIcon) {
        const DialogIcon* const row = EGlobal::GetDialogIcon(index);
        if (!row) return nullptr;
        height = row->height;
        width = row->width;
        return _shaderman.AddRef(row->shaderId);
    }
    if (p.GetIconType() != kNeighborIcon && p.GetIconType() != kObjectIcon) return nullptr;
    // Without a frame there are no locals to name the icon's owner.
    if (!frame || index >= frame->fNumLocalVars) return nullptr;
    // The operand names a local variable, and the local holds the id: with index 2 and 17 in local
    // 2, the icon is that of neighbour or object 17. With flag set the id is 1 whatever the local
    // holds, though the index must still be within the frame.
    const int16_t id = flag ? int16_t(1) : frame->GetLocals()[index];
    ObjSelector* type = nullptr;
    if (p.GetIconType() == kNeighborIcon) {
        Neighborhood* const hood = GetNeighborhood();
        const Neighbor* const n = hood ? hood->FindNeighborByID(id) : nullptr;
        ObjectFolder* const folder = GetObjectFolder();
        type = n && folder ? folder->GetSelectorByGUID(n->GetGUID()) : nullptr;
        _shaderman.PreloadResource(kNeighborIconShader);
    } else {
        const cXObject* const o = obj ? obj->GetObjectFromID(id) : nullptr;
        type = o ? o->GetSelector() : nullptr;
    }
    ERShader* icon = nullptr;
    return type && type->GetThumbnail(&icon) ? icon : nullptr;
}

void OrvelDialogPrimitive::FillModal(StringSet* set, StackElem* frame, const DialogParam& p, cXObject* obj, bool flag)
{
    // A modal shows the icon as its picture. The pointer is moved, not copied, because both fields
    // are released on reset and there is only one reference.
    m_pPictureShader = m_pIconShader;
    m_pIconShader = nullptr;
    const int32_t type = p.GetType();
    int32_t n = type == kOneButton ? 1 : type == kTwoButtons ? 2 : 3;
    // A kOk dialog gets its button count from the operand, where string 254 means no such button.
    // With a no string of 0 and a cancel string of 254 it has two buttons, the second labelled
    // with the default "no".
    if (type == kOk) n = p.noStr() == kEmptyString ? 1 : p.cancelStr() == kEmptyString ? 2 : 3;
    number_of_selections = n;

    // Kept in a variable because its c_str is passed on in the next statement; the text has to
    // live until then. A lone button says "ok" by default, the first of several "yes".
    const BString2 yes = EGlobal::GetNewUIString(n == 1 ? "ok" : "yes", n == 1 ? "ok" : "yes");
    AssignString(set, selection0, p.yesStr(), yes.c_str(), false);
    Expand(selection0, frame, obj, flag);
    selection1 = u"";
    if (n >= 2) {
        AssignString(set, selection1, p.noStr(), EGlobal::GetNewUIString("no", "no").c_str(), false);
        Expand(selection1, frame, obj, flag);
    }
    selection2 = u"";
    if (n == 3) {
        AssignString(set, selection2, p.cancelStr(), EGlobal::GetNewUIString("cancel", "cancel").c_str(), false);
        Expand(selection2, frame, obj, flag);
    }
    preselected = 0;
    positioning = 0;
    continueType = ContinueTypeFor(n);
    smallDialogFlag = 0;
    timeoutEnabled = 1;
    const CBFunctor1<int> own = m_cbFtor;
    // The functor is swapped only around the spawn, so this dialog carries its own option count.
    // Afterwards the plain callback is put back for the modeless dialogs that share the request.
    m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), m_offers[size_t(n)], &Offer::SelectionCallback);
    SpawnDialog();
    m_cbFtor = own;
}

bool OrvelDialogPrimitive::SetDialog(StackElem* frame, const DialogParam* p, cXObject* obj, bool flag)
{
    if (!p) return false;
    const Behavior* const beh = frame ? frame->GetBehavior() : nullptr;
    const uint32_t ns = !beh                              ? Behavior::kNoNamespace
                        : p->IsUsingSemiGlobalStrings() ? beh->GetSemiGlobalNamespaceID()
                                                        : beh->GetNamespaceID();
    ConsoleAutoRefCount<StringSet> set;
    // If the set cannot be created, the pointer is empty and AssignString falls back to its
    // defaults, so the dialog still goes ahead.
    if (GetSmartDataFactory()->CreateObject(IID_StringSet, ns, set.AsPPVoidParam()) && set)
        set->LoadLocRes(ns, kDialogStrings);

    // Must come before the texts are assigned: body and title have no default, so a missing string
    // would otherwise leave the previous dialog's words in place.
    ResetDialogParameters();
    AssignString(set, body, p->messageStr(), nullptr, false);
    Expand(body, frame, obj, flag);
    AssignString(set, title, p->titleStr(), nullptr, false);
    Expand(title, frame, obj, flag);

    const int32_t kind = p->GetIconType();
    // Icon kinds 0 and 1 have nothing to look up. For other kinds a failed lookup leaves the
    // shader null and the size 0, as the reset set them.
    if (kind != 0 && kind != 1) {
        int16_t height = 0, width = 0;
        if (ERShader* const icon = FindIcon(frame, *p, obj, flag, height, width)) {
            m_pIconShader = icon;
            m_iconHeight = height;
            m_iconWidth = width;
        }
    }

    bool supported = true;
    H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    switch (p->GetType()) {
    case kOk:
    case kOneButton:
    case kTwoButtons: FillModal(set, frame, *p, obj, flag); break;
    case kModeless:
    case kModelessNoTimeout:
    case kBalloon:
        AssignString(set, selection0, p->yesStr(), nullptr, false);
        // Counted before the text is expanded, so the label as written in the string set decides
        // whether there is a button.
        number_of_selections = selection0.empty() ? 0 : 1;
        Expand(selection0, frame, obj, flag);
        preselected = 0;
        positioning = 0;
        smallDialogFlag = 0;
        continueType = ContinueTypeFor(number_of_selections);
        if (p->GetType() == kModelessNoTimeout) m_timeoutMS = -1;
        if (p->GetType() == kBalloon) m_timeoutMS = kThoughtBalloonMS;
        if (hud && p->GetType() == kBalloon) hud->SpawnIntroThoughtBalloon(this);
        else if (hud) hud->SpawnModelessDialog(this);
        break;
    default:
        number_of_selections = 0;
        title = u"WARNING: DEPRECATED DIALOG";
        selection0 = u"";
        selection1 = u"";
        selection2 = u"";
        continueType = 1;
        if (hud) hud->SpawnModelessDialog(this);
        supported = false;
        break;
    }
    // Drops the shader references as well as the texts, so the spawn calls above must have taken
    // what they need by the time they return.
    ResetDialogParameters();
    return supported;
}

void OrvelDialogPrimitive::SelectionCallback(int i)
{
    // Used by dialogs spawned without an Offer; the count is whatever the request holds when the
    // answer arrives.
    Answer(i, number_of_selections);
}

// A back-out (-1 from the remote, 3 from the service) and the service's
// time-out (3) take the tree's own cancel option, the last it offered: a
// tree reads only the options it offered.
void OrvelDialogPrimitive::Answer(int32_t i, int32_t offered)
{
    const bool noChoice = i == -1 || i == G2DTarget::kNoSelection;
    // With three options a back-out gives 2, the cancel button; with two it gives 1, the no
    // button; with one it gives 0, the same as pressing it.
    m_DialogResult = noChoice ? offered - 1 : i;
    // The code is the same for every button; the tree tells them apart by m_DialogResult, which is
    // therefore stored first.
    cXObject::SetOverrideDialogReturnCode(kTrueComplete);
}

bool OrvelDialogPrimitive::DoPlanThoughtBalloon(int32_t timeoutMS, int32_t iconShaderId)
{
    ResetDialogParameters();
    // Set after the reset, which puts -1 here. A caller's -1 becomes 2000 ms; any other value is
    // passed on unchanged.
    m_timeoutMS = timeoutMS == -1 ? kPlanBalloonMS : timeoutMS;
    preselected = 0;
    positioning = 0;
    continueType = ContinueTypeFor(number_of_selections);
    smallDialogFlag = 0;
    // The icon goes by id, not as a shader pointer, so no reference is taken here and none has to
    // be released.
    m_iconShaderId = uint32_t(iconShaderId);
    m_iconHeight = kIconSize;
    m_iconWidth = kIconSize;
    if (H2DTarget* const hud = GetGameData()->m_pH2DTarget) hud->SpawnIntroThoughtBalloon(this);
    return true;
}
