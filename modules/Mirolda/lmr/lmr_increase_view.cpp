/*
 * Shows what an LMR update would leave each tenant of one property, or of all, and carries it out
 * for the ticked ones. LoadTenants fills rows and tenantList side by side, and the other methods
 * reach a tenant in both by the same index. A row's new figures are not stored: UpdateRow,
 * OnGetData and the applier each work them out with LmrOutcome from the row, defaults() and the
 * cheque date. OnApply lends the list to mirolda::LmrApplier through LmrListRows, which sets
 * m_nCurrentRow so that OnGetData answers for the row being applied. Loading and applying need a
 * session, which OnUpdate brings with SessionHint.
 */
#include "modules/Mirolda/lmr/lmr_increase_view.h"

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "controls/t_group_box.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/people/notes_exports.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/increases/tenancy_letter_fields.h"
#include "modules/Mirolda/increases/ticked_list.h"
#include "modules/Mirolda/lmr/lmr_details_dlg.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The time of day is zero, so period ends and cheque dates stand for whole days.
COleDateTime lmrViewDate(const QDate& day) { return COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0); }

// A date that is not valid gives empty text, which leaves the list cell or the letter field blank.
QString lmrShortDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return QString();
    return date.toQDateTime().date().toString(ht::shortDatePattern(QLatin1Char('/')));
}

// The view's list as a run walks it.
class LmrListRows : public mirolda::LmrRows {
public:
    // Holds a reference to the view, so it must not outlive it; OnApply makes one on the stack for
    // a single run.
    explicit LmrListRows(CLmrIncreaseDlg& view) : m_view(view) {}
    int count() const override { return int(m_view.rows.size()); }
    bool ticked(int row) const override { return m_view.isTicked(row); }
    mirolda::LmrRow& at(int row) override { return m_view.rows[size_t(row)]; }
    QString label(int row) const override { return m_view.tenantList->topLevelItem(row)->text(0); }
    // applyRow calls this before anything else, so letter fields gathered during its work belong
    // to this row.
    void setCurrentRow(int row) override { m_view.m_nCurrentRow = row; }
    void holdLetterFields() override { m_view.holdLetterFields(); }
    void releaseLetterFields() override { m_view.releaseLetterFields(); }
    // Item and record go together, otherwise each later index would pair a tenant with another's
    // figures. Rows behind the removed one move up by one, so the next tenant then has the same
    // index.
    void removeRow(int row) override
    {
        // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
        delete m_view.tenantList->takeTopLevelItem(row);
        m_view.rows.erase(m_view.rows.begin() + row);
    }

private:
    CLmrIncreaseDlg& m_view;
};

}  // namespace

