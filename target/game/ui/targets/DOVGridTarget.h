// DOVGridTarget: screen "CGR" (29), the grid of clothing choices the person
// editor lays over its movie for one clothing part: the part's selectable
// sets (or the face's tattoos) from the edited description, shown up to
// sixteen at a time as picture cells, and which one is highlighted. The
// editor creates it, calls its Update every frame, acts on the choice and
// deletes it; the grid only reaches the mediator as a listener. It holds
// one controller filter of its own and a reference on each of the
// editor's seventeen grid shaders. Application thread.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/dov/DovListener.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/VokBodyPart.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <vector>

class DovMediator;
class DovVokDescription;
class ERShader;

using Vok::ClothingSetIndexInfo;

class DOVGridTarget : public UIObjectBase, public DovListener {
public:
    static constexpr int32_t kNumCells = 16;
    static constexpr int32_t kGridKeys = 10;
    static constexpr uint32_t kFilterPriority = 100;
    // An entry without a picture of its own.
    static constexpr uint32_t kNoIconPicture = 0xD2205195u;
    static constexpr const char* GridGadgetShaderTable[kNumCells] = {
        "CGR_item00", "CGR_item01", "CGR_item02", "CGR_item03", "CGR_item04", "CGR_item05", "CGR_item06", "CGR_item07",
        "CGR_item08", "CGR_item09", "CGR_item10", "CGR_item11", "CGR_item12", "CGR_item13", "CGR_item14", "CGR_item15",
    };

    explicit DOVGridTarget(DovMediator& mediator);
    ~DOVGridTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char*) override { return nullptr; }
    void Update() override;

    // Builds the entry list for the editor's present focus; again when
    // bonus clothing arrives, keeping one filter of its own.
    void Initialize();
    void CreateSelectionShaders();

    // The highlighted entry's set index, -1 without such an entry; its
    // instance id, 0 without; whether it exists and may be deleted.
    int32_t GetHighlightedOption() const;
    int16_t GetHighlightedClothingItemInstanceID() const;
    bool GetIsHighlightedOptionDeletable() const;
    bool IsCharacterMale() const;
    eBodyPart GetCurrentUIFocusBodyPart() const;

    // Each true when it set its output.
    static bool ConvertUiFocusToBodyPart(unsigned int focus, eBodyPart& part);
    static bool ConvertUiFocusToBodyTextureType(unsigned int focus, eTattooLocation& location);
    bool ConvertCurUIFocusToChangeEvent(int& part) const;
    // What the person wears now for the focus: the part's set, the face's
    // tattoo, else 0.
    uint8_t ConvertCurUIFocusToCharDescriptionField(const DovVokDescription* pVokDesc) const;

    // The editor's "CMU_title" while the grid is open, into wideStr
    // (capacity units with its terminator); every name's text then has its
    // tokens replaced.
    void SubGetLocalizable(const char* szVar, char16_t* wideStr, int capacity);

    int32_t GetTotalOptions() const { return m_totalOptions; }
    int32_t GetPartUIFocus() const { return m_partUIFocus; }
    bool IsPartUIFocusMale() const { return m_partUIFocusIsMale != 0; }
    uint32_t GetButtonFilter() const { return m_buttonFilter; }
    const std::vector<ClothingSetIndexInfo>& GetPartList() const { return m_partList; }
    ERShader* GetIconShader(int32_t cell) const { return m_pIconShaders[cell]; }
    ERShader* GetBlankShader() const { return m_pBlankShader; }

private:
    void FillCell(int32_t cell, int32_t index);
    // The entry at m_highlightOption; null past the list.
    const ClothingSetIndexInfo* Highlighted() const;
    void RemoveButtonFilter();

    int32_t m_highlightOption = 0;
    int32_t m_totalOptions = 0;
    int32_t m_partUIFocus = 0;
    uint32_t m_buttonFilter = 0;
    ERShader* m_pIconShaders[kNumCells] = {};
    ERShader* m_pBlankShader = nullptr;
    std::vector<ClothingSetIndexInfo> m_partList;
    uint8_t m_partUIFocusIsMale = 0;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{kGridKeys, "cgrSel", nullptr, nullptr};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
};
