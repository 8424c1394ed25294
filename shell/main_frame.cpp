#include "shell/main_frame.h"

#include "core/accounting/company.h"
#include "core/accounting/lookups.h"
#include "core/db/connection_db.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/modules/module_call.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "platform/dialog.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"
#include "platform/settings_store.h"
#include "platform/view_interface.h"
#include "shell/about_dlg.h"
#include "shell/application_look.h"
#include "shell/application_menu.h"
#include "shell/caption_bar.h"
#include "shell/client_version.h"
#include "shell/habitrack_doc.h"
#include "shell/habitrack_view.h"
#include "shell/links.h"
#include "shell/list_wnd.h"
#include "shell/module_protocol.h"
#include "shell/my_doc_manager.h"
#include "shell/options_dialog.h"
#include "shell/outlook_bar.h"
#include "shell/ribbon_combo_box.h"
#include "shell/ribbon_contexts.h"
#include "shell/ribbon_edit_search.h"
#include "shell/windows_dlg.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kCompanyBox = 32815;
constexpr int kPropertyBox = 32814;
constexpr int kUnitBox = 32816;
constexpr int kWorkOrdersLink = 32821;
constexpr int kVacanciesLink = 32822;
constexpr int kOptionsCommand = 32772;
constexpr int kWindowsCommand = 131;
constexpr int kAboutCommand = 57664;
constexpr int kOnlineHelpCommand = 57670;
constexpr int kCloseCommand = 57602;
constexpr int kExitCommand = 57665;

// Calls the export of a menu entry through the type its call form calls it
// through. An entry that comes with its module's handle finds the export
// there; one without, or whose module lacks it, binds it by the module's name
// and tells the user when it is missing. An entry that came with a handle
// keeps that second load.
template <class Fn, class... Args>
void callEntry(const EXPORTMENU& entry, Args... args)
{
    if (entry.function.isEmpty())
        return;
    if (entry.module_handle)
        if (const Fn fn = ht::loadFunctionAs<Fn>(entry.module_handle, entry.function, false)) {
            fn(args...);
            return;
        }
    ht::BoundExport<Fn> bound(entry.module, entry.function, ht::MissingExport::Tell);
    if (entry.module_handle)
        bound.keepLoaded();
    bound.callIfBound(args...);
}

// What the view shows of a hosted page: the sheet on `view` that holds it,
// else the page itself.
QWidget* holderOn(QWidget* view, QWidget* page)
{
    for (QWidget* up = page; up; up = up->parentWidget())
        if (up->parentWidget() == view)
            return up;
    return page;
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    // Until the session names the connection, the window says which client this is.
    m_appTitle = QStringLiteral("Habitrack ") + ht::shell::clientVersion();
    showTitle();
    m_look = ht::shell::storedLook();
    ht::shell::applyApplicationLook(m_look, false);
    m_ribbon = new ht::RibbonBar(this);
    setMenuWidget(buildHeader());
    m_documents = new QMdiArea(this);
    m_documents->setViewMode(QMdiArea::TabbedView);
    m_documents->setTabsClosable(true);
    m_documents->setTabsMovable(false);
    // Closing a window goes back to the one used before it (the tenant an
    // occupant was edited from), not to the first one opened.
    m_documents->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_documents);
    if (auto* tabs = m_documents->findChild<QTabBar*>()) {
        tabs->installEventFilter(this);
        // Many windows scroll on the tab row instead of pushing it off the screen.
        tabs->setUsesScrollButtons(true);
        tabs->setElideMode(Qt::ElideRight);
        // Only the active tab shows its close button.
        const auto closeOnActiveOnly = [tabs] {
            for (int i = 0; i < tabs->count(); ++i)
                for (const QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide})
                    if (QWidget* close = tabs->tabButton(i, side))
                        close->setVisible(i == tabs->currentIndex());
        };
        connect(tabs, &QTabBar::currentChanged, this, closeOnActiveOnly);
        connect(m_documents, &QMdiArea::subWindowActivated, this, closeOnActiveOnly);
    }
    m_docManager = std::make_unique<CMyDocManager>(m_documents);
    buildRibbon();
    buildOutlookBar();
    for (const auto& [pane, text] : {std::pair{120, "Pane 1"}, std::pair{121, "Pane 2"}, std::pair{124, ""}}) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        m_statusPanes[pane] = label;
        if (pane == 120)
            statusBar()->addWidget(label, 1);
        else
            statusBar()->addPermanentWidget(label);
    }

    connect(m_ribbon, &ht::RibbonBar::commandTriggered, this, [this](int id) { OnCommand(id); });
    connect(m_appMenu, &CApplicationMenu::commandTriggered, this, [this](int id) { OnCommand(id); });
    m_appMenu->setEnabledQuery([this](int id) { return isCommandEnabled(id); });
    connect(m_documents, &QMdiArea::subWindowActivated, this, &CMainFrame::onDocumentActivated);
    // Coming back to the program brings the frame above other windows: raised
    // only, not moved, resized or put in the always-on-top band.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            raise();
    });
    // Nothing tells the frame that a view's selection moved: the ribbon asks
    // whenever the event loop is about to wait, before the user can look.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread()))
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &CMainFrame::updateRibbonStates);
    ht::setHostFrame(this);
}

