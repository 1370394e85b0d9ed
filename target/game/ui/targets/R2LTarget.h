// R2LTarget: the relationships tab of the personal information panel: the
// people the selected person has a relationship with, built once at
// construction and sorted (on the lot first, then family members), shown in
// a grid of up to 20 portraits with their relationship icons and values,
// and a detail area for the highlighted one. The panel makes it and deletes
// it; it loads no screen of its own (the panel's movie holds the page). It
// takes a button filter, the pointer (a grid interactor driven by a cursor
// tracker from its update) and stick-only navigation while it lives. Its
// help and summary dialogs are never shown. Application thread.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/HelpDialog.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <memory>

class ERShader;
class Neighbor;

// One related person, as the list shows them.
struct R2LRecord {
    uint32_t guid = 0;
    Neighbor* pNeighbor = nullptr;
    // The portrait last placed in a grid cell; identity only, never owned.
    ERShader* shader = nullptr;
    BString2 firstName;
    BString2 lastName;
    int32_t relValue = 0;
    bool m_bIsMarried = false;
    bool m_bIsMaster = false;
    bool m_bIsMine = false;
    bool m_bIsPack = false;
};

class R2LTarget : public UIObjectBase, public HelpDialogCallback {
public:
    static constexpr int32_t kGridCells = 20;
    static constexpr int32_t kGridKeys = 16;
    static constexpr int32_t kNumLevels = 10;
    static constexpr int32_t kNeutralLevel = 4;
    static constexpr uint32_t kTabIcon = 0xD69F7A5Cu;
    static constexpr uint32_t kTabSelectedIcon = 0x7FC7440Du;
    static constexpr uint32_t kMasterIcon = 0x15F5DAB6u;
    static constexpr uint32_t kMineIcon = 0x66AFF740u;
    // The icon of each relationship level; the empty picture where none.
    static constexpr uint32_t R2L_IconHappyFaceShaders[kNumLevels] = {
        kBlankShaderID, kBlankShaderID, 0x6F4A7BFCu, 0xDB74C55Au, 0x816BCC00u,
        kBlankShaderID, 0x7515FCF3u,    0x7FFEE5CCu, 0x5812DA26u, 0x9B8D3041u};

    R2LTarget();
    ~R2LTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;
    void onHelpDialogSelection(int) override {}

    void SetTabState(bool selected);
    // Highlights record i, filling the detail area; any other i clears it.
    void ChangeSelection(int32_t i);
    void SpawnSummaryDialog() {}

    int32_t GetRecordCount() const { return m_recordCount; }
    const R2LRecord* GetRecord(int32_t i) const { return IsRecord(i) ? &m_records[size_t(i)] : nullptr; }
    int32_t GetSelectedRecord() const { return m_selectedRecord; }
    int32_t GetGridItem(int32_t cell) const { return m_gridItems[cell]; }
    int32_t GetRelationshipLevel() const { return m_relationshipLevel; }
    bool IsSummaryDialogVisible() const { return m_summaryDialogVisible; }
    const InteractorModule::WiiMoteToGridInteractor& GetGrid() const { return m_WiiMoteToGridInteractor; }

private:
    void SetupRelationships();
    // Places record r in cell c ("R2L_ShadToItem").
    void ShadToItem(int32_t c, int32_t r);
    bool IsRecord(int32_t i) const { return i >= 0 && i < m_recordCount; }
    // The selected person's level towards the record's person; -1 when
    // either is missing.
    int32_t LevelTowards(const R2LRecord& record) const;

    uint32_t m_ControllerFilterID = 0;
    std::unique_ptr<R2LRecord[]> m_records;
    int32_t m_recordCount = 0;
    int32_t m_selectedRecord = -1;
    int32_t m_gridItems[kGridCells] = {};
    BString2 m_description;
    int32_t m_relationshipValue = 0;
    int32_t m_relationshipLevel = kNeutralLevel;
    bool m_summaryDialogVisible = false;
    UIDialog m_summaryDialog;
    HelpDialog m_helpDialog;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{kGridKeys, "r2lSel", nullptr, "r2lDeSelectAll"};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
};

// The list's order, a comparison as qsort takes it: people on the lot
// before the others, then members of the selected person's family, two
// members by neighbour id, anyone else by first and last name.
int32_t sort_records_by_name(const R2LRecord* a, const R2LRecord* b);
