// How one instance draws and measures itself on the rendering context.
// Static texts and morphs draw characters of the movie that holds their
// record; each array they read is checked against the image first.
#include "common/base/core/ByteOrder.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

namespace {

using KelStaticText = KelCharacterStaticTextLayout;
using KelStaticTextRecord = KelCharacterStaticTextRecordsLayout;
using KelGlyphEntry = KelCharacterGlyphEntryLayout;

// The value of the "_type" member; null when the clip has none.
KelValue* CustomControlType(const KelCIH* clip)
{
    const KelNativeHash* const members = clip->getNativeHash();
    const OvStringC name("_type");
    return members != nullptr ? members->Lookup(&name) : nullptr;
}

// The rendering unit of the clip's first instance when that is a shape; null otherwise.
void* CustomControlUnit(const KelCIH* clip)
{
    const KelDisplayList* const children = clip->getDisplayList();
    const KelCIH* const first = children != nullptr ? children->GetFirst() : nullptr;
    if (first == nullptr || !first->isShapeInst() || first->getCharacterInst() == nullptr) return nullptr;
    // This is the id that pfnLoadRenderingUnit returned for the shape when its file was resolved,
    // so the host gets its own handle back.
    return reinterpret_cast<void*>(first->getCharacterInst()->pCharacter.GetHostID());
}

// The host draws the control in its place; the clip's children are not drawn.
void RenderCustomControl(KelCIH* clip)
{
    OvStringC type;
    if (KelValue* const typeValue = CustomControlType(clip)) typeValue->toString(type);
    const OvStringC targetName("_target");
    KelValue* const target = gKelActionInterpreter.getVariable(clip, nullptr, &targetName, 1, 1, 0);
    // Held until the Release at the end, across the host calls; a return added in between has to
    // release it too.
    target->AddRef();
    OvStringC targetText;
    target->toString(targetText);
    void* const unit = CustomControlUnit(clip);
    OvStringC params("");
    // Encoding the clip's variables is skipped when the host's update callback answers anything
    // but 1. Without that callback they are encoded on each draw.
    if (gKelFuncs.pfnCustomControlUpdate == nullptr || gKelFuncs.pfnCustomControlUpdate(unit) == 1) {
        params = clip->urlEncodeCustomRender();
    }
    if (gKelFuncs.pfnCustomControlRender != nullptr) {
        // The pointers come from locals that end with this function, so the host can count on them
        // only during the call.
        gKelFuncs.pfnCustomControlRender(const_cast<char*>(type.c_str()), const_cast<char*>(targetText.c_str()), unit,
                                         const_cast<char*>(params.c_str()));
    }
    target->Release();
}

KelMatrix StaticTextMatrix(const KelCharacter& text)
{
    float m[6];
    for (uint32_t i = 0; i < 6; ++i) m[i] = StoredGetAt<KelStaticText, KelStaticText::matrix>(text.Bytes(), i);
    return KelMatrix{m[0], m[1], m[2], m[3], m[4], m[5]};
}

KelCXForm StoredCXForm(const uint8_t* record)
{
    KelCXForm t;
    for (uint32_t i = 0; i < 4; ++i) {
        // The record keeps eight floats in a row, four multipliers and then four offsets, so
        // element 5 is translate[1].
        t.scale[i] = StoredGetAt<KelStaticTextRecord, KelStaticTextRecord::cxform>(record, i);
        t.translate[i] = StoredGetAt<KelStaticTextRecord, KelStaticTextRecord::cxform>(record, 4 + i);
    }
    return t;
}

// Glyph number index of a font character; null outside its glyph table.
KelCharacter FontGlyph(const KelCharacter& font, int32_t index)
{
    using F = KelCharacterFontLayout;
    if (font.GetType() != KelCharacterType_Font || index < 0 || index >= font.Get<F, F::nGlyphs>()) return {};
    // The table holds one four-byte character index per glyph, so glyph 3 is read at byte 12.
    const uint8_t* const glyphs = font.ResolveRecords(font.Get<F, F::apGlyphs>(), font.Get<F, F::nGlyphs>(), 4);
    if (glyphs == nullptr) return {};
    // The index is looked up from the font, not from the text, because it counts characters of the
    // movie that holds the font.
    return font.GetMovieCharacter(int32_t(LoadBE32(glyphs + 4 * uint32_t(index))));
}

// Glyphs of each record placed along its offsets, a record at the previous
// record's offsets going on where that one stopped.
void RenderStaticText(KelRenderingContext* ctx, const KelCharacter& text, KelMaskRenderOperation op)
{
    // Each push that succeeds needs its pop, so a failed one leaves before anything is changed on
    // the context.
    if (!ctx->pushVertexMatrix()) return;
    const KelMatrix textMatrix = StaticTextMatrix(text);
    ctx->appendVertexMatrix(&textMatrix);
    const int32_t nRecords = text.Get<KelStaticText, KelStaticText::nFontRecords>();
    const uint8_t* const records = text.ResolveRecords(text.Get<KelStaticText, KelStaticText::aRecords>(), nRecords,
                                                       KelStaticTextRecord::kStoredSize);
    float advance = 0.0f;
    float prevX = -1e8f;
    float prevY = -1e8f;
    for (int32_t r = 0; records != nullptr && r < nRecords; ++r) {
        const uint8_t* const record = records + uint32_t(r) * KelStaticTextRecord::kStoredSize;
        // Leaves the loop instead of returning, so the vertex matrix pushed above is still popped.
        if (!ctx->pushColourTransform()) break;
        const KelCXForm recordCXForm = StoredCXForm(record);
        ctx->appendColourTransform(&recordCXForm);
        const KelCharacter font =
            text.GetMovieCharacter(StoredGet<KelStaticTextRecord, KelStaticTextRecord::nFontID>(record));
        const float x = StoredGet<KelStaticTextRecord, KelStaticTextRecord::fXOffset>(record);
        const float y = StoredGet<KelStaticTextRecord, KelStaticTextRecord::fYOffset>(record);
        const float scale = StoredGet<KelStaticTextRecord, KelStaticTextRecord::fScale>(record);
        // The comparison is exact. Two records at x = 10, the first with advances of 200 and 100,
        // put the second record's first glyph at 10 + 10 + 5 = 25; a record at another offset
        // starts from its own x.
        if (x != prevX || y != prevY) advance = 0.0f;
        prevX = x;
        prevY = y;
        const int32_t nGlyphs = StoredGet<KelStaticTextRecord, KelStaticTextRecord::nGlyphs>(record);
        const uint8_t* const glyphs = text.ResolveRecords(
            StoredGet<KelStaticTextRecord, KelStaticTextRecord::aGlyphs>(record), nGlyphs, KelGlyphEntry::kStoredSize);
        // A glyph array that does not resolve skips only this record's glyphs; the colour
        // transform is still popped and the next record still drawn.
        for (int32_t g = 0; glyphs != nullptr && g < nGlyphs; ++g) {
            const uint8_t* const entry = glyphs + uint32_t(g) * KelGlyphEntry::kStoredSize;
            const KelMatrix glyphMatrix{scale, 0.0f, 0.0f, scale, x + advance, y};
            FontGlyph(font, StoredGet<KelGlyphEntry, KelGlyphEntry::nIndex>(entry)).render(ctx, op, &glyphMatrix);
            // Advances are stored in twentieths of a unit. The step is taken whether or not
            // FontGlyph found a character, so the glyphs after it keep their places.
            advance += float(StoredGet<KelGlyphEntry, KelGlyphEntry::nAdvance>(entry)) / 20.0f;
        }
        // Popped for each record, so one record's colours do not carry over into the next.
        ctx->popColourTransform();
    }
    ctx->popVertexMatrix();
}

// The two shapes cross-faded: the alpha multiplier is replaced by each
// shape's share, not multiplied into it.
void RenderMorph(KelRenderingContext* ctx, const KelCharacterMorphInst* morph, KelMaskRenderOperation op)
{
    using M = KelCharacterMorphLayout;
    const KelCharacter& record = morph->pCharacter;
    if (!ctx->pushColourTransform()) return;
    // Only the alpha multiplier is written; the other entries keep what the push left in place. At
    // a ratio of 0.25 the start shape is drawn at 0.75 and the end shape at 0.25.
    ctx->curCXForm.scale[0] = 1.0f - morph->fRatio;
    ctx->setColourTransform();
    record.GetMovieCharacter(int32_t(record.Get<M, M::pStartCharacter>())).render(ctx, op, nullptr);
    // Overwrites the first share within the same push, so one pop restores the colours that were
    // there before the morph.
    ctx->curCXForm.scale[0] = morph->fRatio;
    ctx->setColourTransform();
    record.GetMovieCharacter(int32_t(record.Get<M, M::pEndCharacter>())).render(ctx, op, nullptr);
    ctx->popColourTransform();
}

}  // namespace

