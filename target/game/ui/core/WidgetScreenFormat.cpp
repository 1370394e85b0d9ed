/*
 * Joins a token list into one text for the movie, walking the list twice with the same recursive
 * grammar check. The size pass adds up token lengths, a block of that size plus one is allocated,
 * and the output pass copies the tokens into it. Both passes share the members for position,
 * result and size. For "<scr>", "<t>", "hi", "</t>", "</scr>" the count is 5+3+2+4+6 = 20 and the
 * block has 21 bytes.
 */
#include "target/game/ui/core/WidgetScreenFormat.h"

#include "common/base/tovalloc/OvHeap.h"
#include "target/game/app/KelViewer.h"
#include "target/game/ui/core/UIMovieProtocol.h"

#include <cstring>

namespace {

// A tag added here may have at most 13 characters after its '<', or its closing form is cut in
// IterateTags and never matches.
constexpr const char* kValidTags[] = {
    "<x>", "<y>", "<h>", "<w>", "<z>", "<v>", "<stv>", "<bn>", "<ty>", "<co>", "<fo>", "<st>", "<ht>", "<ta>",
    "<sty>", "<a>", "<lbesw>", "<bs>", "<scid>", "<swid>", "<sid>", "<sv>", "<sf>", "<lbnbgv>", "<lbpbgv>",
    "<lbnagv>", "<lbpagv>", "<r>", "<scr>", "<c>", "<lb>", "<sp>", "<t>", "<b>", "<s>", "<sw>", "<ma>", "<au>",
    "<ad>", "<sc>", "<sct>", "<tid>", "<mid>", "<cid>", "<spid>", "<lbid>", "<lbbs>", "<lbbn>", "<lbnp>", "<lbi>",
    "<lban>", "<lbap>", "<lbos>", "<lbo>", "<lbde>", "<lbse>", "<lbis>", "<gad>", "<gid>", "<gt>", "<gi>", "<ga>",
};
// Room for the closing form of the longest known tag.
constexpr size_t kMaxClosingTag = 16;

// Null, which Current gives at the end of the list, starts with nothing.
bool StartsWith(const char* text, const char* prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

WidgetScreenFormat::~WidgetScreenFormat()
{
    FreeBlock();
}

void WidgetScreenFormat::FreeBlock()
{
    if (m_pOutputBlock) MainHeap()->Free(m_pOutputBlock);
    m_pOutputBlock = m_pOutput = nullptr;
}

bool WidgetScreenFormat::IsValidTag(const char* text)
{
    if (!text) return false;
    for (const char* tag : kValidTags)
        if (std::strcmp(tag, text) == 0) return true;
    return false;
}

void WidgetScreenFormat::LaunchWidgetScreenLayout(const char* const* layout, int32_t count)
{
    FreeBlock();
    // Refused by the size pass before anything is counted: there is no
    // text to send.
    if (!IterateScreenLayout(layout, count, IterationType_Size) && m_sizeAccumulator == 0) return;
    if (!MainHeap()) return;
    m_pOutputBlock = static_cast<char*>(MainHeap()->MallocWrapper(m_sizeAccumulator + 1, 0));
    if (!m_pOutputBlock) return;
    m_pOutput = m_pOutputBlock;
    // The result is not needed: a broken layout stops at the same token as in the size pass.
    IterateScreenLayout(layout, count, IterationType_Output);
    *m_pOutput = '\0';
    if (_gpKelViewer) _gpKelViewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 3, kUICmdLoadWidget,
                                                    m_pOutputBlock, "0");
    FreeBlock();
}

bool WidgetScreenFormat::IterateScreenLayout(const char* const* layout, int32_t count, IterationType pass)
{
    // Only the size pass clears the count; the output pass needs it as Emit's limit.
    if (pass == IterationType_Size) m_sizeAccumulator = 0;
    if (!layout || count <= 0 || !layout[0] || std::strcmp(layout[0], "<scr>") != 0) return false;
    m_ppTags = layout;
    m_ppEnd = layout + count;
    m_validationReturn = ValidationReturnType_None;
    IterateTags(pass);
    return m_validationReturn == ValidationReturnType_Success;
}

void WidgetScreenFormat::Emit(const char* text, IterationType pass)
{
    const size_t length = std::strlen(text);
    if (pass == IterationType_Size) {
        m_sizeAccumulator += uint32_t(length);
        return;
    }
    // The output pass writes no more than the size pass counted.
    const size_t room = m_sizeAccumulator - size_t(m_pOutput - m_pOutputBlock);
    const size_t taken = length < room ? length : room;
    std::memcpy(m_pOutput, text, taken);
    m_pOutput += taken;
}

// Passes over at most one data token before a tag. A second one is still emitted, then fails the
// layout. Null means the list ran out.
const char* WidgetScreenFormat::GetNextTag(IterationType pass)
{
    int taken = 0;
    for (const char* s = Current(); s && s[0] != '<' && taken < 2; s = Current(), ++taken) {
        m_data = s;
        Emit(s, pass);
        ++m_ppTags;
    }
    if (taken == 2) m_validationReturn = ValidationReturnType_Failure;
    return Current();
}

// Handles one element and calls itself for each child. Success is set only at "</scr>"; a failure
// makes each level return without reading on.
void WidgetScreenFormat::IterateTags(IterationType pass)
{
    const char* const tag = GetNextTag(pass);
    if (m_validationReturn == ValidationReturnType_Failure || !IsValidTag(tag)) {
        m_validationReturn = ValidationReturnType_Failure;
        return;
    }
    Emit(tag, pass);
    ++m_ppTags;
    // An element with nothing between its tags is refused.
    if (StartsWith(Current(), "</")) {
        m_validationReturn = ValidationReturnType_Failure;
        return;
    }
    char closing[kMaxClosingTag] = "</";
    std::strncat(closing, tag + 1, kMaxClosingTag - 3);
    for (;;) {
        if (m_validationReturn == ValidationReturnType_Failure) return;
        m_lastStartTag = tag;
        const char* const next = GetNextTag(pass);
        if (m_validationReturn == ValidationReturnType_Failure) return;
        if (next && std::strcmp(next, closing) == 0) {
            Emit(closing, pass);
            if (std::strcmp(closing, "</scr>") == 0) {
                m_validationReturn = ValidationReturnType_Success;
                return;
            }
            ++m_ppTags;
            // The enclosing element still has to close, so a data token or the end of the list at
            // this point is a failure.
            if (!StartsWith(Current(), "<")) m_validationReturn = ValidationReturnType_Failure;
            return;
        }
        // A wrong closing tag or the end of the list lands here too, and fails as an unknown tag.
        IterateTags(pass);
    }
}