CLmrIncreaseDlg::CLmrIncreaseDlg(QWidget* parent) : QWidget(parent), untilDate(COleDateTime::GetCurrentTime())
{
    setObjectName(QStringLiteral("CLmrIncreaseDlg"));
    // Drops the time of day and matches the day untilEdit starts with. OnUntilDateChange
    // recognises rows without their own period end by comparing them with this date, so field and
    // box have to agree from the start.
    untilDate = lmrViewDate(QDate::currentDate());
    propertyBox = new CDBCBox<BUILDING>(this);
    propertyBox->setObjectName(QStringLiteral("propertyBox"));
    tenantList = new QTreeWidget(this);
    // The amount and date columns wide enough for their figures in the program's font.
    mirolda::setUpTickedList(tenantList,
                             {tr("Unit"), tr("Last Name"), tr("Tot Rent"), tr("Cur Bal"), tr("LMR Start"),
                              tr("Last LMR"), tr("New Bal"), tr("New LMR")},
                             {60, 85, 70, 70, 78, 90, 70, 70});
    // Dragging a header changes only the visual order; the Column values are logical indexes and
    // keep naming the same cells.
    tenantList->header()->setSectionsMovable(true);
    itemCount = new QLabel(tr("No Items"), this);
    auto* pageText = new QLabel(
        tr("On this page, you will apply the LMR interest to tenants. Also, if you have selected to send a letter "
           "regarding the LMR increase, it will be sent if needed.  Double clicking a tenant will let you manually "
           "set the LMR information."),
        this);
    pageText->setWordWrap(true);
    selectAllLink = new CWndHyperlink(this);
    selectAllLink->setText(tr("Select All"));
    selectNoneLink = new CWndHyperlink(this);
    selectNoneLink->setText(tr("Select None"));
    actionBox = new QComboBox(this);
    actionBox->addItems(mirolda::lmrActionTexts());
    // Index 1 is "Issue credit, send letter", which defaults() passes on as action 2.
    actionBox->setCurrentIndex(1);
    letterEdit = new QLineEdit(this);
    changeButton = new QPushButton(tr("Change"), this);
    letterActionBox = new QComboBox(this);
    // The order matters: for index 0 applyRow passes -1 as the print count, and for index 1 the
    // number in copiesEdit.
    letterActionBox->addItems({tr("Just Save"), tr("Save & Print")});
    untilEdit = new ht::DateEdit(QDate::currentDate(), this);
    chequeDateEdit = new ht::DateEdit(QDate::currentDate(), this);
    for (QDateEdit* date : {untilEdit, chequeDateEdit})
        date->setCalendarPopup(true);
    movedOutBox = new QCheckBox(tr("Show Moved Out Tenants with LMR Balance"), this);
    sendEmailBox = new QCheckBox(tr("Send Email"), this);
    copiesEdit = new CParsedEdit(this);
    copiesEdit->setObjectName(QStringLiteral("copiesEdit"));
    copiesEdit->SetType(CParsedEdit::TenChars | CParsedEdit::KeepText);
    copiesEdit->setText(QStringLiteral("1"));
    copiesEdit->setMaximumWidth(50);
    applyButton = new QPushButton(tr("&Apply"), this);
    closeButton = new QPushButton(tr("&Close"), this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Property"), this));
    top->addWidget(propertyBox, 1);
    top->addStretch();
    top->addWidget(applyButton);
    top->addWidget(closeButton);
    layout->addLayout(top);
    layout->addWidget(pageText);
    auto* group = new CTGroupBox(tr("Default LMR Action"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(tr("LMR Action:"), group), 0, 0);
    grid->addWidget(actionBox, 0, 1);
    grid->addWidget(new QLabel(tr("Letter to send:"), group), 0, 2);
    grid->addWidget(letterEdit, 0, 3);
    grid->addWidget(changeButton, 0, 4);
    grid->addWidget(new QLabel(tr("Letter Action:"), group), 1, 0);
    grid->addWidget(letterActionBox, 1, 1);
    grid->addWidget(new QLabel(tr("Calculate Interest Until:"), group), 1, 2);
    grid->addWidget(untilEdit, 1, 3);
    grid->addWidget(new QLabel(tr("LMR Cheque Date"), group), 2, 2);
    grid->addWidget(chequeDateEdit, 2, 3);
    grid->setColumnStretch(3, 1);
    layout->addWidget(group);
    auto* options = new QHBoxLayout;
    options->addWidget(movedOutBox);
    options->addWidget(sendEmailBox);
    options->addStretch();
    options->addWidget(new QLabel(tr("Number of Copies:"), this));
    options->addWidget(copiesEdit);
    layout->addLayout(options);
    layout->addWidget(tenantList, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(selectAllLink);
    bottom->addWidget(selectNoneLink);
    bottom->addStretch();
    bottom->addWidget(itemCount);
    layout->addLayout(bottom);

    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            LoadTenants();
    });
    // clicked comes from the user's own click, not from setChecked in code, so setting the box in
    // code would need its own call of LoadTenants.
    connect(movedOutBox, &QCheckBox::clicked, this, [this] { LoadTenants(); });
    connect(untilEdit, &QDateEdit::dateChanged, this, [this] { OnUntilDateChange(); });
    connect(tenantList, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblclkTenantList(); });
    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { selectRows(true); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { selectRows(false); });
    connect(changeButton, &QPushButton::clicked, this, [this] { OnChangeLetter(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { ht::closeViewWindow(this); });
}

// The opening entry's property is only remembered, as nothing can be loaded before the session
// comes. OpenedHint therefore has to arrive before SessionHint for the first load to show that
// property. A later PropertyHint switches the property and loads at once.
void CLmrIncreaseDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        m_nCurrentProperty = entry->context_building_id;
        m_viewLock = entry->view_lock;
    } else if (hint == SessionHint) {
        m_pDB = session;
        // A null session is stored as well, and from then on LoadTenants, ShowLetter and OnApply
        // return without doing anything.
        if (!m_pDB)
            return;
        propertyBox->SetData(m_pDB, false);
        propertyBox->InsertAllRow();
        propertyBox->SetCurSelData(m_nCurrentProperty, 0);
        // The boxes already show their first values: the first load computes with them.
        LoadTenants();
        ShowLetter();
        if (ht::HostFrame* frame = ht::hostFrame())
            frame->fillListPane(this, 0);
    } else if (hint == PropertyHint && entry) {
        m_nCurrentProperty = entry->context_building_id;
        // The list the user is working on stays when it already shows that property.
        if (m_nCurrentProperty == propertyBox->GetData())
            return;
        propertyBox->SetCurSelData(m_nCurrentProperty, 0);
        LoadTenants();
    }
}