// Draws under the context's current vertex matrix and does not append the instance's own matrix,
// whereas _getBoundingRect does append it. Whoever calls this has to have the right matrix in
// place.
void KelCIH::render(KelRenderingContext* ctx, const ClipTransform_t*, KelMaskRenderOperation op)
{
    // Returning here also keeps an invisible button off the list filled through appendButtonToBIL.
    // The data check comes before the cases below that use pData.
    if (!getIsVisible() || !HasInstanceData()) return;
    switch (getVtblIndex()) {
        case KelVFT_CharacterSpriteInst:
        case KelVFT_CharacterAnimationInst: {
            KelCharacterSpriteInstBase* const sprite = getSpritePart();
            // The flag has three states: 0 is undecided, 1 a custom control, 2 an ordinary clip.
            // The member lookup runs only while it is 0, so a "_type" set after the first draw
            // does not by itself change the answer.
            if (sprite->getIsCustomControl() == 0)
                sprite->setIsCustomControl(CustomControlType(this) != nullptr ? 1 : 2);
            if (sprite->getIsCustomControl() == 1) {
                RenderCustomControl(this);
            } else {
                sprite->displayList.render(ctx, op);
            }
            break;
        }
        case KelVFT_CharacterButtonInst: {
            KelMatrix current;
            ctx->getVertexMatrix(&current);
            // The button is handed over with the matrix it is drawn under, before its children are
            // drawn. The matrix is a local, so the pointer is good only for the call.
            if (gpPool != nullptr) gpPool->appendButtonToBIL(this, &current);
            getDisplayList()->render(ctx, op);
            break;
        }
        case KelVFT_CharacterTextInst: {
            const auto* const text = static_cast<const KelCharacterTextInst*>(pData);
            // The text itself is drawn by the host under its own id; nothing happens for a text
            // without a layout or a host without the callback.
            if (text->HasLaidOutText() && gKelFuncs.pfnDrawString != nullptr) gKelFuncs.pfnDrawString(text->zID, op);
            break;
        }
        case KelVFT_CharacterStaticTextInst:
            RenderStaticText(ctx, pData->pCharacter, op);
            break;
        case KelVFT_CharacterMorphInst:
            RenderMorph(ctx, static_cast<const KelCharacterMorphInst*>(pData), op);
            break;
        case KelVFT_CharacterShapeInst:
            pData->pCharacter.render(ctx, op, nullptr);
            break;
        default:
            break;
    }
}

