// The rendering context: the current matrix and colour transform with their
// stacks, which the render walk composes and which also measures bounds.
// One global context lives from the value system's start-up to its
// shut-down. Appending tells the host the new current transform; a matrix
// pop tells it the restored matrix, a colour pop does not. Each stack holds
// 16 entries: a push onto a full stack is refused (false) and a pop of an
// empty one leaves the current transform alone, so a caller pops only what
// it pushed.
#pragma once

#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"

struct KelRect {
    float fLeft;
    float fTop;
    float fRight;
    float fBottom;
};

class KelRenderingContext : public KelNonGCAllocated {
public:
    static constexpr int kStackDepth = 16;

    // The identity matrix and colour transform, both stacks empty.
    KelRenderingContext();

    bool pushColourTransform();
    void popColourTransform();
    // Scales multiply, offsets add unscaled.
    void appendColourTransform(const KelCXForm* t);
    // The host's pointer is to the context's first field, curCXForm.
    void setColourTransform();

    // The identity while nothing is pushed, whatever curVertexMatrix holds.
    void getVertexMatrix(KelMatrix* out) const;
    bool pushVertexMatrix();
    void popVertexMatrix();
    void appendVertexMatrix(const KelMatrix* m);
    // Whether one more entry fits on both stacks.
    bool hasRoomForInstance() const { return nCXFormStack < kStackDepth && nVertexMatrixStack < kStackDepth; }

    // The child's transform applied first; out may be either input.
    static void multMatrix(const KelMatrix* parent, const KelMatrix* child, KelMatrix* out);
    // Widens into by r's four corners mapped through curVertexMatrix.
    void expandBoundingRect(KelRect* into, const KelRect* r) const;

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
