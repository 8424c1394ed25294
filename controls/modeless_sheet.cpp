/*
 * Hosts pages in a tab widget, either as plain tabs or as a wizard with the tab bar hidden and
 * buttons driving the current page. Pages are added after construction, so the starting page and
 * the button states are settled in OnInitDialog. In wizard mode each page change updates Back and
 * Next, and a change in whether Next or Finish is enabled moves the default button. The sheet may
 * be a top-level window or sit inside a QMdiSubWindow, and placing, closing and maximising depend
 * on which.
 */
#include "controls/modeless_sheet.h"

#include "controls/modeless_dialog.h"
#include "platform/view_interface.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

CModelessSheet::CModelessSheet(const QString& caption, QWidget* parent, int firstPage)
    : ht::Dialog(parent), m_tabs(new QTabWidget(this)), m_firstPage(firstPage)
{
    setWindowTitle(caption);
    // The sheet itself keeps the system's colours; its pages have the dialogs' look.
    clearLook(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
}

void CModelessSheet::SetData() {}

void CModelessSheet::WriteData() {}

int CModelessSheet::ShowIt(DBPERM* session)
{
    // Stored before the loop starts, because DoModal2 returns only after the sheet has closed.
    m_pDB = session;
    return DoModal2();
}

int CModelessSheet::DoModal2()
{
    const bool defaultKey = key.isEmpty() || key == QLatin1String("NOT_SET") || key == QLatin1String("NOT USED");
    // The search is for CModelessSheet windows, so a CModelessDialog with the same key text does
    // not match.
    if (!defaultKey && ht::bringForwardSameKey(this, key))
        return IDCANCEL;
    return ht::runModeless(this);
}

void CModelessSheet::AddPage(QWidget* page) { InsertPage(page, GetPageCount()); }

void CModelessSheet::InsertPage(QWidget* page, int index)
{
    ht::Dialog::applyLook(page, ht::Dialog::Look::Page);
    // The title is read once here; changing it later does not rename the tab.
    m_tabs->insertTab(index, page, page->windowTitle());
}

int CModelessSheet::GetPageCount() const { return m_tabs->count(); }

QWidget* CModelessSheet::GetPage(int index) const { return m_tabs->widget(index); }

bool CModelessSheet::OnInitDialog()
{
    // A first page out of range leaves the current tab as it is.
    if (m_firstPage >= 0 && m_firstPage < m_tabs->count())
        m_tabs->setCurrentIndex(m_firstPage);
    // The sheets' wizards store what they gather: Finish says so.
    if (m_finish)
        m_finish->setText(QStringLiteral("&Save"));
    // Called directly because currentChanged is not emitted when the page stays the same, nor when
    // pages added behind it change the count.
    updateWizardButtons();
    return true;
}

void CModelessSheet::SetWizardMode()
{
    // m_finish doubles as the wizard-mode flag, so a second call adds no second row of buttons.
    if (m_finish)
        return;
    m_tabs->tabBar()->hide();
    auto* buttons = new QDialogButtonBox(this);
    m_back = buttons->addButton(QStringLiteral("< &Back"), QDialogButtonBox::ActionRole);
    m_next = buttons->addButton(QStringLiteral("&Next >"), QDialogButtonBox::ActionRole);
    m_finish = buttons->addButton(QStringLiteral("&Finish"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout()->addWidget(buttons);
    connect(m_back, &QPushButton::clicked, this, [this] { m_tabs->setCurrentIndex(m_tabs->currentIndex() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { m_tabs->setCurrentIndex(m_tabs->currentIndex() + 1); });
    connect(m_finish, &QPushButton::clicked, this, [this] { EndDialog(ID_WIZFINISH); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CModelessSheet::updateWizardButtons);
    // Whoever offers or withdraws Next and Finish, the default follows.
    for (QPushButton* offered : {m_next, m_finish})
        offered->installEventFilter(this);
    nameWizardDefault();
}

// isEnabledTo(this) ignores the state of the sheet itself: disabling the whole sheet does not move
// the default from Next to Finish. The other button's default is cleared so that only one holds
// it.
void CModelessSheet::nameWizardDefault()
{
    // A wizard's Enter: Next while it is offered, else Finish, and nothing while neither is.
    QPushButton* chosen = m_next->isEnabledTo(this) ? m_next : m_finish;
    (chosen == m_next ? m_finish : m_next)->setDefault(false);
    chosen->setDefault(true);
}

bool CModelessSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && (watched == m_next || watched == m_finish))
        nameWizardDefault();
    return ht::Dialog::eventFilter(watched, event);
}

void CModelessSheet::updateWizardButtons()
{
    if (!m_finish)
        return;
    // With three pages, page 0 has Back off and Next on (1 < 3), and page 2 has Back on and Next
    // off (3 < 3 fails). Finish is left as its user set it.
    m_back->setEnabled(m_tabs->currentIndex() > 0);
    m_next->setEnabled(m_tabs->currentIndex() + 1 < m_tabs->count());
}

bool CModelessSheet::event(QEvent* event)
{
    if (event->type() != ht::CommandEvent::eventType())
        return ht::Dialog::event(event);
    auto* command = static_cast<ht::CommandEvent*>(event);
    ht::forwardCommandToParent(this, command->wParam());
    // Acceptance reflects this sheet's OnCommand alone, whatever the parent did with the command.
    command->setAccepted(OnCommand(command->wParam()));
    return true;
}

bool CModelessSheet::OnCommand(quint32) { return false; }

void CModelessSheet::maximizeWithinParent() { ht::maximizeWithinParent(this, m_createdSize); }

QMdiSubWindow* CModelessSheet::hostWindow() const
{
    // The walk starts at the parent and takes the nearest document window, however many widgets
    // lie between.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* document = qobject_cast<QMdiSubWindow*>(up))
            return document;
    return nullptr;
}

QWidget* CModelessSheet::placedWindow()
{
    QMdiSubWindow* document = hostWindow();
    return document ? static_cast<QWidget*>(document) : window();
}

bool CModelessSheet::closeHostWindow()
{
    QMdiSubWindow* document = hostWindow();
    if (!document)
        return false;
    // Queued so that sheet code still on the call stack finishes before the close can destroy the
    // sheet.
    QMetaObject::invokeMethod(document, &QWidget::close, Qt::QueuedConnection);
    return true;
}

void CModelessSheet::showEvent(QShowEvent* event)
{
    if (!m_createdSize.isValid())
        m_createdSize = size();
    ht::Dialog::showEvent(event);
}

void CModelessSheet::changeEvent(QEvent* event)
{
    // isWindow() leaves out a sheet embedded in a document window, whose state changes go to the
    // base class.
    if (event->type() == QEvent::WindowStateChange && isWindow() && (windowState() & Qt::WindowMaximized)
        && parentWidget()) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        maximizeWithinParent();
        return;
    }
    ht::Dialog::changeEvent(event);
}
