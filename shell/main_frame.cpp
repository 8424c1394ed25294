#include "shell/main_frame.h"

#include "platform/dialog.h"
#include "platform/ribbon_bar.h"

#include <QMdiArea>

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Habitrack 2.0"));
    m_ribbon = new ht::RibbonBar(this);
    setMenuWidget(m_ribbon);
    m_documents = new QMdiArea(this);
    m_documents->setViewMode(QMdiArea::TabbedView);
    setCentralWidget(m_documents);
    ht::Dialog::applyLook(this);
}