CMainFrame::~CMainFrame()
{
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread()))
        loop->disconnect(this);
    // The documents close after this part of the frame is gone.
    m_documents->disconnect(this);
    m_ribbon->disconnect(this);
    m_appMenu->disconnect(this);
    m_appMenu->setEnabledQuery(nullptr);
    if (ht::hostFrame() == this)
        ht::setHostFrame(nullptr);
}

// The host's own ribbon, before the modules add theirs: the defaults
// selectors at the head of each category, the two counts and the search panel.
void CMainFrame::buildRibbon()
{
    const char* categories[] = {"Home", "Property Management", "Receivables", "Payables", "Accounting", "Setup"};
    for (const char* name : categories) {
        ht::RibbonCategory* category = m_ribbon->addCategory(QString::fromLatin1(name));
        ht::RibbonPanel* defaults = category->addPanel(QStringLiteral("Defaults"));
        const std::pair<int, const char*> boxes[] = {{kCompanyBox, "Company"},
                                                     {kPropertyBox, "Property"},
                                                     {kUnitBox, "Unit"}};
        for (const auto& [id, label] : boxes) {
            auto* box = new ht::RibbonComboBox(id, QString::fromLatin1(label));
            // One company, property and unit: what is picked in one tab's box
            // shows in every tab's before the pick is acted on.
            connect(box, &ht::RibbonComboBox::picked, this, [this, id = id](int picked) { showAlike(id, picked); });
            defaults->add(box);
        }
    }
    ht::RibbonCategory* home = m_ribbon->category(0);
    ht::RibbonPanel* information = home->addPanel(QStringLiteral("Information"));
    m_workOrders = new ht::RibbonButton(kWorkOrdersLink, QStringLiteral("Work Orders: 0"));
    m_vacancies = new ht::RibbonButton(kVacanciesLink, QStringLiteral("Vacancies: 0"));
    information->add(m_workOrders);
    information->add(m_vacancies);
    home->addPanel(QStringLiteral("Search"))->add(new CMFCRibbonEditSearch);
    m_ribbon->category(m_ribbon->categoryCount() - 1)->addPanel(QStringLiteral("Lists"));
    ht::shell::addContextCategories(m_ribbon);
}

