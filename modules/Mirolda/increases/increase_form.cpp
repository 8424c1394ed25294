/*
 * Runs the rent increase notices over the ticked tenants: SendNotices walks the list and has the
 * letter made by the Notes module, then FinishNotice stores the announced settings and hands the
 * legal form to the Pelmira module. A print run loops over the ticked rows in one go, while a
 * preview stops after one notice and the link calls FinishNotice for the later ones. m_runTenant
 * carries the run between calls as a tenant id, because row numbers shift on a reload, and a
 * reload ends the run. The chosen letter is kept in the settings store and read back when a
 * session arrives.
 */
#include "modules/Mirolda/increases/increase_form.h"

#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/pdf/pelmira_exports.h"
#include "core/people/notes_exports.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/support/report_problem.h"
#include "core/text/number.h"
#include "modules/Mirolda/increases/increase_settings.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The legal form of the property's province that gives notice of a rent increase.
constexpr int kRentIncreaseNoticeForm = -2;
// A tenant's letters.
constexpr int kTenantLettersTable = 12;

}  // namespace

CIncreaseForm::CIncreaseForm(DBPERM* session, int monthIndex, QWidget* parent)
    : CIncreaseDlgParent(tr("&Print"), session, monthIndex, parent)
{
    setObjectName(QStringLiteral("CIncreaseForm"));
    pageText->setText(
        tr("On this page, you will set the new rents and LMR amounts for tenants. Increase notices will also be "
           "created. To view each notice individually, press preview. To send the notices directly to the printer, "
           "press print. Double clicking a tenant will let you manually set their increase information."));
    previewButton = new QPushButton(tr("P&review"), this);
    actionRow->insertWidget(1, previewButton);

    logBox = new QCheckBox(tr("&Log form and information that Habitrack generates"), this);
    logBox->setChecked(true);
    logPlaceBox = new QComboBox(this);
    logPlaceBox->setObjectName(QStringLiteral("logPlaceBox"));
    logPlaceBox->addItems({tr("Tenant File"), tr("Pending Forms")});
    nextFormLink = new CWndHyperlink(this);
    nextFormLink->setText(tr("Click to advanced to next form"));
    nextFormLink->hide();
    letterName = new QLineEdit(this);
    letterName->setObjectName(QStringLiteral("letterName"));
    letterName->setReadOnly(true);
    changeButton = new QPushButton(tr("Change"), this);

    // The base class filled this row with stretch, label, copies field, stretch: the count of 4
    // gives 3, so the spacing and the log widgets take places 3 to 6 and the closing stretch moves
    // to 7.
    const int at = optionsRow->count() - 1;  // before the stretch
    optionsRow->insertSpacing(at, 24);
    optionsRow->insertWidget(at + 1, logBox);
    optionsRow->insertWidget(at + 2, new QLabel(tr("Put log entry in:"), this));
    optionsRow->insertWidget(at + 3, logPlaceBox);
    auto* letterRow = new QHBoxLayout;
    letterRow->addWidget(new QLabel(tr("Letter to Send:"), this));
    letterRow->addWidget(letterName, 1);
    letterRow->addWidget(changeButton);
    letterRow->addSpacing(24);
    letterRow->addWidget(nextFormLink);
    letterRow->addStretch(1);
    optionsArea->addLayout(letterRow);

    connect(mainButton, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(changeButton, &QPushButton::clicked, this, [this] { OnChangeLetter(); });
    connect(nextFormLink, &CWndHyperlink::notifyParent, this, [this](int code) {
        if (code == CWndHyperlink::kIncompleteTarget)
            FinishNotice();
    });
}

QString CIncreaseForm::letterKey() { return ht::SettingsStore::rootKey() + QStringLiteral("\\Settings"); }

void CIncreaseForm::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    // The base class goes first: it sets m_pDB, which SetIncreaseLetter needs to look up the
    // letter's name.
    CIncreaseDlgParent::OnUpdate(hint, session, entry);
    if (hint != SessionHint || !m_pDB)
        return;
    logPlaceBox->setCurrentIndex(0);
    // With nothing stored, the 0 passed on changes nothing. A stored -1 is kept as the unsigned
    // 4294967295, and the cast to int turns it back into -1.
    const auto remembered = ht::SettingsStore::readDword(letterKey(), QStringLiteral("Increase Letter"));
    SetIncreaseLetter(remembered ? int(*remembered) : 0);
}

