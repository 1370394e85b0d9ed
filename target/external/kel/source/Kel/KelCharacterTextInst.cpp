// Text fields: their binding to a script variable, their layout requests
// to the host and their formats.
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelObject/KelTextFormat.h"
#include "target/external/kel/source/Kel/KelRuntimeRecord.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"

namespace {

constexpr uint32_t kKelTextOpaque = 0xFF000000u;
constexpr uint32_t kKelTextRGB = 0x00FFFFFFu;
// What a field's destruction tells the host when it frees the text.
constexpr uint32_t kKelTextFreedWithField = 2;
// The box an empty auto-size field keeps.
constexpr float kKelEmptyBoxSize = 4.0f;

// The first clip or loaded movie from scope up; the topmost ancestor when there is none.
KelCIH* BindingScope(KelCIH* scope)
{
    KelCIH* top = scope;
    for (KelCIH* h = scope; h != nullptr; h = h->pParent) {
        if (h->isSpriteInstBase(false)) return h;
        top = h;
    }
    return top;
}

// The bound variable as the binding scope reads it; null when the field
// binds none or shows its name.
KelValue* BoundValue(const OvStringC& variable, KelCIH* scope)
{
    if (variable.IsEmpty() || variable[0] == '$') return nullptr;
    KelCIH* const context = BindingScope(scope);
    if (context == nullptr) return nullptr;
    return gKelActionInterpreter.getVariable(context, nullptr, &variable, 1, 0, 0);
}

// Reads the text the movie's record gives the field; an offset that yields no string counts as
// empty text.
OvStringC InitialText(const KelCharacter& record)
{
    using T = KelCharacterTextLayout;
    const char* const text = record.ResolveString(record.Get<T, T::szInitialText>());
    return OvStringC(text != nullptr ? text : "");
}

// The record of the parent's movie, or the field's own when the parent has none.
KelCharacter MovieOf(const KelCIH* parent, const KelCharacter& field)
{
    const KelCharacterInst* const data = parent != nullptr ? parent->getCharacterInst() : nullptr;
    // The list head marker is compared by address before pCharacter is read, as it stands for no
    // real instance.
    if (data == nullptr || data == kKelDisplayListHeadData || data->pCharacter.IsNull()) return field;
    return data->pCharacter;
}

// Gathers what the host needs to lay the field out. Where the field has a text format, its font
// name, colour and style win over the field's own values if they are set. The strings are borrowed
// from the field, its format or the image, so the request must be used before any of them changes.
void FillRequest(KelAllocateStringParameters& p, const KelCharacterTextInst& text, const KelCIH* parent)
{
    using T = KelCharacterTextLayout;
    const KelCharacter& record = text.pCharacter;
    const TextFormat* const format = text.pMyTextFormat;
    p = KelAllocateStringParameters{};
    if (format != nullptr && !format->pFontName.IsEmpty()) {
        p.szFontName = format->pFontName.c_str();
    } else if (record.Get<T, T::nFontID>() >= 0) {
        p.szFontName = KelCharacterTextInst::FontName(MovieOf(parent, record), text.nFontID);
    }
    p.x0 = text.rBounds[0];
    p.y0 = text.rBounds[1];
    p.x1 = text.rBounds[2];
    p.y1 = text.rBounds[3];
    p.eAlignment = text.eAlignment;
    p.eBoxAlignment = text.eBoxAlignment;
    p.bMultiline = text.bMultiLine;
    p.bWordWrap = text.bWordWrap;
    const bool formatColour = format != nullptr && format->nColor != TextFormat::kNotSet;
    // A format's colour gets full alpha, so 0x00112233 goes out as 0xFF112233; the field's own
    // colour goes out as it stands.
    p.nColour = formatColour ? uint32_t(format->nColor) | kKelTextOpaque : text.nColour;
    p.nBackColor = text.nBackColor;
    p.nBorderColor = text.nBorderColor;
    p.bBackground = text.bBackground;
    p.bBorder = text.bBorder;
    p.fFontHeight = text.fFontSize;
    p.nLineOffset = text.nScroll;
    p.szString = text.mTextValue.c_str();
    p.eFlags = text.eFlags;
    p.pCurrString = text.zID;
    p.nFontStyle = format != nullptr && format->nFontStyle != TextFormat::kStyleNotSet ? format->nFontStyle : 0;
    // Without a format the indent and both margins go out as -1.
    p.nIndent = format != nullptr ? format->nIndent : -1;
    p.nLeftMargin = format != nullptr ? format->nLeftMargin : -1;
    p.nRightMargin = format != nullptr ? format->nRightMargin : -1;
}

}  // namespace

