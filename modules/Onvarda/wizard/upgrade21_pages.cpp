/*
 * Builds the pages of the upgrade wizard: a welcome, two pages of questions and a closing note.
 * The constructors lay out texts and radio pairs, and the question pages keep the button groups
 * that addRadios returns. SaveChoices later turns the checked ids into fields of one
 * UPGRADE_CHOICES, with each question page filling its own fields. Id 0 is the first radio and id
 * 1 the second, a numbering on which every SaveChoices relies.
 */
#include "modules/Onvarda/wizard/upgrade21_pages.h"

#include "platform/settings_store.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Two radios side by side, "Yes" (0) and "No" (1) unless named otherwise; the first is checked.
QButtonGroup* addRadios(QWidget* page, QVBoxLayout* layout, QRadioButton*& first, QRadioButton*& second,
                        const QString& firstText, const QString& secondText, Qt::Orientation orientation)
{
    // The page owns the group and both radios, so the pointers handed back stay good as long as
    // the page does.
    auto* group = new QButtonGroup(page);
    first = new QRadioButton(firstText, page);
    second = new QRadioButton(secondText, page);
    group->addButton(first, 0);
    group->addButton(second, 1);
    // With one radio checked from the start the exclusive group always has an answer, and
    // checkedId() does not return -1.
    first->setChecked(true);
    // The casts give both branches one type, and QBoxLayout is the base that offers addStretch().
    QBoxLayout* row = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                    : static_cast<QBoxLayout*>(new QVBoxLayout);
    row->setContentsMargins(24, 0, 0, 0);
    row->addWidget(first);
    row->addWidget(second);
    // Takes up the spare width so that the two radios stay together at the left.
    if (orientation == Qt::Horizontal)
        row->addStretch();
    layout->addLayout(row);
    return group;
}

}  // namespace

CUpgrade21Page1::CUpgrade21Page1(QWidget* parent) : CWizardPage(4003, parent)
{
    addText(QStringLiteral("Welcome to the Habitrack Upgrade Wizard! This will help you upgrade from Habitrack 2.0 "
                           "to Habitrack 2.1. "));
    addText(QStringLiteral("Press \"Next\" to start the wizard."));
    pageLayout()->addStretch();
}

// Both questions start at "Yes", so a user who just moves on enables the integration and keeps the
// accounting data.
CUpgrade21Page2::CUpgrade21Page2(QWidget* parent) : CWizardPage(4004, parent)
{
    addText(QStringLiteral("Habitrack 2.1 comes with full accounting integration. Would you like to enable the "
                           "integration at this time? "));
    moreInformation = new QPushButton(QStringLiteral("&More Information on Integration"), this);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(moreInformation);
    buttonRow->addStretch();
    pageLayout()->addLayout(buttonRow);
    connect(moreInformation, &QPushButton::clicked, this, &CUpgrade21Page2::openHelp);
    m_integration = addRadios(this, pageLayout(), integrationYes, integrationNo, QStringLiteral("Yes"),
                              QStringLiteral("No"), Qt::Horizontal);
    addText(QStringLiteral("Note: Integration only starts from today, forward!"));
    addText(QStringLiteral("Do you currently use the accounting features of Habitrack? "));
    m_accounting = addRadios(this, pageLayout(), accountingYes, accountingNo, QStringLiteral("Yes"),
                             QStringLiteral("No"), Qt::Horizontal);
    addText(QStringLiteral("Note: If you answer no to the above question, you will lose any accounting information "
                           "already inputed."));
    pageLayout()->addStretch();
}

// The fields are worded negatively, so "No" (id 1) stores true. Untouched radios store false in
// both.
void CUpgrade21Page2::SaveChoices(UPGRADE_CHOICES& choices)
{
    choices.no_integration = m_integration->checkedId() == 1;
    choices.no_current_accounting = m_accounting->checkedId() == 1;
}

// The address comes from the program's options. Where it is missing or empty the button does
// nothing.
void CUpgrade21Page2::openHelp()
{
    const auto address = ht::SettingsStore::readString(ht::SettingsStore::optionsKey(), helpAddressName());
    if (address && !address->isEmpty())
        QDesktopServices::openUrl(QUrl(*address));
}

// The name field belongs to the second answer, "One company for all properties", and can be edited
// only while that one is checked.
CUpgrade21Page3::CUpgrade21Page3(QWidget* parent) : CWizardPage(4005, parent)
{
    addText(QStringLiteral("In simple terms, there are two different ways to keep track relate companies and "
                           "properties. The first is to create one company per property, and the second is to have "
                           "one company for all properties.\nWhich would you like to use?"));
    m_companies = addRadios(this, pageLayout(), companyPerProperty, oneCompany,
                            QStringLiteral("One company per property"),
                            QStringLiteral("One company for all properties"), Qt::Vertical);
    companyName = new QLineEdit(this);
    // Matches the first radio, which addRadios checks. No click has happened yet, so the handler
    // below has not run to set this.
    companyName->setEnabled(false);
    auto* nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(48, 0, 0, 0);
    nameRow->addWidget(companyName);
    pageLayout()->addLayout(nameRow);
    QLabel* hint = addText(QStringLiteral("This need not be the legal name."));
    hint->setContentsMargins(48, 0, 0, 0);
    addText(QStringLiteral("Note: You may also want to have more than one property per company; that cannot be done "
                           "through this wizard, but can be done manually later. Select \"One company for all "
                           "properties\" for now."));
    pageLayout()->addStretch();
    // idClicked comes from the user's clicks and not from setChecked(). The exclusive group has
    // already switched when it arrives, so reading oneCompany gives the new state whichever radio
    // was clicked.
    connect(m_companies, &QButtonGroup::idClicked, this,
            [this](int) { companyName->setEnabled(oneCompany->isChecked()); });
}

// The name is stored whatever the answer. Text typed before switching back to one company per
// property stays in the disabled field and is saved too, so one_company has to be looked at before
// company_name is used.
void CUpgrade21Page3::SaveChoices(UPGRADE_CHOICES& choices)
{
    choices.one_company = m_companies->checkedId() == 1;
    choices.company_name = companyName->text();
}

// Asks nothing and so has no SaveChoices here; it warns of the wait before the user pushes
// "Finish".
CUpgrade21Finish::CUpgrade21Finish(QWidget* parent) : CWizardPage(4007, parent)
{
    addText(QStringLiteral("Congratulations! You have successfully configured Habitrack 2.1. Push \"Finish\" to save "
                           "your settings and complete the upgrade."));
    addText(QStringLiteral("Note: The upgrade process may take a few minutes, during which your computer may become "
                           "unresponsive. Just wait it out."));
    pageLayout()->addStretch();
}
