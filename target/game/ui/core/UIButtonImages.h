// UIButtonImages: the shaders of the controller-button icons that text can
// show inline, 35 per button layout, and the least size each icon is drawn
// at. The hub makes the table at start-up (Startup, which also asks the
// shader manager for every icon) and lets it go at its reset (Shutdown).
// The text layout's icon words ask it for shaders and sizes.
#pragma once

#include "target/game/ui/core/UISingleton.h"

#include <cstdint>

class ERShader;

class UIButtonImages : public UISingleton<UIButtonImages> {
public:
    static constexpr int kButtonCount = 35;
    // The remote held with its attachment: the only layout this system has.
    static constexpr int32_t kButtonPlatform = 3;

    UIButtonImages();

    static void Startup();
    static void Shutdown();
    // Null without the table, for an index outside it, or while the icon's
    // shader is not loaded; a found shader is kept, no reference taken.
    static ERShader* GetButtonShader(int index);
    // 0 without the table or for an index outside it.
    static float GetButtonMinSize(int index);
    // The icons that change with the language belong to other layouts; on
    // this one the calls only make sure the table exists.
    static void LocalizeXBoxImages();
    static void LocalizePS2Images();

    void DefineIDs();
    void AddRefAll();
    void DelRefAll();

    uint32_t GetButtonShaderID(int index) const
    {
        return index >= 0 && index < kButtonCount ? buttonShaderIDs[index] : 0;
    }
    bool IsDoneAddRef() const { return m_bDoneAddRef; }
    void SetButtonShaderForTest(int index, ERShader* shader)
    {
        if (index >= 0 && index < kButtonCount) buttonShaders[index] = shader;
    }

private:
    uint32_t buttonShaderIDs[kButtonCount] = {};
    ERShader* buttonShaders[kButtonCount] = {};
    float buttonMinSizes[kButtonCount] = {};
    bool m_bDoneAddRef = false;
    // The platform the images were chosen for; one platform reads none of it.
    [[maybe_unused]] int32_t m_button_platform = kButtonPlatform;
};

// The icon behind each index of layout 3, by its shader's name; indices
// that show one button share its name. The demo disc writes a shader for
// each name.
extern const char* const kButtonIconNames[UIButtonImages::kButtonCount];
