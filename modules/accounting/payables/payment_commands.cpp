/*
 * Carries out the payment page's commands: saving, copying, opening, printing, deleting and
 * closing. A save gathers the page into a PaymentEntry, asking its questions on the way, and hands
 * it to PaymentSave; the page's fields change once that has succeeded. Whether there is anything
 * to save is decided by comparing a text of the page's contents with the one kept in m_savedState,
 * so each step that loads, saves or empties the page has to leave that text up to date. The other
 * commands save through the page's SavePayment() and go on only if it returns true.
 */
#include "modules/accounting/payables/payment_commands.h"

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "controls/parsed_edit.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/entry_tables.h"
#include "core/accounting/posting_dates.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/items/open_item.h"
#include "modules/accounting/items/open_item_query.h"
#include "modules/accounting/payables/invoice_payment_grid.h"
#include "modules/accounting/payables/payment_delete.h"
#include "modules/accounting/payables/payment_dlg.h"
#include "modules/accounting/payables/print_cheques_run.h"
#include "modules/accounting/posting/page_settings.h"
#include "modules/accounting/posting/unbalanced_entry.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <cmath>

namespace accounting {

namespace {

const char kNotSaved[] = "The payment could not be saved, and nothing of it was written. It is still on the page: "
                         "please try again.";
// A "Direct" payment is stored only with the transfer that pays it.
const char kNoTransferPayee[] = "A \"Direct\" payment is paid into the bank account of a vendor or an owner, and this "
                                "payee cannot be paid that way. The payment was not saved: give it a cheque number or "
                                "\"EFT\".";
const char kNoPayeeBank[] = "A \"Direct\" payment is paid into the payee's bank account, and the payee has no banking "
                            "information set. The payment was not saved: set the payee's banking information, or give "
                            "the payment a cheque number or \"EFT\".";

// The combo's index is the payee kind; an index that is neither tenant nor owner, including -1 for
// no selection, counts as a vendor.
int paymentTypeOf(int payeeKind)
{
    switch (payeeKind) {
    case CPayment::kTenant: return kTenantPayment;
    case CPayment::kOwner: return kOwnerPayment;
    default: return kVendorPayment;
    }
}

COleDateTime dayOf(const ht::DateEdit* edit) { return COleDateTime(edit->date().startOfDay()); }

}  // namespace

PaymentCommands::PaymentCommands(CPayment& page) : m_page(page), m_db(*page.m_db) {}

void PaymentCommands::tell(const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, &m_page);
}

int PaymentCommands::ask(const QString& text, const QString& caption, ht::PromptButtons buttons, ht::PromptIcon icon,
                         int defaultAnswer)
{
    ht::PromptRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    request.defaultAnswer = defaultAnswer;
    request.parent = &m_page;
    return ht::PromptService::show(request);
}

