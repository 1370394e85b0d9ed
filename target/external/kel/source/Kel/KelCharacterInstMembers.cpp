// The member tables of clips, buttons and text fields: what a script reads
// and writes through a handle before its dictionary and prototypes answer.
// Every read builds a new value; transform writes go through the handle's
// procedural properties.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelCharacterInstMethods.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelTextFormat.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelSpriteMembers.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSystem.h"
#include "target/external/kel/source/Kel/string/KelString.h"

namespace {

using KT = KelCharacterTextInst;

// ORed into every colour a script writes, since scripts give 24 bits and the field keeps 32:
// 0x112233 is stored as 0xFF112233. Reads mask with kTextRGB, so the script gets 0x112233 back.
constexpr uint32_t kTextOpaque = 0xFF000000u;
constexpr int32_t kTextRGB = 0x00FFFFFF;
// While a clip still has one of these events, removing a handler does not take it out of the
// pool's input set.
constexpr int kKeyEvents = 0x200C0;
constexpr uint32_t kChangedAutoSizeOn = 0x8;
constexpr uint32_t kChangedAutoSizeOff = 0x10;
constexpr uint32_t kChangedBackground = 0x20;
constexpr uint32_t kChangedBackColour = 0x40;
constexpr uint32_t kChangedBorder = 0x80;
constexpr uint32_t kChangedBorderColour = 0x100;
// Word wrap, height and width carry the metrics bit as well (0x1000 | 0x4 = 0x1004), so the next
// metric read asks for a new layout first. The background and border bits above do not, and leave
// the metrics readable as they are.
constexpr uint32_t kChangedWordWrap = 0x1000 | KT::kChangedMetrics;
constexpr uint32_t kChangedHeight = 0x2000 | KT::kChangedMetrics;
constexpr uint32_t kChangedWidth = 0x4000 | KT::kChangedMetrics;

KelCIH* HandleOf(KelValue* self)
{
    // The cast is valid only after the isCIH test. A null here makes both entry points answer that
    // the member is not theirs.
    return self != nullptr && self->isCIH(true) ? static_cast<KelCIH*>(self) : nullptr;
}

KT* TextPart(const KelCIH* h)
{
    // Null for other kinds and for a text handle whose data is absent, so callers then treat the
    // handle as one without text members.
    return h->isTextInst() && h->getCharacterInst() != nullptr ? static_cast<KT*>(h->getCharacterInst()) : nullptr;
}

// The layout is made current before a metric is read while it waits for one.
void Refresh(KelCIH* h, const KT* text)
{
    // Tests the metrics bit, not the valid bit: a pending colour change alone does not force a
    // layout here. The parent is passed as the scope, as it is for UpdateText.
    if ((text->eFlags & KT::kChangedMetrics) != 0) h->ensureStringAllocated(h->pParent);
}

bool IsUndefined(const KelValue* value)
{
    return value == nullptr || value->isUndefined();
}

KelValue* Text(const OvStringC& text)
{
    return KelString::Create(text.c_str());
}

KelValue* Float(float value)
{
    return KelFloat::Create(value);
}

// A null result means the id is not readable here, and the lookup goes on to the sprite table. The
// undefined value is not null, so it ends the lookup.
KelValue* ReadText(KelCIH* h, KT* text, int32_t id)
{
    switch (id) {
        case kText_autoSize:
            switch (text->eBoxAlignment) {
                case KelStringAlignment_Left:
                    return KelString::Create("left");
                case KelStringAlignment_Right:
                    return KelString::Create("right");
                case KelStringAlignment_Center:
                    return KelString::Create("center");
                default:
                    return KelString::Create("none");
            }
        case kText_background:
            return KelBoolean::Create(text->bBackground);
        case kText_backgroundColor:
            // The mask drops the alpha byte: the default 0xFFFFFFFF reads as 0xFFFFFF, not as -1.
            return KelInteger::Create(int32_t(text->nBackColor) & kTextRGB);
        case kText_border:
            return KelBoolean::Create(text->bBorder);
        case kText_borderColor:
            return KelInteger::Create(int32_t(text->nBorderColor) & kTextRGB);
        case kText_length:
            // A bound variable may have changed since the text was last taken, so it is fetched
            // before the length is counted. The text read below does the same, which keeps the two
            // in agreement.
            text->UpdateText(h->pParent);
            return KelInteger::Create(text->mTextValue.GetLength());
        case kText_maxChars:
            return gpUndefinedValue;
        case kText_maxscroll:
            Refresh(h, text);
            return KelInteger::Create(text->nMaxScroll);
        case kText_multiline:
            return KelBoolean::Create(text->bMultiLine != 0);
        case kText_scroll:
            Refresh(h, text);
            return KelInteger::Create(text->nScroll);
        case kText_text:
            text->UpdateText(h->pParent);
            return Text(text->mTextValue);
        case kText_textColor:
            return KelInteger::Create(int32_t(text->nColour) & kTextRGB);
        case kText_textHeight:
            Refresh(h, text);
            return Float(text->fTextHeight);
        case kText_textWidth:
            Refresh(h, text);
            return Float(text->fTextWidth);
        case kText_type:
            return KelString::Create("dynamic");
        case kText_variable:
            return text->mVarValue.IsEmpty() ? static_cast<KelValue*>(gpUndefinedValue) : Text(text->mVarValue);
        case kText_wordWrap:
            return KelBoolean::Create(text->bWordWrap != 0);
        case kText_height:
            // The layout is brought up to date before the handle is asked for its size; the same
            // read through the sprite table makes no such call.
            Refresh(h, text);
            return Float(h->GetProceduralProperty(KelProp_Height));
        case kText_width:
            Refresh(h, text);
            return Float(h->GetProceduralProperty(KelProp_Width));
        case kText_mouseWheelEnabled:
            return KelBoolean::Create(text->bMouseWheelEnabled);
        default:
            return nullptr;
    }
}

// The world matrix of h: its own, then each ancestor's, the child applied first.
KelMatrix WorldMatrix(const KelCIH* h)
{
    KelMatrix m{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    for (const KelCIH* p = h; p != nullptr; p = p->pParent) {
        const KelMatrix& a = p->matrix;
        // The new matrix is built in full from the old m before it is assigned, so no element is
        // overwritten too early. With a child at x 10 under a parent scaled by 2 and placed at 5,
        // tx becomes 2 * 10 + 5 = 25.
        m = KelMatrix{a.a * m.a + a.c * m.b, a.b * m.a + a.d * m.b,          a.a * m.c + a.c * m.d,
                      a.b * m.c + a.d * m.d, a.a * m.tx + a.c * m.ty + a.tx, a.b * m.tx + a.d * m.ty + a.ty};
    }
    return m;
}

// The mouse in h's own coordinates: the world matrix inverted; 0 where it
// has no inverse.
KelValue* Mouse(const KelCIH* h, bool y)
{
    if (gpPool == nullptr) return Float(0.0f);
    const KelMatrix m = WorldMatrix(h);
    const float det = m.a * m.d - m.b * m.c;
    // A clip scaled to zero on one axis flattens the plane, and the division below would have no
    // finite answer.
    if (det == 0.0f) return Float(0.0f);
    const float dx = float(gpPool->nXMousePos) - m.tx;
    const float dy = float(gpPool->nYMousePos) - m.ty;
    // The inverse of the 2x2 part applied to the offset from the origin. With a scale of 2, tx 25
    // and the mouse at x 65, dx is 40 and det is 4, so x is 2 * 40 / 4 = 20.
    return Float(y ? (m.a * dy - m.b * dx) / det : (m.d * dx - m.c * dy) / det);
}

KelValue* Frames(const KelCIH* h, bool current)
{
    const KelCharacterSpriteInstBase* const sprite = h->getSpritePart();
    if (sprite == nullptr) return gpUndefinedValue;
    // Scripts count frames from 1 while nFrame counts from 0, so frame 0 reads as 1, and a clip
    // before its first tick (-1) reads as 0.
    return Float(float(current ? sprite->nFrame + 1 : sprite->getMovie().GetFrameCount()));
}

KelValue* ReadSprite(KelCIH* h, int32_t id)
{
    switch (id) {
        case kSprite_x:
            if (KT* const text = TextPart(h)) {
                // A centred or right-aligned auto-size box gets its pending layout before x is
                // read; with none or left, x is read as it stands.
                const KelStringAlignment box = text->eBoxAlignment;
                if (box != KelStringAlignment_None && box != KelStringAlignment_Left) Refresh(h, text);
            }
            return Float(h->GetProceduralProperty(KelProp_X));
        case kSprite_y:
            return Float(h->GetProceduralProperty(KelProp_Y));
        case kSprite_xscale:
            return Float(h->GetProceduralProperty(KelProp_XScale));
        case kSprite_yscale:
            return Float(h->GetProceduralProperty(KelProp_YScale));
        case kSprite_currentframe:
            return Frames(h, true);
        case kSprite_totalframes:
        // Both names give the whole frame count of the timeline, so a script that waits for
        // framesloaded to reach totalframes goes on at once.
        case kSprite_framesloaded:
            return Frames(h, false);
        case kSprite_alpha:
            return Float(h->GetProceduralProperty(KelProp_Alpha));
        case kSprite_visible:
            return KelBoolean::Create(h->GetProceduralProperty(KelProp_Visible) == 1.0f);
        case kSprite_width:
            return Float(h->GetProceduralProperty(KelProp_Width));
        case kSprite_height:
            return Float(h->GetProceduralProperty(KelProp_Height));
        case kSprite_rotation:
            return Float(h->GetProceduralProperty(KelProp_Rotation));
        case kSprite_target: {
            OvStringC path;
            KelActionInterpreter::getName2(h, path);
            return Text(path);
        }
        case kSprite_name:
            return Text(h->mMyName);
        case kSprite_url: {
            OvStringC path;
            KelActionInterpreter::getName(h, path);
            return Text(path);
        }
        case kSprite_xmouse:
            return Mouse(h, false);
        case kSprite_ymouse:
            return Mouse(h, true);
        case kSprite_setInterval:
            // These functions are shared objects, returned as they are; unlike the property reads,
            // no new value is made.
            return gpCBsetInterval;
        case kSprite_clearInterval:
            return gpCBclearInterval;
        case kSprite_isNaN:
            return gpCBisNaN;
        case kSprite_unescape:
            return gpCBunescape;
        case kSprite_escape:
            return gpCBescape;
        case kSprite_Boolean:
            return gpCBboolean;
        default:
            return KelSpriteMethod(id);
    }
}

void MarkText(KT* text, uint32_t what)
{
    text->MarkChanged(what);
}

// The value is compared as lower-case text, so the boolean true and the string "TRUE" both select
// left. A word that matches nothing keeps the alignment but still marks the field changed.
void WriteAutoSize(KT* text, const KelValue* value)
{
    OvStringC mode;
    value->toString(mode);
    mode.MakeLower();
    const bool off = mode == "false" || mode == "none";
    // Must come before the assignments below because it needs the old mode. From none to "left"
    // marks 0x8; from left to "none" marks 0x10.
    MarkText(text, text->eBoxAlignment == KelStringAlignment_None && !off ? kChangedAutoSizeOn : kChangedAutoSizeOff);
    if (mode == "left" || mode == "true") {
        text->eBoxAlignment = KelStringAlignment_Left;
    } else if (mode == "center") {
        text->eBoxAlignment = KelStringAlignment_Center;
    } else if (mode == "right") {
        text->eBoxAlignment = KelStringAlignment_Right;
    } else if (off) {
        text->eBoxAlignment = KelStringAlignment_None;
    }
    MarkText(text, KT::kChangedMetrics);
}

void WriteScroll(KelCIH* h, KT* text, const KelValue* value)
{
    const int32_t wanted = value->toInteger();
    // nMaxScroll is a layout result, so a pending layout has to be made before the clamp uses it.
    Refresh(h, text);
    // The upper limit is applied first and the lower one last, so the result is at least 1
    // whatever nMaxScroll holds. With a maximum of 5, a write of 9 gives 5 and a write of 0 gives
    // 1.
    int32_t scroll = wanted < text->nMaxScroll ? wanted : text->nMaxScroll;
    if (scroll < 1) scroll = 1;
    // An unchanged position leaves the flags alone, so the current layout is kept.
    if (scroll == text->nScroll) return;
    text->nScroll = scroll;
    // The flag word is replaced, not ORed: it becomes 0x200 | 0x4 = 0x204, which also clears the
    // valid bit.
    text->eFlags = KT::kChangedText | KT::kChangedMetrics;
}

// The box's bottom (height) or right side (width) at the value from its
// top or left; a negative size is refused. 0 for an undefined value.
int WriteBoxSize(KT* text, const KelValue* value, bool height)
{
    if (IsUndefined(value)) return 0;
    const float size = value->toFloat();
    // A NaN fails this test just as a negative number does. The box then stays as it was, but the
    // result is still 1, so the refused size is not stored as an ordinary member either.
    if (size >= 0.0f) {
        float* const box = text->rBounds;
        if (height) {
            // The top and left edges stay fixed: with a top of 10, a height of 50 puts the bottom
            // at 60.
            box[3] = box[1] + size;
        } else {
            box[2] = box[0] + size;
        }
        MarkText(text, height ? kChangedHeight : kChangedWidth);
    }
    return 1;
}

// 1 when handled; 0 when the write goes on to the sprite table; -1 when
// it goes on to the ordinary members.
int WriteText(KelCIH* h, KT* text, int32_t id, KelValue* value)
{
    // The cases below call methods on value, so a null is replaced by the undefined value first.
    if (value == nullptr) value = gpUndefinedValue;
    switch (id) {
        case kText_autoSize:
            WriteAutoSize(text, value);
            return 1;
        case kText_background:
            // Only the lowest bit counts: 1 and 3 switch the background on, 0 and 2 switch it off.
            // The border below follows the same rule.
            text->bBackground = (value->toInteger() & 1) != 0;
            MarkText(text, kChangedBackground);
            return 1;
        case kText_backgroundColor:
            text->nBackColor = uint32_t(value->toInteger()) | kTextOpaque;
            MarkText(text, kChangedBackColour);
            return 1;
        case kText_border:
            text->bBorder = (value->toInteger() & 1) != 0;
            MarkText(text, kChangedBorder);
            return 1;
        case kText_borderColor:
            text->nBorderColor = uint32_t(value->toInteger()) | kTextOpaque;
            MarkText(text, kChangedBorderColour);
            return 1;
        case kText_hscroll:
        case kText_maxChars:
        case kText_type:
            // These writes are reported as handled but change nothing, so the value does not reach
            // the ordinary members, where it could seem to have taken effect.
            return 1;
        case kText_multiline:
            text->bMultiLine = value->toInteger();
            // The field takes the value, but the 0 sends the write on. Unless the sprite table
            // claims the name, the caller is told to store it as an ordinary member too; scroll
            // below does the same. Reads still come from the field, because ReadText is asked
            // first.
            return 0;
        case kText_scroll:
            WriteScroll(h, text, value);
            return 0;
        case kText_text: {
            OvStringC shown;
            value->toString(shown);
            // The parent is the scope in which a bound variable is looked up, so that variable
            // receives the new text as well as the field.
            text->SetTextByScript(shown, h->pParent);
            return 1;
        }
        case kText_textColor:
            text->nColour = uint32_t(value->toInteger()) | kTextOpaque;
            MarkText(text, KT::kChangedColour);
            // Keeps an existing format in step, so that a TextFormat made from it later does not
            // carry the old colour. The format holds 24 bits, hence the mask.
            if (text->pMyTextFormat != nullptr) text->pMyTextFormat->nColor = int32_t(text->nColour) & kTextRGB;
            return 1;
        case kText_variable: {
            OvStringC name;
            value->toString(name);
            // Writing the name already bound is handled without binding again, so the text and the
            // layout stay as they are.
            if (name == text->mVarValue) return 1;
            // Stored before SetText, which is given a scope but no name and so has to find the
            // binding in the field.
            text->mVarValue = name;
            text->SetText(h);
            MarkText(text, KT::kChangedText | KT::kChangedMetrics);
            return 1;
        }
        case kText_wordWrap:
            text->bWordWrap = value->toInteger();
            MarkText(text, kChangedWordWrap);
            return 1;
        case kText_height:
            // WriteBoxSize gives 0 only for an undefined value. Turning that into -1 skips the
            // sprite table, which has no use for an undefined size.
            return WriteBoxSize(text, value, true) != 0 ? 1 : -1;
        case kText_width:
            return WriteBoxSize(text, value, false) != 0 ? 1 : -1;
        default:
            return 0;
    }
}

// Limits writes only: objectMemberLookup has no such test and answers sprite members for any
// handle. For the refused kinds, such as shapes and morphs, a write becomes an ordinary member.
bool TakesSpriteWrites(const KelCIH* h)
{
    switch (h->getVtblIndex()) {
        case KelVFT_CharacterSpriteInst:
        case KelVFT_CharacterAnimationInst:
        case KelVFT_CharacterButtonInst:
        case KelVFT_CharacterTextInst:
        case KelVFT_CharacterLevelInst:
            return true;
        default:
            return false;
    }
}

// A handle without a parent (a level) only takes the name: there is no
// dictionary to keep in step.
void Rename(KelCIH* h, const KelValue* value)
{
    OvStringC name;
    value->toString(name);
    KelNativeHash* const members = h->pParent != nullptr ? h->pParent->getNativeHash() : nullptr;
    // The parent lists its child under the old name, so that entry has to go before mMyName is
    // overwritten; afterwards the key would be lost and the stale name would still find this
    // handle.
    if (members != nullptr && !h->mMyName.IsEmpty()) members->Unset(&h->mMyName);
    h->mMyName = name;
    // An empty name leaves the handle out of the parent's members: it can no longer be reached by
    // name there.
    if (members != nullptr && !name.IsEmpty()) members->Set(&name, h);
}

// Decides which handlers affect the pool's input set; the key events count too. The range test
// depends on the enumerators from onMouseDown to onRollOver being contiguous, so inserting or
// reordering ids there changes the answer.
bool IsPointerEvent(int32_t id)
{
    return id == kSprite_onDragOut || id == kSprite_onDragOver || id == kSprite_onKeyDown || id == kSprite_onKeyUp ||
           (id >= kSprite_onMouseDown && id <= kSprite_onRollOver);
}

int WriteEventHandler(KelCIH* h, const OvStringC* name, int32_t id, KelValue* value)
{
    const int32_t flag = KelSpriteEventFlag(id);
    // Without a flag there is nothing to switch on, and text fields take no handlers on this path.
    // The 0 lets the caller store the value as an ordinary member.
    if (flag == -1 || h->isTextInst()) return 0;
    KelNativeHash* const members = h->GetNativeHashVirtual();
    if (members == nullptr) return 0;
    // Stored here because the result 1 tells the caller not to store it. An undefined value is
    // stored too, and its flag is then removed below.
    members->Set(name, value);
    const bool removed = IsUndefined(value);
    if (removed) {
        h->RemoveEventHandler(flag);
    } else {
        h->SetEventHandler(flag);
    }
    // Other events need only the stored member and the flag; the input set is left as it is.
    if (!IsPointerEvent(id) || gpPool == nullptr) return 1;
    KelValueSet<KelCIH*>& inputs = gpPool->inputSet;
    if (removed) {
        // Relies on RemoveEventHandler having run above, so that HasEvent no longer counts the
        // handler just removed. A clip with another event from kKeyEvents stays in the set.
        if (h->isSpriteInst(false) && h->HasEvent(kKeyEvents) == 0 && inputs.has(h)) inputs.remove(h);
    } else if (h->isSpriteInstBase(false) && !inputs.has(h)) {
        inputs.add(h);
    }
    return 1;
}

// Transform ids are turned into a procedural property and written in one place at the end. The
// name and the event handlers return from inside the switch.
int WriteSprite(KelCIH* h, const OvStringC* name, int32_t id, KelValue* value)
{
    KelProceduralProperty property;
    switch (id) {
        case kSprite_x:
            property = KelProp_X;
            break;
        case kSprite_y:
            property = KelProp_Y;
            break;
        case kSprite_xscale:
            property = KelProp_XScale;
            break;
        case kSprite_yscale:
            property = KelProp_YScale;
            break;
        case kSprite_alpha:
            property = KelProp_Alpha;
            break;
        case kSprite_visible:
            property = KelProp_Visible;
            break;
        case kSprite_width:
            property = KelProp_Width;
            break;
        case kSprite_height:
            property = KelProp_Height;
            break;
        case kSprite_rotation:
            property = KelProp_Rotation;
            break;
        case kSprite_name:
            // Handled before the undefined test below, so a missing value still renames: the
            // handle takes whatever text the undefined value converts to.
            Rename(h, value != nullptr ? value : gpUndefinedValue);
            return 1;
        default:
            // Ids with no transform of their own end up here too; those without an event flag come
            // back as 0 and turn into ordinary members.
            return WriteEventHandler(h, name, id, value);
    }
    // Placed after the switch on purpose of the other cases: an undefined value must still reach
    // WriteEventHandler, where it removes a handler. For a transform it gives 0 and leaves the
    // clip where it is.
    if (IsUndefined(value)) return 0;
    h->setProceduralProperty(property, value->toFloat(), true);
    return 1;
}

}  // namespace

KelValue* KelCharacterInst::objectMemberLookup(KelValue* self, const OvStringC* name)
{
    KelCIH* const h = HandleOf(self);
    if (h == nullptr || name == nullptr) return nullptr;
    // Text members are tried first, so a name found in both tables is answered by the field. A
    // text id that ReadText does not answer falls through to the sprite table.
    if (KT* const text = TextPart(h)) {
        const int32_t id = KelTextMemberId(*name);
        if (id != 0) {
            if (KelValue* const value = ReadText(h, text, id)) return value;
        }
    }
    const int32_t id = KelSpriteMemberId(*name);
    // Id 0 means the name is no sprite member, and the null sends the caller on to the dictionary
    // and prototypes.
    return id != 0 ? ReadSprite(h, id) : nullptr;
}

int KelCharacterInst::objectMemberSet(KelValue* self, const OvStringC* name, KelValue* value)
{
    KelCIH* const h = HandleOf(self);
    if (h == nullptr || name == nullptr) return 0;
    if (KT* const text = TextPart(h)) {
        const int32_t id = KelTextMemberId(*name);
        if (id != 0) {
            const int handled = WriteText(h, text, id, value);
            // Folds the three-way result into the two the caller knows. Writing undefined to a
            // field's height gives 0 from WriteBoxSize, -1 from WriteText and 0 here, so the value
            // is stored as an ordinary member. A plain 0 from WriteText does not return but goes
            // on to the sprite table.
            if (handled != 0) return handled > 0 ? 1 : 0;
        }
    }
    if (!TakesSpriteWrites(h)) return 0;
    const int32_t id = KelSpriteMemberId(*name);
    return id != 0 ? WriteSprite(h, name, id, value) : 0;
}

KelValue* KelCIH::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    // The handle read is target, not this object; the set below works the same way.
    return KelCharacterInst::objectMemberLookup(target, name);
}

int KelCIH::objectMemberSet(KelValue* target, const OvStringC* name, KelValue* value)
{
    return KelCharacterInst::objectMemberSet(target, name, value);
}
