/*
 * Loads twelve session options into controls and, on OK, hands all of them to UpdateDefaults in
 * one call. OnInitDialog reads them through setting(), from the options map the DBPERM holds, and
 * shownSettings() is its mirror image: an option added to one needs its line in the other under
 * the same key. Nothing is written while the user edits, and a failed write leaves the dialog open
 * with the choices intact. Print Void passes on the style on screen, not the stored one.
 */
#include "modules/accounting/setup/accounting_settings_dlg.h"

#include "controls/date_edit.h"
#include "core/accounting/lookups.h"
#include "core/accounting/tenant_pay_type.h"
#include "core/db/dbperm.h"
#include "core/records/db_item_list.h"
#include "core/reports/saved_report.h"
#include "core/text/list_order.h"
#include "core/text/number.h"
#include "modules/accounting/ledger/test_cheque.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The report type of cheque layouts.
constexpr int kChequeReportType = 28;

// Exactly "1" or "0", because OnInitDialog compares IntegratedAccounting, posting_period,
// warn_on_none and reset_building with the text "1".
QString settingsFlag(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// The row number as text, so the order of a list's rows is part of the stored data: "2" in
// hide_buildings means its third row. A list without a selection gives "-1".
QString settingsIndex(const QComboBox* list) { return QString::number(list->currentIndex()); }

}  // namespace

