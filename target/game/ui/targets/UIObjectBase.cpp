/*
 * Connects a screen target to the interface's shared tables and offers it helpers for button
 * filters, movie calls and strings. UIObjectBaseInit stores the table pointers and sets
 * m_initialized; the install methods test that flag before they touch a pointer, then hand the
 * table a functor, m_className or both as the key for later removal. UIObjectBaseClean takes the
 * registrations out again by those same keys, so functors and class name must be set before the
 * first install and stay unchanged until the clean. The static helpers need no initialised target.
 */
#include "target/game/ui/targets/UIObjectBase.h"

#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/app/KelViewer.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/core/UIStrings.h"
#include "target/game/ui/targets/UITargets.h"

#include <cstring>

namespace {

// A table pointer still worth following: a registry shut down before this
// target was cleaned is gone, and a later one never held its entries.
template <class Table>
Table* LiveTable(Table* stored)
{
    // Only addresses are compared and stored is not dereferenced, so the test holds even when the
    // table it pointed to has been destroyed.
    return stored && stored == Table::Current() ? stored : nullptr;
}

// Shared by the money and pet-point strings. Returns false only for a null out; a null text from
// the formatter gives an empty string and true.
bool CopyMoneyString(int32_t amount, char16_t* out, MoneyStringType type)
{
    if (!out) return false;
    StackString2<256> text;
    GetMoneyString(amount, text, type);
    const char16_t* const units = text.c_str();
    int32_t n = 0;
    // Stops at 256 units, so the terminator lands at out[256] at the latest and out needs room for
    // 257 units.
    for (; units && units[n] && n < 256; ++n) out[n] = units[n];
    out[n] = 0;
    return true;
}

}  // namespace

UIObjectBase::~UIObjectBase()
{
    UIObjectBaseClean();
    --s_Live;
}

// Must run before any install: the table pointers are null until then, and m_initialized is what
// keeps the install methods from following them.
void UIObjectBase::UIObjectBaseInit()
{
    m_pGVCTable = GetVariableCommandTable::Instance();
    m_pSVCTable = SetVariableCommandTable::Instance();
    m_pGLCTable = GetLocalizableCommandTable::Instance();
    m_pUpdateTable = UIUpdateTable::Instance();
    m_pDrawTable = UIDrawTable::Instance();
    m_pUserDrawCBTable = UIUserDrawCBTable::Instance();
    m_pUi2d = UI2D::Instance();
    m_pUi3d = UI3D::Instance();
    m_pAudio = UIAUDIO::Instance();
    m_initialized = true;
}

// m_initialized stays set, so when a derived destructor has already called this, the base
// destructor goes through the removal once more. Each table is checked on its own, since some may
// be gone while others still live.
void UIObjectBase::UIObjectBaseClean()
{
    if (!m_initialized) return;
    if (auto* const t = LiveTable(m_pGVCTable)) t->UnInstallAllCommands(m_getFtor);
    if (auto* const t = LiveTable(m_pSVCTable)) t->UnInstallAllCommands(m_setFtor);
    if (auto* const t = LiveTable(m_pGLCTable)) t->UnInstallAllCommands(m_getlocFtor);
    // Update and draw entries are found by functor, so an unbound functor has nothing to look for.
    // The registries further down are cleared by m_className instead, which catches every entry
    // filed under that name.
    if (auto* const t = LiveTable(m_pUpdateTable); t && m_updateFtor) t->UnInstallEntry(m_updateFtor);
    if (auto* const t = LiveTable(m_pDrawTable); t && m_drawFtor) t->UnInstallEntry(m_drawFtor);
    if (auto* const t = LiveTable(m_pUserDrawCBTable)) t->UnInstallAllName(m_className);
    if (auto* const t = LiveTable(m_pUi2d)) t->UnInstallAllEntries(m_className);
    if (auto* const t = LiveTable(m_pUi3d)) t->UnInstallAllEntries(m_className);
    if (auto* const t = LiveTable(m_pAudio)) t->UnInstallAllEntries(m_className);
}

bool UIObjectBase::InstallGetVariableCommand(const char* name)
{
    return m_initialized && m_pGVCTable->InstallCommand(name, m_getFtor);
}

bool UIObjectBase::InstallSetVariableCommand(const char* name)
{
    return m_initialized && m_pSVCTable->InstallCommand(name, m_setFtor);
}

bool UIObjectBase::InstallGetLocalizableCommand(const char* name)
{
    return m_initialized && m_pGLCTable->InstallCommand(name, m_getlocFtor);
}

bool UIObjectBase::UnInstallSetVariableCommand(const char* name)
{
    return m_initialized && m_pSVCTable->UnInstallCommand(name);
}

// An unbound update functor is refused here, so the table is not given an empty callback to run
// each frame. InstallDraw does the same for drawing.
bool UIObjectBase::InstallUpdate(UIUpdateTable::UpdateTablePriority priority)
{
    return m_initialized && m_updateFtor && m_pUpdateTable->InstallEntry(priority, m_updateFtor, m_className);
}

bool UIObjectBase::UnInstallUpdate()
{
    return m_initialized && m_updateFtor && m_pUpdateTable->UnInstallEntry(m_updateFtor);
}

bool UIObjectBase::InstallDraw(UIDrawTable::DrawTablePriority priority)
{
    return m_initialized && m_drawFtor && m_pDrawTable->InstallEntry(priority, m_drawFtor, m_className);
}

// The entry is filed under m_className, which is how the clean finds it later without a list of
// the names installed.
bool UIObjectBase::Install2DObject(const char* name, uint32_t shaderId, int32_t colorIndex)
{
    return m_initialized && m_pUi2d && m_pUi2d->InstallEntry(name, shaderId, m_className, colorIndex);
}

