/*
 * Works out a unit's monthly share of each common-area charge and writes it into the grid's
 * working copy of the lines. Picking a row loads its line into the edits; a change of area, rate
 * or base runs through Recalculate to the monthly amount, and StoreLine puts the edits back into
 * the line under the grid's focus and sums the total. Setting a text fires the same handlers as
 * typing, so m_loading holds back storing while several fields are filled. The caller's lines must
 * be in the grid before the dialog runs.
 */
#include "modules/Mirolda/leases/cam_calculator_dlg.h"

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "controls/t_group_box.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/db/value.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/leases/cam_grid.h"
#include "modules/Mirolda/leases/date_select_grid.h"
#include "modules/Mirolda/leases/select_date_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

COleDateTime camPickerDate(const QDateEdit* picker)
{
    const QDate day = picker->date();
    COleDateTime date;
    date.SetDate(day.year(), day.month(), day.day());
    return date;
}

QLineEdit* camReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

// The grid gets tenant 0 here because the tenant is read from the unit's row only in OnInitDialog.
CCamCalculatorDlg::CCamCalculatorDlg(DBPERM* session, int unitId, QWidget* parent)
    : ht::Dialog(parent), m_grid(new CCamGrid(session, 0, this)), propArea(camReadOnlyEdit(this)),
      unitArea(camReadOnlyEdit(this)), areaPercent(camReadOnlyEdit(this)), propAreaCalc(new CParsedEdit(this)),
      unitAreaCalc(new CParsedEdit(this)), areaPercentCalc(new CParsedEdit(this)),
      copyButton(new QPushButton(QStringLiteral("->"), this)),
      rateRadio(new QRadioButton(QStringLiteral("Set $/area"), this)),
      calculateRadio(new QRadioButton(QStringLiteral("Calculate Base $"), this)),
      manualRadio(new QRadioButton(QStringLiteral("Manual Base $"), this)), rateEdit(new CParsedEdit(this)),
      baseEdit(new CParsedEdit(this)), startPicker(new ht::DateEdit(QDate::currentDate(), this)),
      endPicker(new ht::DateEdit(QDate::currentDate(), this)), goButton(new QPushButton(QStringLiteral("Go"), this)),
      calculatedLabel(new QLabel(QStringLiteral("Calculated"), this)), yearlyEdit(camReadOnlyEdit(this)),
      monthlyEdit(new CParsedEdit(this)), useCharge(new QCheckBox(QStringLiteral("Use this charge"), this)),
      totalEdit(new CParsedEdit(this)), dateRangeLabel(new QLabel(QStringLiteral("Date Range:"), this)),
      changeButton(new QPushButton(QStringLiteral("Change"), this)),
      okButton(new QPushButton(QStringLiteral("OK"), this)),
      cancelButton(new QPushButton(QStringLiteral("Cancel"), this)), m_pDB(session), m_nUnit(unitId)
{
    setWindowTitle(QStringLiteral("CAM Calculator"));
    auto* methods = new QButtonGroup(this);
    // The ids match the values of m_nMethod, though the click handler ignores the id and asks the
    // buttons.
    methods->addButton(rateRadio, 0);
    methods->addButton(calculateRadio, 1);
    methods->addButton(manualRadio, 2);
    rateRadio->setChecked(true);
    goButton->setEnabled(false);
    baseEdit->setEnabled(false);
    calculatedLabel->hide();
    okButton->setDefault(true);
    for (QDateEdit* picker : {startPicker, endPicker}) {
        picker->setCalendarPopup(true);
    }

    auto* areas = new CTGroupBox(QStringLiteral("Estimated CAM"), this);
    auto* areaGrid = new QGridLayout(areas);
    areaGrid->addWidget(new QLabel(QStringLiteral("Prop. Area"), areas), 0, 0);
    areaGrid->addWidget(propArea, 0, 1);
    areaGrid->addWidget(copyButton, 0, 2, 3, 1);
    areaGrid->addWidget(propAreaCalc, 0, 3);
    areaGrid->addWidget(new QLabel(QStringLiteral("Prop. Area for calc"), areas), 0, 4);
    areaGrid->addWidget(new QLabel(QStringLiteral("Unit Area"), areas), 1, 0);
    areaGrid->addWidget(unitArea, 1, 1);
    areaGrid->addWidget(unitAreaCalc, 1, 3);
    areaGrid->addWidget(new QLabel(QStringLiteral("Unit Area for calc"), areas), 1, 4);
    areaGrid->addWidget(new QLabel(QStringLiteral("Area %"), areas), 2, 0);
    areaGrid->addWidget(areaPercent, 2, 1);
    areaGrid->addWidget(areaPercentCalc, 2, 3);
    areaGrid->addWidget(new QLabel(QStringLiteral("Area % for calc"), areas), 2, 4);
    copyButton->setFixedWidth(32);

    auto* method = new CTGroupBox(QStringLiteral("Calculation method"), this);
    auto* methodGrid = new QGridLayout(method);
    methodGrid->addWidget(rateRadio, 0, 0);
    methodGrid->addWidget(new QLabel(QStringLiteral("$"), method), 0, 1);
    methodGrid->addWidget(rateEdit, 0, 2);
    methodGrid->addWidget(calculateRadio, 1, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Start Date"), method));
    range->addWidget(startPicker);
    range->addWidget(new QLabel(QStringLiteral("End Date"), method));
    range->addWidget(endPicker);
    range->addWidget(goButton);
    range->addWidget(calculatedLabel);
    range->addStretch();
    methodGrid->addLayout(range, 2, 0, 1, 4);
    methodGrid->addWidget(manualRadio, 3, 0);
    methodGrid->addWidget(new QLabel(QStringLiteral("$"), method), 3, 1);
    methodGrid->addWidget(baseEdit, 3, 2);
    methodGrid->setColumnStretch(3, 1);

    auto* amounts = new QGridLayout;
    amounts->addWidget(new QLabel(QStringLiteral("Yearly CAM"), this), 0, 0);
    amounts->addWidget(yearlyEdit, 0, 1);
    amounts->addWidget(new QLabel(QStringLiteral("Monthly CAM"), this), 0, 2);
    amounts->addWidget(monthlyEdit, 0, 3);

    auto* left = new QVBoxLayout;
    left->addWidget(m_grid, 1);
    auto* period = new QHBoxLayout;
    period->addWidget(dateRangeLabel, 1);
    period->addWidget(changeButton);
    left->addLayout(period);
    left->addWidget(useCharge);

    auto* right = new QVBoxLayout;
    right->addWidget(areas);
    right->addWidget(method);
    right->addLayout(amounts);
    right->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Total Monthly CAM"), this));
    bottom->addWidget(totalEdit);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    m_grid->setMinimumWidth(272);
    totalEdit->setMaximumWidth(120);

    // idClicked and clicked report user clicks only, so code that sets a button or box itself must
    // call the handler too; textChanged also fires for setText, which is how one computed field
    // sets off the next.
    connect(methods, &QButtonGroup::idClicked, this, [this] { OnMethodChange(); });
    connect(goButton, &QPushButton::clicked, this, [this] { OnCalculateBase(); });
    connect(changeButton, &QPushButton::clicked, this, [this] { OnChangePeriod(); });
    connect(useCharge, &QCheckBox::clicked, this, [this] { OnUseCharge(); });
    connect(copyButton, &QPushButton::clicked, this, [this] { OnCopyAreas(); });
    connect(propAreaCalc, &QLineEdit::textChanged, this, [this] { OnAreaChange(); });
    connect(unitAreaCalc, &QLineEdit::textChanged, this, [this] { OnAreaChange(); });
    connect(areaPercentCalc, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    connect(rateEdit, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    connect(baseEdit, &QLineEdit::textChanged, this, [this] { OnBaseChange(); });
    connect(monthlyEdit, &QLineEdit::textChanged, this, [this] { StoreLine(); });
    connect(m_grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::GVN_SELCHANGED && notify.row >= m_grid->GetFixedRowCount())
            OnLineSelected(notify.row);
    });
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CCamCalculatorDlg::~CCamCalculatorDlg()
{
    // A focused amount edit tidies its text when the closing window takes its
    // focus away; by then this dialog is half gone, so its handlers must not run.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

bool CCamCalculatorDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    // Filling the area fields sets off OnAreaChange and Recalculate; with m_loading set, none of
    // that reaches a line.
    m_loading = true;
    for (CParsedEdit* edit : {propAreaCalc, unitAreaCalc, rateEdit, baseEdit})
        edit->SetType(CParsedEdit::Amount);
    areaPercentCalc->SetType(CParsedEdit::Amount4);
    monthlyEdit->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    totalEdit->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    totalEdit->setText(m_sTotal);

    // One query gives the unit's area, its tenant and the summed area of the building's units,
    // leaving out units with a negative indatabase. Without a row the areas stay blank and the
    // tenant stays as it was.
    CResultSet result = m_pDB->MakeResultSet(
        ht::sql("SELECT area, (SELECT SUM(area) FROM apts as a WHERE a.buildingid=apts.buildingid and "
                "a.indatabase>=0) as building_area, tenantid FROM apts where id = ?",
                m_nUnit));
    if (CRow row = result.GetNextRow()) {
        const QString building = row("building_area").str();
        const QString unit = row("area").str();
        propArea->setText(building);
        propAreaCalc->setText(building);
        unitArea->setText(unit);
        unitAreaCalc->setText(unit);
        // A property without area gives no share: the percent stays empty.
        const double total = row("building_area").doubleVal();
        const QString percent =
            total != 0.0 ? QString::number(row("area").doubleVal() / total * 100.0, 'f', 4) : QString();
        areaPercent->setText(percent);
        areaPercentCalc->setText(percent);
        m_nTenant = row("tenantid").intVal();
    }
    m_grid->m_nTenant = m_nTenant;
    m_grid->Attach();
    m_grid->FillGrid();
    m_loading = false;
    // Until a row is picked there is no line to edit, so both the fields and the tick box are
    // closed; LoadLine opens them.
    EnableEditing(false);
    useCharge->setEnabled(false);
    showDateRange();
    // The grid chooses no line by itself: a line is loaded when the user picks it.
    okButton->setFocus();
    return true;
}

// The dates of the first shown line stand for the whole period. With no line shown the label keeps
// its present text.
void CCamCalculatorDlg::showDateRange()
{
    if (m_grid->GetRowCount() <= m_grid->GetFixedRowCount())
        return;
    const int line = m_grid->LineOf(m_grid->GetFixedRowCount());
    if (line < 0)
        return;
    const CAM_INFORMATION& first = m_grid->m_lines[size_t(line)];
    const QString format = GetShortDateFormat(QLatin1Char('/'));
    dateRangeLabel->setText(first.start.Format(format) + QStringLiteral(" to ") + first.end.Format(format));
}

// Opening the fields enables every listed control at first, then OnMethodChange closes those that
// belong to the other methods and recalculates. Closing them stops short of that, so it changes no
// amount.
void CCamCalculatorDlg::EnableEditing(bool enable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{propAreaCalc, unitAreaCalc, areaPercentCalc, rateEdit,
                                                            baseEdit, monthlyEdit, startPicker, endPicker, rateRadio,
                                                            calculateRadio, manualRadio, goButton, copyButton})
        control->setEnabled(enable);
    if (enable)
        OnMethodChange();
}

// Recalculate and StoreLine call this afresh, so the buttons and not an earlier m_nMethod decide;
// with no button checked the method is -1 and the yearly amount 0.
void CCamCalculatorDlg::readMethod()
{
    if (rateRadio->isChecked())
        m_nMethod = 0;
    else if (calculateRadio->isChecked())
        m_nMethod = 1;
    else if (manualRadio->isChecked())
        m_nMethod = 2;
    else
        m_nMethod = -1;
}

void CCamCalculatorDlg::showMethod()
{
    // A method outside the three leaves every button clear.
    auto* group = rateRadio->group();
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // three states are set.
    group->setExclusive(false);
    rateRadio->setChecked(m_nMethod == 0);
    calculateRadio->setChecked(m_nMethod == 1);
    manualRadio->setChecked(m_nMethod == 2);
    group->setExclusive(true);
}

void CCamCalculatorDlg::OnMethodChange()
{
    readMethod();
    rateEdit->setEnabled(m_nMethod == 0);
    startPicker->setEnabled(m_nMethod == 1);
    endPicker->setEnabled(m_nMethod == 1);
    goButton->setEnabled(m_nMethod == 1);
    baseEdit->setEnabled(m_nMethod == 2);
    Recalculate();
}

// A rate of 6 on a unit area of 500 gives 3000 a year and 250.00 a month; a base of 12000 at 25
// percent gives the same. Methods 1 and 2 differ only in how the base got into its edit.
void CCamCalculatorDlg::Recalculate()
{
    readMethod();
    double yearly = 0.0;
    if (m_nMethod == 0)
        yearly = rateEdit->GetWindowTextNum() * unitAreaCalc->GetWindowTextNum();
    else if (m_nMethod == 1 || m_nMethod == 2)
        yearly = baseEdit->GetWindowTextNum() * areaPercentCalc->GetWindowTextNum() / 100.0;
    yearlyEdit->setText(ht::moneyText(yearly));
    monthlyEdit->setText(ht::moneyText(yearly / 12.0));
    // Setting the monthly text stores the line only if the text changed; this call also saves a
    // changed rate or method that leaves the amount as it was.
    StoreLine();
}

// Copies the edits into the line of the focused row, then refreshes that row and the total. It
// does nothing while fields are being filled, while the dialog is not visible, or when the focus
// is on no line, so such changes stay in the edits.
void CCamCalculatorDlg::StoreLine()
{
    if (m_loading || !isVisible() || !m_grid->IsWindow())
        return;
    const CCellID focus = m_grid->GetFocusCell();
    if (!focus.IsValid() || focus.row < m_grid->GetFixedRowCount())
        return;
    const int index = m_grid->LineOf(focus.row);
    if (index < 0)
        return;
    readMethod();
    CAM_INFORMATION& line = m_grid->m_lines[size_t(index)];
    line.used = useCharge->isChecked();
    line.prop_area = propAreaCalc->GetWindowTextNum();
    line.unit_area = unitAreaCalc->GetWindowTextNum();
    line.area_percent = areaPercentCalc->GetWindowTextNum();
    line.calc_type = m_nMethod;
    // One field holds either the rate or the base, and calc_type tells which.
    line.calc_amount = m_nMethod == 0 ? rateEdit->GetWindowTextNum() : baseEdit->GetWindowTextNum();
    // An unused charge is stored with amount 0 whatever the monthly edit shows.
    line.amount = line.used ? monthlyEdit->GetWindowTextNum() : 0.0;
    m_current = line;
    m_grid->SetNameBold(focus.row, line.used);
    m_grid->SetItemText(focus.row, 1, ht::moneyText(line.amount));
    m_grid->RedrawRow(focus.row);
    // Only lines that are both current and used count: used amounts of 250.00 and 100.00 with a
    // third charge unticked total 350.00.
    double total = 0.0;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        const int shown = m_grid->LineOf(row);
        if (shown >= 0 && m_grid->m_lines[size_t(shown)].current && m_grid->m_lines[size_t(shown)].used)
            total += m_grid->m_lines[size_t(shown)].amount;
    }
    totalEdit->setText(ht::moneyText(total));
}