// Fills the entry in the order in which the user is to be asked and stops at the first refusal.
// After false the entry is half filled and must be dropped. Calls that are not interactive skip
// the bank reserve check.
bool PaymentCommands::readEntry(bool interactive, PaymentEntry& entry)
{
    CPayment& page = m_page;
    // The payee: a chosen record, or a name typed without one.
    auto* payeeList = qobject_cast<QComboBox*>(page.payeeLists->currentWidget());
    const QString payeeText = payeeList ? payeeList->currentText().trimmed() : QString();
    entry.payeeId = page.chosenPayee();
    if (entry.payeeId < 1) {
        entry.payeeId = 0;
        // Text in the list that matches no record is refused, even if a name is typed beside it.
        // An empty list with a typed name passes as a payment without a payee record, and with
        // both empty the user is told to select a vendor.
        if (!payeeText.isEmpty() || page.nameEdit->text().trimmed().isEmpty()) {
            tell(payeeText.isEmpty() ? QStringLiteral("You must select a vendor.")
                                     : QStringLiteral("[%1] is not a valid vendor.").arg(payeeText));
            page.payeeLists->setFocus();
            return false;
        }
    }
    entry.paymentType = entry.payeeId > 0 ? paymentTypeOf(page.payeeKindCombo->currentIndex()) : 0;

    // The cast gives null when no account is selected, which the next line treats like an account
    // without an id.
    const auto* account = dynamic_cast<const CHARTOFACCOUNTS*>(page.accountCombo->GetCurData());
    if (!account || account->GetID() < 1) {
        page.accountCombo->setFocus();
        tell(QStringLiteral("[%1] is not a valid General Ledger account.").arg(page.accountCombo->currentText()));
        return false;
    }
    // Asked whoever saves: a copy pays from the account it names too.
    if (account->AccountType != 3 && account->AccountType != 5) {
        const int type = account->AccountType;
        // Account types count from 1 and the table of names from 0, so type 3 reads entry 2. A
        // type outside the table leaves the name empty instead of reading past its end.
        const QString typeName = type > 0 && size_t(type) <= CHARTOFACCOUNTS::account_types.size()
            ? CHARTOFACCOUNTS::account_types[size_t(type - 1)]
            : QString();
        // A message, not a statement: the type's name is quoted for the reader.
        const QString question = QStringLiteral("Are you sure you would like to use %1 -- %2 as your payment account? "
                                                "It is marked in the system as ")
                                     .arg(account->AccountNumber, account->name)
            + QLatin1Char('\'') + typeName + QLatin1Char('\'')
            + QStringLiteral(", and a bank account or credit card account is expected.");
        if (ask(question, QStringLiteral("Are you sure?")) != ht::IDYES)
            return false;
    }
    entry.chartId = account->GetID();
    entry.id = page.m_paymentId;
    entry.isTemplate = page.recurCheck->isChecked();
    // A template takes no part in advancing, even with the box ticked.
    entry.advance = page.advanceCheck->isChecked() && !entry.isTemplate;
    entry.itemNumber = page.chequeCombo->currentText().trimmed();
    // A transfer pays a "Direct" payment: a payee it cannot pay is refused before the bank details are asked for.
    if (queuesTransfer(entry) && !transferPayee(entry)) {
        tell(QString::fromLatin1(kNoTransferPayee));
        page.chequeCombo->setFocus();
        return false;
    }
    // The payee's bank details are looked up, or offered to be entered, when
    // the page takes the payment as "Direct"; declined, the payment is not saved.
    if (page.SetPayeeBankInfo() == PayeeBankInfo::Outcome::Declined) {
        tell(QString::fromLatin1(kNoPayeeBank));
        page.chequeCombo->setFocus();
        return false;
    }

    if (entry.id > 0 && isDirectPayment(entry.itemNumber)
        && ask(QStringLiteral("This payment was previously created. Resaving it will NOT create or modify the direct "
                              "deposit information. Are you sure you want to change the payment information?"),
               QStringLiteral("Are you sure?"))
            != ht::IDYES
        && interactive)
        return false;
    entry.buildingId = page.propertyCombo->GetData() > 0 ? page.propertyCombo->GetData() : 0;
    if (entry.buildingId == 0 && accounting::settingOn(page.m_db, "warn_on_none")
        && ask(QStringLiteral("You have not selected a property. Are you sure you want to continue?"),
               QStringLiteral("No property selected!"))
            != ht::IDYES
        && interactive) {
        page.propertyCombo->setFocus();
        return false;
    }

    entry.lines = page.MakePaymentLines();
    // Tested before any total is worked out or compared with the bank, so the later questions
    // concern lines that balance.
    if (!entryBalances(entry.lines, &page))
        return false;
    entry.companyId = page.companyId();
    entry.date = dayOf(page.dateEdit);
    double expenses = 0.0;
    page.expenseGrid->OnGetAmount(&expenses);
    // The payment's total is what the expense lines and the paid invoices come to together.
    entry.total = expenses + page.invoiceGrid->total();
    if (interactive && !entry.isTemplate) {
        // The balance is worked out on a copy, because the account in the list is held as const.
        CHARTOFACCOUNTS paying = *account;
        const double balance = paying.CurrentBalance(&m_db, 0, entry.companyId, entry.date);
        CResultSet bank =
            m_db.MakeResultSet(ht::sql("SELECT reserve FROM bank_information WHERE companyid = ? AND account_id = ?",
                                       entry.companyId, entry.chartId));
        const CRow row = bank.GetNextRow();
        // An account without a bank row has no reserve, so the question then comes when the
        // balance would fall below zero.
        const double reserve = row ? row("reserve").doubleVal() : 0.0;
        // With a balance of 1000, a reserve of 100 and a cheque of 950 the result is -50 and the
        // question is asked; a cheque of 900 gives 0 and passes. The half cent absorbs rounding in
        // the doubles.
        if (balance - entry.total - reserve < -0.005
            && ask(QStringLiteral(
                       "Your current bank balance is $%1. This cheque is for $%2 which will bring the balance "
                       "below the specified reserve of $%3. Are you sure you would like to post this cheque?")
                       .arg(ht::moneyText(balance))
                       .arg(ht::moneyText(entry.total))
                       .arg(ht::moneyText(reserve)),
                   QStringLiteral("Are you sure?"))
                != ht::IDYES)
            return false;
    }
    page.selectTab(CPayment::kExpensesTab);
    // A unit counts only together with a property, so one left in its box is dropped when no
    // property is chosen.
    entry.unitId = entry.buildingId > 0 && page.unitCombo->GetData() > 0 ? page.unitCombo->GetData() : 0;
    entry.name = page.nameEdit->text();
    entry.address = page.addressEdit->toPlainText();
    entry.memo = page.memoEdit->text();

    // The posting month: checked with the date for a payment. A template keeps
    // the page's month (a stored template's own); a new page holds none and
    // takes the month typed, else its date's.
    if (entry.isTemplate && page.m_period.GetStatus() == COleDateTime::valid) {
        entry.period = page.m_period;
    } else if (entry.isTemplate) {
        const ht::TypedPeriod typed = ht::parsePostingPeriod(page.periodEdit->text(), true);
        // A typed month counts only if the user typed it and it parses; otherwise a template dated
        // 17 March gets 1 March.
        entry.period = page.m_periodTyped && typed.state == ht::TypedPeriod::Valid
            ? typed.firstDay
            : COleDateTime(entry.date.GetYear(), entry.date.GetMonth(), 1, 0, 0, 0);
    } else {
        if (!page.CheckPostingPeriod())
            return false;
        entry.period = page.m_period;
    }

    entry.reconciled = page.m_reconciled;
    entry.reconcileDate = page.m_reconcileDate;
    // A new payment has no stored amount to compare, and one that is not reconciled may change
    // freely.
    if (entry.id > 0 && entry.reconciled > 0) {
        // Adds up the stored lines with recordid2 = -1, the paying side. IFNULL turns the sum over
        // no rows into 0, so there is a number to read in each case.
        CResultSet stored = m_db.MakeResultSet(
            ht::sql("SELECT IFNULL(SUM(amount), 0) FROM ? WHERE recordtype = 1 AND recordid = ? AND recordid2 = -1",
                    ht::entryLinesTable(entry.isTemplate), entry.id));
        const double old = stored.GetNextRow()(0).doubleVal();
        // The paying side is stored negative, so an unchanged amount cancels out: -250 and 250
        // give 0. Raised to 300 the sum is 50 and the question is asked. The message turns the
        // sign of the old amount for the reader.
        if (std::fabs(old + entry.total) > 0.005) {
            if (ask(QStringLiteral("This has already been reconciled for the period ending. The cheque was reconciled "
                                   "for $%1, but is now input at %2. Would you like to unreconcile this cheque? By "
                                   "choosing 'No', you will have to edit the cheque amount to be equal to %1.")
                        .arg(ht::moneyText(-old))
                        .arg(ht::moneyText(entry.total)),
                    QStringLiteral("Changing Reconciled Cheque!"))
                != ht::IDYES)
                return false;
            entry.reconciled = 0;
            entry.reconcileDate = COleDateTime();
            // A default COleDateTime counts as a valid date, so its status is set to null to say
            // that there is none.
            entry.reconcileDate.SetStatus(COleDateTime::null);
            // Its paying lines are no longer reconciled either.
            for (EXPENSEENTRY& line : entry.lines) {
                line.reconciled = 0;
                line.reconcile_date = entry.reconcileDate;
            }
        }
    }
    entry.voided = page.voidedCheck->isChecked();
    entry.voidDate = dayOf(page.voidDateEdit);
    // With nothing selected the index is -1, and the payment is stored with tax id 0.
    entry.taxId = page.taxCombo->currentIndex() < 0 ? 0 : page.taxCombo->currentData().toInt();
    entry.invoices = page.invoiceGrid->GetPayInvoices();
    if (entry.isTemplate && page.m_sheet) {
        // The sheet gets the payment's date before its rule is read, so that the rule text belongs
        // to that date.
        page.m_sheet->recurChanged(entry.date, true);
        entry.recurrence = page.m_sheet->ruleText();
    }
    return true;
}

