// Host variables: the ready signal a wait is for, the "_" names the host
// answers itself, and everything else through the installed UI object.
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelValueFactory.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/KelViewer.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/kelauxpculmgl/KelAuxText.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstring>

namespace {

// Routes variables between a movie and the game. On a set, a pending wait comes first and swallows
// everything but its ready signal; otherwise the host's own underscore names are tried, and what
// is left goes to the installed UI object. A get follows the same path without the wait, and falls
// back to the name itself. The wait is shared through gszFlashInitFile and gbFinishedFlashInit.
constexpr char kReadySuffix[] = "_ready";

// For an awaited "menu", "menu_ready" matches, while "menus_ready" fails because "s_ready" is left
// over. The second comparison stays inside name, since it runs only when the whole prefix matched.
bool IsReadySignal(const char* name, const char* awaited)
{
    const size_t length = std::strlen(awaited);
    return std::strncmp(name, awaited, length) == 0 && std::strcmp(name + length, kReadySuffix) == 0;
}

void AllowControllerReading()
{
    if (_gpKelViewer) _gpKelViewer->AllowControllerReading(true);
}

// The first tag found, in this order, decides.
void DebugMessage(const char* value)
{
    if (!GetULMGlobals()->Cheats.m_debugEnableFlashDebugMessages || !value) return;
    static constexpr const char* kTags[] = {"[WARNING]", "[ERROR]", "[FATAL]", "[BPOINT]", "[DEBUG]", "[VERBOSE]"};
    for (const char* tag : kTags) {
        // Order in the table counts, not position in the text: a message holding both [FATAL] and
        // [ERROR] stops at [ERROR] and is not traced.
        if (!std::strstr(value, tag)) continue;
        // A break asked for by a movie is traced, never trapped: a player's
        // console has no debugger to catch it.
        if (std::strcmp(tag, "[FATAL]") == 0 || std::strcmp(tag, "[BPOINT]") == 0)
            ULMDbgTrace("KelAux: movie asks for a break: %s\n", value);
        return;
    }
}

// The host's own "_" names; false for the others.
bool SetHostVariable(const char* name, const char* value)
{
    if (std::strcmp(name, "_debug") == 0) {
        DebugMessage(value);
    } else if (std::strcmp(name, "_r") == 0) {
        AllowControllerReading();
        KelFlushInputQueue();
    } else if (std::strcmp(name, "_f") == 0) {
        // The profiling names are accepted and do nothing, which keeps them from reaching the UI
        // object.
        KelFlushInputQueue();
    } else if (std::strcmp(name, "_profileStart") != 0 && std::strcmp(name, "_profileEnd") != 0) {
        return false;
    }
    return true;
}

const char* LanguageCode(int32_t language)
{
    switch (language) {
        case 3: return "fr";
        case 4: return "de";
        case 5: return "it";
        case 6: return "es";
        case 7: return "nl";
        case 15: return "ja";
        case 18: return "zh";
        case 20: return "ko";
        // Any number without a case, including an unknown one, reads as English.
        default: return "en";
    }
}

// The host's own answer for name, or null.
const char* HostVariable(const char* name)
{
    if (std::strcmp(name, "_platform") == 0) return "GC";
    if (std::strcmp(name, "_build") == 0) return "release";
    if (std::strcmp(name, "_sku") == 0) return "us";
    if (std::strcmp(name, "_lang") == 0) return LanguageCode(_quickdataman.GetCurrentLanguage());
    if (std::strcmp(name, "_enable_debug") == 0) return "0";
    return nullptr;
}

}  // namespace

void setExternVariable(char* szVariable, char* szValue)
{
    if (!szVariable) return;
    if (gszFlashInitFile) {
        if (!IsReadySignal(szVariable, gszFlashInitFile)) return;
        gbFinishedFlashInit = true;
        // Cleared so that the next variable takes the normal path again; the flag set above tells
        // the waiting side that the signal came.
        gszFlashInitFile = nullptr;
        AllowControllerReading();
        KelFlushInputQueue();
        return;
    }
    // An underscore name the host does not know still goes on to the UI object.
    if (szVariable[0] == '_' && SetHostVariable(szVariable, szValue)) return;
    if (gpUiObjectList) gpUiObjectList->SetVariable(szVariable, szValue);
}

KelValue* getExternVariable(char* szVar)
{
    const char* const name = szVar ? szVar : "";
    if (name[0] == '_') {
        if (const char* const value = HostVariable(name)) return KelValueFactory::CreateString(value);
    }
    char* const answer = gpUiObjectList ? gpUiObjectList->GetVariable(name) : nullptr;
    // With no UI object or no answer, the movie gets the variable's own name back as text; a null
    // name gives an empty string.
    if (!answer) return KelValueFactory::CreateString(name);
    KelValue* const value = KelValueFactory::CreateString(answer);
    // The UI object's answer is the caller's to free, unlike the literals from HostVariable, which
    // must not be freed.
    VoksKelFreeFunc(answer);
    return value;
}
