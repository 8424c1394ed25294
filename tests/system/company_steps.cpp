/*
 * Changes the current company's legal name through Company Information and checks that it was
 * stored, then checks which company Company Defaults shows. Both windows are opened by viewOpens,
 * which waits until they are visible, so the steps after it use them directly. The expected values
 * come from currentCompany, which reads the database afresh on each call.
 */
#include "tests/system/company_steps.h"

#include "modules/accounting/setup/comp_defaults_dlg.h"
#include "modules/accounting/setup/company_info_dlg.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace systest {

namespace {

const QString kLegalName = QStringLiteral("Maple Holdings Incorporated");

// The user's current accounting company, as stored.
QString currentCompany(const char* column)
{
    // The column name becomes part of the SQL text itself, so callers pass only fixed names such
    // as "LegalName". The result is empty when the option names no existing company.
    return value(QStringLiteral("SELECT %1 FROM companies WHERE ID = (SELECT value FROM options WHERE name = "
                                "'AccountingCompany')")
                     .arg(QLatin1String(column)));
}

}  // namespace

std::vector<Step> companySteps(QWidget* mainWindow)
{
    return {
        viewOpens(mainWindow, QStringLiteral("Company Information"), "CCompanyInfoDlg"),
        {QStringLiteral("the company's legal name is changed and saved with OK"),
         [mainWindow] {
             auto* view = visible<CCompanyInfoDlg>("CCompanyInfoDlg", mainWindow);
             // Checked before the edit, so that the new name is not put on some other company
             // without a failure being noted.
             if (view->nameLabel->text() != currentCompany("Name"))
                 fail(QStringLiteral("Company Information shows \"%1\", not the current company")
                          .arg(view->nameLabel->text()));
             view->legalNameEdit->setText(kLegalName);
             screenshot(mainWindow, QStringLiteral("company_information"));
             view->okButton->click();
             // The name is read back straight after the click, so OK has to have stored it by the
             // time click() returns.
             if (currentCompany("LegalName") != kLegalName)
                 fail(QStringLiteral("the company's legal name is stored as \"%1\"").arg(currentCompany("LegalName")));
             return true;
         }},
        {QStringLiteral("Company Information closes"),
         [mainWindow] { return !visibleWidget("CCompanyInfoDlg", mainWindow); }},
        viewOpens(mainWindow, QStringLiteral("Company Defaults"), "CCompDefaultsDlg"),
        {QStringLiteral("Company Defaults shows the current company"),
         [mainWindow] {
             auto* view = visible<CCompDefaultsDlg>("CCompDefaultsDlg", mainWindow);
             screenshot(mainWindow, QStringLiteral("company_defaults"));
             const QString company = currentCompany("Name");
             // An empty name is refused first; otherwise a missing company and a label without a
             // name would agree with each other.
             if (company.isEmpty() || view->companyName->text() != QStringLiteral("Company Name: ") + company)
                 fail(QStringLiteral("Company Defaults shows \"%1\" for the company \"%2\"")
                          .arg(view->companyName->text(), company));
             return true;
         }},
    };
}

}  // namespace systest