KelCharacterTextInst::~KelCharacterTextInst()
{
    nColour = 0;
    nFontID = 0;
    fFontSize = 0.0f;
    delete pMyTextFormat;
    // The host is told to free a text only if one was laid out, and only if it supplied the
    // callback.
    if (HasLaidOutText() && gKelFuncs.pfnDeallocateString != nullptr) {
        gKelFuncs.pfnDeallocateString(zID, kKelTextFreedWithField);
    }
    // A record made at run time belongs to this field and goes last; other records are part of a
    // movie image.
    if (bCreatedDynamic) KelFreeRuntimeRecord(pCharacter);
}

// Brings the field and its variable together. A defined variable gives the field its text; an
// undefined one is set to the record's initial text, which the field then shows too. A name
// starting with '$' is shown literally and binds nothing.
void KelCharacterTextInst::SetText(KelCIH* scope)
{
    if (mVarValue.IsEmpty()) return;
    if (mVarValue[0] == '$') {
        mTextValue = mVarValue;
        return;
    }
    KelValue* const value = BoundValue(mVarValue, scope);
    if (value == nullptr) return;
    if (!value->isUndefined()) {
        value->toString(mTextValue);
        return;
    }
    mTextValue = InitialText(pCharacter);
    KelString* const initial = KelString::Create(mTextValue.c_str());
    gKelActionInterpreter.setVariable(BindingScope(scope), nullptr, &mVarValue, initial, 1, 0, 0);
}

// Pulls a changed variable into the field before layout. Unlike SetText it never writes the
// variable: while that is undefined, the field just shows the record's initial text.
void KelCharacterTextInst::UpdateText(KelCIH* scope)
{
    KelValue* const value = BoundValue(mVarValue, scope);
    if (value == nullptr) return;
    OvStringC text;
    if (value->isUndefined()) {
        text = InitialText(pCharacter);
    } else {
        value->toString(text);
    }
    // Equal text returns before anything is marked, so an unchanged variable does not cause a new
    // layout.
    if (text == mTextValue.c_str()) return;
    mTextValue = text;
    MarkChanged(kChangedByVariable);
}

// Sets the text without telling the bound variable, so on a bound field the next UpdateText puts
// the variable's text back.
void KelCharacterTextInst::SetTextValue(const OvStringC& text)
{
    mTextValue = text;
    // The assignment replaces the whole flag word, kLayoutValid included, so the next
    // ensureStringAllocated lays the text out again.
    eFlags = kChangedText | kChangedMetrics;
}

void KelCharacterTextInst::SetTextByScript(const OvStringC& text, KelCIH* scope)
{
    if (text == mTextValue.c_str()) return;
    mTextValue = text;
    // The variable must follow the new text, or the next UpdateText would restore the old one from
    // it.
    if (!mVarValue.IsEmpty()) {
        KelString* const value = KelString::Create(text.c_str());
        gKelActionInterpreter.setVariable(BindingScope(scope), nullptr, &mVarValue, value, 1, 0, 0);
    }
    eFlags = kChangedText | kChangedMetrics;
}

// Looks the font up by its character index in the movie that the given record belongs to. The name
// points into that movie's image; an index that leads to something other than a font gives null.
const char* KelCharacterTextInst::FontName(const KelCharacter& movie, int32_t nFontID)
{
    const KelCharacter font = movie.GetMovieCharacter(nFontID);
    if (font.GetType() != KelCharacterType_Font) return nullptr;
    return font.ResolveString(font.Get<KelCharacterFontLayout, KelCharacterFontLayout::szName>());
}

TextFormat& KelCharacterTextInst::MyTextFormat()
{
    if (pMyTextFormat == nullptr) pMyTextFormat = new TextFormat();
    return *pMyTextFormat;
}

// Merges a script's format into the field's own and copies size and alignment to the field, where
// layout reads them. Null, undefined and values of another type are ignored.
void KelCharacterTextInst::setTextFormat(KelValue* format)
{
    if (format == nullptr || !format->getIsDefined() || format->getVtblIndex() != KelVFT_TextFormat) return;
    const TextFormat& given = static_cast<const KelTextFormat*>(format)->mFormat;
    if (pMyTextFormat == nullptr) {
        pMyTextFormat = new TextFormat(given);
    } else {
        // The style is saved before the copy and joined with the given one after it, so bits
        // already set stay set: 1 joined with 4 leaves 5.
        const uint32_t style = pMyTextFormat->nFontStyle;
        pMyTextFormat->copyTextFormatObj(given);
        pMyTextFormat->nFontStyle = style | given.nFontStyle;
    }
    if (given.nColor != TextFormat::kNotSet) MarkChanged(kChangedFormat | kChangedColour);
    if (given.fSize != TextFormat::kSizeNotSet) {
        // Sizes that truncate below 1 become 1, so 0.9 gives 1.0 while 1.5 stays 1.5.
        fFontSize = int32_t(given.fSize) < 1 ? 1.0f : given.fSize;
        MarkChanged(kChangedFormat | kChangedMetrics);
    }
    if (given.eAlignment != KelStringAlignment_None) {
        eAlignment = given.eAlignment;
        MarkChanged(kChangedFormatAlignment | kChangedMetrics);
    }
}

