/*
 * Holds the current colour transform and vertex matrix, each with its own fixed stack. A caller
 * pushes to save the current value, appends to compose a child onto it, and pops to get the saved
 * value back. Host callbacks are optional: a null one is skipped and the context's own state still
 * changes.
 */
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"

#include "target/external/kel/include/kel/KelUserFunctions.h"

KelRenderingContext* gpRenderingContext = nullptr;
// The constructor takes its identities from the functions below, so it does not need these two to
// be filled first.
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

bool KelRenderingContext::pushColourTransform()
{
    if (nCXFormStack >= kStackDepth) return false;
    aCXFormStack[nCXFormStack++] = curCXForm;
    return true;
}

void KelRenderingContext::popColourTransform()
{
    // The host hears of a colour again at the next append, which the usual draw step makes before
    // it renders an instance.
    if (nCXFormStack > 0) curCXForm = aCXFormStack[--nCXFormStack];
}

// With a current scale of 0.5 and offset of 10, appending an offset of 20 gives 30, not 20,
// because the current scale does not touch it.
void KelRenderingContext::appendColourTransform(const KelCXForm* t)
{
    for (int i = 0; i < 4; ++i) {
        curCXForm.scale[i] *= t->scale[i];
        curCXForm.translate[i] += t->translate[i];
    }
    setColourTransform();
}

void KelRenderingContext::setColourTransform()
{
    if (gKelFuncs.pfnSetColourTransform != nullptr) gKelFuncs.pfnSetColourTransform(&curCXForm);
}

void KelRenderingContext::getVertexMatrix(KelMatrix* out) const
{
    *out = nVertexMatrixStack == 0 ? KelIdentityMatrix() : curVertexMatrix;
}

bool KelRenderingContext::pushVertexMatrix()
{
    if (nVertexMatrixStack >= kStackDepth) return false;
    aVertexMatrixStack[nVertexMatrixStack++] = curVertexMatrix;
    return true;
}

void KelRenderingContext::popVertexMatrix()
{
    if (nVertexMatrixStack == 0) return;
    curVertexMatrix = aVertexMatrixStack[--nVertexMatrixStack];
    if (gKelFuncs.pfnSetVertexMatrix != nullptr) gKelFuncs.pfnSetVertexMatrix(&curVertexMatrix);
}

void KelRenderingContext::appendVertexMatrix(const KelMatrix* m)
{
    // The current matrix is both parent and result, which works because multMatrix copies its
    // inputs first.
    multMatrix(&curVertexMatrix, m, &curVertexMatrix);
    if (gKelFuncs.pfnSetVertexMatrix != nullptr) gKelFuncs.pfnSetVertexMatrix(&curVertexMatrix);
}

void KelRenderingContext::multMatrix(const KelMatrix* parent, const KelMatrix* child, KelMatrix* out)
{
    const KelMatrix p = *parent;
    const KelMatrix c = *child;
    out->a = c.a * p.a + c.b * p.c;
    out->b = c.a * p.b + c.b * p.d;
    out->c = c.c * p.a + c.d * p.c;
    out->d = c.c * p.b + c.d * p.d;
    // The child's offset goes through the parent's matrix: a parent scaling by 2 with tx 10 and a
    // child with tx 3 give 16. Swapping the two would give 13.
    out->tx = p.tx + c.tx * p.a + c.ty * p.c;
    out->ty = p.ty + c.tx * p.b + c.ty * p.d;
}

void KelRenderingContext::expandBoundingRect(KelRect* into, const KelRect* r) const
{
    // All four corners are needed once the matrix rotates. Turning a square from 0 to 10 by 45
    // degrees puts two opposite corners at x 0 and the other two at about -7 and 7.
    const float xs[4] = {r->fLeft, r->fRight, r->fRight, r->fLeft};
    const float ys[4] = {r->fTop, r->fTop, r->fBottom, r->fBottom};
    const KelMatrix& m = curVertexMatrix;
    for (int i = 0; i < 4; ++i) {
        const float x = m.a * xs[i] + m.c * ys[i] + m.tx;
        const float y = m.b * xs[i] + m.d * ys[i] + m.ty;
        if (x < into->fLeft) into->fLeft = x;
        if (x > into->fRight) into->fRight = x;
        if (y < into->fTop) into->fTop = y;
        if (y > into->fBottom) into->fBottom = y;
    }
}
