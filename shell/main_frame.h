#pragma once
// The main window: the ribbon that the modules fill, the command map behind
// it, the documents, and the dispatch of every command and module request.
// Modules reach it as the host frame.

#include "core/menu/export_menu.h"
#include "platform/host_frame.h"
#include "shell/outlook_bar.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class CApplicationMenu;
class CCaptionBar;
class CHabitrackDoc;
class CListWnd;
class QMenu;
class QDockWidget;
class QTabWidget;
class CMyDocManager;
class DBPERM;
class QMdiArea;
class QMdiSubWindow;
class QLabel;
namespace ht {
class ViewInterface;
class RibbonBar;
class RibbonButton;
class RibbonComboBox;
}  // namespace ht

class CMainFrame : public QMainWindow, public ht::HostFrame {
    Q_OBJECT

public:
    static constexpr int kFirstModuleCommand = 300;
    static constexpr int kLastModuleCommand = 500;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    ht::RibbonBar* ribbon() const { return m_ribbon; }
    CommandMap* commands() { return &m_commands; }
    QMdiArea* documents() const { return m_documents; }
    CMyDocManager* docManager() const { return m_docManager.get(); }

    // The command of a module button (300 to 500); others are not dispatched.
    void RunExportMenuById(int id);
    // Runs a copy of the entry in its call form.
    void RunExportMenu(EXPORTMENU entry);

    // The frame's own commands, the modules' (300 to 500), the rest to the active view.
    void OnCommand(int id);
    // The check mark of a command: the current look, the visible caption bar,
    // else what the active view says (the selection's style in an editor).
    bool isCommandChecked(int id) const;
    // The ribbon's check marks as isCommandChecked answers. Run whenever the
    // program falls idle, as the user may have moved the selection since.
    void updateRibbonStates();
    // Whether a command of the application menu may run now: the frame's own
    // always, the others when the active view says so.
    bool isCommandEnabled(int id) const;
    // A property was picked in a Property box (0: all properties): the units
    // of it, the counts, hint 3.
    void OnPropertyPicked(int propertyId);
    // A company was picked: stored for the database user, hint 4.
    void OnCompanyPicked(int companyId);
    // The selector of element `element` (0 company, 1 property, 2 unit) of
    // each category that has one, in order.
    std::vector<ht::RibbonComboBox*> selectors(int element) const;
    QString statusText(int pane) const;
    CListWnd* listPane() const { return m_listPane; }
    CApplicationMenu* applicationMenu() const { return m_appMenu; }
    QMenu* styleMenu() const { return m_styleMenu; }
    CCaptionBar* captionBar() const { return m_captionBar; }
    int applicationLook() const { return m_look; }
    COutlookBar* outlookBar() const { return m_outlookBar; }
    QTabWidget* outlookPages() const { return m_outlookPages; }

    int currentProperty() const { return m_currentProperty; }
    int currentUnit() const { return m_currentUnit; }
    int currentCompany() const { return m_currentCompany; }
    int viewLock() const { return m_viewLock; }
    // Whether the user may switch to another document tab now.
    bool tabSwitchAllowed() const { return m_busy || m_viewLock != 1; }

    // The host frame.
    void setConnection(DBPERM* session, int property) override;
    void hintAllViews(int hint, int property) override { sendToAllDocuments(hint, property); }
    // The caption for the session's connection; it needs nothing from the database.
    void showConnectionTitle(DBPERM* session);
    void runExportMenu(const EXPORTMENU& request) override;
    DBPERM* connection() const override { return m_session; }
    void moduleExit(void* module) override;
    void showNotification(const QString& text) override;
    int moduleFlag(int mode, int index) override;
    void fillListPane(QWidget* owner, int keep) override;
    void addPrintItem(const QString& label, int id) override;
    void showContextCategory(int id) override;
    void openLink(const QString& link) override;

    // The address that Online Help opens.
    static QString onlineHelpAddress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the window are opened as a file named to the running
    // program is: a report package imported, a link followed.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Whether the user may run `entry`; a command refused for a right is silent.
    bool mayRun(const EXPORTMENU& entry);
    // Forms 6 to 9: a document with a view; false when the lock refuses it.
    void openView(EXPORTMENU& entry);
    void sendToAllDocuments(int hint, int property);
    void buildRibbon();
    QWidget* buildHeader();
    void setApplicationLook(int look);
    void showWindowsDialog();
    void showAbout();
    void buildOutlookBar();
    template <class T>
    void fillSelector(int element, std::map<QString, QString> restrictions, bool keepItems);
    void fillPropertyBoxes();
    // Every box of the command shows the item with the data.
    void showAlike(int boxId, int itemData);
    void refreshCounts();
    void onDocumentActivated(QMdiSubWindow* window);
    void showTitle();
    // The view of the active document, or null.
    ht::ViewInterface* activeView() const;
    void finishModuleExit(void* module);

    ht::RibbonBar* m_ribbon = nullptr;
    QMdiArea* m_documents = nullptr;
    std::unique_ptr<CMyDocManager> m_docManager;
    CommandMap m_commands;
    DBPERM* m_session = nullptr;
    int m_currentProperty = 0;
    int m_currentUnit = 0;
    int m_currentCompany = 0;
    int m_viewLock = 0;
    int m_busy = 0;
    // The window last made the active one: the one that holds the lock while it is set.
    QPointer<QMdiSubWindow> m_shownDocument;
    QString m_appTitle;                    // the program's part of the caption
    QMetaObject::Connection m_titleWatch;  // the shown document's renames
    std::vector<int> m_moduleFlags;
    COutlookBar* m_outlookBar = nullptr;
    QTabWidget* m_outlookPages = nullptr;
    CListWnd* m_listPane = nullptr;
    ht::RibbonButton* m_workOrders = nullptr;
    ht::RibbonButton* m_vacancies = nullptr;
    std::map<int, QLabel*> m_statusPanes;
    CApplicationMenu* m_appMenu = nullptr;
    QMenu* m_styleMenu = nullptr;
    CCaptionBar* m_captionBar = nullptr;
    int m_look = 0;
};