void CIncreaseForm::OnChangeLetter()
{
    const auto chosen = ht::BoundExport(QStringLiteral("Notes"), ht::notes::kChooseTemplate)
                            .callIfBound(m_pDB, static_cast<QWidget*>(this), 0, 3);
    if (chosen)
        SetIncreaseLetter(*chosen);
}

// Shows the template's description, then keeps its ID both for the run and in the settings store.
// An ID of 0 means no choice and leaves the earlier letter and the stored value alone; -1 is a
// real choice and is stored.
void CIncreaseForm::SetIncreaseLetter(int templateId)
{
    if (templateId == 0)
        return;
    if (templateId == -1) {
        letterName->setText(tr("None Selected"));
    } else if (m_pDB) {
        CResultSet result = m_pDB->MakeResultSet(ht::sql("SELECT Description FROM Notes WHERE ID = ?", templateId));
        if (const CRow row = result.GetNextRow())
            letterName->setText(row("Description").str());
    }
    letterTemplate = templateId;
    ht::SettingsStore::writeDword(letterKey(), QStringLiteral("Increase Letter"), quint32(templateId));
}

void CIncreaseForm::SendNotices(bool preview)
{
    // Read once: the link's later forms take the copies the run began with.
    copiesText = copiesEdit->text();
    action = preview ? QStringLiteral("open") : QStringLiteral("print");
    processedCount = 0;
    endRun();
    // The row is looked up afresh from the tenant id on each pass, and a tick set or cleared
    // during the run counts for rows not yet reached.
    for (int row = nextTickedRow(-1); row >= 0; row = nextTickedRow(rowOfTenant(m_runTenant))) {
        m_runTenant = tenants[size_t(row)].tenant_id;
        // OnGetData fills the merge fields for this row, so it must be set before the letter is
        // made.
        m_nCurrentTenant = row;
        PrintIncreaseLetter(row);
        // May leave m_runTenant at 0 when the list was reloaded. The loop must then stop:
        // rowOfTenant would find no such tenant, give -1, and the walk would start again from the
        // top.
        FinishNotice();
        // A preview makes its first notice only; a reload while a form was open ended the run.
        if (preview || !m_runTenant)
            break;
    }
    if (!preview)
        m_runTenant = 0;
}

void CIncreaseForm::listReloaded() { endRun(); }

void CIncreaseForm::endRun()
{
    m_runTenant = 0;
    nextFormLink->hide();
}

int CIncreaseForm::nextTickedRow(int row) const
{
    // Both limits are checked since the tree and `tenants` are separate containers. With rows 0
    // and 3 ticked, 0 leads to 3 and 3 leads to -1.
    for (int next = row + 1; next < tenantList->topLevelItemCount() && next < int(tenants.size()); ++next)
        if (isTicked(next))
            return next;
    return -1;
}

bool CIncreaseForm::usesPropertyDefaults(const ALLINFO& tenant)
{
    if (mirolda::followsPropertyLmr(tenant))
        return true;
    // Only the three fixed lines count, as these are the ones FixNoticeSettings writes; type 2
    // marks a line that follows the property.
    for (size_t line = 0; line < 3 && line < tenant.charges.size(); ++line)
        if (tenant.charges[line].increase_type == 2)
            return true;
    return false;
}

int CIncreaseForm::tickedCount() const
{
    int count = 0;
    for (int row = nextTickedRow(-1); row >= 0; row = nextTickedRow(row))
        ++count;
    return count;
}

void CIncreaseForm::PrintIncreaseLetter(int row)
{
    if (row < 0 || row >= int(tenants.size()))
        return;
    // An empty or unreadable field reads as 0 and is passed on as -1.
    const int copies = copiesText.toInt();
    // The letter belongs to the tenancy, not to whoever lives in the unit later.
    ht::BoundExport(QStringLiteral("Notes"), ht::notes::kPrintNote)
        .callIfBound(m_pDB, static_cast<QWidget*>(this), letterTemplate, tenants[size_t(row)].tenant_id,
                     copies == 0 ? -1 : copies, kTenantLettersTable);
}

