#pragma once
// The viewer's window: the report's title over its table, with Print, Save as
// PDF and E-mail.

#include <QMainWindow>

class QAction;
class QLabel;
class QTableWidget;

namespace ht::reports {

class ViewerRun;

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ViewerWindow(ViewerRun& run, QWidget* parent = nullptr);

    // Shows the window in front of the others, the program's main window
    // among them, and active: the program that started the viewer keeps the
    // focus otherwise, and the report opens behind it. Asked again once the
    // event loop runs, when the window is mapped: a window manager may pass
    // over a request made before.
    void present();

    QTableWidget* table() const { return m_table; }
    QLabel* titleLabel() const { return m_title; }
    QAction* printAction() const { return m_print; }
    QAction* savePdfAction() const { return m_savePdf; }
    QAction* emailAction() const { return m_email; }

private:
    void print();
    void savePdf();
    void email();

    ViewerRun& m_run;
    QLabel* m_title = nullptr;
    QTableWidget* m_table = nullptr;
    QAction* m_print = nullptr;
    QAction* m_savePdf = nullptr;
    QAction* m_email = nullptr;
};

}  // namespace ht::reports
