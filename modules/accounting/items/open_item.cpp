/*
 * A modal picker that lists accounting documents of one kind and gives back the id of the chosen
 * row. Opening it restores the remembered filters, settles the company and its current period, and
 * runs a first search; Find and Clear run the same search again. The search gathers the controls
 * into a filter, has openItemQuery write the SQL, and stores the document id behind the first cell
 * of its row. Open reads that id back, saves the filters and closes.
 */
#include "modules/accounting/items/open_item.h"

#include "controls/date_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/items/open_item_query.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int kDefaultDays = 60;
// Stored dates are written and read in this one format. Changing it makes saved values unreadable:
// the start date would fall back to the default and the end date to none.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The text is remembered per kind, kind 3 under SearchString3, while the two dates are shared by
// all kinds.
QString searchName(int kind) { return QStringLiteral("SearchString%1").arg(kind); }

// An invalid date unticks the box and greys the picker but leaves its last date in place, so
// ticking the box again brings that date back. The picker is enabled or disabled directly because
// toggled fires only on a change: unticking a box that is already unticked would leave the picker
// enabled.
void setPicker(QCheckBox* used, ht::DateEdit* picker, const QDate& date)
{
    used->setChecked(date.isValid());
    if (date.isValid())
        picker->setDate(date);
    picker->setEnabled(date.isValid());
}

// An unticked box gives an invalid date whatever the picker shows; dayOf turns that into the null
// date, which the query takes as no limit.
QDate pickerDate(const QCheckBox* used, const ht::DateEdit* picker)
{
    return used->isChecked() ? picker->date() : QDate();
}

COleDateTime dayOf(const QDate& date)
{
    return date.isValid() ? COleDateTime::fromDate(date) : ht::nullDate();
}

}  // namespace