bool CIncreaseForm::FixNoticeSettings(int row)
{
    if (!m_pDB || row < 0 || row >= int(tenants.size()))
        return false;
    const ALLINFO& tenant = tenants[size_t(row)];
    if (!propertyDefaults.contains(tenant.building_id) && usesPropertyDefaults(tenant)) {
        // Defaults never read (the unit is held by its own right, not its property's) would fix the
        // lines and the LMR settings at nothing: the tenant keeps its settings and the problem is reported.
        QTreeWidgetItem* item = tenantList->topLevelItem(row);
        ht::BoundExport(QStringLiteral("Functions.dll"), ht::functions::kReportProblem, ht::MissingExport::Quiet)
            .callIfBound(m_pDB, QString(), QString(),
                         tr("The increase settings of %1 (unit %2) were not fixed: the property's increase "
                            "defaults could not be read.")
                             .arg(item ? item->text(kLastNameColumn) : QString(),
                                  item ? item->text(kUnitColumn) : QString()));
        return false;
    }
    const INCREASEINFO& property = propertyDefaults[tenant.building_id];
    const int unit = unitOf(row);
    // The statements share one transaction, so a tenant does not end up with its rent fixed and
    // its parking still following the property.
    ht::TransactionScope scope(*m_pDB);
    for (size_t line = 0; line < 3 && line < tenant.charges.size(); ++line) {
        if (tenant.charges[line].increase_type != 2)
            continue;
        // The tenant's own increase of the line set back to the property's.
        const IncreaseColumns& c = increaseColumns(line);
        // The column names of the line are filled in along with the values. Type 0 marks the
        // increase as the tenant's own; the unit leads to the tenancy through Apts.TenantID.
        scope.run(ht::sql("UPDATE TenantInfo, Apts SET ? = 0, ? = ?, ? = ?, ? = ?, ? = ?, ? = ? WHERE TenantInfo.ID = "
                          "Apts.TenantID AND Apts.ID = ?",
                          c.type, c.amount, increaseAmountValue(property.increase_amount), c.round,
                          increaseStepValue(property.increase_round), c.decreaseType, int(property.decrease_type),
                          c.decreaseAmount, increaseAmountValue(property.decrease_amount), c.how,
                          int(property.round_how), unit));
    }
    if (mirolda::followsPropertyLmr(tenant)) {
        const int type = property.lmr_increase_type;
        // The property's LMR types 0 to 3 are the tenant's 1 to 4; "no action" sends no letter of its own.
        const int letter = type == 3 ? 0 : mirolda::propertyLmrLetter(property);
        // A property type of 1 is stored as 2 with the property's letter, a type of 3 as 4 with
        // letter 0.
        scope.run(ht::sql("UPDATE TenantInfo, Apts SET LMRIncreaseType = ?, LMRIncreaseAmount = ?, LMRLetter = ?, "
                          "LMRAction = ? WHERE Apts.TenantID = TenantInfo.ID AND Apts.ID = ?",
                          type + 1, ht::decimals(property.lmr_increase_amount, 2), letter, property.lmr_action, unit));
    }
    return scope.commit();
}

bool CIncreaseForm::FinishNotice()
{
    const int row = m_runTenant ? rowOfTenant(m_runTenant) : -1;
    if (row < 0)
        return false;
    const bool preview = action == QLatin1String("open");
    // Settings not fixed (the failure is reported) get no form: it would announce an increase that a
    // later change of the property's defaults alters. The run goes on.
    const bool fixed = FixNoticeSettings(row);
    if (fixed) {
        // The lowest bit tells whether to log, the next one where: Pending Forms with the box
        // ticked gives 2 * 1 + 1 = 3, Tenant File with it cleared gives 0.
        const int logFlags = 2 * logPlaceBox->currentIndex() + (logBox->isChecked() ? 1 : 0);
        ht::BoundExport(QStringLiteral("Pelmira"), ht::pelmira::kLegalForm)
            .callIfBound(kRentIncreaseNoticeForm, unitOf(row), m_pDB, window(), logFlags, action, copiesText.toInt(),
                         0);
        ++processedCount;
        // The list reloaded while the form was open: the run ended with it.
        if (!m_runTenant)
            return false;
    }
    // A print run is moved on by the loop in SendNotices, which needs m_runTenant unchanged to
    // find its place.
    if (!preview)
        return fixed;
    // The ticks are read again at each notice: the next tenant is the next row ticked now.
    const int next = nextTickedRow(row);
    // With none left the index goes past the last row, where OnGetData answers 0 and fills
    // nothing.
    m_nCurrentTenant = next >= 0 ? next : tenantList->topLevelItemCount();
    m_runTenant = next >= 0 ? tenants[size_t(next)].tenant_id : 0;
    // The total is counted anew, so ticks changed during the run show: one form made with three
    // rows ticked reads 1/3.
    nextFormLink->setText(tr("Click to advance to next form. Processed: %1/%2").arg(processedCount).arg(tickedCount()));
    nextFormLink->setVisible(next >= 0);
    return fixed;
}