// Copies the field's format into a new script object, then overwrites font, alignment and size
// with the field's current values. Later changes to those in the object do not reach the field
// until setTextFormat is called with it.
KelTextFormat* KelCharacterTextInst::NewTextFormatObject()
{
    KelTextFormat* const object = new KelTextFormat(MyTextFormat());
    TextFormat& format = object->mFormat;
    const char* const font = FontName(pCharacter, nFontID);
    format.pFontName = OvStringC(font != nullptr ? font : "");
    format.eAlignment = eAlignment;
    format.fSize = fFontSize;
    return object;
}

KelValue* KelCharacterTextInst::getNewTextFormat()
{
    KelTextFormat* const object = NewTextFormatObject();
    // A format without a colour takes the field's with its alpha bits; getTextFormat strips them.
    if (object->mFormat.nColor == TextFormat::kNotSet) object->mFormat.nColor = int32_t(nColour);
    return object;
}

KelValue* KelCharacterTextInst::getTextFormat(int nArgs)
{
    // Three or more arguments give undefined; fewer are accepted, and the answer covers the whole
    // field whatever they are.
    if (nArgs >= 3) return gpUndefinedValue;
    KelTextFormat* const object = NewTextFormatObject();
    TextFormat& format = object->mFormat;
    format.nFontStyle |= TextFormat::kBoldGiven | TextFormat::kItalicGiven | TextFormat::kUnderlineGiven;
    // Only the low 24 bits are reported, so 0xFF112233 reads as 0x112233.
    if (format.nColor == TextFormat::kNotSet) format.nColor = int32_t(nColour & kKelTextRGB);
    return object;
}

// Makes sure the host holds a current layout of this field's text. It pulls in the variable, stops
// if the layout is still valid, frees the old text, asks the host for a new one and copies the
// measured results back.
void KelCIH::ensureStringAllocated(KelCIH* parent)
{
    if (!isTextInst() || !HasInstanceData()) return;
    auto* const text = static_cast<KelCharacterTextInst*>(pData);
    // This comes before the flag test because a changed variable can make the layout out of date.
    text->UpdateText(parent);
    if ((text->eFlags & KelCharacterTextInst::kLayoutValid) != 0) return;
    if (text->HasLaidOutText() && gKelFuncs.pfnDeallocateString != nullptr) {
        // The host gets the change flags along with the old text, so they must not be reset before
        // this call.
        gKelFuncs.pfnDeallocateString(text->zID, text->eFlags);
    }
    float* const box = text->rBounds;
    // Empty text is not sent to the host: a shared marker stands in for it. An auto-size box at
    // (10, 20) then shrinks to end at (14, 24).
    if (text->mTextValue.IsEmpty()) {
        text->zID = emptyAssetString;
        if (text->eBoxAlignment != KelStringAlignment_None) {
            box[2] = box[0] + kKelEmptyBoxSize;
            box[3] = box[1] + kKelEmptyBoxSize;
        }
        text->fTextWidth = 0.0f;
        text->fTextHeight = 0.0f;
        text->eFlags = KelCharacterTextInst::kLayoutValid;
        return;
    }
    KelAllocateStringParameters request;
    FillRequest(request, *text, parent);
    text->zID = gKelFuncs.pfnAllocateString != nullptr ? gKelFuncs.pfnAllocateString(&request) : nullptr;
    // Both widths are taken before the box is overwritten below. The request started with the old
    // box, so without an allocating host they are equal and the field stays put.
    const float oldWidth = box[2] - box[0];
    const float newWidth = request.x1 - request.x0;
    if (text->eBoxAlignment == KelStringAlignment_Center) {
        // Growing from 100 to 140 moves a centred field left by 20, half the difference, and a
        // right-aligned one by the full 40, which keeps its centre or right edge in place.
        setProceduralProperty(KelProp_X, matrix.tx - 0.5f * (newWidth - oldWidth), true);
    } else if (text->eBoxAlignment == KelStringAlignment_Right) {
        setProceduralProperty(KelProp_X, matrix.tx + oldWidth - newWidth, true);
    }
    box[0] = request.x0;
    box[1] = request.y0;
    box[2] = request.x1;
    box[3] = request.y1;
    text->nMaxScroll = request.nMaxScroll;
    // A shorter text may no longer reach the old scroll position, so it is held to the new
    // maximum.
    if (text->nScroll > text->nMaxScroll) text->nScroll = text->nMaxScroll;
    text->fTextWidth = request.fTextWidth;
    text->fTextHeight = request.fTextHeight;
    text->fLength = request.fStrLen;
    text->eFlags = KelCharacterTextInst::kLayoutValid;
}
