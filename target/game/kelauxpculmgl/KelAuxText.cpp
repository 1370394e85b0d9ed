// Text records: a movie's text field resolved, laid out once as a
// paragraph and drawn in the game font with the movie's colour transform.
#include "target/game/kelauxpculmgl/KelAuxText.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERFont.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxColour.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/kelstring/KelLine.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/UITargets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// Turns a movie's text field into a record from a fixed table and draws it on request.
// allocateString takes a free record, resolves the text into 16-bit units, lays it out as a
// paragraph and reports its size back; the record's address becomes the runtime's handle.
// drawStringUlm later draws that stored paragraph with the current matrix and colour transform,
// without resolving the text again. deallocateString or the host's shut-down empties the record
// for reuse. The table never moves, so handles stay valid until then.
AllocatedString allocStrings[kAllocStringCount];
int32_t gnAllocStringRefused = 0;

namespace {

// Copies what fits, always terminated.
void CopyUnits(char16_t* buffer, const char16_t* text)
{
    // A null text leaves the buffer alone, which is why Resolve empties it before choosing a
    // source.
    if (!text) return;
    int32_t n = 0;
    // Stops at 4095 units so that the terminator still fits in the 4096.
    while (n < kAllocStringTextUnits - 1 && text[n]) {
        buffer[n] = text[n];
        ++n;
    }
    buffer[n] = 0;
}

void Resolve(const char* text, char16_t* buffer)
{
    buffer[0] = 0;
    // The prefix picks the source. Quick-data and plain text also have their substitutions
    // expanded in the buffer; UI-database and localised texts are used as they come.
    if (UINameHasPrefix(text, kUIQDPrefix)) {
        CopyUnits(buffer, UIQDTarget::GetQuickdataText(text));
        UIQDTarget::UIQDSubstitutionStrings(buffer, kAllocStringTextUnits);
    } else if (UINameHasPrefix(text, kUIDBStringPrefix)) {
        CopyUnits(buffer, UIDB::UIDBGetString(text + std::strlen(kUIDBStringPrefix)));
    } else if (UINameHasPrefix(text, kUIGetLocPrefix)) {
        const char* const command = text + std::strlen(kUIGetLocPrefix);
        char16_t* const answer = GetLocalizableCommandTable::Instance()->ExecuteCommand(command, command);
        CopyUnits(buffer, answer);
        // The answer belongs to the caller and is freed once copied; null passes harmlessly
        // through both calls.
        VoksKelFreeFunc(answer);
    } else {
        UTF8ToUCS2(text, int32_t(std::strlen(text)) + 1, buffer, kAllocStringTextUnits);
        UIQDTarget::UIQDSubstitutionStrings(buffer, kAllocStringTextUnits);
    }
}

// Splits the packed colour and fixes alpha at 1: 0x00FF8000 gives red 1, green 128/255 or about
// 0.5, and blue 0.
EVec4 RecordColour(uint32_t colour)
{
    return EVec4(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                 float(colour & 0xFF) / 255.0f, 1.0f);
}

int32_t LineCount(const KelParagraph& paragraph)
{
    int32_t n = 0;
    for (const KelLine* line = paragraph.GetFirstLine(); line; line = line->m_pNext) ++n;
    return n;
}

// Both pointers are nulled, so emptying an empty record again frees nothing twice. The other
// fields keep old values, which allocateString overwrites on the next use.
void Empty(AllocatedString& record)
{
    record.bUsed = 0;
    if (record.szText && gKelFuncs.pfnMemFree) gKelFuncs.pfnMemFree(record.szText);
    record.szText = nullptr;
    delete record.pParagraph;
    record.pParagraph = nullptr;
}

}  // namespace

void* allocateString(KelAllocateStringParameters* p)
{
    if (!p) return nullptr;
    AllocatedString* const record =
        std::find_if(allocStrings, allocStrings + kAllocStringCount, [](const AllocatedString& r) { return !r.bUsed; });
    // Handing out a record already in use would let one field draw, and
    // free, another field's text.
    if (record == allocStrings + kAllocStringCount) {
        ++gnAllocStringRefused;
        ULMDbgTrace("KelAux: all %d text records are taken, a text field gets none\n", kAllocStringCount);
        return nullptr;
    }
    record->bUsed = 1;
    record->fLeft = p->x0;
    record->fTop = p->y0;
    record->fRight = p->x1;
    record->fBottom = p->y1;
    record->eAlignment = p->eAlignment;
    record->nColour = p->nColour;
    record->fontSize = p->fFontHeight;
    // A missing or empty text becomes one space, so there is always something to resolve and lay
    // out.
    const char* const text = p->szString && p->szString[0] ? p->szString : " ";
    const size_t size = std::strlen(text) + 1;
    // If this allocation fails the field still works, because the layout below reads the movie's
    // text and not the copy.
    record->szText = gKelFuncs.pfnMemAlloc ? static_cast<char*>(gKelFuncs.pfnMemAlloc(size)) : nullptr;
    if (record->szText) std::memcpy(record->szText, text, size);

    char16_t buffer[kAllocStringTextUnits];
    Resolve(text, buffer);
    // Without a paragraph the record is still handed out, but the size fields in p stay untouched
    // and drawStringUlm draws no text for it.
    record->pParagraph = new (std::nothrow) KelParagraph;
    if (record->pParagraph) {
        record->pParagraph->Build(EVec2(record->fLeft, record->fTop), EVec2(record->fRight, record->fBottom),
                                  record->fontSize, RecordColour(record->nColour), record->eAlignment, buffer);
        p->nMaxScroll = LineCount(*record->pParagraph);
        // Sizes go back as fractions of the stage: a text half as wide as the stage reports 0.5.
        p->fTextWidth = record->pParagraph->GetTextSize().x / kKelAuxStageWidth;
        p->fTextHeight = record->pParagraph->GetTextSize().y / kKelAuxStageHeight;
    }
    return record;
}

