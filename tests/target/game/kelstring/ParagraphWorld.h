// What the paragraph tests share: a font written by the font writer (one
// 24-unit size, every glyph 8 units on, a space 8, a line 20 high) made the
// paragraph font, a clock whose seconds a test sets, the button table with
// one icon shader, and a recording render context. Expectations are taken
// from the font's own measures, so they follow the font, not the layout.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "target/game/kelstring/KelLine.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/kelstring/KelShaderWord.h"
#include "target/game/ui/core/UISingletons.h"
#include "tests/common/engine/graphics/EngineContextGraphics.h"
#include "tests/common/engine/graphics/TracedRC.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// One placed word as a test reads it.
struct PlacedWord {
    std::u16string text;
    EVec2 centre;
    EVec2 size;
    const KelWord* word;
};

inline void ExpectNear4(const EVec4& got, const EVec4& want, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
    EXPECT_NEAR(got.w, want.w, tolerance);
}

class ParagraphWorld : public testing::Test {
protected:
    static constexpr float kSize = 24.0f;
    static constexpr int kIconWithShader = 5;

    ParagraphWorld()
    {
        BuildConsoleStaticObjects();
        m_graphics.emplace();
        m_rc.emplace();
    }

    void SetUp() override
    {
        m_savedClock = _pClockMan;
        _pClockMan = &m_clock;
        m_font = MakeParagraphTestFont();
        ASSERT_NE(m_font, nullptr);
        gpParagraphFont = m_font;
        UIButtonImages::Startup();
        m_icon = MakeParagraphIconShader();
        ASSERT_NE(m_icon, nullptr);
        UIButtonImages::Instance()->SetButtonShaderForTest(kIconWithShader, m_icon);
    }

    void TearDown() override
    {
        m_paragraph.Empty();
        UIButtonImages::Shutdown();
        gpParagraphFont = nullptr;
        if (m_icon) m_icon->SafeDelete();
        if (m_font) m_font->SafeDelete();
        _pClockMan = m_savedClock;
    }

    // The font's own measure of text at a size; the font is left at kSize.
    EVec2 Measure(const std::u16string& text, float size = kSize)
    {
        m_font->SetSize(size, 1.0f, true);
        const EVec2 s = m_font->GetStringSize(text.c_str());
        m_font->SetSize(kSize, 1.0f, true);
        return s;
    }
    float LineHeight(float size = kSize) { return Measure(u"", size).y; }

    void Build(const std::u16string& text, EVec2 tl = {10.0f, 20.0f}, EVec2 br = {600.0f, 400.0f},
               KelStringAlignment alignment = KelStringAlignment_Left)
    {
        m_paragraph.Build(tl, br, kSize, m_colour, alignment, text.c_str());
    }

    std::vector<std::vector<PlacedWord>> Lines() const
    {
        std::vector<std::vector<PlacedWord>> lines;
        for (const KelLine* line = m_paragraph.GetFirstLine(); line; line = line->m_pNext) {
            lines.emplace_back();
            for (const KelWord* w = line->m_pWordList; w; w = w->m_pNext)
                lines.back().push_back({w->m_pString, w->m_vWordPos, w->m_vSize, w});
        }
        return lines;
    }

    // Every word in text order.
    std::vector<PlacedWord> Words() const
    {
        std::vector<PlacedWord> all;
        for (const auto& line : Lines()) all.insert(all.end(), line.begin(), line.end());
        return all;
    }

    ParagraphClock m_clock;
    EClockMan* m_savedClock = nullptr;
    ERFont* m_font = nullptr;
    ERShader* m_icon = nullptr;
    EVec4 m_colour{0.2f, 0.2f, 0.2f, 1.0f};
    KelParagraph m_paragraph;
    std::optional<EngineContextGraphics> m_graphics;
    std::optional<TracedRC> m_rc;
};
