#pragma once
// One document window of the frame: the MDI window with its one view. The
// document holds no data; it asks its view before the window closes.

#include <QMdiSubWindow>

class DBPERM;
class EXPORTMENU;

class CHabitrackDoc : public QMdiSubWindow {
    Q_OBJECT

public:
    CHabitrackDoc(QWidget* view, QWidget* parent = nullptr);

    QWidget* view() const { return m_view; }
    void SetTitle(const QString& title) { setWindowTitle(title); }
    // Sends the hint to the document's views.
    void UpdateAllViews(int hint, DBPERM* session, const EXPORTMENU* entry);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_view;
};
