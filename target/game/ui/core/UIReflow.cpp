/*
 * Turns changes to movie objects into one tagged string and passes that string to the viewer in a
 * single call. A non-null m_pReflowBlock is the open state: opening allocates it, each element
 * method ends in Append, and Submit closes, sends and frees it. Elements written while nothing is
 * open are dropped, so callers need not test whether opening worked. Append alone moves the write
 * position, the length and the capacity, which must stay in step.
 */
#include "target/game/ui/core/UIReflow.h"

#include "common/base/stdio/Sprintf.h"
#include "common/base/tovalloc/OvHeap.h"
#include "target/game/app/KelViewer.h"
#include "target/game/ui/core/UIMovieProtocol.h"

#include <cstdarg>
#include <cstring>

namespace {

// Room for the longest number written here: the largest float under "%0.1f" takes 39 digits, a
// sign and ".0", 42 characters.
constexpr int kReflowNumberSize = 128;

}  // namespace

// A block still open here is freed without being sent.
UIReflow::~UIReflow()
{
    if (m_pReflowBlock) MainHeap()->Free(m_pReflowBlock);
}

// False also while a block is open, which keeps a second "<re>" or "<tw>" out of it.
bool UIReflow::Open()
{
    if (m_pReflowBlock || !MainHeap()) return false;
    m_pReflowBlock = static_cast<char*>(MainHeap()->MallocWrapper(kBlockStep, 0));
    if (!m_pReflowBlock) return false;
    m_pReflowBlock[0] = 0;
    m_pReflow = m_pReflowBlock;
    m_reflowBlockSizeMultiplier = 1;
    m_sizeReflowBlockAllocation = kBlockStep;
    m_reflowSizeAccumulator = 0;
    return true;
}

void UIReflow::Append(const char* text)
{
    if (!m_pReflowBlock || !text) return;
    const uint32_t length = uint32_t(std::strlen(text));
    // Leaves out the terminator, hence the >= below: a total of 4,095 still fits one step, 4,096
    // needs two.
    const uint32_t total = m_reflowSizeAccumulator + length;
    // Grown by as many steps as the piece needs, so a piece of a step or
    // more still fits whole.
    uint32_t multiplier = m_reflowBlockSizeMultiplier;
    while (total >= multiplier * kBlockStep) ++multiplier;
    if (multiplier != m_reflowBlockSizeMultiplier) {
        auto* const grown = static_cast<char*>(MainHeap()->MallocWrapper(multiplier * kBlockStep, 0));
        // Without the memory the piece is left out rather than written past
        // the block.
        if (!grown) return;
        std::memcpy(grown, m_pReflowBlock, m_reflowSizeAccumulator + 1);
        MainHeap()->Free(m_pReflowBlock);
        m_pReflowBlock = grown;
        // The write position pointed into the block just freed, so it is set again from the
        // length.
        m_pReflow = grown + m_reflowSizeAccumulator;
        m_reflowBlockSizeMultiplier = multiplier;
        m_sizeReflowBlockAllocation = multiplier * kBlockStep;
    }
    std::memcpy(m_pReflow, text, length + 1);
    m_pReflow += length;
    m_reflowSizeAccumulator = total;
}

// A tag may have at most 12 characters, since "</", ">" and the terminator take the other four of
// close. The value bypasses these buffers and may have any length; a null one leaves the element
// empty.
void UIReflow::AppendElement(const char* tag, const char* value)
{
    char open[16];
    char close[16];
    Snprintf(open, int(sizeof open), "<%s>", tag);
    Snprintf(close, int(sizeof close), "</%s>", tag);
    Append(open);
    Append(value);
    Append(close);
}

void UIReflow::AppendNumber(const char* tag, const char* format, ...)
{
    if (!m_pReflowBlock) return;
    char number[kReflowNumberSize];
    va_list args;
    va_start(args, format);
    Vsnprintf(number, kReflowNumberSize, format, args);
    va_end(args);
    AppendElement(tag, number);
}

void UIReflow::OpenReflowBlock()
{
    if (Open()) Append("<re>");
}

void UIReflow::OpenTweenBlock(const char* name, unsigned int duration, unsigned int mode, const char* callback)
{
    if (!Open()) return;
    Append("<tw>");
    AppendElement("id", name);
    AppendNumber("d", "%u", duration);
    AppendNumber("m", "%u", mode);
    AppendElement("cb", callback);
}

