#include "controls/form_hyperlink.h"

#include <QStackedWidget>
#include <QTabWidget>

CFormHyperlink::CFormHyperlink(QWidget* parent) : HyperLink(parent) {}

void CFormHyperlink::SetURL(int page)
{
    m_page = page;
    PositionWindow();
}

void CFormHyperlink::OnClicked()
{
    if (m_page != -1)
        GotoURL();
}

int CFormHyperlink::GotoURL(int /*unused*/) { return GotoURL(); }

int CFormHyperlink::GotoURL()
{
    // The link lies on a page; the page's parent is the sheet (a tab widget
    // keeps its pages in a stack of its own).
    QWidget* page = parentWidget();
    QWidget* sheet = page ? page->parentWidget() : nullptr;
    if (auto* stack = qobject_cast<QStackedWidget*>(sheet)) {
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            if (m_page < 0 || m_page >= tabs->count())
                return 0;
            tabs->setCurrentIndex(m_page);
            return 1;
        }
        if (m_page < 0 || m_page >= stack->count())
            return 0;
        stack->setCurrentIndex(m_page);
        return 1;
    }
    return 0;
}
