#include "common/base/core/EBoundTreeNode.h"

#include "common/base/core/FileOperators.h"
#include "common/base/core/StreamOperators.h"

ESTORABLE_DEFINE(EBoundTreeNode)

void EBoundTreeNode::Write(EStream& s) const { s << m_b << m_pParent << m_pChildren[0] << m_pChildren[1]; }

// The console read nothing for a version it did not know, which left the
// stream out of step with the graph; failing the read is the sound answer.
void EBoundTreeNode::Read(EStream& s)
{
    if (m_typeInfo.GetReadVersion() != 0) {
        s.SetError();
        return;
    }
    s >> m_b >> m_pParent >> m_pChildren[0] >> m_pChildren[1];
}

EStream& operator<<(EStream& s, const EBoundTreeNode* node) { return s << static_cast<const EStorable*>(node); }

EStream& operator>>(EStream& s, EBoundTreeNode*& node) { return operator>> <EBoundTreeNode>(s, node); }

EFile& operator>>(EFile& f, EBoundTreeNode*& node) { return operator>> <EBoundTreeNode>(f, node); }
