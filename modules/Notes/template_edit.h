#pragma once
// The templates view: the office's letter templates by the kind of record
// they are written for, opened, added and removed in place; every change is
// written at once.

#include "platform/view_interface.h"

#include <QWidget>

class CNoteTabCtrl;
class QPushButton;

class CTemplateEdit : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    explicit CTemplateEdit(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }

    CNoteTabCtrl* tabs() const { return m_tabs; }
    QPushButton* viewButton() const { return m_view; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* closeButton() const { return m_close; }

private:
    CNoteTabCtrl* m_tabs;
    QPushButton* m_view;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_close;
    bool m_viewLock = false;
};
