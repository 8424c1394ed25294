/*
 * Shows the given lines in a journal grid and, on OK, writes typed amounts back into the caller's
 * m_amounts. The caller fills m_lines and m_amounts before the dialog opens, since OnInitDialog
 * reads both to load the grid and mark the lines whose amounts are wanted. Those marks, a key and
 * an entry number kept as item data in the grid's cells, are how OnOK later finds the entry a row
 * belongs to.
 */
#include "modules/accounting/posting/gl_popup_dlg.h"

#include "controls/entry/gen_journal_grid.h"
#include "core/text/number.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Puts the comma before each ID, so the list starts with one: 4 and 7 give ", 4, 7". Repeated IDs
// and zeros stay in.
void appendId(QString& list, int id) { list += QStringLiteral(", ") + QString::number(id); }

}  // namespace

CGLPopupDlg::CGLPopupDlg(DBPERM* session, int company, QWidget* parent)
    : ht::Dialog(parent), m_db(session), m_company(company)
{
    setObjectName(QStringLiteral("CGLPopupDlg"));
    setWindowTitle(tr("General Ledger Posting"));
    m_grid = new CGenJournalGrid(session, company, this);
    m_grid->setObjectName(QStringLiteral("glGrid"));
    m_grid->Attach();
    totalDebitEdit = new QLineEdit(this);
    totalDebitEdit->setObjectName(QStringLiteral("totalDebitEdit"));
    okButton = new QPushButton(tr("OK"), this);
    cancelButton = new QPushButton(tr("Cancel"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_grid, 0, 0, 1, 4);
    layout->addWidget(new QLabel(tr("Total Debit:"), this), 1, 0, Qt::AlignRight);
    layout->addWidget(totalDebitEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons, 2, 0, 1, 4);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(2, 1);
    resize(720, 360);

    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

QString CGLPopupDlg::propertyText(const EXPENSEENTRY& line, const std::map<int, QString>& properties,
                                  const std::map<int, QString>& units)
{
    if (line.buildingid < 1)
        return QStringLiteral("None");
    // An ID that is missing from its map gives an empty name, not "None": an unknown unit in Elm
    // Court reads " - Elm Court".
    const auto property = properties.find(line.buildingid);
    const QString propertyName = property == properties.end() ? QString() : property->second;
    if (line.unitid < 1)
        return propertyName;
    const auto unit = units.find(line.unitid);
    return (unit == units.end() ? QString() : unit->second) + QStringLiteral(" - ") + propertyName;
}

bool CGLPopupDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    m_grid->SetCompany(m_company);
    // Every name of every line in one look-up.
    QString properties, units, jobs, accounts, companies, cams;
    for (const EXPENSEENTRY& line : m_lines) {
        appendId(properties, line.buildingid);
        appendId(units, line.unitid);
        appendId(jobs, line.jobid);
        appendId(accounts, line.chartid);
        appendId(companies, line.companyid);
        appendId(cams, line.cam);
    }
    std::map<QString, QString> ids = {
        {QStringLiteral("property"), properties}, {QStringLiteral("unit"), units},
        {QStringLiteral("job"), jobs},             {QStringLiteral("account"), accounts},
        {QStringLiteral("company"), companies},    {QStringLiteral("cam"), cams},
    };
    const std::vector<std::map<int, QString>> names = EXPENSEENTRY::TypeLookup(m_db, ids);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        // The text has to be in the line before SetData hands the lines to the grid below.
        m_lines[i].grid_text = propertyText(m_lines[i], names[0], names[1]);
        if (i > 0)
            m_grid->InsertNewRow(-1);
    }
    m_grid->SetData(m_lines);
    for (int line = 0; line < int(m_lines.size()); ++line) {
        m_grid->ReloadRow(line);
        const EXPENSEENTRY& shown = m_lines[size_t(line)];
        // Looked up with find and count, not operator[], so a line without a matching entry adds
        // no empty group to the caller's map. Such a line gets no marks and OnOK passes over it.
        const auto group = m_amounts.find(shown.recordid);
        if (shown.recordid == 0 || shown.grid_number == 0 || group == m_amounts.end()
            || !group->second.entries.count(shown.grid_number))
            continue;
        const int second = 2 * line + 2;
        m_grid->SetItemData(second, CGenJournalGrid::kDebit, shown.recordid);
        m_grid->SetItemData(second, CGenJournalGrid::kCredit, shown.grid_number);
    }
    m_grid->Refresh();
    update();
    return true;
}

void CGLPopupDlg::OnOK()
{
    m_grid->EndEditing();
    // Visits the first row of each pair, and only while its second row exists: with five rows that
    // is 1 and 3.
    for (int row = 1; row + 1 < m_grid->GetRowCount(); row += 2) {
        const int key = int(m_grid->GetItemData(row + 1, CGenJournalGrid::kDebit));
        const int number = int(m_grid->GetItemData(row + 1, CGenJournalGrid::kCredit));
        if (key == 0 || number == 0)
            continue;
        // A credit is a negative amount, as on the line it came from.
        const QString debit = m_grid->GetItemText(row, CGenJournalGrid::kDebit);
        // Only an empty debit cell makes the credit count: a credit of 25.00 is stored as -25,
        // while a debit of 25.00 is stored as 25 whatever the credit cell holds.
        m_amounts[key].entries[number].amount =
            debit.isEmpty() ? -CNumber::parseDouble(m_grid->GetItemText(row, CGenJournalGrid::kCredit))
                            : CNumber::parseDouble(debit);
    }
    ht::Dialog::OnOK();
}
