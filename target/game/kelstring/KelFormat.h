// KelFormat: how one word of a paragraph is drawn apart from the text around
// it, as a markup tag asked: its own size, colour or blink cycle. A word owns
// two, the format applied before it is drawn and the restore format that
// puts the font back for the words after it; formats carry forward from one
// tag word to the next. No tag sets the other effects (pulse cycle,
// rotation, particles, outline, searchlight, shadow), so they are not kept;
// the pulse flag stays because the size rules read it.
#pragma once

#include "common/base/core/EVec.h"

class KelWord;

// The colour of the "<WT>" tag.
inline constexpr EVec4 WT_COLOR{0.0f, 0.0625f, 0.53125f, 1.0f};

class KelFormat {
public:
    static constexpr EVec4 kDefaultCycle{0.4f, 0.5f, 0.6f, 0.7f};

    explicit KelFormat(KelWord* word);
    virtual ~KelFormat() = default;
    KelFormat(const KelFormat&) = delete;
    KelFormat& operator=(const KelFormat&) = delete;

    // Every field but m_bFormatEnabled and the owning word.
    void CopyForward(const KelFormat& from);
    // Sets the paragraph font's size, colour and blink alpha. The colour's
    // alpha goes through scale and translation only when both are given.
    void Draw(const EVec4* scale, const EVec4* translation) const;

    // Four non-zero times, strictly increasing.
    static bool IsValidCycle(const EVec4& cycle);

    bool m_bSize = false;
    bool m_bColor = false;
    bool m_bBlink = false;
    bool m_bPulse = false;
    bool m_bFormatEnabled = true;
    float m_fontSize = 12.0f;
    EVec4 m_pvBlinkCycle = kDefaultCycle;
    EVec4 m_pvColor{0.0f, 0.0f, 0.0f, 0.0f};
    KelWord* m_pWord = nullptr;
};

// The system clock's seconds, which blinking follows; 0 while no clock
// manager is up.
float KelSystemSeconds();
