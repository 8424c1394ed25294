#pragma once
// "Open an existing item": the documents of one kind (payments, vendor
// invoices, journal entries, deposits, purchase orders, sales invoices,
// payroll payments, distributed cheques, tenant invoices) of one company,
// found by text and dates and, unless the user asks for all of them, within
// the company's current period. OK gives the picked document's id.
//
//   const int id = COpenItem::choose(session, parent, 0, accounting::kJournalItems);
//
// The dates and the last text per kind are remembered for the user in the
// settings store, section "OpenItem".

#include "platform/dialog.h"
#include "platform/ole_date_time.h"

class CGridCtrl;
class DBPERM;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ht {
class DateEdit;
}

class COpenItem : public ht::Dialog {
    Q_OBJECT

public:
    // `company` 0 is the session's current company.
    COpenItem(DBPERM* session, QWidget* parent, int company);

    // Runs the dialog modally on the documents of `kind`: the picked id, or 0
    // for Cancel and for an OK with nothing picked. The pages of this module
    // call it under their own rights; the export checks its own for others.
    static int choose(DBPERM* session, QWidget* parent, int company, int kind);

    // The settings key of the remembered values.
    static QString settingsKey();

    void OnFindNow();
    void OnClear();
    // The row the user picked; -1 when none.
    int selectedRow() const;

    DBPERM* m_db;
    int m_resultId = 0;
    int m_documentKind = 0;
    int m_company;
    COleDateTime m_periodStart;  // null while the company has no current period
    COleDateTime m_periodEnd;
    bool m_cashAccounting = false;

    QLineEdit* textEdit;
    // A date picker may be empty: its box unticked.
    QCheckBox* fromUsed;
    ht::DateEdit* fromDate;
    QCheckBox* toUsed;
    ht::DateEdit* toDate;
    QPushButton* findButton;
    QPushButton* clearButton;
    QCheckBox* allPeriodsCheck;
    QGroupBox* findGroup;
    CGridCtrl* grid;
    QPushButton* openButton;
    QPushButton* cancelButton;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void readPeriod();
    void updateOpenButton();
};