// Returns true only after the payment is stored. On failure the page keeps what was entered, so
// the user can correct it and try again.
bool PaymentCommands::save(bool interactive)
{
    // A cell still being edited gives its value to the grid first; otherwise the last amount typed
    // would be left out of the payment.
    m_page.expenseGrid->EndEditing();
    m_page.invoiceGrid->EndEditing();
    PaymentEntry entry;
    if (!readEntry(interactive, entry))
        return false;
    // Noted before the save, which works on the entry itself: the id and number are read back from
    // it afterwards.
    const bool advanced = entry.advance;
    PaymentSave save(m_db);
    switch (save.save(entry)) {
    case PaymentSave::Result::Duplicate:
        tell(QStringLiteral("A cheque from the chosen account already exists with the specified number. Please try "
                            "again."));
        m_page.chequeCombo->setFocus();
        return false;
    case PaymentSave::Result::NotQueued:
        // The same refusal has two reasons: either this payee cannot be paid by transfer at all,
        // or the bank details are missing.
        tell(QString::fromLatin1(transferPayee(entry) ? kNoPayeeBank : kNoTransferPayee));
        m_page.chequeCombo->setFocus();
        return false;
    case PaymentSave::Result::Failed: tell(QString::fromLatin1(kNotSaved)); return false;
    case PaymentSave::Result::Saved: break;
    }
    // From here on the page stands for the stored payment, and a further save updates it instead
    // of adding another.
    m_page.m_paymentId = entry.id;
    if (advanced) {
        // The number held by the entry after the save is shown, and the box is cleared so that the
        // next save does not advance again.
        m_page.chequeCombo->setCurrentText(entry.itemNumber);
        m_page.advanceCheck->setChecked(false);
        m_page.OnAdvanceCheque();
    }
    // The page keeps the month the payment was posted to; the period the
    // user typed stays in its box as typed.
    m_page.m_period = entry.period;
    // Taken last, after the number and the box have changed; taken earlier, it would make the
    // saved page look edited.
    m_page.m_savedState = state();
    return true;
}

