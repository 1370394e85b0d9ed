// EBoundTreeNode: a serialisable node of a binary tree of boxes, stored by the
// level in its data. A node owns nothing: its parent and children belong to
// the graph or the level that holds them all.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EStorable.h"

class EFile;
class EStream;

class EBoundTreeNode : public EStorable {
    ESTORABLE_DECLARE(EBoundTreeNode)

public:
    EBoundTreeNode() = default;

    // The box, then the parent and both children as object references.
    void Write(EStream& s) const override;
    // Layout 0 only; any other stored version sets the stream's error.
    void Read(EStream& s) override;

    static bool IsBoundTreeNode(const EStorable* p) { return IsExactType(p, m_typeInfo); }

    EBound3 m_b;
    EBoundTreeNode* m_pParent = nullptr;
    EBoundTreeNode* m_pChildren[2] = {nullptr, nullptr};
};

// EBoundTreeNode's record, as the base library publishes it.
extern ETypeInfo* const gpTypeInfo_EBoundTreeNode;

EStream& operator<<(EStream& s, const EBoundTreeNode* node);
EStream& operator>>(EStream& s, EBoundTreeNode*& node);
EFile& operator>>(EFile& f, EBoundTreeNode*& node);