// Grows rect by whatever the instance covers and never resets it, so the caller sets the starting
// rectangle. Visibility is not tested here, unlike in render: a hidden instance still has a size.
void KelCIH::_getBoundingRect(KelRenderingContext* ctx, KelRect* rect) const
{
    if (getVtblIndex() == KelVFT_CharacterLevelInst || !HasInstanceData()) return;
    if (!ctx->pushVertexMatrix()) return;
    // Appended on top of the parents' matrices, so the recursion through display lists measures
    // nested children in the space of the outermost caller.
    ctx->appendVertexMatrix(&matrix);
    switch (getVtblIndex()) {
        case KelVFT_CharacterSpriteInst:
        case KelVFT_CharacterAnimationInst:
        case KelVFT_CharacterButtonInst:
            getDisplayList()->_getBoundingRect(ctx, rect);
            break;
        case KelVFT_CharacterTextInst: {
            const float* const box = static_cast<const KelCharacterTextInst*>(pData)->rBounds;
            const KelRect bounds{box[0], box[1], box[2], box[3]};
            ctx->expandBoundingRect(rect, &bounds);
            break;
        }
        case KelVFT_CharacterShapeInst:
        case KelVFT_CharacterStaticTextInst:
            pData->pCharacter._getBoundingRect(ctx, rect, nullptr);
            break;
        // Morphs and other kinds add nothing, so a morph on its own measures 0 by 0 in
        // getBoundingRect. The cases leave by break, not return, so that the pop below always
        // runs.
        default:
            break;
    }
    ctx->popVertexMatrix();
}