void PaymentCommands::saveAndNew()
{
    // The command also arrives through run(), past the button, so the button's state is tested
    // here as well.
    if (!m_page.saveNewButton->isEnabled() || !m_page.SavePayment(true))
        return;
    m_page.Reset();
    m_page.chequeCombo->setCurrentIndex(-1);
    m_page.chequeCombo->setCurrentText(QString());
    // The empty payment is what the page holds now: closing it asks nothing.
    m_page.m_savedState = state();
    m_page.payeeLists->currentWidget()->setFocus();
}

void PaymentCommands::saveAndClose()
{
    if (!m_page.SavePayment(true))
        return;
    // The page is emptied before it ends, so the payment just saved does not remain on it.
    m_page.Reset();
    m_page.endPage(ht::recurrence::RecurrenceSheet::Ok);
}

// False tells the caller that the id is not one of these commands. True means that it was
// recognised, not that the command succeeded.
bool PaymentCommands::run(int id)
{
    switch (id) {
    case kNewPayment: OnNewPayment(); return true;
    case kOpenPayment: openPayment(); return true;
    case kSavePayment: saveAndNew(); return true;
    case kPrintMenu: printMenu(); return true;
    case kPrintCheque: printCheque(); return true;
    case kPrintPayment: printPayment(); return true;
    case kDeletePayment: OnDeletePayment(); return true;
    default: return false;
    }
}

