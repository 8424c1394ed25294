#pragma once
// A tabbed sheet of pages, called like a modal one (ShowIt and DoModal2 return
// when it closes) but leaving the rest of the program usable; one window per
// key text. A sheet that keeps its default key (empty, or "NOT_SET") is a
// window of its own: default-keyed sheets never find each other. The main
// frame can also host a sheet inside a document window.

#include "platform/dialog.h"

#include <QString>

class DBPERM;
class QMdiSubWindow;
class QPushButton;
class QTabWidget;

class CModelessSheet : public ht::Dialog {
    Q_OBJECT

public:
    explicit CModelessSheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);

    QString key;
    DBPERM* m_pDB = nullptr;

    // Hooks of derived sheets to load and save their data.
    virtual void SetData();
    virtual void WriteData();
    // Keeps the session and runs DoModal2.
    virtual int ShowIt(DBPERM* session);
    // The sheet's result; IDCANCEL when another sheet of the key was brought
    // forward instead; -1 when the sheet went away while open.
    virtual int DoModal2();

    // Pages carry their tab text as their window title.
    void AddPage(QWidget* page);
    void InsertPage(QWidget* page, int index);
    int GetPageCount() const;
    QWidget* GetPage(int index) const;
    QTabWidget* tabs() const { return m_tabs; }

    void maximizeWithinParent();

    // The result of a wizard that ends with its Finish button.
    static constexpr int ID_WIZFINISH = 12325;
    // Shows the pages one at a time with Back, Next and Finish in place of
    // the tabs; call before the sheet is shown. Enter presses Next while it
    // is enabled, else Finish (nothing while that is disabled too).
    void SetWizardMode();
    bool isWizardMode() const { return m_finish != nullptr; }
    // The Finish button in wizard mode, null otherwise.
    QPushButton* finishButton() const { return m_finish; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }

protected:
    bool OnInitDialog() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Every command sent to the sheet goes to its parent first, then to OnCommand.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // True when the sheet handled the command.
    virtual bool OnCommand(quint32 wParam);
    // A sheet hosted by the frame is moved and sized with its document window.
    QWidget* placedWindow() override;
    // Hosted by the frame: its document window closes once control returns
    // to the event loop, and the sheet with it; false when not hosted.
    bool closeHostWindow();

private:
    void updateWizardButtons();
    void nameWizardDefault();
    // The frame's document window that hosts the sheet, or null.
    QMdiSubWindow* hostWindow() const;

    QTabWidget* m_tabs;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    int m_firstPage;
    QSize m_createdSize;
};