void CCamCalculatorDlg::OnLineSelected(int row)
{
    const int index = m_grid->LineOf(row);
    if (index >= 0)
        LoadLine(m_grid->m_lines[size_t(index)]);
}

void CCamCalculatorDlg::LoadLine(const CAM_INFORMATION& line)
{
    // The edits' own change handlers would store the line half loaded: it is stored as it is.
    m_loading = true;
    m_current = line;
    // This may recalculate from the texts of the line shown before; m_loading keeps the result out
    // of the new line.
    EnableEditing(line.used);
    useCharge->setEnabled(true);
    useCharge->setChecked(line.used);
    if (line.used) {
        propAreaCalc->setText(ht::moneyText(line.prop_area));
        unitAreaCalc->setText(ht::moneyText(line.unit_area));
        areaPercentCalc->setText(QString::number(line.area_percent, 'f', 4));
        // calc_amount goes into both edits since it may be a rate or a base; the method set next
        // decides which one is used.
        rateEdit->setText(ht::moneyText(line.calc_amount));
        baseEdit->setText(ht::moneyText(line.calc_amount));
        m_nMethod = line.calc_type;
        showMethod();
        OnMethodChange();
        // The stored amount goes in last because OnMethodChange has just put a computed one there,
        // and the monthly amount may have been typed by hand.
        monthlyEdit->setText(ht::moneyText(line.amount));
    }
    m_loading = false;
    // A used line is stored as loaded, which brings the total to the lines' sum.
    if (line.used)
        StoreLine();
}

