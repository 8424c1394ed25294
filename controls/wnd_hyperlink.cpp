/*
 * A click calls the export named by SetURL with the session and this link, or signals the parent
 * when either name or the session is missing.
 */
#include "controls/wnd_hyperlink.h"

#include "core/modules/module_call.h"

CWndHyperlink::CWndHyperlink(QWidget* parent) : HyperLink(parent) {}

void CWndHyperlink::SetURL(const QString& module, const QString& function, DBPERM* session)
{
    m_module = module;
    m_function = function;
    // Only the pointer is kept, so the session must still exist at the click.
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
    // A link into a module that is not installed does nothing.
    const ht::BoundExport<LinkFunction> function(m_module, m_function, ht::MissingExport::TellIfInstalled);
    return function.callIfBound(m_session, this) ? 1 : 0;
}