// Joins the page's contents into one text that is compared for equality and not read back. A field
// that the save writes but this leaves out could be edited and lost without a question on closing.
QString PaymentCommands::state() const
{
    const CPayment& page = m_page;
    QStringList parts{QString::number(page.payeeKindCombo->currentIndex()),
                      QString::number(page.chosenPayee()),
                      page.nameEdit->text(),
                      page.addressEdit->toPlainText(),
                      page.memoEdit->text(),
                      page.chequeCombo->currentText(),
                      page.dateEdit->date().toString(Qt::ISODate),
                      page.periodEdit->text(),
                      QString::number(page.accountCombo->GetData()),
                      QString::number(page.propertyCombo->GetData()),
                      QString::number(page.unitCombo->GetData()),
                      QString::number(page.voidedCheck->isChecked()),
                      page.voidDateEdit->date().toString(Qt::ISODate),
                      QString::number(page.taxCombo->currentIndex()),
                      QString::number(page.recurCheck->isChecked())};
    // A template's repeat rule sits in the sheet beside the page; the save writes it too.
    parts << (page.m_sheet ? page.m_sheet->ruleText() : QString());
    // Amounts are written with two decimals, so 10.001 and 10.00 count as unchanged.
    for (const EXPENSEENTRY& line : page.expenseGrid->GetExpenseEntry())
        parts << QStringLiteral("%1:%2:%3:%4:%5:%6")
                     .arg(line.chartid)
                     .arg(line.amount, 0, 'f', 2)
                     .arg(line.description)
                     .arg(line.buildingid)
                     .arg(line.unitid)
                     .arg(line.jobid);
    for (const PAYINVOICE& row : page.invoiceGrid->GetPayInvoices())
        parts << QStringLiteral("%1:%2:%3:%4")
                     .arg(row.invoiceId)
                     .arg(row.amount, 0, 'f', 2)
                     .arg(row.paid)
                     .arg(row.discount, 0, 'f', 2);
    // The separator is a control character that is not ordinarily typed, so "ab" followed by "c"
    // does not read the same as "a" followed by "bc".
    return parts.join(QChar(0x1f));
}

// Empties the page for a new payment, after offering to save changes. Cancel, or a save that
// fails, leaves the page as it is, and openPayment() relies on that.
void PaymentCommands::OnNewPayment()
{
    if (!m_page.saveNewButton->isEnabled())
        return;
    // Nothing to save: no payee, or the payment as it was loaded or saved.
    if (m_page.chosenPayee() < 1 || state() == m_page.m_savedState) {
        m_page.Reset();
        return;
    }
    const int answer = ask(QStringLiteral("Would you like to save the current payment?"), QStringLiteral("Save?"),
                           ht::PromptButtons::YesNoCancel, ht::PromptIcon::Information, 0);
    if (answer == ht::IDYES)
        saveAndNew();
    else if (answer == ht::IDNO)
        m_page.Reset();
}

void PaymentCommands::openPayment()
{
    if (m_page.recurCheck->isChecked())
        return;
    OnNewPayment();
    // A payee still on the page means that the user cancelled or the save failed, so no other
    // payment may be loaded over it.
    if (m_page.chosenPayee() > 0)
        return;
    // The page's own picker: the page was opened under its own right; the
    // export's right is for the other modules that ask for a document.
    const int chosen = COpenItem::choose(&m_db, &m_page, m_page.companyId(), kPaymentItems);
    // The picker gives no positive id when nothing was chosen, and the emptied page then stays.
    if (chosen > 0)
        m_page.LoadPayment(chosen);
}

void PaymentCommands::printMenu()
{
    if (m_page.recurCheck->isChecked())
        return;
    QMenu menu(&m_page);
    const QAction* cheque = menu.addAction(QStringLiteral("Print &Cheque"));
    const QAction* summary = menu.addAction(QStringLiteral("Print &Payment"));
    // Dismissing the menu gives null, which matches neither action, so nothing is printed.
    const QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == cheque)
        printCheque();
    else if (chosen == summary)
        printPayment();
}

