#pragma once
// The main window as far as the start-up needs it: the ribbon that the
// modules fill, the command map behind it and the area for documents.

#include "core/menu/export_menu.h"

#include <QMainWindow>

class QMdiArea;
namespace ht {
class RibbonBar;
}

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);

    ht::RibbonBar* ribbon() const { return m_ribbon; }
    CommandMap* commands() { return &m_commands; }
    QMdiArea* documents() const { return m_documents; }

private:
    ht::RibbonBar* m_ribbon = nullptr;
    QMdiArea* m_documents = nullptr;
    CommandMap m_commands;
};
