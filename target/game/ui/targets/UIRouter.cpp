/*
 * Passes each variable a movie reads or writes to the command table, under a short key made from
 * its name. The constructor fetches both tables and registers the router as message handler;
 * GetVariable and SetVariable then build the key and forward the full name beside it.
 */
#include "target/game/ui/targets/UIRouter.h"

#include "target/game/app/KelViewer.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UICommandTables.h"
#include "target/game/ui/core/UIMovieProtocol.h"

#include <cstring>

namespace {

// The name's first kUIVariableKeyLength - 1 characters, or the bare prefix
// of a family routed in this direction.
struct RouterKey {
    char text[kUIVariableKeyLength];
};

RouterKey MakeRouterKey(const char* name, const char* family)
{
    RouterKey key{};
    // The key starts zeroed and its last character is never written, so it stays terminated even
    // when strncpy fills the rest.
    std::strncpy(key.text, family ? family : name, kUIVariableKeyLength - 1);
    return key;
}

}  // namespace

UIRouter::UIRouter()
{
    // Set directly, without UIObjectBaseInit, so m_initialized stays false and the base
    // destructor's clean returns at once.
    m_pGVCTable = GetVariableCommandTable::Instance();
    m_pSVCTable = SetVariableCommandTable::Instance();
    if (_gpKelViewer) _gpKelViewer->NewSetMessageHandler(this);
    else KelAuxPCUlmGL_SetUiObject(this);
}

UIRouter::~UIRouter()
{
    // The viewer is tested afresh, so it must be present or absent just as it was at construction
    // for the removal to match the registration.
    if (_gpKelViewer) _gpKelViewer->NewRemoveMessageHandler(this);
    else KelAuxPCUlmGL_RemoveUiObject(this);
}

char* UIRouter::GetVariable(const char* name)
{
    // A table replaced or shut down since construction is not called; the read answers null.
    if (!name || !*name || m_pGVCTable != GetVariableCommandTable::Current()) return nullptr;
    const char* const family = UINameHasPrefix(name, kUIQDPrefix)     ? kUIQDPrefix
                               : UINameHasPrefix(name, kUIDBPrefix) ? kUIDBPrefix
                                                                    : nullptr;
    return m_pGVCTable->ExecuteCommand(MakeRouterKey(name, family).text, name);
}

void UIRouter::SetVariable(const char* name, const char* value)
{
    if (!name || !*name || m_pSVCTable != SetVariableCommandTable::Current()) return;
    // The families differ by direction: audio names are grouped only for writes, quick-data names
    // only for reads.
    const char* const family = UINameHasPrefix(name, kUIDBPrefix)      ? kUIDBPrefix
                               : UINameHasPrefix(name, kUIAudioPrefix) ? kUIAudioPrefix
                                                                       : nullptr;
    m_pSVCTable->ExecuteCommand(MakeRouterKey(name, family).text, name, value);
}