mirolda::LmrDefaults CLmrIncreaseDlg::defaults() const
{
    mirolda::LmrDefaults given;
    // The box counts from 0 and the actions from 1: "None", at index 3, becomes action 4. The
    // order of lmrActionTexts() therefore has to follow the action numbers.
    given.action = actionBox->currentIndex() + 1;
    given.letter_id = m_nDefaultLetter;
    given.letter_action = letterActionBox->currentIndex();
    return given;
}

bool CLmrIncreaseDlg::isTicked(int row) const { return mirolda::isRowTicked(tenantList, row); }

void CLmrIncreaseDlg::selectRows(bool ticked) { mirolda::tickEveryRow(tenantList, ticked); }

// Replaces the whole list, so ticks and values set in the details dialog are lost. Without a
// session or a chosen property the list stays as it is.
void CLmrIncreaseDlg::LoadTenants()
{
    if (!m_pDB || propertyBox->currentIndex() < 0)
        return;
    tenantList->clear();
    rows.clear();
    std::optional<std::vector<mirolda::LmrRow>> loaded =
        mirolda::loadLmrRows(*m_pDB, propertyBox->GetData(), movedOutBox->isChecked(), untilDate, m_nDefaultLetter);
    // loadLmrRows gives nothing if its tenant, charge or movement query fails, so no tenant
    // appears with a rent or deposit that is only partly read. Both lists are already empty at
    // this point and remain so.
    if (!loaded) {
        itemCount->setText(tr("No Items"));
        ht::PromptService::show(
            tr("The LMR of the tenants could not be read, so no tenant is listed. Load the list again "
               "to update them."),
            ht::PromptButtons::Ok, ht::PromptIcon::Error, this);
        return;
    }
    rows = std::move(*loaded);
    // Items are appended in the order of rows, which makes index i the same tenant in both.
    // Sorting one of them alone would break that.
    for (const mirolda::LmrRow& row : rows) {
        auto* item = new QTreeWidgetItem(tenantList);
        item->setText(kUnitColumn, row.info.unit);
        // Each tenant starts ticked, so Apply takes the whole list unless the user unticks some.
        item->setCheckState(0, Qt::Checked);
        item->setText(kLastNameColumn, row.info.last_name);
        item->setData(0, Qt::UserRole, row.info.tenant_id);
    }
    for (int row = 0; row < int(rows.size()); ++row)
        UpdateRow(row, rows[size_t(row)]);
    itemCount->setText(QStringLiteral("%1 Item(s)").arg(rows.size()));
}

