/*
 * Lets the user pick a property and an occupied unit, then open that tenant, move the tenant out
 * or move the tenant to another unit. The move buttons depend on two things: the user's right
 * shows them, and a chosen unit enables them. Each move runs its own dialog first and changes the
 * page after that dialog returns OK. A move-out is then carried out by a settlement object, which
 * also reports the tenancy it found.
 */
#include "modules/Mirolda/tenant_file/existing_tenant.h"

#include "core/db/function_rights.h"
#include "modules/Mirolda/moves/move_out_dlg.h"
#include "modules/Mirolda/moves/move_out_settlement.h"
#include "modules/Mirolda/moves/move_unit_dlg.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

CExistingTenant::CExistingTenant(QWidget* parent)
    : CMoveInOut(1, tr("Tenant Information - Select a Unit"),
                 tr("First, select a property. Then, select the unit the tenant occupies.\n"),
                 tr("Welcome to the Mirolda Wizard.\nFirst, select which property you will be editing."),
                 tr("Sorry, but no units are occupied in this property."),
                 tr("Now, select which unit the tenant occupies."),
                 tr("To see previously defined move outs and transactions, click %1"), tr("here."),
                 tr("Future Move Outs and Transactions:"), parent),
      moveOutButton(new QPushButton(tr("Move Out"), this)), moveUnitButton(new QPushButton(tr("Move Unit"), this))
{
    setObjectName(QStringLiteral("CExistingTenant"));
    filter.Type = QStringLiteral("0, 2");
    // Both keep their size and follow the page's horizontal centre.
    auto* moves = new QHBoxLayout;
    moves->addStretch();
    moves->addWidget(moveOutButton);
    moves->addWidget(moveUnitButton);
    moves->addStretch();
    grid->addLayout(moves, nextRow++, 0);
    // Hidden and disabled are separate states here: OnInitDialog shows the buttons to users with
    // the right, while unitChosen enables them.
    for (QPushButton* button : {moveOutButton, moveUnitButton}) {
        button->hide();
        button->setEnabled(false);
    }
    connect(moveOutButton, &QPushButton::clicked, this, [this] { OnMoveOut(); });
    connect(moveUnitButton, &QPushButton::clicked, this, [this] { OnMoveUnit(); });
}

bool CExistingTenant::OnInitDialog()
{
    CMoveInOut::OnInitDialog();
    if (ht::hasRight(m_pDB, ht::Right::MoveOut)) {
        moveOutButton->show();
        moveUnitButton->show();
    }
    return true;
}

void CExistingTenant::OnBuildingChanged()
{
    // Disabled before the base handles the change, so that a unit chosen during that handling
    // could enable them again.
    moveOutButton->setEnabled(false);
    moveUnitButton->setEnabled(false);
    CMoveInOut::OnBuildingChanged();
}

void CExistingTenant::unitChosen(int unitId)
{
    moveOutButton->setEnabled(true);
    moveUnitButton->setEnabled(true);
    CMoveInOut::unitChosen(unitId);
}

int CExistingTenant::OnWizardNext()
{
    return loadOnNext(propertyBox->GetData(), unitBox->GetData());
}

void CExistingTenant::OnMoveOut()
{
    if (!m_pDB)
        return;
    // The names are read before the dialog opens, because the settlement needs them later and an
    // immediate move-out takes the unit's entry out of the box.
    const QString unitText = unitBox->currentText();
    const QString propertyText = propertyBox->currentText();
    m_nBuilding = propertyBox->GetData();
    CMoveOut dialog(unitText, this);
    dialog.m_nUnit = m_nUnit;
    dialog.m_pDB = m_pDB;
    if (dialog.DoModal() != ht::Dialog::IDOK) {
        // The dialog was given the page's unit, so a 0 on return is its signal that a move-out is
        // already defined. Any other result without OK is a plain cancel and leaves the page
        // alone.
        if (dialog.m_nUnit == 0) {
            ht::PromptService::show(tr("You have already defined a move out for this unit. You may view the details "
                                       "on the list on the bottom of this screen."),
                                    ht::PromptButtons::Ok, ht::PromptIcon::None, this);
            showList();
        }
        return;
    }
    mirolda::MoveOutChoice choice;
    choice.moveOut = dialog.m_dtMoveOut;
    choice.now = dialog.m_bNow;
    choice.letter = dialog.m_nLetter;
    choice.addInterest = dialog.m_bAddInterest;
    choice.action = dialog.m_nAction;
    choice.credit = dialog.m_dtCredit;
    mirolda::MoveOutSettlement settlement(*m_pDB, this);
    const bool settled = settlement.settle(choice, m_nBuilding, m_nUnit, unitText, propertyText);
    // The unit's tenancy, once read, is the page's, whether or not the move-out went through.
    if (settlement.tenant() > 0)
        m_nTenant = settlement.tenant();
    if (!settled)
        return;
    // An immediate move-out takes the unit out of the list and sets the wizard buttons to 0, as
    // the selected tenancy has ended. A later date keeps the unit listed and returns the sheet to
    // its mode page.
    if (choice.now) {
        unitBox->removeItem(unitBox->currentIndex());
        if (sheet)
            sheet->setWizardButtons(0);
    } else if (sheet) {
        sheet->toModePage();
    }
}

void CExistingTenant::OnMoveUnit()
{
    CMoveUnit dialog(m_pDB, propertyBox->GetData(), unitBox->GetData(), nullptr);
    if (dialog.DoModal() != ht::Dialog::IDOK)
        return;
    // The same property's units, read again: the moved tenant's unit is vacant now.
    unitBox->SetData(m_pDB, true);
    // Run by hand so that both move buttons are disabled until a unit is chosen from the new list.
    OnBuildingChanged();
}
