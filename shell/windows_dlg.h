#pragma once
// The list of the open document windows: activate one, or close any of them.

#include "platform/dialog.h"

class QListWidget;
class QMdiArea;
class QPushButton;

class CWindowsDlg : public ht::Dialog {
    Q_OBJECT

public:
    explicit CWindowsDlg(QMdiArea* documents, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QPushButton* activateButton() const { return m_activate; }
    QPushButton* closeButton() const { return m_close; }

    // Brings the one selected window forward and ends the dialog.
    void activateSelected();
    // Closes the selected windows; a window whose view refuses stays listed.
    void closeSelected();

private:
    void fill();
    void updateButtons();

    QMdiArea* m_documents;
    QListWidget* m_list;
    QPushButton* m_activate;
    QPushButton* m_close;
};