// Works from the record handed in, which need not be the one in rows, and changes nothing but the
// item's texts. A row whose action is still kLmrDefaults is computed with what the view's boxes
// show at this moment.
void CLmrIncreaseDlg::UpdateRow(int row, const mirolda::LmrRow& shown)
{
    QTreeWidgetItem* item = tenantList->topLevelItem(row);
    if (!item)
        return;
    const LMRINFO& info = shown.info;
    // With all properties listed, unit names can repeat between buildings, so unit 12 of building
    // Elm reads "12-Elm".
    if (propertyBox->GetData() <= 0)
        item->setText(kUnitColumn, info.unit + QLatin1Char('-') + info.building);
    item->setText(kLastNameColumn, info.last_name);
    item->setText(kTotalRentColumn, mirolda::lmrAmountText(info.total_rent));
    item->setText(kBalanceColumn, mirolda::lmrAmountText(info.balance));
    // loadLmrRows takes movements since the last update out of lmr_credit, so that they earn
    // interest from their own day; storedLmrCredit adds them back. A stored credit of 1000 with
    // 200 paid in since is held as 800 plus a payment of 200, and shows as 1000.
    item->setText(kLmrStartColumn, mirolda::lmrAmountText(mirolda::storedLmrCredit(info)));
    item->setText(kLastLmrColumn, lmrShortDate(info.last_lmr_date));
    const mirolda::LmrOutcome outcome(shown, defaults(), lmrViewDate(chequeDateEdit->date()));
    // newCredit rather than figures.new_lmr, because the two can differ when all interest is
    // issued as credit: a deposit of 1000 with 100 transferred then becomes 900, whatever the
    // interest.
    item->setText(kNewLmrColumn, mirolda::lmrAmountText(outcome.newCredit));
    item->setText(kNewBalanceColumn, mirolda::lmrAmountText(outcome.figures.new_balance));
}

// Moves the period end of the rows that still carry the view's previous date. Going from June 30
// to July 31, a row ending June 30 moves and one set to June 15 stays. A row set by hand to
// exactly the view's date cannot be told apart and moves too.
void CLmrIncreaseDlg::OnUntilDateChange()
{
    const COleDateTime until = lmrViewDate(untilEdit->date());
    const QString previous = untilDate.Format(QStringLiteral("%Y%m%d"));
    for (int row = 0; row < int(rows.size()); ++row) {
        LMRINFO& info = rows[size_t(row)].info;
        // A period end set in the details dialog stays.
        if (info.interest_to.Format(QStringLiteral("%Y%m%d")) != previous)
            continue;
        info.interest_to = until;
        UpdateRow(row, rows[size_t(row)]);
    }
    // The next change compares with this date, and LoadTenants gives it to newly loaded rows as
    // their period end.
    untilDate = until;
}

// Opens the details of the first selected row on a copy of its record. The tenant's id is noted
// beforehand because the index may mean another tenant once the dialog closes; if the tenant is no
// longer listed, the edit is dropped.
void CLmrIncreaseDlg::OnDblclkTenantList()
{
    const QList<QTreeWidgetItem*> selected = tenantList->selectedItems();
    if (selected.isEmpty() || !m_pDB)
        return;
    const int at = tenantList->indexOfTopLevelItem(selected.first());
    if (at < 0 || at >= int(rows.size()))
        return;
    const int tenant = rows[size_t(at)].info.tenant_id;
    CLMRIncreaseDetails details(m_pDB, rows[size_t(at)], defaults(), this);
    const bool taken = details.DoModal() == ht::Dialog::IDOK;
    // The list may have been loaded again while the dialog was open: the row is found by its tenant.
    for (int row = 0; row < int(rows.size()); ++row)
        if (rows[size_t(row)].info.tenant_id == tenant) {
            // Only OK puts the edited copy into rows, where the next Apply finds it; nothing is
            // written to the database here.
            if (taken)
                rows[size_t(row)] = details.record;
            UpdateRow(row, details.record);
            return;
        }
}

