#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"

KelRenderingContext* gpRenderingContext = nullptr;
KelMatrix gIdentityMatrix = {};
KelCXForm gIdentityCXForm = {};

KelMatrix KelIdentityMatrix()
{
    return KelMatrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
}

KelCXForm KelIdentityCXForm()
{
    return KelCXForm{{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
}

KelRenderingContext::KelRenderingContext()
    : curCXForm(KelIdentityCXForm()),
      curVertexMatrix(KelIdentityMatrix()),
      aCXFormStack(),
      aVertexMatrixStack(),
      nCXFormStack(0),
      nVertexMatrixStack(0)
{
}