// Above the ribbon: the application button, then on the right the window
// list, the Style menu and About; below it the caption bar.
QWidget* CMainFrame::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(2, 2, 2, 0);
    m_appMenu = new CApplicationMenu(header);
    row->addWidget(m_appMenu);
    row->addStretch(1);
    const auto addCommand = [this, header, row](int id, const QString& text) {
        auto* button = new QToolButton(header);
        button->setText(text);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
        row->addWidget(button);
        return button;
    };
    addCommand(kWindowsCommand, QStringLiteral("Windows..."));
    auto* style = new QToolButton(header);
    style->setText(QStringLiteral("Style"));
    style->setAutoRaise(true);
    style->setPopupMode(QToolButton::InstantPopup);
    m_styleMenu = ht::shell::makeStyleMenu(style, m_look);
    connect(m_styleMenu, &QMenu::triggered, this, [this](QAction* action) { OnCommand(action->data().toInt()); });
    connect(m_styleMenu, &QMenu::aboutToShow, this, [this] { ht::shell::checkLookEntry(m_styleMenu, m_look); });
    style->setMenu(m_styleMenu);
    row->addWidget(style);
    addCommand(kAboutCommand, QStringLiteral("About"));
    m_captionBar = new CCaptionBar(header);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(row);
    layout->addWidget(m_ribbon);
    layout->addWidget(m_captionBar);
    return header;
}

// The bar at the left edge: the list pane that the active view fills, and a calendar.
void CMainFrame::buildOutlookBar()
{
    m_outlookBar = new COutlookBar(QStringLiteral("Shortcuts"), this);
    m_outlookPages = new QTabWidget(m_outlookBar);
    m_outlookPages->setTabPosition(QTabWidget::South);
    m_outlookPages->setIconSize(QSize(24, 24));
    QFont bold = m_outlookPages->tabBar()->font();
    bold.setBold(true);
    m_outlookPages->tabBar()->setFont(bold);
    const auto image = [](int index) {
        QIcon icon;
        for (const int size : {16, 24})
            icon.addPixmap(outlookImage(index, size));
        return icon;
    };
    m_listPane = new CListWnd(m_outlookPages);
    m_listPane->setObjectName(QStringLiteral("1203"));
    m_outlookPages->addTab(m_listPane, image(2), QStringLiteral("List Items"));
    m_outlookPages->addTab(new CCalendarBar(m_outlookPages), image(3), QStringLiteral("Calendar"));
    m_outlookBar->setWidget(m_outlookPages);
    addDockWidget(Qt::LeftDockWidgetArea, m_outlookBar);
    resizeDocks({m_outlookBar}, {250}, Qt::Horizontal);
}

std::vector<ht::RibbonComboBox*> CMainFrame::selectors(int element) const
{
    std::vector<ht::RibbonComboBox*> boxes;
    for (int i = 0; i < m_ribbon->categoryCount(); ++i) {
        const ht::RibbonCategory* category = m_ribbon->category(i);
        if (category->panelCount() == 0 || category->panel(0)->count() <= element)
            continue;
        if (auto* box = qobject_cast<ht::RibbonComboBox*>(category->panel(0)->element(element)))
            boxes.push_back(box);
    }
    return boxes;
}

void CMainFrame::showAlike(int boxId, int itemData)
{
    const int element = boxId == kCompanyBox ? 0 : boxId == kPropertyBox ? 1 : 2;
    for (ht::RibbonComboBox* box : selectors(element))
        if (box->commandId() == boxId)
            box->SelectItem(itemData);
}

QString CMainFrame::statusText(int pane) const
{
    const auto it = m_statusPanes.find(pane);
    return it == m_statusPanes.end() ? QString() : it->second->text();
}