// Common path of both prints, in the order of reprint question, save question, binding the reports
// module, saving and printing. Each step can stop the rest, and false can also follow a save that
// did succeed.
bool PaymentCommands::printAfterSave(bool cheque)
{
    // A template is no payment to print.
    if (m_page.recurCheck->isChecked())
        return false;
    // Only a cheque is marked as printed, so the summary is reprinted without a question.
    if (cheque && m_page.m_printed > 0) {
        if (ask(QStringLiteral("This cheque has already been printed. Are you sure you would like to reprint it?"),
                QStringLiteral("Reprint?"), ht::PromptButtons::YesNo, ht::PromptIcon::Question)
            != ht::IDYES)
            return false;
    }
    // Not savedForPrint(): the print is bound between the question and the save, so nothing is saved without it.
    if (ask(QStringLiteral("You must first save this item before printing. Would you like to save?"),
            QStringLiteral("Save?"), ht::PromptButtons::YesNo, ht::PromptIcon::Information, 0)
        != ht::IDYES)
        return false;
    // Bound before anything is written: without the reports module nothing is saved or marked printed.
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    // The binding is tested first, and the && keeps the save from running without it.
    if (!print || !m_page.SavePayment(true))
        return false;
    // Read after the save, because a new payment gets its id there.
    const int id = m_page.m_paymentId;
    if (!cheque) {
        print(&m_db, &m_page, QStringLiteral("Report Name=Payment Summary;Payment_ID=%1").arg(id));
        return true;
    }
    // The cheque is marked printed only once its print started, as Print Cheques marks its cheques.
    const QString request = QStringLiteral("Report Name=%1;Item ID=%2;Item Type=Payment")
                                .arg(m_db.options.value(QStringLiteral("cheque_style_name")))
                                .arg(id);
    // The request names the cheque form by the session's cheque_style_name option and the payment
    // by its stored id.
    if (!reportPrintStarted(print, m_db, &m_page, request)) {
        tell(m_page.m_printed == 0 ? QStringLiteral("The cheque was not printed, so it was not marked as printed.")
                                   : QStringLiteral("The cheque was not printed."));
        return false;
    }
    // The page keeps showing the state it had, and does not ask about a reprint while it stays open.
    if (m_page.m_printed == 0 && !ht::retryingConflicts(m_db, [&](ht::TransactionScope& scope) {
            // The update sets a fixed value, so it may be repeated after a conflict without harm.
            return scope.run(ht::sql("UPDATE payments SET printed = 1 WHERE id = ?", id));
        })) {
        // Unmarked, it would be printed again by the next Print Cheques run.
        tell(QStringLiteral("The cheque was printed but could not be marked as printed: it stays in Print Cheques "
                            "with its number."));
        return false;
    }
    return true;
}

void PaymentCommands::printCheque() { printAfterSave(true); }

void PaymentCommands::printPayment() { printAfterSave(false); }

// Saves the payment and then turns the page into an unsaved copy of it. The fields stay filled,
// and only the tie to the stored row is cut.
bool PaymentCommands::OnCopyToNewPayment()
{
    if (ask(QStringLiteral("Would you like to save the current payment and create the new payment?"),
            QStringLiteral("Save?"), ht::PromptButtons::YesNo, ht::PromptIcon::Information, 0)
        != ht::IDYES)
        return false;
    // The original must be stored before its id is dropped, or changes made to it would end up in
    // the copy alone.
    if (!m_page.SavePayment(false)) {
        tell(QStringLiteral("The current payment was not saved properly, so a new payment was not created."));
        return false;
    }
    CPayment& page = m_page;
    // With payment 41 on the page, the save above updates 41; after this the next save adds a new
    // payment.
    page.m_paymentId = 0;
    page.recurCheck->setEnabled(true);
    page.copyLink->setEnabled(false);
    tell(QStringLiteral("The new payment was successfully created and has now been loaded."));
    page.clearPaymentMarks();
    page.update();
    return true;
}

