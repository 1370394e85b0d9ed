// What the wrapper tests share: a font written by the font writer (one
// 24-unit size, every glyph 10 units wide), a one-pass shader for pictures
// in the shader manager under kPictureId, and a recording render context
// whose glyph rectangles a test reads back as runs of drawn text.
// Expectations are taken from the font's own measures.
#pragma once

#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "target/game/wrapper/Wrapper.h"
#include "tests/common/engine/graphics/EngineContextGraphics.h"
#include "tests/common/engine/graphics/TracedRC.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// One run of glyphs recorded with one colour and one top edge.
struct DrawnRun {
    float top = 0.0f;
    float height = 0.0f;
    int glyphs = 0;
    EVec4 colour{0.0f, 0.0f, 0.0f, 0.0f};
};

class WrapperWorld : public testing::Test {
protected:
    static constexpr uint32_t kPictureId = 0x7200;
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;

    WrapperWorld()
    {
        BuildConsoleStaticObjects();
        m_graphics.emplace();
        m_graphics->SetScreenSize(kScreenWidth, kScreenHeight);
        m_rc.emplace();
    }

    void SetUp() override
    {
        m_font = MakeParagraphTestFont();
        ASSERT_NE(m_font, nullptr);
        _shaderman.Init("shaders");
        ERShader* const picture = MakeParagraphIconShader();
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(_shaderman.AddResource(picture, kPictureId));
        Wrapper::SetDefaultFont(m_font);
    }

    void TearDown() override
    {
        Wrapper::SetDefaultFont(nullptr);
        _shaderman.Shutdown();
        if (m_font) m_font->SafeDelete();
    }

    ERC* RC() const { return m_rc->Get(); }

    // The font's own measure of text at size, in screen units.
    EVec2 Measure(const std::u16string& text, float size)
    {
        m_font->SetSize(size, 1.0f, true);
        return m_font->GetStringSize(text.c_str(), nullptr, true);
    }

    // The glyph rectangles recorded since the last read, one run per top
    // edge and colour, in drawing order.
    std::vector<DrawnRun> DrawnRuns()
    {
        std::vector<DrawnRun> runs;
        const std::vector<TracedCommand> commands = m_rc->Commands();
        m_rc->Clear();
        for (const TracedCommand& c : commands) {
            if (c.name != "RectList") continue;
            const std::vector<float> colour = c.Floats("color");
            for (const std::vector<float>& r : c.AllFloats("r")) {
                if (r.size() < 4) continue;
                const EVec4 col(colour[0], colour[1], colour[2], colour[3]);
                if (runs.empty() || runs.back().top != r[1] || !(runs.back().colour == col))
                    runs.push_back({r[1], r[3] - r[1], 0, col});
                ++runs.back().glyphs;
            }
        }
        return runs;
    }

    ERFont* m_font = nullptr;
    std::optional<EngineContextGraphics> m_graphics;
    std::optional<TracedRC> m_rc;
};