// Ticking already stores through OnMethodChange; unticking only closes the fields, so StoreLine is
// needed to clear the line's amount and take it out of the total.
void CCamCalculatorDlg::OnUseCharge()
{
    EnableEditing(useCharge->isChecked());
    StoreLine();
}

void CCamCalculatorDlg::OnCopyAreas()
{
    propAreaCalc->setText(propArea->text());
    unitAreaCalc->setText(unitArea->text());
    // The percent is copied last, since each area change recomputes it from the areas as they
    // stand.
    areaPercentCalc->setText(areaPercent->text());
}

void CCamCalculatorDlg::OnAreaChange()
{
    // A unit of 500 in a property of 2000 gives 25.0000. The new percent text then sets off
    // Recalculate.
    const double property = propAreaCalc->GetWindowTextNum();
    // A property without area gives no share: the percent stays empty.
    areaPercentCalc->setText(property != 0.0
                                 ? QString::number(unitAreaCalc->GetWindowTextNum() / property * 100.0, 'f', 4)
                                 : QString());
}

// A change of the base, typed or set, hides the label that marks it as calculated.
void CCamCalculatorDlg::OnBaseChange()
{
    calculatedLabel->hide();
    Recalculate();
}

void CCamCalculatorDlg::OnCalculateBase()
{
    // Sums the expenses booked to the loaded line's charge in the unit's building, both end dates
    // included.
    CResultSet result = m_pDB->MakeResultSet(
        ht::sql("SELECT SUM(amount) as amount FROM expenseentry WHERE cam=? and buildingid = (select buildingid from "
                "apts where id = ?) and `date` >= ? and `date` <= ?",
                m_current.recordid, m_nUnit, ht::date(camPickerDate(startPicker)), ht::date(camPickerDate(endPicker))));
    const CRow row = result.GetNextRow();
    // SUM over no matching expenses gives NULL, which becomes 0.00.
    const CValue sum = row ? row("amount") : CValue();
    baseEdit->setText(sum.isNull() ? QStringLiteral("0.00") : sum.str());
    // The label is shown after the text is set, because that change runs OnBaseChange, which hides
    // it.
    calculatedLabel->show();
    Recalculate();
}

