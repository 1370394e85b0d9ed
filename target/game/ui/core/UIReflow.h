// UIReflow: builds the tagged text blocks by which the game moves, sizes,
// recolours and animates objects of the running movies without knowing
// their scripts, and sends them to the root movie's "cmdProc" as "Reflow"
// (set at once) or "Tween" (animate towards the values). A screen keeps one
// and uses it between an open and a submit; the one-shot Reset operations
// send a one-entry reflow block of their own, and only while this builder
// has no block open. The block lives in the main heap and grows in steps of
// 4,096 bytes. Application thread.
#pragma once

#include <cstdint>

class UIReflow {
public:
    static constexpr uint32_t kBlockStep = 4096;

    UIReflow() = default;
    UIReflow(const UIReflow&) = delete;
    UIReflow& operator=(const UIReflow&) = delete;
    ~UIReflow();

    // Both do nothing while a block is open: the open block goes on.
    void OpenReflowBlock();
    void OpenTweenBlock(const char* name, unsigned int duration, unsigned int mode, const char* callback);
    // Each closes whatever block is open with its own closing tag and sends
    // it; nothing without an open block.
    void SubmitReflowBlock();
    void SubmitTweenBlock();

    // Starts an entry of a reflow block.
    void Reflow_Id(const char* name);

    // The value elements, the same text in both kinds of block. Alpha is
    // 0..255, written as a percentage; a colour override's low byte is its
    // alpha.
    void Tween_X(int x);
    void Tween_Y(int y);
    void Tween_W(unsigned int w);
    void Tween_H(unsigned int h);
    void Tween_Rotation(float degrees);
    void Tween_Alpha(unsigned int alpha);
    void Tween_ColorOverride(uint32_t rgba);
    void Tween_ColorOnlyOverride(uint32_t rgb);
    void Tween_FontSizeOverride(unsigned int size);
    void Reflow_X(int x) { Tween_X(x); }
    void Reflow_Y(int y) { Tween_Y(y); }
    void Reflow_W(unsigned int w) { Tween_W(w); }
    void Reflow_H(unsigned int h) { Tween_H(h); }
    void Reflow_Rotation(float degrees) { Tween_Rotation(degrees); }
    void Reflow_Alpha(unsigned int alpha) { Tween_Alpha(alpha); }
    void Reflow_ColorOverride(uint32_t rgba) { Tween_ColorOverride(rgba); }
    void Reflow_ColorOnlyOverride(uint32_t rgb) { Tween_ColorOnlyOverride(rgb); }
    void Reflow_FontSizeOverride(unsigned int size) { Tween_FontSizeOverride(size); }
    void Reflow_Visibility(bool visible);
    // The frame label to go to.
    void Reflow_Action(const char* label);
    void Reflow_SwfAnimation(const char* animation);

    // One-shot messages; nothing while a block of this builder is open.
    // ResetSize writes the first number as the height, then the second as
    // the width, as the root movie's script reads them.
    void ResetPosition(const char* name, int x, int y);
    void ResetSize(const char* name, int a, int b);
    void ResetVisibility(const char* name, bool visible);
    void ResetFontSizeOverride(const char* name, unsigned int size);
    void ResetSwfAnimation(const char* name, const char* animation);
    void ResetSwfFileName(const char* name, const char* file);

    bool IsOpen() const { return m_pReflowBlock != nullptr; }
    // The block so far, or null when none is open.
    const char* GetBlock() const { return m_pReflowBlock; }
    uint32_t GetBlockSize() const { return m_sizeReflowBlockAllocation; }

private:
    // Opens an empty block; false when the heap refuses it.
    bool Open();
    void Append(const char* text);
    void AppendElement(const char* tag, const char* value);
    void AppendNumber(const char* tag, const char* format, ...);
    void Submit(const char* closing, const char* command);
    // Sends "<re>", the id element, what add writes and "</re>" through a
    // builder of its own.
    template <class Add>
    void OneShot(const char* name, Add add);

    char* m_pReflowBlock = nullptr;
    char* m_pReflow = nullptr;
    uint32_t m_reflowBlockSizeMultiplier = 0;
    uint32_t m_sizeReflowBlockAllocation = 0;
    uint32_t m_reflowSizeAccumulator = 0;
    // A debug switch with no effect on what is sent.
    [[maybe_unused]] bool m_recordWidgetXML = false;
};
