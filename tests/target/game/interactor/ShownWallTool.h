// A wall tool a test puts straight into a state: its state bits, anchor
// (drawn a little above it) and cursor, with unlimited segments of plain
// walls, as a started tool holds them.
#pragma once

#include "target/game/interactor/WallManipulator.h"

class ShownWallTool : public InteractorModule::WallManipulator {
public:
    void Show(uint32_t flags, const EVec3& anchor, const EVec3& cursor)
    {
        m_StateFlags = flags;
        m_anchorPoint = anchor;
        m_anchorPointDrawPos = anchor + EVec3(0.0f, 0.0f, 0.25f);
        m_snapPos = cursor;
        m_segmentsThatCanBeBuilt = -1;
        m_style = kNormalStyle;
    }
    void SetDrawingEnabled(bool on) { m_IsDrawingEnabled = on; }
};
