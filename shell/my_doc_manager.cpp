/*
 * Turns view classes into open documents. The templates are gathered first, and both ways of
 * opening end in open(), which creates the view, wraps it in a document and shows it in the MDI
 * area.
 */
#include "shell/my_doc_manager.h"

#include "platform/view_interface.h"
#include "shell/habitrack_doc.h"
#include "shell/habitrack_view.h"

#include <QMdiArea>

CMyDocManager::CMyDocManager(QMdiArea* area) : m_area(area) { m_templates.push_back(CHabitrackView::viewClass()); }

void CMyDocManager::AddTemplate(const ViewClass* viewClass)
{
    if (viewClass)
        m_templates.push_back(viewClass);
}

CHabitrackDoc* CMyDocManager::OpenByViewClass(const ViewClass* viewClass)
{
    for (const ViewClass* t : m_templates)
        if (t == viewClass)
            return open(t);
    // back() is valid even when no module declared a view, since the constructor has put the host
    // view into the list.
    return open(m_templates.back());
}

CHabitrackDoc* CMyDocManager::OpenFirst() { return open(m_templates.front()); }

// A class without a create function counts as a failed view, and no empty document is left behind.
CHabitrackDoc* CMyDocManager::open(const ViewClass* viewClass)
{
    QWidget* view = viewClass->create ? viewClass->create(nullptr) : nullptr;
    if (!view)
        return nullptr;
    auto* doc = new CHabitrackDoc(view);
    m_area->addSubWindow(doc);
    doc->show();
    return doc;
}