void deallocateString(void* record, unsigned int)
{
    if (record) Empty(*static_cast<AllocatedString*>(record));
}

void KelAuxFreeAllocatedStrings()
{
    for (AllocatedString& record : allocStrings)
        if (record.bUsed) Empty(record);
}

void drawStringUlm(void* handle, KelMaskRenderOperation)
{
    if (!handle || !gpFont || !gPrc) return;
    const AllocatedString& record = *static_cast<const AllocatedString*>(handle);
    const KelAuxColourTransform transform = KelAuxCurrentColourTransform();
    const EVec4 colour = transform.Apply(RecordColour(record.nColour));
    if (GetULMGlobals()->Cheats.m_debugEnableFlashBoundingBoxes) {
        const EMat4& projection = KelAuxNormalizedProjection();
        // Vectors multiply from the left, so the movie's matrix applies first and the projection
        // second.
        const EVec3 tl = EVec3(record.fLeft, record.fTop, 0.0f) * vertexMatrix * projection;
        const EVec3 br = EVec3(record.fRight, record.fBottom, 0.0f) * vertexMatrix * projection;
        // Derives a colour number from the corner, so a box that stays put keeps its colour: a
        // corner at (0.25, 0.5) gives 4 + 8 = 12, which Debug_DrawTextBox turns into entry 4.
        const float which = 16.0f * tl.y + 16.0f * tl.x;
        // A box far off screen (or NaN) would not convert.
        Debug_DrawTextBox(gPrc, tl, br, std::fabs(which) < 1e9f ? int32_t(which) : 0);
    }
    // Selected after the debug box, which sets the context's texture to null. Colour and size are
    // set again for each text because KelFormat::Draw changes them on this same shared font.
    gpFont->Select(gPrc);
    gpFont->SetColor(colour);
    if (!record.pParagraph) return;
    // Depth testing is on only while the stencil is in use.
    if (iUseStencil != 0) {
        gPrc->Stencil(1, 2, 0);
        gPrc->ZTest(true, 5, 1, 0);
    } else {
        gPrc->Stencil(1, 0, 0);
        gPrc->ZTest(false, 2, 0, 0);
    }
    const EMat4 matrix = vertexMatrix;
    EShader::DirtyShader();
    gpFont->SetSize(record.pParagraph->GetFontSize(), 1.0f, true);
    record.pParagraph->Draw(gPrc, &matrix, &transform.scale, &transform.translation);
}

void Debug_DrawTextBox(ERC* rc, const EVec3& tl, const EVec3& br, int32_t which)
{
    if (!rc) return;
    static const EVec4 kColours[8] = {
        EVec4(1.0f, 0.0f, 0.0f, 0.25f),   EVec4(0.0f, 1.0f, 0.0f, 0.25f), EVec4(0.0f, 0.0f, 1.0f, 0.25f),
        EVec4(1.0f, 1.0f, 0.0f, 0.25f),   EVec4(0.0f, 1.0f, 1.0f, 0.25f), EVec4(1.0f, 0.0f, 1.0f, 0.25f),
        EVec4(0.75f, 0.75f, 0.75f, 0.25f), EVec4(1.0f, 1.0f, 1.0f, 0.25f),
    };
    const int32_t k = which % 8;
    // The remainder of a negative number is negative or zero, so -3 stays -3 and falls to the last
    // entry instead of indexing before the table.
    const EVec4& colour = kColours[k >= 0 && k < 7 ? k : 7];
    const auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    rc->Texture(nullptr, 0);
    // Clamping to 0..1 keeps a box that is partly off screen visible up to the edge.
    rc->Rect(EVec2(clamp(tl.x), clamp(tl.y)), EVec2(clamp(br.x), clamp(br.y)), EVec2(1.0f, 0.0f), EVec2(0.0f, 1.0f),
             colour, 0.0f);
}
