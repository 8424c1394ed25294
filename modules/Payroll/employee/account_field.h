#pragma once
// An employee page's general-ledger account: a combo of the company's chart,
// with (for most) a default box beside it. Account 0 stands for the
// company's default account in the later postings; while the box is checked
// the combo is disabled and 0 is stored. A combo left without a selection
// stores -1.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"

#include <QObject>

class QCheckBox;
class QWidget;

class AccountField : public QObject {
    Q_OBJECT

public:
    AccountField(QWidget* page, const QString& defaultLabel);

    void setUp(DBPERM* db, int company);
    void load(int account);
    int store() const;

    CDBCBox<CHARTOFACCOUNTS>* combo;
    QCheckBox* defaultBox;  // null when the account has none

private:
    void follow();
};
