/*
 * Keeps the concrete store out of the interface header; deletion through the base relies on its
 * virtual destructor.
 */
#include "target/game/simulator/object/RelMatrix.h"

#include "target/game/simulator/object/RelMatrixImpl.h"

#include <new>

RelMatrix::~RelMatrix() = default;

RelMatrix* RelMatrix::CreateInstance() { return new (std::nothrow) RelMatrixImpl; }

void RelMatrix::DestroyInstance(RelMatrix* m) { delete m; }
