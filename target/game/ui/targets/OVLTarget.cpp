/*
 * Runs the start-up logo for its movie: construction registers the names, installs the sounds,
 * blocks the buttons and loads the screen, and destruction takes the screen and the button filter
 * away again. In between the movie drives it by name. It asks through GetVariable and reports
 * through SetVariable, where the start plays a sound and the end sets the flag that IsDone passes
 * to the owner.
 */
#include "target/game/ui/targets/OVLTarget.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/TargetAnswers.h"

namespace {

constexpr const char* kOVLClassName = "OVLTarget";
constexpr const char* kOVLGetNames[] = {"OVL_exists"};
constexpr const char* kOVLSetNames[] = {"OVL_start", "OVL_end", "OVL_select", "OVL_cancel", "OVL_square", "OVL_circle"};

struct LogoText {
    int32_t language;
    uint32_t picture;
};
constexpr LogoText kOVLLogoTexts[] = {
    {0, 0x45CE148Cu},  {1, 0x45CE148Cu},  {2, 0x7AE21B00u},  {3, 0xCB07FC45u},  {4, 0x1419A2FAu},
    {5, 0x26C87855u},  {6, 0x4834AC6Bu},  {7, 0xCC6A385Cu},  {8, 0x4A3A390Du},  {9, 0xD13DFDD1u},
    {10, 0xF087D2ECu}, {13, 0x667AAED7u}, {15, 0x9C7593B4u}, {20, 0x63F92A41u},
};

}  // namespace

uint32_t OVLTarget::LogoTextPicture(int32_t language)
{
    // A linear search, so the language codes may have gaps: 10 finds its row, while 11 runs off
    // the end and gives 0.
    for (const LogoText& row : kOVLLogoTexts) {
        if (row.language == language) return row.picture;
    }
    return 0;
}

OVLTarget::OVLTarget()
{
    TargetBegin(*this, kOVLClassName, {kOVLGetNames, kOVLSetNames, {}});
    InstallAudio("ING_SndCancel", kStartSound);
    m_ControllerFilterID0 = pushKelButtonFilterALL(kOVLClassName);
    // A language without a row gives 0, and then nothing is installed under OVL_loc_txt.
    if (const uint32_t picture = LogoTextPicture(_quickdataman.GetCurrentLanguage()))
        Install2DObject("OVL_loc_txt", picture, 0);
    TargetLoadScreen(UIScreenID_Logo);
}

OVLTarget::~OVLTarget()
{
    UIObjectBaseClean();
    TargetUnloadScreen(UIScreenID_Logo);
    TargetPopFilter(m_ControllerFilterID0);
}

char* OVLTarget::GetVariable(const char* name)
{
    if (varcmp(name, "OVL_exists")) {
        ULMDbgTrace("OVL: OVL_exists at frame %u\n", _framecount);
        return TargetAnswerExists(m_bInitialized, kExistsAnswerSize);
    }
    return TargetAnswerText("");
}

void OVLTarget::SetVariable(const char* name, const char*)
{
    if (varcmp(name, "OVL_start") || varcmp(name, "OVL_end")) ULMDbgTrace("OVL: %s at frame %u\n", name, _framecount);
    if (varcmp(name, "OVL_start"))
        UIAUDIO::Instance()->PlaySound(kStartSound);
    else if (varcmp(name, "OVL_end"))
        m_bDone = true;
}
