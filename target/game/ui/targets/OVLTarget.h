// OVLTarget: screen "OVL", the maker's logo during start-up, with the logo's
// text picture in the current language. The logo state makes it and deletes
// it once the movie has reported its end; until then every button is kept
// from the movie. It takes no cursor reference.
#pragma once

#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class OVLTarget : public UIObjectBase, public HelpDialogCallback {
public:
    static constexpr uint32_t kStartSound = 0xAA830A86u;
    static constexpr uint32_t kExistsAnswerSize = 128;

    OVLTarget();
    ~OVLTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    // The logo has no words of its own.
    char16_t* GetLocalizable(const char*) override { return nullptr; }
    void Update() override {}

    bool IsDone() const { return m_bDone; }
    bool IsMovieLoaded() const { return m_bInitialized; }

    // The logo's text picture for a language index; 0 for none.
    static uint32_t LogoTextPicture(int32_t language);

private:
    uint32_t m_ControllerFilterID0 = 0;
    bool m_bInitialized = false;
    bool m_bDone = false;
};
