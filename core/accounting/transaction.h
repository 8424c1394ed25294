#pragma once
// One row of the tenant ledger (table tenanthistory) with its ledger lines: a
// plain structure that the posting code fills and that travels between
// modules as a descriptor (transaction_descriptor.h).

#include "core/accounting/expense_entry.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <vector>

class DBPERM;

struct TRANSACTION {
    DBPERM* db = nullptr;  // not owned
    int ID = 0;
    int TenantID = 0;
    int Code = 0;  // the transaction code
    double Amount = 0.0;
    QString Type;  // the payment type's name ("Cheque")
    COleDateTime date;
    QString Notes;
    QString ChangedBy;
    double balance = 0.0;  // running balance
    int action = 0;        // what the posting does besides the row
    QString text1;
    int DepositID = 0;  // 0 waiting for a deposit, -1 hidden
    QString text2;
    int OccupantID = 0;
    std::vector<EXPENSEENTRY> items;  // the ledger lines
    int number1 = 0;
    QString chequenum;
    QString text3;
    QString text4;
    QString text5;
    int number2 = 0;
    int number3 = 0;
    int number4 = 0;
    int system_id = 0;  // the code's stable number (codes.system_id)
    int group_id = 0;   // the payment group (tenanthistory_group.id); 0 none
    unsigned char invoice_owner = 0;
    unsigned char locked_edit = 0;
    unsigned char flag1 = 0;
    unsigned char flag2 = 0;
    double value1 = 0.0;
    double value2 = 0.0;
    int number5 = 0;
    int number6 = 0;

    // The posting engine's names of the spare fields.
    QString& recurrence() { return text1; }  // rule of a scheduled transaction
    const QString& recurrence() const { return text1; }
    QString& description() { return text2; }  // description of a scheduled transaction
    const QString& description() const { return text2; }
    int& journalId() { return number1; }
    int journalId() const { return number1; }
    int& context_building_id() { return number2; }  // the property of the screen that opens the editor
    int context_building_id() const { return number2; }
    int& context_record_id() { return number3; }  // the unit or record of that screen
    int context_record_id() const { return number3; }
    unsigned char& charge_tax() { return flag1; }  // post the province's default tax as a second row
    unsigned char charge_tax() const { return flag1; }
    unsigned char& direct_debit() { return flag2; }  // queue a pre-authorised debit for the amount
    unsigned char direct_debit() const { return flag2; }

    // Locks (1) or unlocks (0) the stored row and every row of its payment
    // group, in one transaction. False without session or stored row, or when
    // a statement failed.
    bool LockTransaction(int lock);
    // Takes the payments of `transactions` that still wait for a deposit out
    // of the deposit lists (deposit id -1); a payment deposited meanwhile
    // keeps its deposit. Called on any transaction with a session. False
    // without session, for an empty vector, or when the statement failed.
    bool HideTransactions(std::vector<TRANSACTION>& transactions);
};
