/*
 * Lets one button either pick an existing company or create one first, and then makes the result
 * current. The selected row of companyBox decides which: a row with a record is an existing
 * company, a row without one means a new company, and OnCompanyChanged enables the matching
 * controls. Both boxes list companies, so fillSources runs again after a creation or deletion.
 * OnOK keeps a fixed order: create if needed, set current, give the frame the session again,
 * close; a failure in the first two steps keeps the dialog open.
 */
#include "modules/accounting/setup/choose_company.h"

#include "core/accounting/lookups.h"
#include "modules/accounting/frame/are_you_sure.h"
#include "modules/accounting/periods/year_start_edit.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CChooseCompany::CChooseCompany(DBPERM* session, QWidget* parent) : ht::Dialog(parent), m_db(session)
{
    setWindowTitle(tr("Choose Company"));
    companyBox = new CDBCBox<COMPANY>(this);
    deleteButton = new QPushButton(tr("Delete"), this);
    nameEdit = new QLineEdit(this);
    vendorsCheck = new QCheckBox(tr("Vendors"), this);
    accountsCheck = new QCheckBox(tr("Chart of Accounts"), this);
    sourceBox = new CDBCBox<COMPANY>(this);
    yearStart = new accounting::YearStartEdit(this);
    okButton = new QPushButton(tr("&Choose Company"), this);
    cancelButton = new QPushButton(tr("Cancel"), this);
    okButton->setDefault(true);

    auto* chosen = new QHBoxLayout;
    chosen->addWidget(companyBox, 1);
    chosen->addWidget(deleteButton);
    auto* copies = new QHBoxLayout;
    copies->addWidget(vendorsCheck);
    copies->addWidget(accountsCheck);
    auto* newCompany = new QGroupBox(tr("New Company"), this);
    auto* form = new QFormLayout(newCompany);
    form->addRow(tr("New Company Name"), nameEdit);
    form->addRow(tr("Copy"), copies);
    form->addRow(tr("from the existing company,"), sourceBox);
    form->addRow(tr("Start of Accounting Year"), yearStart);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Company"), this));
    layout->addLayout(chosen);
    layout->addWidget(newCompany);
    layout->addLayout(buttons);

    connect(companyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnCompanyChanged();
    });
    // Matters for a new company only: the field is disabled while an existing company is selected,
    // and OnCompanyChanged sets the button itself then.
    connect(nameEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { okButton->setEnabled(!text.isEmpty()); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CChooseCompany::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    companyBox->m_nAddNew = 1;
    companyBox->m_bReloadOnWrite = true;
    std::map<QString, QString> all;
    companyBox->SetData(m_db, all, true);
    companyBox->EnableRename(1);
    companyBox->SetCurSelData(GetCurrentCompany(m_db), 0);
    // Called directly, so that the controls match the first selection whether or not SetCurSelData
    // sends CBN_SELCHANGE.
    OnCompanyChanged();
    fillSources();
    yearStart->setFirstDay(QDate(QDate::currentDate().year(), 1, 1));
    return true;
}

void CChooseCompany::fillSources()
{
    std::map<QString, QString> all;
    sourceBox->SetData(m_db, all, true);
    sourceBox->insertItem(0, tr("Do not Copy"));
    sourceBox->SetItemData(0, kDoNotCopy);
    // A new company starts with nothing copied unless the user chooses a
    // source; the rows inserted above it keep the choice where it is.
    sourceBox->setCurrentIndex(0);
    sourceBox->insertItem(0, tr("Default Accounts"));
    sourceBox->SetItemData(0, kDefaultAccounts);
    // The first company may found a chart that every company shares.
    if (sourceBox->count() == 2) {
        // Two rows mean that no company was listed, only "Do not Copy" and "Default Accounts". The
        // selected "Do not Copy" then ends in row 2, pushed down from 0 by the two later
        // insertions. With one company the count is 3 and this row is left out.
        sourceBox->insertItem(0, tr("Create Global Default Accounts"));
        sourceBox->SetItemData(0, kGlobalDefaultAccounts);
    }
}

void CChooseCompany::OnCompanyChanged()
{
    // Everything is switched off first, so each case below turns on only what it needs and no
    // state of the previous row survives.
    for (QWidget* control : std::initializer_list<QWidget*>{nameEdit, vendorsCheck, accountsCheck, sourceBox, yearStart,
                                                            okButton, deleteButton})
        control->setEnabled(false);
    if (companyBox->currentIndex() < 0)
        return;
    if (!companyBox->GetCurData()) {
        for (QWidget* control :
             std::initializer_list<QWidget*>{nameEdit, vendorsCheck, accountsCheck, sourceBox, yearStart})
            control->setEnabled(true);
        // The name may have been typed before the user looked at another company, so its present
        // text decides, not a change of it.
        okButton->setEnabled(!nameEdit->text().isEmpty());
        okButton->setText(tr("&Create Company"));
        return;
    }
    deleteButton->setEnabled(true);
    okButton->setText(tr("&Choose Company"));
    okButton->setEnabled(true);
}

void CChooseCompany::OnDelete()
{
    if (!accounting::areYouSure(this,
                                tr("Are you sure you would like to delete the selected accounting company?\n\nThis "
                                   "cannot be undone."),
                                ht::PromptIcon::Error)
        || !accounting::areYouSure(this,
                                   tr("Are you COMPLETELY sure you would like to delete the selected accounting "
                                      "company?\n\nThis cannot be undone."),
                                   ht::PromptIcon::Error))
        return;
    if (companyBox->RemoveCurItem()) {
        // The selected row has changed, and the copy sources still list the deleted company.
        OnCompanyChanged();
        fillSources();
    }
}

int CChooseCompany::copySource() const
{
    // A company row gives its ID; the rows inserted by fillSources have no record and give the
    // negative number stored with them, such as -2 for "Do not Copy".
    if (CDBItem* company = sourceBox->GetCurData())
        return company->GetID();
    return int(sourceBox->GetItemData(sourceBox->currentIndex()));
}

bool CChooseCompany::createCompany(int& companyId)
{
    // Enter with no name creates nothing.
    if (nameEdit->text().isEmpty())
        return false;
    COMPANY company;
    company.PutID(-1);
    company.PutName(nameEdit->text());
    const QDate start = yearStart->firstDay();
    company.year_start = COleDateTime(start.year(), start.month(), start.day(), 0, 0, 0);
    // The copy wishes travel with the record as text. Vendors alone from company 7 give
    // copy_company "7", copy_vendors "1" and copy_accounts "0".
    company.restrictions = {
        {QStringLiteral("copy_company"), QString::number(copySource())},
        {QStringLiteral("copy_vendors"), vendorsCheck->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("copy_accounts"), accountsCheck->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
    };
    if (!companyBox->SetCurData(company, nullptr, nullptr)) {
        ht::PromptService::show(tr("The company could not be created. Nothing was saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return false;
    }
    // A later failure leaves the new company chosen in the box.
    companyBox->SetCurSelData(company.GetID(), 0);
    // The box now holds a record, so another OK after a failure takes the new company as chosen
    // and does not create it twice.
    OnCompanyChanged();
    fillSources();
    companyId = company.GetID();
    return true;
}

void CChooseCompany::OnOK()
{
    int companyId = 0;
    // Just one of the two branches fills companyId. No selection, an empty name or a failed write
    // ends here with the dialog open.
    if (CDBItem* chosen = companyBox->GetCurData())
        companyId = chosen->GetID();
    else if (companyBox->currentIndex() < 0 || !createCompany(companyId))
        return;

    COMPANY company;
    company.SetDB(m_db);
    company.PutID(companyId);
    if (!company.SetCurrentCompany()) {
        ht::PromptService::show(tr("The company could not be made the current company."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return;
    }
    // The frame takes the session anew: its settings, and with them the current company.
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->setConnection(m_db, 0);
    ht::Dialog::OnOK();
}