void CLmrIncreaseDlg::OnChangeLetter()
{
    const std::optional<int> chosen = ht::BoundExport(QString::fromLatin1(ht::notes::kModule),
                                                      ht::notes::kChooseTemplate)
                                          .callIfBound(m_pDB, this, 0, 3);
    // No answer or a 0 keeps the letter chosen before.
    if (!chosen || *chosen == 0)
        return;
    // Rows still on the defaults take the new letter without a reload, since resolvedLmrRow fills
    // it in when the outcome is computed. Rows with an action of their own keep their own letter.
    m_nDefaultLetter = *chosen;
    ShowLetter();
}

void CLmrIncreaseDlg::ShowLetter()
{
    if (!m_pDB)
        return;
    // Letter 0 or -1 reads "None Selected". If no description is found for another id, the earlier
    // text stays.
    if (const std::optional<QString> description = mirolda::lmrLetterDescription(*m_pDB, m_nDefaultLetter))
        letterEdit->setText(*description);
}

// Reads the boxes once before the run, so each ticked row is applied with the same action, cheque
// date, copies and e-mail choice.
void CLmrIncreaseDlg::OnApply()
{
    if (!m_pDB)
        return;
    mirolda::LmrApplier applier(*m_pDB, this);
    applier.defaults = defaults();
    applier.chequeDate = lmrViewDate(chequeDateEdit->date());
    applier.copies = copiesEdit->text();
    applier.sendAsEmail = sendEmailBox->isChecked();
    LmrListRows listed(*this);
    applier.applyTicked(listed);
    // Counted again because the run can take rows out through removeRow.
    itemCount->setText(QStringLiteral("%1 Item(s)").arg(rows.size()));
}

// applyRow calls this before it opens the row's transaction. The letter prints after the commit,
// and fields gathered then would start from the credit the update has just changed.
void CLmrIncreaseDlg::holdLetterFields()
{
    m_heldLetter.hold([this](ht::FieldMap& fields) { return OnGetData(fields, nullptr); });
}

int CLmrIncreaseDlg::OnGetData(ht::FieldMap& fields, QMenu*)
{
    // Held fields come first, so a letter printed during a run is not computed again from the row.
    if (const std::optional<int> held = m_heldLetter.answer(fields))
        return *held;
    // m_nCurrentRow keeps its value after a run while rows may have become shorter, hence the
    // range check.
    const int at = m_nCurrentRow;
    if (!m_pDB || at < 0 || at >= int(rows.size()))
        return 0;
    const mirolda::LmrRow& current = rows[size_t(at)];
    const int tenant = current.info.tenant_id;
    const CRow row = mirolda::tenancyLetterRow(m_pDB, mirolda::LetterTenancy::Itself, tenant);
    if (!row)
        return 0;
    const mirolda::LmrOutcome outcome(current, defaults(), lmrViewDate(chequeDateEdit->date()));
    mirolda::setTenancyLetterFields(m_pDB, row, tenantList->topLevelItem(at)->text(kLastNameColumn), fields);
    fields[QStringLiteral("Current Total Amount")] = mirolda::lmrAmountText(current.info.total_rent);
    fields[QStringLiteral("LMR Credit")] = mirolda::lmrAmountText(outcome.oldCredit);
    fields[QStringLiteral("New LMR Credit")] = mirolda::lmrAmountText(outcome.newCredit);
    fields[QStringLiteral("Cheque Amount")] = mirolda::lmrAmountText(outcome.figures.cheque_amount);
    fields[QStringLiteral("LMR Interest")] = mirolda::lmrAmountText(outcome.figures.interest);
    fields[QStringLiteral("LMR Credit From")] = lmrShortDate(outcome.row.info.interest_from);
    // The last day of the interest period; applyRow stores the day after as the new last LMR date,
    // so a period to June 30 leaves July 1.
    fields[QStringLiteral("LMR Credit To")] = lmrShortDate(outcome.row.info.interest_to);
    ht::setTenancyCustomFields(m_pDB, ht::LetterTenancy::Itself, tenant, fields);
    // Looked up by unit, not by tenant, and set after the custom fields, so this text stands if
    // one of them has the same name.
    fields[QStringLiteral("Security Deposits")] =
        ht::securityDepositsText(m_pDB, ht::LetterTenancy::OfUnit, current.info.unit_id);
    return 1;
}
