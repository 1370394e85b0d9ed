// KelFormat: how one word of a paragraph is drawn apart from the text around
// it, as a markup tag asked: its own size, colour or blink cycle. A word owns
// two, the format applied before it is drawn and the restore format that
// puts the font back for the words after it; formats carry forward from one
// tag word to the next. Only size, colour and blink are ever set by the
// layout, so the other effects are not kept.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class KelWord;

enum kelFormat_RotMode : int32_t {
    FMTROT_NONE = 0,
    FMTROT_WORD_ROCK = 1,
    FMTROT_LETTER_ROCK = 2,
    FMTROT_LETTER_ROTATE = 3,
    FMTROT_RESTORE = 4,
};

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
    kelFormat_RotMode m_RotMode = FMTROT_NONE;
    bool m_bFormatEnabled = true;
    float m_fontSize = 12.0f;
    EVec4 m_pvBlinkCycle = kDefaultCycle;
    EVec4 m_pvColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_timeMarker = 0.0f;
    KelWord* m_pWord = nullptr;
};

// The system clock's seconds, which blinking follows; 0 while no clock
// manager is up.
float KelSystemSeconds();
