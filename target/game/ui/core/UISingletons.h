// The user interface's singletons that the hub brings up with the movie
// viewer and shuts down at its reset: command tables, update and draw
// tables, the 2-D and 3-D tables, ambient sound, user draw callbacks, the
// cursor and the button images. The command, update, draw and user-draw
// tables and the 2-D and 3-D registries are the real ones.
#pragma once

#include "target/game/ui/core/UI2D.h"
#include "target/game/ui/core/UI3D.h"
#include "target/game/ui/core/UICommandTables.h"
#include "target/game/ui/core/UISingleton.h"
#include "target/game/ui/core/UIUpdateDrawTables.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"

#include <cstdint>

class ERC;
class ERShader;
struct EVec2;
struct EVec4;

// The interface's ambient sound: counts the frames' updates.
class UIAMBIENT : public UISingleton<UIAMBIENT> {
public:
    void Update() { ++m_Updates; }
    int32_t UpdatesForTest() const { return m_Updates; }

private:
    int32_t m_Updates = 0;
};

class CURTarget : public UISingleton<CURTarget> {};

// The pictures of the interface's buttons: the icon shaders that text shows
// inline, which a test puts in place, and their minimum sizes.
class UIButtonImages : public UISingleton<UIButtonImages> {
public:
    static constexpr int kButtonCount = 35;
    UIButtonImages()
    {
        for (int i = 0; i < kButtonCount; ++i) buttonMinSizes[i] = i == 4 || i == 9 || i == 11 ? 50.0f : 28.0f;
    }
    static void Startup() { Instance(); }
    // Null without the table, for an index outside it, or while not loaded.
    static ERShader* GetButtonShader(int index)
    {
        return Exists() && index >= 0 && index < kButtonCount ? Instance()->buttonShaders[index] : nullptr;
    }
    // 0 without the table or for an index outside it.
    static float GetButtonMinSize(int index)
    {
        return Exists() && index >= 0 && index < kButtonCount ? Instance()->buttonMinSizes[index] : 0.0f;
    }
    // The icons come with the interface framework; until then each reload
    // in the current language is counted.
    static void LocalizeXBoxImages() { ++Instance()->m_xboxReloads; }
    static void LocalizePS2Images() { ++Instance()->m_ps2Reloads; }
    int32_t CountXBoxReloads() const { return m_xboxReloads; }
    int32_t CountPS2Reloads() const { return m_ps2Reloads; }
    void SetButtonShaderForTest(int index, ERShader* shader)
    {
        if (index >= 0 && index < kButtonCount) buttonShaders[index] = shader;
    }

private:
    ERShader* buttonShaders[kButtonCount] = {};
    float buttonMinSizes[kButtonCount] = {};
    int32_t m_xboxReloads = 0;
    int32_t m_ps2Reloads = 0;
};
