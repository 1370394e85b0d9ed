// CLoadingScreen: the plain screen shown while a load runs: two rows of
// footprints lighting up one after the other and a line asking the player
// to wait. The loading-screen machine owns it for one load; its first update
// turns drawing on and blurs the game picture behind the iris, and its end
// turns the blur off.
#pragma once

#include "common/engine/graphics/E3DWindow.h"

#include <cstdint>

class ERC;
class ERShader;

class CLoadingScreen {
public:
    enum eLoadingScreenMode : int32_t {
        eLoadingScreenMode_to_main = 0,
        eLoadingScreenMode_to_main_with_iris = 1,
        eLoadingScreenMode_to_pregame = 2,
        eLoadingScreenMode_to_dov = 3,
        eLoadingScreenMode_to_freeplay = 4,
        eLoadingScreenMode_to_caf = 5,
        eLoadingScreenMode_to_lot = 6,
        eLoadingScreenMode_to_lot_with_iris = 7,
        eLoadingScreenMode_from_dov = 8,
        eLoadingScreenMode_LAST = 9,
    };

    static constexpr uint32_t kLeftFootShaderId = 0x149B26BE;
    static constexpr uint32_t kRightFootShaderId = 0xE07ADEFC;
    static constexpr int32_t kNumFeet = 14;

    // The name is not used.
    CLoadingScreen(eLoadingScreenMode mode, const char* name);
    virtual ~CLoadingScreen();
    CLoadingScreen(const CLoadingScreen&) = delete;
    CLoadingScreen& operator=(const CLoadingScreen&) = delete;

    void Update(float seconds);
    void DrawTopmost(ERC* rc, float alpha);
    eLoadingScreenMode GetMode() const { return m_mode; }
    float GetFootAlpha(int32_t i) const { return m_feetAlphas[i]; }
    int32_t GetCurrentFoot() const { return m_currentFoot; }
    bool IsDrawEnabled() const { return m_bDrawEnable; }

private:
    void InitAsync();
    void DrawFeet(ERC* rc, ERShader* shader, int32_t first, float x0, float top) const;

    E3DWindow m_win;
    bool m_bDrawEnable = false;
    eLoadingScreenMode m_mode;
    ERShader* m_pLeftFootShader = nullptr;
    ERShader* m_pRightFootShader = nullptr;
    bool m_bLoadingText;
    int32_t m_updateState = 0;
    float m_totalFeetTime = 0.0f;
    int32_t m_currentFoot = 0;
    float m_feetAlphas[kNumFeet] = {};
};
