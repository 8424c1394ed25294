#pragma once
// Printing a mail merge's letters again: the batches of filed letters by
// number, size and day, the letters of the chosen one, and "Reprint all",
// which prints each once more without filing anything new.

#include "platform/view_interface.h"

#include <QWidget>

class CNoteTabCtrl;
class QComboBox;
class QPushButton;

class CReprintBatchDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    explicit CReprintBatchDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;

    // Shows the letters of the batch chosen in the box.
    void ShowBatch();
    // Prints every letter the list shows, in its order.
    void ReprintAll();

    QComboBox* batchBox() const { return m_batches; }
    CNoteTabCtrl* tabs() const { return m_tabs; }
    QPushButton* reprintButton() const { return m_reprint; }
    QPushButton* closeButton() const { return m_close; }

private:
    void loadBatches();

    DBPERM* m_db = nullptr;
    QComboBox* m_batches;
    CNoteTabCtrl* m_tabs;
    QPushButton* m_reprint;
    QPushButton* m_close;
};
