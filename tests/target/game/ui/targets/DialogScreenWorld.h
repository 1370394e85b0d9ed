// The world of the dialog screens' tests: a root movie that hands back
// every command, the screen manager on the hub, the paragraph test font for
// measuring texts, and half a second a frame.
#pragma once

#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"

#include <optional>

class DialogScreenWorld : public UIRootMovieWorld {
protected:
    void SetUp() override
    {
        UIRootMovieWorld::SetUp();
        m_font = MakeParagraphTestFont();
        ASSERT_NE(m_font, nullptr);
        gpParagraphFont = m_font;
        m_savedDt = _dt;
        _dt = 0.5f;
        m_screens.emplace();
        GetULMGlobals()->m_pUIScreenManager = &*m_screens;
    }
    void TearDown() override
    {
        GetULMGlobals()->m_pUIScreenManager = nullptr;
        m_screens.reset();
        _dt = m_savedDt;
        gpParagraphFont = nullptr;
        if (m_font) m_font->SafeDelete();
        UIRootMovieWorld::TearDown();
    }

    ERFont* m_font = nullptr;
    float m_savedDt = 0.0f;
    std::optional<UIScreenManager> m_screens;
};