void CMainFrame::OnCommand(int id)
{
    switch (id) {
    case kCompanyBox: {
        const auto boxes = selectors(0);
        if (!boxes.empty())
            OnCompanyPicked(boxes.front()->selectedData());
        break;
    }
    case kPropertyBox: {
        const auto boxes = selectors(1);
        if (!boxes.empty())
            OnPropertyPicked(boxes.front()->selectedData());
        break;
    }
    case kWorkOrdersLink: ht::openDocumentFile(m_session, this, QStringLiteral("habitrack:workorders/")); break;
    case kVacanciesLink: ht::openDocumentFile(m_session, this, QStringLiteral("habitrack:vacancies/")); break;
    case kOptionsCommand: COptionsSheet(m_session, this).DoModal(); break;
    case kCloseCommand:
        // Close: the active document's window, which asks its view first.
        if (QMdiSubWindow* active = m_documents->currentSubWindow())
            active->close();
        break;
    case kExitCommand: close(); break;
    case kWindowsCommand: showWindowsDialog(); break;
    case CCaptionBar::kCommandId: m_captionBar->setVisible(m_captionBar->isHidden()); break;
    case kAboutCommand: showAbout(); break;
    case kOnlineHelpCommand:
        if (const QString address = onlineHelpAddress(); !address.isEmpty())
            QDesktopServices::openUrl(QUrl(address));
        break;
    default:
        if (id >= ht::shell::kFirstLook && id <= ht::shell::kLastLook) {
            setApplicationLook(id);
        } else if (id >= kFirstModuleCommand && id <= kLastModuleCommand) {
            RunExportMenuById(id);
        } else if (ht::ViewInterface* view = activeView()) {
            view->OnCommand(id);
        }
        break;
    }
}

ht::ViewInterface* CMainFrame::activeView() const
{
    auto* doc = qobject_cast<CHabitrackDoc*>(m_documents->currentSubWindow());
    return doc ? ht::viewOf(doc->view()) : nullptr;
}

bool CMainFrame::isCommandChecked(int id) const
{
    if (id == CCaptionBar::kCommandId)
        return !m_captionBar->isHidden();
    if (id >= ht::shell::kFirstLook && id <= ht::shell::kLastLook)
        return id == m_look;
    // The modules' commands are the frame's to run, and have no state.
    if (id >= kFirstModuleCommand && id <= kLastModuleCommand)
        return false;
    const ht::ViewInterface* view = activeView();
    return view && view->isCommandChecked(id);
}

void CMainFrame::updateRibbonStates()
{
    m_ribbon->updateCheckedStates([this](int id) { return isCommandChecked(id); });
}

bool CMainFrame::isCommandEnabled(int id) const
{
    if (id == kCloseCommand || id == kExitCommand)
        return true;
    const ht::ViewInterface* view = activeView();
    return view && view->isCommandEnabled(id);
}

void CMainFrame::setApplicationLook(int look)
{
    m_look = look;
    ht::shell::applyApplicationLook(look, true);
    ht::shell::checkLookEntry(m_styleMenu, look);
}

void CMainFrame::showWindowsDialog()
{
    CWindowsDlg dialog(m_documents, this);
    dialog.DoModal();
}

void CMainFrame::showAbout()
{
    ConnectionDB* connector = m_session ? m_session->connection : nullptr;
    CAboutDlg dialog(connector ? connector->GetConnectorName() : QString(), this);
    dialog.DoModal();
}

// The help pages' address is the office's to set; with none, Online Help opens nothing.
QString CMainFrame::onlineHelpAddress()
{
    return ht::SettingsStore::readString(ht::SettingsStore::optionsKey(), QStringLiteral("OnlineHelpAddress"))
        .value_or(QString());
}

