#pragma once
// A tabbed sheet of pages, called like a modal one (ShowIt and DoModal2 return
// when it closes) but leaving the rest of the program usable; one window per
// key text. A sheet that keeps its default key (empty, or "NOT_SET") is a
// window of its own: default-keyed sheets never find each other. The main
// frame can also host a sheet inside a document window.

#include "platform/dialog.h"

#include <QString>

class DBPERM;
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

protected:
    bool OnInitDialog() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* m_tabs;
    int m_firstPage;
    QSize m_createdSize;
};