bool UIObjectBase::Install2DObject(const char* name, ERShader* shader, int32_t colorIndex)
{
    return m_initialized && m_pUi2d && m_pUi2d->InstallEntry(name, shader, m_className, colorIndex);
}

bool UIObjectBase::UnInstall2DObject(const char* name)
{
    return m_initialized && m_pUi2d && m_pUi2d->UnInstallEntry(name);
}

bool UIObjectBase::Install3DObject(const char* name, uint32_t characterID, uint32_t modelID, uint32_t animationID,
                                   int32_t colorIndex)
{
    return m_initialized && m_pUi3d &&
           m_pUi3d->InstallEntry(name, characterID, modelID, animationID, m_className, colorIndex);
}

bool UIObjectBase::UnInstall3DObject(const char* name)
{
    return m_initialized && m_pUi3d && m_pUi3d->UnInstallEntry(name);
}

bool UIObjectBase::InstallAudio(const char* name, uint32_t sampleId)
{
    return m_initialized && m_pAudio && m_pAudio->InstallEntry(name, sampleId, m_className);
}

bool UIObjectBase::UnInstallAudio(const char* name)
{
    return m_initialized && m_pAudio && m_pAudio->UnInstallEntry(name);
}

// Without a viewer the id is 0, and the other filter calls then do nothing.
uint32_t UIObjectBase::pushKelButtonFilter(const char* name)
{
    return _gpKelViewer ? _gpKelViewer->PushKelButtonFilter(name) : 0;
}

uint32_t UIObjectBase::pushKelButtonFilterALL(const char* name)
{
    const uint32_t id = pushKelButtonFilter(name);
    if (id == 0) return 0;
    // Relies on the order of the ECTRL_CMD values: both ends are included, and a command added
    // outside this range would not be in the filter.
    for (int32_t cmd = ECTRL_CMD_NAVIGATE_UP; cmd <= ECTRL_CMD_CONTROLLER_CURSOR_Y; ++cmd)
        addCmdToKelButtonFilter(id, ECTRL_CMD(cmd));
    return id;
}

void UIObjectBase::popKelButtonFilter(uint32_t id)
{
    if (_gpKelViewer) _gpKelViewer->PopKelButtonFilter(id);
}

void UIObjectBase::addCmdToKelButtonFilter(uint32_t id, ECTRL_CMD cmd)
{
    if (_gpKelViewer) _gpKelViewer->AddCmdToKelButtonFilter(id, uint32_t(cmd));
}

void UIObjectBase::removeCmdFromKelButtonFilter(uint32_t id, ECTRL_CMD cmd)
{
    if (_gpKelViewer) _gpKelViewer->RemoveCmdFromKelButtonFilter(id, uint32_t(cmd));
}

void UIObjectBase::KelViewer_CallFunction(const char* fn, char* result, size_t resultSize, const char* target,
                                          int32_t argc, const char* const* argv)
{
    if (_gpKelViewer) _gpKelViewer->NewCallFunction2(fn, result, resultSize, target, argc, argv);
}

// The longest value, -2147483648, takes 11 characters and a terminator, so out needs at most 12
// units and digits has room to spare.
bool UIObjectBase::makeNumberString(int32_t value, char16_t* out)
{
    if (!out) return false;
    char digits[16];
    const int n = Snprintf(digits, int(sizeof digits), "%d", value);
    // Runs to n inclusive so that the terminator is copied too: for -45, n is 3 and four units are
    // written.
    for (int i = 0; i <= n; ++i) out[i] = char16_t(digits[i]);
    return true;
}

bool UIObjectBase::makeMoneyString(int32_t amount, char16_t* out, bool withSymbol)
{
    return CopyMoneyString(amount, out, withSymbol ? kMoneyWithSymbol : kMoneyNoSymbol);
}

// With asPetPoints false the result is the same as makeMoneyString without its symbol.
bool UIObjectBase::makePetPointString(int32_t amount, char16_t* out, bool asPetPoints)
{
    return CopyMoneyString(amount, out, asPetPoints ? kMoneyAsPetPoints : kMoneyNoSymbol);
}

void UIObjectBase::doUIQDStringSubstitution(char16_t* text, int32_t capacity)
{
    UIQDTarget::UIQDSubstitutionStrings(text, capacity);
}

// Static, so it asks for the audio registry itself instead of using m_pAudio. The result is true
// whatever becomes of the sound.
bool UIObjectBase::play_error_sound()
{
    UIAUDIO::Instance()->PlaySound(kErrorSoundID);
    return true;
}

bool UIObjectBase::ReadControllerCursorPosition(EControllerManager* manager)
{
    EController* const controller = manager ? manager->GetPlayerController() : nullptr;
    if (!controller) return false;
    return controller->GetControllerCursorPosition(&m_CurrentControllerCursorPosXY);
}

// True means equal, unlike strcmp's 0. A null on either side is unequal, even to another null.
bool UIObjectBase::varcmp(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

int32_t UIObjectBase::UTF8ToUCS2(const char* source, int32_t count, char16_t* destination, int32_t capacity)
{
    // The leading :: picks the global converter; without it the name would find this member and
    // call itself without end.
    return ::UTF8ToUCS2(source, count, destination, capacity);
}

int32_t UIObjectBase::UCS2ToUTF8(const char16_t* source, int32_t count, char* destination, int32_t capacity)
{
    return ::UCS2ToUTF8(source, count, destination, capacity);
}
