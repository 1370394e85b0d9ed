#include "common/engine/graphics/EWindow.h"

EWindow::~EWindow()
{
    if (m_pCurrentWindow == this) m_pCurrentWindow = nullptr;
    if (m_pCurrent3DWindow && static_cast<EWindow*>(m_pCurrent3DWindow) == this) m_pCurrent3DWindow = nullptr;
}

void EWindow::Select(ERC*)
{
    m_pCurrentWindow = this;
    m_pCurrent3DWindow = Cast3DWindow();
}
