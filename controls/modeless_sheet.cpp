#include "controls/modeless_sheet.h"

#include "controls/modeless_dialog.h"

#include <QEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

CModelessSheet::CModelessSheet(const QString& caption, QWidget* parent, int firstPage)
    : ht::Dialog(parent), m_tabs(new QTabWidget(this)), m_firstPage(firstPage)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
}

void CModelessSheet::SetData() {}

void CModelessSheet::WriteData() {}

int CModelessSheet::ShowIt(DBPERM* session)
{
    m_pDB = session;
    return DoModal2();
}

int CModelessSheet::DoModal2()
{
    const bool defaultKey = key.isEmpty() || key == QLatin1String("NOT_SET") || key == QLatin1String("NOT USED");
    if (!defaultKey && ht::bringForwardSameKey(this, key))
        return IDCANCEL;
    return ht::runModeless(this);
}

void CModelessSheet::AddPage(QWidget* page) { InsertPage(page, GetPageCount()); }

void CModelessSheet::InsertPage(QWidget* page, int index) { m_tabs->insertTab(index, page, page->windowTitle()); }

int CModelessSheet::GetPageCount() const { return m_tabs->count(); }

QWidget* CModelessSheet::GetPage(int index) const { return m_tabs->widget(index); }

bool CModelessSheet::OnInitDialog()
{
    if (m_firstPage >= 0 && m_firstPage < m_tabs->count())
        m_tabs->setCurrentIndex(m_firstPage);
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    return true;
}

void CModelessSheet::maximizeWithinParent() { ht::maximizeWithinParent(this, m_createdSize); }

void CModelessSheet::showEvent(QShowEvent* event)
{
    if (!m_createdSize.isValid())
        m_createdSize = size();
    ht::Dialog::showEvent(event);
}

void CModelessSheet::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && isWindow() && (windowState() & Qt::WindowMaximized)
        && parentWidget()) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        maximizeWithinParent();
        return;
    }
    ht::Dialog::changeEvent(event);
}
