#include "controls/wnd_hyperlink.h"

#include "core/modules/module_loader.h"

CWndHyperlink::CWndHyperlink(QWidget* parent) : HyperLink(parent) {}

void CWndHyperlink::SetURL(const QString& module, const QString& function, DBPERM* session)
{
    m_module = module;
    m_function = function;
    m_session = session;
    PositionWindow();
}

void CWndHyperlink::OnClicked() { GotoURL(); }

int CWndHyperlink::GotoURL()
{
    if (m_module.isEmpty() || m_function.isEmpty() || !m_session) {
        emit notifyParent(kIncompleteTarget);
        return 0;
    }
    HMODULE module = nullptr;
    LoadDll(module, m_module);
    if (!module)
        return 0;
    if (const auto function = ht::loadFunctionAs<LinkFunction>(module, m_function, true))
        function(m_session, this);
    FreeDll(module);
    return 1;
}