CAccountingSettingsDlg::CAccountingSettingsDlg(DBPERM* db, QWidget* parent)
    : ht::Dialog(parent), integratedCheck(new QCheckBox(tr("Use Integrated Accounting"), this)),
      startDate(new ht::DateEdit(QDate::currentDate(), this)),
      postingPeriodCheck(new QCheckBox(tr("Use Separate Posting Date"), this)),
      resetBuildingCheck(new QCheckBox(tr("Reset Property to 'None' after save"), this)),
      warnOnNoneCheck(new QCheckBox(tr("Warn when Property is 'None'"), this)), chequeStyleList(new QComboBox(this)),
      signatureList(new QComboBox(this)), payTypeList(new QComboBox(this)),
      printVoidButton(new QPushButton(tr("Print Void"), this)), buildingsList(new QComboBox(this)),
      chequeAddressCheck(new QCheckBox(tr("Print Address on preprinted cheques"), this)),
      asoCheck(new QCheckBox(tr("Print A.S.O beside PER"), this)),
      grayBoxCheck(new QCheckBox(tr("Hide gray box behind amount"), this)), m_db(db)
{
    setWindowTitle(tr("Set Accounting Settings"));
    setObjectName(QStringLiteral("CAccountingSettingsDlg"));
    // The rows read 0, 1 and 2 in this order, so the index stored in cheque_signature is also the
    // number of lines shown.
    signatureList->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    payTypeList->addItems(ht::tenantPayTypes());
    // hide_buildings stores the row index, so a row put in the middle would change what values
    // already stored select.
    buildingsList->addItems({tr("Always show all buildings"),
                             tr("Hide buildings from different companies in accounting modules"),
                             tr("Always hide buildings from different companies")});

    auto* integration = new QHBoxLayout;
    integration->addWidget(integratedCheck);
    integration->addStretch();
    integration->addWidget(new QLabel(tr("Integration Start Date:"), this));
    integration->addWidget(startDate);

    auto* micr = new QGroupBox(tr("MICR Options"), this);
    // Adding controls to this layout moves them from the dialog to the group box as their parent.
    auto* micrLayout = new QGridLayout(micr);
    micrLayout->addWidget(new QLabel(tr("# Signature Lines"), micr), 0, 0);
    micrLayout->addWidget(signatureList, 0, 1);
    micrLayout->addWidget(asoCheck, 1, 0, 1, 2);
    micrLayout->addWidget(grayBoxCheck, 2, 0, 1, 2);

    auto* cheques = new QGridLayout;
    cheques->addWidget(new QLabel(tr("Cheque Style"), this), 0, 0);
    cheques->addWidget(chequeStyleList, 0, 1);
    cheques->addWidget(printVoidButton, 0, 2);
    cheques->addWidget(chequeAddressCheck, 1, 0, 1, 3);
    cheques->addWidget(micr, 2, 0, 1, 3);
    cheques->addWidget(new QLabel(tr("Default Payment Type"), this), 3, 0);
    cheques->addWidget(payTypeList, 3, 1, 1, 2);
    cheques->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(integration);
    layout->addWidget(postingPeriodCheck);
    layout->addWidget(resetBuildingCheck);
    layout->addWidget(warnOnNoneCheck);
    layout->addWidget(buildingsList);
    layout->addLayout(cheques);
    layout->addWidget(buttons);

    // toggled also fires when code changes the box, so the date field follows both the user and
    // setChecked.
    connect(integratedCheck, &QCheckBox::toggled, this, [this] { OnIntegrated(); });
    connect(printVoidButton, &QPushButton::clicked, this, [this] { OnPrintVoid(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString CAccountingSettingsDlg::setting(const char* name) const
{
    // Without a session every option reads as empty text.
    return m_db ? m_db->options.value(QString::fromLatin1(name)) : QString();
}

bool CAccountingSettingsDlg::OnInitDialog()
{
    const auto exactlyOne = [this](const char* name) { return setting(name) == QLatin1String("1"); };
    const auto number = [this](const char* name) { return CNumber::parseInt(setting(name)); };
    integratedCheck->setChecked(exactlyOne("IntegratedAccounting"));
    // Read as stored, "%Y-%m-%d" or in the user's own date form; unreadable text keeps today.
    COleDateTime start;
    if (start.ParseDateTime(setting("2.1_upgrade_date")))
        startDate->setDate(start.toQDateTime().date());
    // Needed although toggled is connected: a new check box is unchecked, so setChecked(false)
    // changes nothing and emits nothing, and the date would stay enabled with integration off.
    OnIntegrated();
    postingPeriodCheck->setChecked(exactlyOne("posting_period"));
    warnOnNoneCheck->setChecked(exactlyOne("warn_on_none"));
    resetBuildingCheck->setChecked(exactlyOne("reset_building"));
    // An index the list does not have leaves it without a selection.
    buildingsList->setCurrentIndex(number("hide_buildings"));
    signatureList->setCurrentIndex(number("cheque_signature"));
    payTypeList->setCurrentIndex(number("default_tenant_pay_type"));
    // These three accept any nonzero number: a stored "2" checks them, while the same "2" in
    // posting_period leaves that box unchecked.
    chequeAddressCheck->setChecked(number("cheque_address") != 0);
    grayBoxCheck->setChecked(number("cheque_gray_box") != 0);
    asoCheck->setChecked(number("aso_on_cheque") != 0);
    loadChequeStyles();
    return ht::Dialog::OnInitDialog();
}

void CAccountingSettingsDlg::loadChequeStyles()
{
    CDBItemList<REPORT> reports(m_db);
    // m_Item carries the filter, so it must be complete before GetAll runs.
    reports.m_Item.SetReportTypes({kChequeReportType});
    reports.m_Item.name = QStringLiteral("cheque");
    QStringList names;
    for (const REPORT& report : reports.GetAll())
        names << report.name;
    // The list sorts itself, as a sorted drop-down list does.
    ht::sortAsListed(names);
    // Sorted before it is added, because indexOf below counts in names and its result is used as a
    // row of the list. With the sorted names A, B, C and the stored style B, row 1 is selected; a
    // name that is not there gives -1, which selects nothing.
    chequeStyleList->addItems(names);
    chequeStyleList->setCurrentIndex(names.indexOf(setting("cheque_style_name")));
}

void CAccountingSettingsDlg::OnIntegrated() { startDate->setEnabled(integratedCheck->isChecked()); }

void CAccountingSettingsDlg::OnPrintVoid() { accounting::PrintVoid(m_db, chequeStyleList->currentText(), this); }

std::map<QString, QString> CAccountingSettingsDlg::shownSettings() const
{
    return {
        {QStringLiteral("IntegratedAccounting"), settingsFlag(integratedCheck)},
        // Stored even while integration is off.
        {QStringLiteral("2.1_upgrade_date"), startDate->date().toString(Qt::ISODate)},
        {QStringLiteral("posting_period"), settingsFlag(postingPeriodCheck)},
        {QStringLiteral("reset_building"), settingsFlag(resetBuildingCheck)},
        {QStringLiteral("warn_on_none"), settingsFlag(warnOnNoneCheck)},
        {QStringLiteral("hide_buildings"), settingsIndex(buildingsList)},
        {QStringLiteral("cheque_style_name"), chequeStyleList->currentText()},
        {QStringLiteral("cheque_signature"), settingsIndex(signatureList)},
        {QStringLiteral("aso_on_cheque"), settingsFlag(asoCheck)},
        {QStringLiteral("cheque_gray_box"), settingsFlag(grayBoxCheck)},
        {QStringLiteral("default_tenant_pay_type"), settingsIndex(payTypeList)},
        {QStringLiteral("cheque_address"), settingsFlag(chequeAddressCheck)},
    };
}

void CAccountingSettingsDlg::OnOK()
{
    // Zero counts as failure; returning before the base OnOK keeps the dialog and its choices.
    if (UpdateDefaults(m_db, shownSettings()) == 0) {
        ht::PromptService::show(tr("The accounting settings could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
        return;
    }
    ht::Dialog::OnOK();
}
