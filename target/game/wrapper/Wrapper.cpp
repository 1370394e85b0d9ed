#include "target/game/wrapper/Wrapper.h"

#include "common/engine/graphics/ERC.h"
#include "target/game/app/KelViewer.h"

#include <algorithm>

void Wrapper::WrapperShutdown()
{
    for (WrapperPaneBase* pane : m_paneList) {
        pane->Shutdown();
        delete pane;
    }
    m_paneList.clear();
    m_paneList.shrink_to_fit();
    // The handler stays stored: the destructor's shut-down asks the viewer
    // again, which is harmless.
    if (m_pMsgHandler && _gpKelViewer) _gpKelViewer->NewRemoveMessageHandler(m_pMsgHandler);
}

void Wrapper::AddPane(WrapperPaneBase* pane)
{
    if (pane && !FindPane(pane)) m_paneList.push_back(pane);
}

WrapperPaneBase* Wrapper::FindPane(const WrapperPaneBase* pane) const
{
    const auto it = std::find(m_paneList.begin(), m_paneList.end(), pane);
    return it != m_paneList.end() ? *it : nullptr;
}

void Wrapper::WrapperDraw(ERC* rc)
{
    if (!rc) return;
    // The panes are flat: no depth test for the 2D pass.
    rc->ZTest(false, 2, 0, 0);
    bool drawnAny = false;
    for (WrapperPaneBase* pane : m_paneList) {
        if (pane->GetAlpha() <= 0.0f) continue;
        pane->DrawBackground(rc);
        pane->DrawItems(rc, true);
        drawnAny = true;
    }
    if (!drawnAny || !m_bDrawOverKel) return;
    for (WrapperPaneBase* pane : m_paneList) {
        if (pane->GetAlpha() > 0.0f) pane->DrawItems(rc, false);
    }
}
