// UIObjectBase: the base of every screen target and registry owner. A
// target answers the variables its movie reads and writes, supplies
// localised texts and takes one update and one draw a frame; it registers
// all of these by name in the interface's shared tables through its five
// functors (bound by the derived constructor with makeFunctor to the
// virtual operations, so calls reach the most derived override), and its
// pictures, models, sounds and user-draw areas under m_className. Install
// and uninstall do nothing until UIObjectBaseInit; the derived destructor
// calls UIObjectBaseClean, and the base destructor does so again, so no
// registration outlives its target. Deleted through this base by its owner.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/core/EControllerCommands.h"
#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UIUpdateDrawTables.h"

#include <cstddef>
#include <cstdint>

class EControllerManager;
class ERC;
class ERShader;
class GetLocalizableCommandTable;
class GetVariableCommandTable;
class SetVariableCommandTable;
class UI2D;
class UI3D;
class UIAUDIO;
class UIUserDrawCBTable;
struct structDrawCBparams;

class UIObjectBase {
public:
    // The resource id of the blank picture.
    static constexpr uint32_t kBlankShaderID = 0x9F93FF74u;
    static constexpr uint32_t kErrorSoundID = 0x3804219Fu;

    UIObjectBase() { ++s_Live; }
    UIObjectBase(const UIObjectBase&) = delete;
    UIObjectBase& operator=(const UIObjectBase&) = delete;
    virtual ~UIObjectBase();

    // A movie sets or reads one of this target's variables. A read answers
    // null or text from the movie runtime's heap (VoksKelMalloc), which the
    // caller frees; so does a localisable text.
    virtual void SetVariable(const char* /*name*/, const char* /*value*/) {}
    virtual char* GetVariable(const char* /*name*/) { return nullptr; }
    virtual char16_t* GetLocalizable(const char* /*name*/) { return nullptr; }
    virtual void Update() {}
    virtual void Draw(ERC* /*rc*/) {}

    void UIObjectBaseInit();
    // Removes everything this target registered; nothing before Init.
    void UIObjectBaseClean();
    bool IsUIObjectBaseInitialized() const { return m_initialized; }

    bool InstallGetVariableCommand(const char* name);
    bool InstallSetVariableCommand(const char* name);
    bool InstallGetLocalizableCommand(const char* name);
    bool UnInstallSetVariableCommand(const char* name);
    bool InstallUpdate(UIUpdateTable::UpdateTablePriority priority = UIUpdateTable::eDefaultPriority);
    bool UnInstallUpdate();
    bool InstallDraw(UIDrawTable::DrawTablePriority priority = UIDrawTable::eDefaultPriority);
    bool Install2DObject(const char* name, uint32_t shaderId, int32_t colorIndex);
    bool Install2DObject(const char* name, ERShader* shader, int32_t colorIndex);
    bool UnInstall2DObject(const char* name);
    bool Install3DObject(const char* name, uint32_t characterID, uint32_t modelID, uint32_t animationID,
                         int32_t colorIndex);
    bool UnInstall3DObject(const char* name);
    bool InstallAudio(const char* name, uint32_t sampleId);
    bool UnInstallAudio(const char* name);

    // The viewer's button filters; 0 is no filter.
    static uint32_t pushKelButtonFilter(const char* name);
    // A filter holding every command from navigate-up to the cursor's y.
    static uint32_t pushKelButtonFilterALL(const char* name);
    static void popKelButtonFilter(uint32_t id);
    static void addCmdToKelButtonFilter(uint32_t id, ECTRL_CMD cmd);
    static void removeCmdFromKelButtonFilter(uint32_t id, ECTRL_CMD cmd);
    // A function of the running movie; result (resultSize bytes) may be null.
    static void KelViewer_CallFunction(const char* fn, char* result, size_t resultSize, const char* target,
                                       int32_t argc, const char* const* argv);

    // false for a null buffer; otherwise the value in decimal, no grouping.
    static bool makeNumberString(int32_t value, char16_t* out);
    // The localised amount, with the currency symbol when withSymbol is
    // set; out takes up to 256 units and its terminator.
    static bool makeMoneyString(int32_t amount, char16_t* out, bool withSymbol);
    static bool makePetPointString(int32_t amount, char16_t* out, bool asPetPoints);
    // Replaces the text's tokens, cut to capacity units and its terminator.
    static void doUIQDStringSubstitution(char16_t* text, int32_t capacity);
    static uint32_t get_blank_shader_id() { return kBlankShaderID; }
    static bool play_error_sound();
    // The current player's pointer into m_CurrentControllerCursorPosXY;
    // false without that controller.
    bool ReadControllerCursorPosition(EControllerManager* manager);
    static bool varcmp(const char* a, const char* b);
    static int32_t UTF8ToUCS2(const char* source, int32_t count, char16_t* destination, int32_t capacity);
    static int32_t UCS2ToUTF8(const char16_t* source, int32_t count, char* destination, int32_t capacity);

    static int32_t CountLive() { return s_Live; }

    // Binds the functors and names the target: the first step of the
    // shared construction, public only so that TargetBegin can take it.
    template <class Target>
    void BindTarget(Target& self, const char* className)
    {
        BindUIObjectFunctors(self);
        m_className = className;
    }

protected:
    bool m_initialized = false;
    GetVariableCommandTable* m_pGVCTable = nullptr;
    SetVariableCommandTable* m_pSVCTable = nullptr;
    GetLocalizableCommandTable* m_pGLCTable = nullptr;
    UIUpdateTable* m_pUpdateTable = nullptr;
    UIDrawTable* m_pDrawTable = nullptr;
    UIUserDrawCBTable* m_pUserDrawCBTable = nullptr;
    UI2D* m_pUi2d = nullptr;
    UI3D* m_pUi3d = nullptr;
    UIAUDIO* m_pAudio = nullptr;
    CBFunctor1wRet<const char*, char*> m_getFtor;
    CBFunctor2<const char*, const char*> m_setFtor;
    CBFunctor1wRet<const char*, char16_t*> m_getlocFtor;
    CBFunctor0 m_updateFtor;
    CBFunctor1<ERC*> m_drawFtor;
    // Handed to the user-draw table, which owns it from then on.
    CBFunctor2<ERC*, structDrawCBparams*>* m_userDrawCBFtor = nullptr;
    const char* m_className = nullptr;
    EVec2 m_CurrentControllerCursorPosXY;
    int32_t m_CURRefID = 0;

    // Binds the five functors to this target's virtual operations; a
    // derived constructor calls it, then sets m_className.
    template <class Target>
    void BindUIObjectFunctors(Target& self)
    {
        m_getFtor = makeFunctor(static_cast<decltype(m_getFtor)*>(nullptr), self, &UIObjectBase::GetVariable);
        m_setFtor = makeFunctor(static_cast<decltype(m_setFtor)*>(nullptr), self, &UIObjectBase::SetVariable);
        m_getlocFtor = makeFunctor(static_cast<decltype(m_getlocFtor)*>(nullptr), self, &UIObjectBase::GetLocalizable);
        m_updateFtor = makeFunctor(static_cast<CBFunctor0*>(nullptr), self, &UIObjectBase::Update);
        m_drawFtor = makeFunctor(static_cast<CBFunctor1<ERC*>*>(nullptr), self, &UIObjectBase::Draw);
    }

private:
    static inline int32_t s_Live = 0;
};
