#pragma once
// The four pages of the upgrade wizard to integrated accounting.

#include "modules/Onvarda/wizard/wizard_page.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CUpgrade21Page1 : public CWizardPage {
    Q_OBJECT
public:
    explicit CUpgrade21Page1(QWidget* parent);
};

// Whether to turn integration on, and whether accounts are kept in the program today.
class CUpgrade21Page2 : public CWizardPage {
    Q_OBJECT
public:
    explicit CUpgrade21Page2(QWidget* parent);
    void SaveChoices(UPGRADE_CHOICES& choices) override;

    // The settings value that holds the address of the help page on integration; none opens nothing.
    static QString helpAddressName() { return QStringLiteral("IntegrationHelpAddress"); }

    QRadioButton* integrationYes;
    QRadioButton* integrationNo;
    QRadioButton* accountingYes;
    QRadioButton* accountingNo;
    QPushButton* moreInformation;

private:
    void openHelp();
    QButtonGroup* m_integration;
    QButtonGroup* m_accounting;
};

// One company per property, or one company (named here) for all of them.
class CUpgrade21Page3 : public CWizardPage {
    Q_OBJECT
public:
    explicit CUpgrade21Page3(QWidget* parent);
    void SaveChoices(UPGRADE_CHOICES& choices) override;

    QRadioButton* companyPerProperty;
    QRadioButton* oneCompany;
    QLineEdit* companyName;

private:
    QButtonGroup* m_companies;
};

class CUpgrade21Finish : public CWizardPage {
    Q_OBJECT
public:
    explicit CUpgrade21Finish(QWidget* parent);
};
