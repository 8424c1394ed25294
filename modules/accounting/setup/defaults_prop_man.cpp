/*
 * Shows the property accounts in two groups: named boxes with a fixed key, and custom boxes that
 * have no key until LoadCustomAccountFields binds them to the custom fields visible for the
 * company. RestrictToCurrentCompany has to come before OnInitDialog, which does nothing without a
 * session. OnInitDialog selects the accounts from m_accounts; GetAccounts goes the other way,
 * rebuilding m_accounts from the boxes and copying it into the company.
 */
#include "modules/accounting/setup/defaults_prop_man.h"

#include "core/accounting/company.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const struct {
    const char* key;
    const char* label;
} kPropManBoxes[] = {
    {"rent_income", "Rental Income Acct"},
    {"rent_rec", "Rents Receivables Acct"},
    {"other_income", "Other Income Acct"},
    {"other_rec", "Other Receivables Acct"},
    {"parking_income", "Parking Income Acct"},
    {"vacancy_loss", "Vacancy Loss Acct"},
    {"commercial_rent_income", "Comm Rental Income"},
    {"lmr_holding", "LMR Holding Account"},
    {"lmr_credit", "LMR Credit Account"},
    {"rent_credit", "Rent Credit Account"},
    {"cam", "CAM Charges"},
    {"prepaid_rent", "Prepaid Rents"},
    {"nsf", "NSF Charges"},
};

// Without a selection these clear the company's account instead of keeping it.
bool propManClearsWhenEmpty(const QString& key)
{
    return key == QLatin1String("prepaid_rent") || key == QLatin1String("nsf");
}

// The template names of the custom rows, shown until a label replaces them.
const char* const kCustomPlaceholders[] = {"Custom 1",  "Custom 2",  "Custom 3",  "Custom 4",  "Custom 6",  "Custom 7",
                                           "Custom 8",  "Custom 9",  "Custom 10", "Custom 11", "Custom 12", "Custom 13",
                                           "Custom 14", "Custom 15", "Custom 16", "Custom 17"};

}  // namespace

CDefaultsPropMan::CDefaultsPropMan(DBPERM* db, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CDefaultsPropMan"));
    auto* grid = new QGridLayout(this);
    const auto place = [this, grid](accounting::AccountBoxRows& into, const QString& key, const QString& text,
                                    int index) {
        auto* label = new QLabel(text, this);
        auto* box = new CDBCBox<CHARTOFACCOUNTS>(this);
        box->setMinimumWidth(160);
        // Three columns, label above box.
        const int row = (index / 3) * 2;
        // Index 4 gets column 1, with its label in grid row 2 and its box in row 3.
        const int column = index % 3;
        grid->addWidget(label, row, column);
        grid->addWidget(box, row + 1, column);
        into.push_back({key, label, box});
    };
    int index = 0;
    for (const auto& b : kPropManBoxes)
        place(namedBoxes, QString::fromLatin1(b.key), tr(b.label), index++);
    // The custom rows start on a row of their own.
    index = (index + 2) / 3 * 3;
    // The 13 named boxes leave the index at 13, which is rounded up to 15, so the first custom
    // label stands in grid row 10. The key stays empty here because the binding is kept in
    // m_customBoxes.
    for (const char* placeholder : kCustomPlaceholders)
        place(customBoxes, QString(), tr(placeholder), index++);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    // The first row after the boxes takes the spare height, which keeps the boxes together at the
    // top.
    grid->setRowStretch(grid->rowCount(), 1);
    if (db)
        RestrictToCurrentCompany(db, GetCurrentCompany(db));
}

void CDefaultsPropMan::RestrictToCurrentCompany(DBPERM* db, int companyId)
{
    m_db = db;
    m_companyId = companyId;
    m_restrictions[QStringLiteral("companyid")] = QString::number(companyId);
}