void UIReflow::Submit(const char* closing, const char* command)
{
    if (!m_pReflowBlock) return;
    Append(closing);
    if (_gpKelViewer) _gpKelViewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 2, command, m_pReflowBlock);
    MainHeap()->Free(m_pReflowBlock);
    // Marks the builder closed; the size fields keep their old values until the next Open.
    m_pReflowBlock = m_pReflow = nullptr;
}

void UIReflow::SubmitReflowBlock()
{
    Submit("</re>", kUICmdReflow);
}

void UIReflow::SubmitTweenBlock()
{
    Submit("</tw>", kUICmdTween);
}

void UIReflow::Reflow_Id(const char* name)
{
    AppendElement("id", name);
}

void UIReflow::Tween_X(int x)
{
    AppendNumber("x", "%d", x);
}

void UIReflow::Tween_Y(int y)
{
    AppendNumber("y", "%d", y);
}

void UIReflow::Tween_W(unsigned int w)
{
    AppendNumber("w", "%u", w);
}

void UIReflow::Tween_H(unsigned int h)
{
    AppendNumber("h", "%u", h);
}

void UIReflow::Tween_Rotation(float degrees)
{
    AppendNumber("r", "%0.1f", double(degrees));
}

// The division rounds down: 255 gives 100, 128 gives 50, and 1 or 2 gives 0.
void UIReflow::Tween_Alpha(unsigned int alpha)
{
    AppendNumber("a", "%u", alpha * 100u / 255u);
}

// Writes two elements: 0xFF800080 becomes "0xff8000" under "co" and 50 under "a".
void UIReflow::Tween_ColorOverride(uint32_t rgba)
{
    AppendNumber("co", "0x%6.6x", unsigned(rgba >> 8));
    Tween_Alpha(rgba & 0xFFu);
}

// Six digits are a minimum, not a limit, so the top byte must be zero.
void UIReflow::Tween_ColorOnlyOverride(uint32_t rgb)
{
    AppendNumber("co", "0x%6.6x", unsigned(rgb));
}

void UIReflow::Tween_FontSizeOverride(unsigned int size)
{
    AppendNumber("fo", "%u", size);
}

void UIReflow::Reflow_Visibility(bool visible)
{
    AppendElement("v", visible ? "1" : "0");
}

void UIReflow::Reflow_Action(const char* label)
{
    AppendElement("ga", label);
}

void UIReflow::Reflow_SwfAnimation(const char* animation)
{
    AppendElement("sa", animation);
}

// The local builder leaves this one's fields untouched. If its block can't be allocated, the calls
// below all fall through and nothing is sent.
template <class Add>
void UIReflow::OneShot(const char* name, Add add)
{
    if (m_pReflowBlock) return;
    UIReflow message;
    message.OpenReflowBlock();
    message.Reflow_Id(name);
    add(message);
    message.SubmitReflowBlock();
}

void UIReflow::ResetPosition(const char* name, int x, int y)
{
    OneShot(name, [&](UIReflow& m) {
        m.Tween_X(x);
        m.Tween_Y(y);
    });
}

// Uses AppendNumber directly because the numbers are signed, while Tween_H and Tween_W take
// unsigned ones.
void UIReflow::ResetSize(const char* name, int a, int b)
{
    OneShot(name, [&](UIReflow& m) {
        m.AppendNumber("h", "%d", a);
        m.AppendNumber("w", "%d", b);
    });
}

void UIReflow::ResetVisibility(const char* name, bool visible)
{
    OneShot(name, [&](UIReflow& m) { m.Reflow_Visibility(visible); });
}

void UIReflow::ResetFontSizeOverride(const char* name, unsigned int size)
{
    OneShot(name, [&](UIReflow& m) { m.Tween_FontSizeOverride(size); });
}

void UIReflow::ResetSwfAnimation(const char* name, const char* animation)
{
    OneShot(name, [&](UIReflow& m) { m.Reflow_SwfAnimation(animation); });
}

void UIReflow::ResetSwfFileName(const char* name, const char* file)
{
    OneShot(name, [&](UIReflow& m) { m.AppendElement("sf", file); });
}