// Only builds and connects the widgets. Settings, company and the first search wait for
// OnInitDialog, because choose sets the document kind after construction.
COpenItem::COpenItem(DBPERM* session, QWidget* parent, int company)
    : ht::Dialog(parent), m_db(session), m_company(company), m_periodStart(ht::nullDate()), m_periodEnd(ht::nullDate())
{
    setObjectName(QStringLiteral("COpenItem"));
    setWindowTitle(tr("Open an existing item"));
    textEdit = new QLineEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    fromUsed = new QCheckBox(this);
    fromUsed->setObjectName(QStringLiteral("fromUsed"));
    fromDate = new ht::DateEdit(this);
    fromDate->setObjectName(QStringLiteral("fromDate"));
    toUsed = new QCheckBox(this);
    toUsed->setObjectName(QStringLiteral("toUsed"));
    toDate = new ht::DateEdit(this);
    toDate->setObjectName(QStringLiteral("toDate"));
    findButton = new QPushButton(tr("&Find Now"), this);
    clearButton = new QPushButton(tr("C&lear"), this);
    allPeriodsCheck = new QCheckBox(tr("Show items from all periods"), this);
    allPeriodsCheck->setObjectName(QStringLiteral("allPeriodsCheck"));
    grid = new CGridCtrl(this);
    grid->setObjectName(QStringLiteral("itemGrid"));
    openButton = new QPushButton(tr("Open"), this);
    cancelButton = new QPushButton(tr("Cancel"), this);

    findGroup = new QGroupBox(tr("Find"), this);
    auto* find = new QGridLayout(findGroup);
    find->addWidget(new QLabel(tr("Text"), findGroup), 0, 0);
    find->addWidget(textEdit, 0, 1);
    find->addWidget(findButton, 0, 2);
    find->addWidget(new QLabel(tr("From"), findGroup), 1, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(fromUsed);
    dates->addWidget(fromDate);
    dates->addSpacing(16);
    dates->addWidget(new QLabel(tr("To"), findGroup));
    dates->addWidget(toUsed);
    dates->addWidget(toDate);
    dates->addStretch();
    find->addLayout(dates, 1, 1);
    find->addWidget(clearButton, 1, 2);
    find->addWidget(allPeriodsCheck, 2, 0, 1, 3);
    find->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(openButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(findGroup);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    // Enter is Open wherever the focus is, the text box included.
    findButton->setAutoDefault(false);
    clearButton->setAutoDefault(false);
    openButton->setDefault(true);
    connect(findButton, &QPushButton::clicked, this, [this] { OnFindNow(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(fromUsed, &QCheckBox::toggled, fromDate, &QWidget::setEnabled);
    connect(toUsed, &QCheckBox::toggled, toDate, &QWidget::setEnabled);
    connect(openButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::GVN_SELCHANGED)
            updateOpenButton();
        else if (notify.code == gridkit::NM_DBLCLK)
            OnOK();
    });
    // A click, or an arrow key, moves the focus cell before the row is
    // selected: Open follows the selection too, once it is made.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateOpenButton(); });
}

// The kind must be set before DoModal, since OnInitDialog uses it for the remembered text and for
// the first search. An id below 1 is reported as 0, the same answer as Cancel.
int COpenItem::choose(DBPERM* session, QWidget* parent, int company, int kind)
{
    COpenItem dialog(session, parent, company);
    dialog.m_documentKind = kind;
    if (dialog.DoModal() != ht::Dialog::IDOK)
        return 0;
    return dialog.m_resultId >= 1 ? dialog.m_resultId : 0;
}

QString COpenItem::settingsKey() { return ht::SettingsStore::rootKey() + QStringLiteral("\\OpenItem"); }

// The order counts: the remembered values fill the controls first, then the company and its period
// are settled, and the search runs last because it reads all of them.
bool COpenItem::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    grid->setShowGrid(false);
    grid->SetRowCount(0);
    grid->SetColumnCount(0);
    for (const QString& heading : {tr("Date"), tr("Reference"), tr("Amount"), tr("Vendor/Payee"), tr("Property")})
        grid->InsertColumn(heading, Qt::AlignCenter);
    // The first row is the heading: results start below it, a new search leaves it standing, and
    // selectedRow refuses it.
    grid->SetFixedRowCount(1);

    const QString key = settingsKey();
    const QDate fallback = QDate::currentDate().addDays(-kDefaultDays);
    const std::optional<QString> start = ht::SettingsStore::readString(key, QStringLiteral("StartDate"));
    // Three cases are kept apart. Nothing stored gives the date 60 days back, an empty value means
    // the user left the box unticked and keeps it so, and text that is not a date falls back to
    // the 60 days.
    if (!start)
        setPicker(fromUsed, fromDate, fallback);
    else if (start->isEmpty())
        setPicker(fromUsed, fromDate, QDate());
    else {
        const QDate stored = QDate::fromString(*start, kDateFormat);
        setPicker(fromUsed, fromDate, stored.isValid() ? stored : fallback);
    }
    const std::optional<QString> end = ht::SettingsStore::readString(key, QStringLiteral("EndDate"));
    // The end date has no fallback: a missing, empty or unreadable value gives an invalid date,
    // which unticks the box.
    setPicker(toUsed, toDate, end ? QDate::fromString(*end, kDateFormat) : QDate());
    textEdit->setText(ht::SettingsStore::readString(key, searchName(m_documentKind)).value_or(QString()));

    // 0 is resolved before the test for a negative company, because the session's current company
    // can itself be -1.
    if (m_company == 0)
        m_company = GetCurrentCompany(m_db);
    // No company chosen (-1): the documents that belong to none, such as the
    // tenant invoices of an office that keeps no books here.
    if (m_company < 0)
        m_company = 0;
    readPeriod();
    // This comes after the remembered dates and replaces them: with a current period of 2024-01-01
    // to 2024-03-31 the pickers open on those two days, whatever was saved. Testing the start is
    // enough, since readPeriod sets both ends or neither.
    if (m_periodStart.GetStatus() == COleDateTime::valid) {
        setPicker(fromUsed, fromDate, m_periodStart.toDate());
        setPicker(toUsed, toDate, m_periodEnd.toDate());
    } else {
        // Without a current period every period is shown, and there is nothing to choose.
        allPeriodsCheck->setChecked(true);
        allPeriodsCheck->hide();
    }
    OnFindNow();
    return true;
}

// Everything is reset first, so a missing session or a company without a current period leaves
// null dates and the cash basis off. The inner join ties the company to its current period, so
// without one there is no row at all.
void COpenItem::readPeriod()
{
    m_periodStart = ht::nullDate();
    m_periodEnd = ht::nullDate();
    m_cashAccounting = false;
    if (!m_db)
        return;
    CResultSet result = m_db->MakeResultSet(
        ht::sql("SELECT start, end,cash_accounting FROM accperiods INNER JOIN companies ON companies.current_period = "
                "accperiods.id WHERE companies.id = ?",
                m_company));
    const CRow row = result.GetNextRow();
    if (!row)
        return;
    // A period whose dates do not read counts as none; the company's basis still holds.
    m_cashAccounting = row(QStringLiteral("cash_accounting")).intVal() != 0;
    // Parsed into locals so that a readable start with an unreadable end does not leave half a
    // period in the members.
    COleDateTime start, end;
    if (!start.ParseDateTime(row(QStringLiteral("start")).str()) || !end.ParseDateTime(row(QStringLiteral("end")).str()))
        return;
    m_periodStart = start;
    m_periodEnd = end;
}

// The old rows go and Open is brought up to date before anything can return early, so a missing
// session or a kind without a query leaves an empty list instead of the previous results.
void COpenItem::OnFindNow()
{
    grid->DeleteNonFixedRows();
    updateOpenButton();
    if (!m_db)
        return;
    accounting::OpenItemFilter filter;
    filter.kind = m_documentKind;
    filter.company = m_company;
    filter.cashAccounting = m_cashAccounting;
    filter.periodStart = m_periodStart;
    filter.periodEnd = m_periodEnd;
    filter.allPeriods = allPeriodsCheck->isChecked();
    filter.from = dayOf(pickerDate(fromUsed, fromDate));
    filter.to = dayOf(pickerDate(toUsed, toDate));
    filter.text = textEdit->text();
    const ht::SqlFragment query = accounting::openItemQuery(*m_db, filter);
    if (query.isEmpty())
        return;
    CResultSet result = m_db->MakeResultSet(query);
    const int rows = result ? int(result.GetRowCount()) : 0;
    // The rows are made in one go: one heading and 25 results make 26 rows, filled from row 1 on.
    grid->SetRowCount(grid->GetFixedRowCount() + rows);
    int line = grid->GetFixedRowCount();
    // The columns are found by name once, not for every row.
    const CColumnList& columns = result.GetColumnList();
    const int date = columns(QLatin1StringView("date")), number = columns(QLatin1StringView("ItemNumber")),
              amountColumn = columns(QLatin1StringView("amount")), name = columns(QLatin1StringView("Name")),
              building = columns(QLatin1StringView("building")), id = columns(QLatin1StringView("ID"));
    // Dates, amounts, names and properties repeat down the list: each distinct text is made once.
    CSharedTexts dates, amounts, names, buildings;
    // An unknown column reads as NULL, as a lookup by name gives it.
    const auto text = [](const CRow& row, int column) { return column < 0 ? QString() : row(column).str(); };
    const auto shared = [](const CRow& row, int column, CSharedTexts& texts) {
        return column < 0 ? QString() : texts(row, column);
    };
    // Stops at whichever ends first, the result or the rows made for it, so filling cannot run
    // past the grid.
    for (CRow row = result.GetNextRow(); row && line < grid->GetRowCount(); row = result.GetNextRow(), ++line) {
        // The sum of a document without lines is NULL in SQL; it is shown as 0.00 instead of a
        // blank.
        const bool noAmount = amountColumn < 0 || row.IsNull(amountColumn);
        std::array<QString, 5> texts = {shared(row, date, dates), text(row, number),
                                        noAmount ? QStringLiteral("0.00") : shared(row, amountColumn, amounts),
                                        shared(row, name, names), shared(row, building, buildings)};
        grid->SetRowTexts(line, texts);
        // The id travels as the data of column 0, where OnOK reads it. A result without an ID
        // column stores 0, which choose treats as nothing picked.
        grid->SetItemData(line, 0, id < 0 ? 0 : row.GetInt(id));
    }
    grid->AutoSizeColumns();
    // Nothing is picked until the user picks it.
    grid->SetFocusCell(-1, -1);
    grid->Refresh();
    updateOpenButton();
}

// Goes back to the default filter, not to the period's dates: cleared on 2024-03-31, the start
// becomes 2024-01-31 and the end is unticked. The box for all periods is left alone, so the
// current period still limits the list while that box is unticked.
void COpenItem::OnClear()
{
    textEdit->clear();
    setPicker(fromUsed, fromDate, QDate::currentDate().addDays(-kDefaultDays));
    setPicker(toUsed, toDate, QDate());
    OnFindNow();
}

// The focus cell tells which row, the selection tells whether it was really picked, and both are
// needed. The focus may stand in the heading, outside the grid after rows were removed, or on a
// row not yet selected; each of these gives -1.
int COpenItem::selectedRow() const
{
    const CCellID focus = grid->GetFocusCell();
    if (focus.row < grid->GetFixedRowCount() || focus.row >= grid->GetRowCount())
        return -1;
    return grid->selectionModel() && grid->selectionModel()->hasSelection() ? focus.row : -1;
}

void COpenItem::updateOpenButton() { openButton->setEnabled(selectedRow() >= 0); }

// The filters are saved here and not on Cancel. With no row picked m_resultId keeps its 0, and the
// dialog still closes with OK.
void COpenItem::OnOK()
{
    const int row = selectedRow();
    if (row >= 0)
        m_resultId = int(grid->GetItemData(row, 0));
    const QString key = settingsKey();
    const QDate from = pickerDate(fromUsed, fromDate);
    const QDate to = pickerDate(toUsed, toDate);
    // An unticked box is written as empty text, not skipped, so that OnInitDialog can tell a start
    // date switched off from one that was never stored.
    ht::SettingsStore::writeString(key, QStringLiteral("StartDate"), from.isValid() ? from.toString(kDateFormat) : QString());
    ht::SettingsStore::writeString(key, QStringLiteral("EndDate"), to.isValid() ? to.toString(kDateFormat) : QString());
    ht::SettingsStore::writeString(key, searchName(m_documentKind), textEdit->text());
    ht::Dialog::OnOK();
}
