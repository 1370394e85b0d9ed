// The rendering context: the current matrix and colour transform with their
// stacks, which the render walk composes and which also measures bounds.
// One global context lives from the value system's start-up to its
// shut-down. Only its state is here; composing and drawing join with the
// render walk.
#pragma once

#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"

class KelRenderingContext : public KelNonGCAllocated {
public:
    static constexpr int kStackDepth = 16;

    // The identity matrix and colour transform, both stacks empty.
    KelRenderingContext();

    KelCXForm curCXForm;
    KelMatrix curVertexMatrix;
    KelCXForm aCXFormStack[kStackDepth];
    KelMatrix aVertexMatrixStack[kStackDepth];
    int nCXFormStack;
    int nVertexMatrixStack;
};

extern KelRenderingContext* gpRenderingContext;
// Filled by the value system's start-up.
extern KelMatrix gIdentityMatrix;
extern KelCXForm gIdentityCXForm;

// The identity transforms: scale terms 1, every other term 0.
KelMatrix KelIdentityMatrix();
KelCXForm KelIdentityCXForm();