void CDefaultsPropMan::OnInitDialog()
{
    if (!m_db)
        return;
    accounting::showAccounts(namedBoxes, m_db, m_restrictions, m_accounts);
    // This has to run before the accounts are selected, as it fills m_customBoxes with the key of
    // each box.
    LoadCustomAccountFields();
    for (accounting::AccountBoxRow& b : customBoxes)
        b.box->SetData(m_db, m_restrictions, true);
    for (const auto& [key, box] : m_customBoxes) {
        const auto held = m_accounts.find(key);
        box->SetCurSelData(held == m_accounts.end() ? 0 : held->second, 0);
    }
}

// The first query binds visible custom fields to boxes, the second gives those boxes their labels
// and shows them. Old bindings are dropped at the start, so it can be called again after a rename.
// It does not touch selections: when the set of visible fields has changed, a box may stand for
// another key and needs its account selected anew.
void CDefaultsPropMan::LoadCustomAccountFields()
{
    if (!m_db)
        return;
    m_customBoxes.clear();
    // m_customBoxes keeps only the box, so this finds the label that belongs to it.
    std::map<const CDBCBox<CHARTOFACCOUNTS>*, QLabel*> labelOf;
    for (const accounting::AccountBoxRow& b : customBoxes)
        labelOf[b.box] = b.label;

    CResultSet fields = m_db->MakeResultSet(
        ht::sql("SELECT field_name from visible_fields where companyid=? and visible=1 and recordtype=1 and "
                "field_name != 'custom5' ORDER BY mid(field_name,7)+0",
                m_companyId));
    // The fields come sorted by the number after "custom", so custom10 follows custom9 and not
    // custom1. custom5 is left out because the CAM box holds that account.
    size_t bound = 0;
    while (const CRow row = fields.GetNextRow()) {
        // There are 16 custom boxes; visible fields beyond that get none and are neither shown nor
        // collected.
        if (bound >= customBoxes.size())
            break;
        m_customBoxes[QStringLiteral("prop_") + row(QStringLiteral("field_name")).str()] = customBoxes[bound++].box;
    }
    fields.Reset();

    // All are hidden first, so boxes that lost their field disappear. A bound box without a label
    // row stays hidden too, but GetAccounts still reads it.
    for (accounting::AccountBoxRow& b : customBoxes) {
        b.box->hide();
        b.label->hide();
    }
    // Each shown box under its own account's label.
    CResultSet labels = m_db->MakeResultSet(
        ht::sql("SELECT label, IF(recordid>4,recordid,recordid+1) AS recordid, recordid+1 as recordid_real from "
                "labels where recordtype = 0 and recordid BETWEEN 0 and 28 and recordid != 4 AND concat('custom', "
                "IF(recordid > 4,recordid,recordid+1)) IN (SELECT field_name from visible_fields where "
                "recordtype=1 and companyid=? and visible=1)",
                m_companyId));
    int shown = 0;
    while (const CRow row = labels.GetNextRow()) {
        if (shown >= kCustomBoxes)
            break;
        // The query has already turned the label's number into the field's: 0 to 3 move up by one,
        // higher ones stay, so record 2 names custom3 and record 6 names custom6.
        const auto found = m_customBoxes.find(QStringLiteral("prop_custom") + row(QStringLiteral("recordid")).str());
        // No box is bound to this field, as with custom5 or a field beyond the last box.
        if (found == m_customBoxes.end())
            continue;
        QLabel* label = labelOf[found->second];
        label->setText(row(QStringLiteral("label")).str());
        label->show();
        found->second->show();
        ++shown;
    }
    labels.Reset();
}

void CDefaultsPropMan::GetAccounts(COMPANY& company)
{
    if (!m_db)
        return;
    // Starting empty means that a named box without a selection leaves no key behind, and the last
    // loop then keeps the company's account; only prepaid_rent and nsf go in with 0.
    m_accounts.clear();
    for (const accounting::AccountBoxRow& b : namedBoxes)
        if (const int account = accounting::chosenAccount(b.box); account || propManClearsWhenEmpty(b.key))
            m_accounts[b.key] = account;
    // Custom boxes go in even with 0, so emptying one clears the company's account, while custom
    // fields without a box are left alone.
    for (const auto& [key, box] : m_customBoxes)
        m_accounts[key] = accounting::chosenAccount(box);
    for (const auto& [key, id] : m_accounts)
        company.accounts[key] = id;
}
