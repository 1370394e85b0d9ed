#include "target/game/interactor/GridSegment.h"

#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"

#include <new>

namespace InteractorModule {

GridSegment::GridSegment() : m_pShader(new (std::nothrow) ERShader) {}

GridSegment::~GridSegment()
{
    ERShader* const shader = m_pShader;
    m_pShader = nullptr;
    if (!shader) return;
    // A shader whose texture could not be made never reached the manager.
    if (shader->IsManaged())
        _shaderman.DelRef(shader, DISABLE_CACHING);
    else
        shader->DelRef();
}

}  // namespace InteractorModule