// Commands sent to the frame by its windows, such as the module windows that
// pass on what they do not handle themselves.
bool CMainFrame::event(QEvent* event)
{
    if (event->type() == ht::CommandEvent::eventType()) {
        OnCommand(static_cast<ht::CommandEvent*>(event)->commandId());
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

// Exit closes every document window first, as closing its tab does: each asks
// its view, and a view that refuses (unsaved edits the user keeps) stops the
// Exit there. The module windows open over the frame end with it, so that the
// calls that opened them return before the frame goes away.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    for (QMdiSubWindow* document : m_documents->subWindowList()) {
        m_documents->setActiveSubWindow(document);
        if (!document->close()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    for (QDialog* dialog : findChildren<QDialog*>())
        if (dialog->isWindow() && dialog->isVisible())
            dialog->done(ht::Dialog::IDCANCEL);
}

namespace {

QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (data)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    activateWindow();
    for (const QString& file : files)
        ht::openDocumentFile(m_session, this, file);
}

// Each box lists every record once, loaded anew for each category.
template <class T>
void CMainFrame::fillSelector(int element, std::map<QString, QString> restrictions, bool keepItems)
{
    for (ht::RibbonComboBox* box : selectors(element)) {
        if (!keepItems)
            box->RemoveAllItems();
        CDBItemList<T> list(m_session);
        list.m_Item.SetRestrictions(restrictions);
        for (const T& record : list.GetAll())
            box->AddItem(record.name, record.ID);
        box->SelectItem(0);
    }
}

void CMainFrame::fillPropertyBoxes()
{
    for (ht::RibbonComboBox* box : selectors(1)) {
        if (box->commandId() != kPropertyBox)
            continue;
        box->RemoveAllItems();
        box->AddItem(QStringLiteral("[All Properties]"), 0);
    }
    fillSelector<BUILDING>(1, {}, true);
}

void CMainFrame::refreshCounts()
{
    if (!m_session)
        return;
    // Both counts of the chosen property only, or of every property.
    ht::SqlConditions ofProperty;
    if (m_currentProperty)
        ofProperty.add(ht::sql("b.id=?", m_currentProperty));
    const ht::SqlFragment more = ofProperty.andEach();
    CResultSet result = m_session->MakeResultSet(
        ht::sql("select (select count(*) from futureitems LEFT JOIN buildings b ON b.id=futureitems.buildingid "
                "where type=4 AND (done is null or done = 0) and (duedate < date_add(now(), interval 1 month) "
                "or futureitems.`date` < date_add(now(), interval 1 month))?) as workorder, "
                "(SELECT count(*) FROM apts u, buildings b where b.id=u.buildingid and b.indatabase>0 and "
                "u.indatabase>0 AND u.tenantid is null?) AS vacancy",
                more, more),
        nullptr);
    if (CRow row = result.GetNextRow()) {
        m_workOrders->setText(QStringLiteral("Work Orders: ") + QString(row("workorder")));
        m_vacancies->setText(QStringLiteral("Vacancies: ") + QString(row("vacancy")));
    }
}

void CMainFrame::RunExportMenuById(int id)
{
    if (id < kFirstModuleCommand || id > kLastModuleCommand)
        return;
    const auto it = m_commands.find(id);
    const EXPORTMENU entry = it == m_commands.end() ? EXPORTMENU() : it->second;
    // The ribbon only offers what the user may run, but a command is checked
    // again here, before anything of it is loaded or shown.
    if (!mayRun(entry))
        return;
    RunExportMenu(entry);
}

bool CMainFrame::mayRun(const EXPORTMENU& entry) { return ht::entryAllowed(m_session, entry); }

void CMainFrame::RunExportMenu(EXPORTMENU entry)
{
    switch (entry.call_type) {
    case 0:
    case 3:
    case 5:
        // Only a pair of zeros takes the frame's context.
        if (entry.building_id == 0 && entry.record_id == 0) {
            entry.building_id = m_currentProperty;
            entry.record_id = m_currentUnit;
        }
        if (entry.call_type == 5)
            callEntry<ht::shell::CallForm5Fn>(entry, m_session, this, entry.building_id, entry.record_id,
                                              entry.int_arg);
        else
            callEntry<ht::shell::CallForm0Fn>(entry, m_session, this, entry.building_id, entry.record_id);
        break;
    case 1: callEntry<ht::shell::CallForm1Fn>(entry, m_session, this); break;
    case 2: callEntry<ht::shell::CallForm2Fn>(entry, entry.record_id, entry.building_id); break;
    case 4: callEntry<ht::shell::CallForm4Fn>(entry, m_session, this, entry.string_arg); break;
    case 6:
    case 7:
    case 8:
    case 9: openView(entry); break;
    default: break;
    }
}

void CMainFrame::openView(EXPORTMENU& entry)
{
    if (m_viewLock == 1 && !entry.view_lock)
        return;
    m_busy = 1;
    const int form = entry.call_type;
    CHabitrackDoc* doc = form <= 7 ? m_docManager->OpenByViewClass(entry.view_class) : m_docManager->OpenFirst();
    if (!doc) {
        m_busy = 0;
        return;
    }
    // The contexts shown were the previous window's; this one asks for its own.
    ht::shell::hideContextCategories(m_ribbon);
    const QString title = entry.panel + QStringLiteral(" - ") + entry.label;
    const auto fillContext = [&] {
        entry.context_building_id = m_currentProperty;
        entry.parent_icon_id = m_currentCompany;
    };
    const auto sendHints = [&] {
        doc->UpdateAllViews(ht::ViewInterface::OpenedHint, m_session, &entry);
        doc->UpdateAllViews(ht::ViewInterface::SessionHint, m_session, nullptr);
    };

    if (form == 8) {
        // The module "recurrence" puts the page into its sheet on the view;
        // without it the page alone is shown, and works all the same.
        const ht::BoundExport recurrence(QStringLiteral("recurrence"), ht::shell::kRecurrence2,
                                         ht::MissingExport::Quiet);
        recurrence.callIfBound(entry, &entry.string_arg, doc->view(), entry.context_building_id, entry.record_id, 0);
        // The page the request carries, or the sheet holding it, lives in the new window from now on.
        if (auto* view = qobject_cast<CHabitrackView*>(doc->view()); view && entry.icon_object)
            view->host(holderOn(view, entry.icon_object));
        fillContext();
        m_viewLock = entry.view_lock ? 1 : 0;
        sendHints();
        doc->SetTitle(title);
    } else if (form == 9) {
        auto* view = qobject_cast<CHabitrackView*>(doc->view());
        if (view && entry.icon_object)
            view->host(entry.icon_object);
        m_viewLock = entry.view_lock ? 1 : 0;
        // The view owns the list pane from now on and is asked for its rows;
        // the session hint below empties the pane and fills it again.
        if (view) {
            m_listPane->setOwner(view);
            view->FillList(m_listPane->list());
        }
        sendHints();
        doc->SetTitle(title);
    } else {
        fillContext();
        m_viewLock = entry.view_lock ? 1 : 0;
        if (form == 6) {
            doc->SetTitle(title);
            sendHints();
        } else {
            sendHints();
            doc->SetTitle(title);
        }
    }
    m_busy = 0;
}

void CMainFrame::runExportMenu(const EXPORTMENU& request)
{
    EXPORTMENU copy = request;
    if (copy.function.isEmpty() && !copy.view_class && copy.call_type != 9) {
        for (const auto& [id, registered] : m_commands) {
            if (registered.module != copy.module || registered.view_name != copy.view_name)
                continue;
            copy.view_class = registered.view_class;
            copy.function = registered.function;
            copy.call_type = registered.call_type;
            copy.module_handle = registered.module_handle;
            copy.panel = registered.panel;
            copy.label = registered.label;
            copy.context_building_id = m_currentProperty;
            copy.parent_icon_id = m_currentCompany;
            copy.context_record_id = m_currentUnit;
            copy.rights = registered.rights;
            break;
        }
    }
    if (!mayRun(copy))
        return;
    RunExportMenu(copy);
}

void CMainFrame::showConnectionTitle(DBPERM* session)
{
    m_appTitle = QStringLiteral("Porvantix Client ")
        + (session->ssl_enabled() ? QStringLiteral(" (Encrypted)") : QString());
    showTitle();
}

void CMainFrame::setConnection(DBPERM* session, int property)
{
    m_session = session;
    if (!session)
        return;
    m_statusPanes[120]->setText(QStringLiteral("Server: ") + session->GetHost());
    m_statusPanes[121]->setText(QStringLiteral("Client version: ")
                                + session->options.value(QStringLiteral("client_version_major")) + QLatin1Char('.')
                                + session->options.value(QStringLiteral("client_version_minor")) + QLatin1Char('.')
                                + session->options.value(QStringLiteral("client_version_revision")));
    m_statusPanes[124]->setText(QStringLiteral("Server version: ") + session->GetHTVersion());
    showConnectionTitle(session);

    fillSelector<COMPANY>(0, {}, false);
    m_currentCompany = GetCurrentCompany(session);
    showAlike(kCompanyBox, m_currentCompany);
    sendToAllDocuments(ht::ViewInterface::ConnectionHint, property);
    fillPropertyBoxes();
    refreshCounts();
}

void CMainFrame::OnPropertyPicked(int propertyId)
{
    m_currentProperty = propertyId;
    m_currentUnit = 0;
    showAlike(kPropertyBox, propertyId);
    if (m_session) {
        fillSelector<APT>(2,
                          {{QStringLiteral("buildingid"), QString::number(propertyId)},
                           {QStringLiteral("inunit"), QStringLiteral("3")}},
                          false);
        refreshCounts();
    }
    sendToAllDocuments(ht::ViewInterface::PropertyHint, m_currentProperty);
}

void CMainFrame::OnCompanyPicked(int companyId)
{
    m_currentCompany = companyId;
    showAlike(kCompanyBox, companyId);
    if (m_session) {
        // One road for the user's company: the options row and the session's setting.
        COMPANY company;
        company.SetDB(m_session);
        company.ID = companyId;
        company.SetCurrentCompany();
        if (m_session->options.value(QStringLiteral("hide_buildings")) == QLatin1String("2")) {
            fillPropertyBoxes();
            refreshCounts();
        }
    }
    sendToAllDocuments(ht::ViewInterface::CompanyHint, m_currentProperty);
}

void CMainFrame::sendToAllDocuments(int hint, int property)
{
    QMdiSubWindow* active = m_documents->currentSubWindow();
    for (QMdiSubWindow* window : m_documents->subWindowList()) {
        auto* doc = qobject_cast<CHabitrackDoc*>(window);
        if (!doc)
            continue;
        EXPORTMENU payload;
        payload.context_building_id = property;
        payload.parent_icon_id = m_currentCompany;
        payload.icon_id = window == active ? 1 : 0;
        doc->UpdateAllViews(hint, m_session, &payload);
    }
}

// The module's code may still be on the stack below this call: it is ended
// and unloaded only once control is back in the event loop.
void CMainFrame::moduleExit(void* module)
{
    QMetaObject::invokeMethod(
        this, [this, module] { finishModuleExit(module); }, Qt::QueuedConnection);
}

void CMainFrame::finishModuleExit(void* module)
{
    if (const auto exitNow = ht::resolveExport(module, ht::shell::kExitNow, true))
        exitNow();
    FreeDll(module);
}

void CMainFrame::showNotification(const QString& text) { statusBar()->showMessage(text, 4000); }

int CMainFrame::moduleFlag(int mode, int index)
{
    if (index < 0)
        return 0;
    m_moduleFlags.resize(size_t(index) + 1, 0);
    int& flag = m_moduleFlags[size_t(index)];
    if (mode == 0)
        return flag;
    flag = mode == 1 ? 1 : 0;
    return 0;
}

void CMainFrame::fillListPane(QWidget* owner, int keep)
{
    QTreeWidget* list = m_listPane->list();
    if (keep == 0) {
        m_listPane->clearList();
        // The entries under Print and the contexts belong to the view that
        // owned the pane; the new owner asks again for what it uses.
        m_appMenu->clearPrintItems();
        ht::shell::hideContextCategories(m_ribbon);
        m_listPane->setOwner(owner);
        m_listPane->FillFromView(owner);
    }
    // A view without a list folds the bar away.
    if (list->columnCount() == 0) {
        m_outlookBar->hide();
        return;
    }
    m_outlookBar->show();
    int sum = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        list->resizeColumnToContents(c);
        sum += list->columnWidth(c);
    }
    const int width = m_outlookBar->width();
    if (width < 350 && width < sum)
        resizeDocks({m_outlookBar}, {std::min(sum + 10, 350)}, Qt::Horizontal);
    m_outlookPages->setCurrentWidget(m_listPane);
}

void CMainFrame::addPrintItem(const QString& label, int id) { m_appMenu->addPrintItem(label, id); }

void CMainFrame::showContextCategory(int id)
{
    const int index = ht::shell::contextCategoryIndex(m_ribbon, id);
    if (index < 0)
        return;
    m_ribbon->setCategoryVisible(index, true);
    m_ribbon->setActiveCategory(index);
}

void CMainFrame::openLink(const QString& link) { ht::openDocumentFile(m_session, this, link); }

// The active document's name first, then the program's: "Tenants - Porvantix Client ".
void CMainFrame::showTitle()
{
    const QMdiSubWindow* current = m_documents && !m_documents->subWindowList().isEmpty()
        ? m_documents->currentSubWindow()
        : nullptr;
    const QString document = current ? current->windowTitle() : QString();
    setWindowTitle(document.isEmpty() ? m_appTitle : document + QStringLiteral(" - ") + m_appTitle);
}

void CMainFrame::onDocumentActivated(QMdiSubWindow* window)
{
    // The caption follows the document shown, its renames too.
    disconnect(m_titleWatch);
    if (window)
        m_titleWatch = connect(window, &QWidget::windowTitleChanged, this, &CMainFrame::showTitle);
    showTitle();
    // With no document left no view can hold the frame.
    if (!window && m_documents->subWindowList().isEmpty()) {
        m_viewLock = 0;
        ht::shell::hideContextCategories(m_ribbon);
    }
    if (!window)
        return;
    // While a view holds the lock no road leads to another window (the
    // Windows dialog, the keyboard, a module's own call): its window comes back.
    if (!m_busy && m_viewLock == 1 && window != m_shownDocument && m_shownDocument && !m_shownDocument->isHidden()
        && m_documents->subWindowList().contains(m_shownDocument)) {
        m_documents->setActiveSubWindow(m_shownDocument);
        return;
    }
    m_shownDocument = window;
    auto* doc = qobject_cast<CHabitrackDoc*>(window);
    // The pane goes to the view shown, one the frame is opening too: a view
    // that never asks for it must not show the previous view's rows.
    if (doc)
        fillListPane(doc->view(), 0);
    if (m_busy || !doc)
        return;
    if (ht::ViewInterface* view = ht::viewOf(doc->view()))
        m_viewLock = view->viewLock();
}

// While a view holds the lock, clicks on the other tabs are dropped; a middle
// click on a tab always closes its window.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* tabs = qobject_cast<QTabBar*>(watched);
    if (!tabs)
        return QMainWindow::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int index = tabs->tabAt(mouse->position().toPoint());
    if (mouse->button() == Qt::MiddleButton && type != QEvent::MouseButtonRelease) {
        const QList<QMdiSubWindow*> windows = m_documents->subWindowList(QMdiArea::CreationOrder);
        if (index >= 0 && index < windows.size())
            windows[index]->close();
        return true;
    }
    if (mouse->button() == Qt::LeftButton && !tabSwitchAllowed() && index != tabs->currentIndex())
        return true;
    return false;
}