void CCamCalculatorDlg::OnChangePeriod()
{
    CSelectDateDlg dialog(this);
    // The period dialog works on its own copy, so leaving it without OK changes nothing here.
    dialog.m_grid->lines = m_grid->m_lines;
    if (dialog.DoModal() != IDOK)
        return;
    m_grid->m_lines = dialog.m_grid->lines;
    // Rows depend on which lines are current, so the grid is rebuilt and the focused row is looked
    // up anew; the same row may now stand for another line.
    m_grid->FillGrid();
    const CCellID focus = m_grid->GetFocusCell();
    const int index = focus.IsValid() ? m_grid->LineOf(focus.row) : -1;
    if (index >= 0)
        LoadLine(m_grid->m_lines[size_t(index)]);
    showDateRange();
}

bool RunCamCalculator(DBPERM* session, int unitId, QWidget* parent, QString& camCharge, CamLines& lines)
{
    CCamCalculatorDlg dialog(session, unitId, parent);
    dialog.m_sTotal = camCharge;
    dialog.m_grid->m_lines = lines;
    if (dialog.DoModal() != ht::Dialog::IDOK)
        return false;
    lines = dialog.m_grid->m_lines;
    // The charge is summed over the lines current today and not read from the total edit, because
    // the user may have left the grid showing another period.
    camCharge = ht::moneyText(mirolda::camChargeOn(lines, QDate::currentDate()));
    return true;
}