void PaymentCommands::recreate()
{
    // Taken before the copy step clears the payment's marks, as it becomes the date of the new
    // payment.
    const QDate voided = m_page.voidDateEdit->date();
    // A copy declined or not saved leaves the page as it was: saving it now
    // would write a payment the user declined to save, or rewrite the saved
    // one with the void date and no number.
    if (!OnCopyToNewPayment())
        return;
    m_page.dateEdit->setDate(voided);
    m_page.chequeCombo->setCurrentIndex(-1);
    m_page.chequeCombo->setCurrentText(QString());
    // Loaded again so that the page shows the new payment as stored; if the save fails, the
    // unsaved copy stays on the page.
    if (m_page.SavePayment(false))
        m_page.LoadPayment(m_page.m_paymentId);
}

// The cheap refusals come first: a recurring page, a posting period that is not accepted, and a
// reconciled payment. The user is asked only when none of them applies.
void PaymentCommands::OnDeletePayment()
{
    CPayment& page = m_page;
    if (page.m_recurring)
        return;
    if (!page.CheckPostingPeriod())
        return;
    if (page.m_reconciled != 0) {
        tell(QStringLiteral("This payment as already been reconciled with the bank, and cannot be deleted."));
        return;
    }
    if (ask(QStringLiteral("Are you sure you would like to delete the current payment?"),
            QStringLiteral("Are you sure?"), ht::PromptButtons::YesNo, ht::PromptIcon::Error, 0)
        != ht::IDYES)
        return;
    // A payment that was not yet stored has nothing to delete, so the page is just emptied.
    if (page.m_paymentId != 0) {
        PaymentDelete remover(m_db);
        // The stored payment can differ from the page by now, so the removal has its own answers
        // for one reconciled or deleted meanwhile. Where it is still stored the page stays as it
        // was; where it is gone the page is emptied.
        switch (remover.remove(page.m_paymentId)) {
        case PaymentDelete::Result::Removed: break;
        case PaymentDelete::Result::Reconciled:
            tell(QStringLiteral("This payment as already been reconciled with the bank, and cannot be deleted."));
            return;
        case PaymentDelete::Result::Gone:
            tell(QStringLiteral("This payment was already deleted by another user."));
            page.Reset();
            return;
        case PaymentDelete::Result::Failed:
            tell(QStringLiteral("The payment could not be deleted; it is still stored as it was."));
            return;
        }
        // Reached only after a successful removal, so the notice about the bank file does not
        // follow a failed one.
        if (remover.transferSent())
            tell(QStringLiteral("The transfer of this payment was already sent to the bank in a bank file; it stays "
                                "in that file."));
    }
    page.Reset();
}

// Yes allows closing only if the save succeeds, so a refused payment keeps the page open with its
// contents.
bool PaymentCommands::mayClose()
{
    if (state() == m_page.m_savedState)
        return true;
    switch (ask(QStringLiteral("Would you like to save the current payment?"), QStringLiteral("Save?"),
                ht::PromptButtons::YesNoCancel, ht::PromptIcon::Information, 0)) {
    case ht::IDYES: return m_page.SavePayment(true);
    case ht::IDNO: return true;
    default: return false;
    }
}

// With promptOnCancel set, mayClose() decides. Without it, the page stays open if it has a payee
// and its save button is enabled, and closes otherwise.
void PaymentCommands::cancelPage()
{
    // While an invoice is being opened nothing is asked: a page with a payee stays.
    if (m_page.promptOnCancel ? !mayClose() : m_page.payeePanel->hasPayee() && m_page.saveNewButton->isEnabled())
        return;
    // Nothing is left to ask about when the sheet closes.
    m_page.m_savedState = state();
    m_page.endPage(ht::recurrence::RecurrenceSheet::Cancel);
}

void PaymentCommands::RegisterPrintCommands()
{
    ht::HostFrame* frame = ht::hostFrame();
    // Without a host frame there is no menu to fill, and the print commands are simply not offered
    // there.
    if (!frame)
        return;
    // The items carry the same ids that run() dispatches on, so the two must be changed together.
    frame->addPrintItem(QStringLiteral("Print Cheque"), kPrintCheque);
    frame->addPrintItem(QStringLiteral("Print Payment"), kPrintPayment);
    frame->showContextCategory(kContextCategory);
}

}  // namespace accounting
