/*
 * Builds a form with 21 account boxes and ties each box to the int member that holds its account
 * id. Opening the dialog fills the boxes with the accounts of companyId and selects the held ids,
 * so the caller must set companyId and the ids before that. A user's pick goes into the member at
 * once, not on OK, so the caller should take the ids only after an accepted dialog. Captions of
 * custom accounts are read from the database on opening and again after the link to the renaming
 * view.
 */
#include "modules/Castova/build_accounting_defaults.h"

#include "controls/wnd_hyperlink.h"
#include "core/accounting/accounting_exports.h"
#include "core/text/number.h"
#include "modules/Castova/account_labels.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CBuildAccountingDefaults::CBuildAccountingDefaults(DBPERM* db, QWidget* parent) : ht::Dialog(parent), m_pDB(db)
{
    setObjectName(QStringLiteral("CBuildAccountingDefaults"));
    setWindowTitle(tr("Accounting Defaults"));
    struct Slot {
        const char* caption;
        int* held;
        int custom;  // the custom account whose stored caption replaces the caption; 0 none
    };
    // Three columns of seven, as the form shows them.
    const Slot accountSlots[] = {
        {"Rental Income Acct", &rentincomeid, 0},
        {"Rents Receivables Acct", &rentrecid, 0},
        {"Other Income Acct", &otherincomeid, 0},
        {"Other Receivables Acct", &otherrecid, 0},
        {"Parking Income", &parkingincomeid, 0},
        {"CAM Charges", &prop_custom[4], 0},
        {"Commercial Rent", &commercial_rent_income, 0},
        {"LMR Holding Account", &lmracctid, 0},
        {"LMR Credit Account", &lmrcreditid, 0},
        {"Rent Credit Account", &rentcreditid, 0},
        {"Bank Account", &bankid, 0},
        {"Custom 6", &prop_custom[5], 6},
        {"Custom 8", &prop_custom[7], 8},
        {"Custom 10", &prop_custom[9], 10},
        {"Custom 1", &prop_custom[0], 1},
        {"Custom 2", &prop_custom[1], 2},
        {"Custom 3", &prop_custom[2], 3},
        {"Custom 4", &prop_custom[3], 4},
        {"Custom 7", &prop_custom[6], 7},
        {"Custom 9", &prop_custom[8], 9},
        {"Custom 11", &prop_custom[10], 11},
    };
    auto* grid = new QGridLayout(this);
    int index = 0;
    for (const Slot& slot : accountSlots) {
        auto* caption = new QLabel(tr(slot.caption), this);
        auto* box = new CDBCBox<CHARTOFACCOUNTS>(this);
        box->setMinimumWidth(160);
        // Fills column by column: index 9, the Rent Credit Account, gives column 1 and row 2, so
        // its caption sits on grid row 4 and its box on row 5. The last box of a column ends on
        // row 13, which is why the buttons go on row 14.
        const int column = index / 7;
        const int row = index % 7;
        grid->addWidget(caption, row * 2, column);
        grid->addWidget(box, row * 2 + 1, column);
        boxes.push_back({box, slot.held, caption});
        if (slot.custom)
            m_customCaptions[slot.custom] = caption;
        // The connection outlives accountSlots, so the handler takes copies of the pointers and no
        // reference to the slot.
        int* held = slot.held;
        // activated comes from a choice by the user, so selecting the held id in OnInitDialog
        // writes nothing back; a pick without an item stores 0.
        connect(box, &QComboBox::activated, this, [box, held] {
            CDBItem* chosen = box->GetCurData();
            *held = chosen ? chosen->GetID() : 0;
        });
        ++index;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    editCustomFields = new CWndHyperlink(this);
    editCustomFields->setText(tr("Edit Custom Fields"));
    connect(editCustomFields, &CWndHyperlink::notifyParent, this, [this](int code) {
        if (code == CWndHyperlink::kIncompleteTarget)
            OnEditCustomFields();
    });
    grid->addWidget(buttons, 14, 0, 1, 2);
    grid->addWidget(editCustomFields, 14, 2, Qt::AlignRight);
}

bool CBuildAccountingDefaults::OnInitDialog()
{
    std::map<QString, QString> restrictions{{QStringLiteral("companyid"), CNumber::toString(companyId, 0)}};
    for (AccountBox& slot : boxes) {
        slot.box->SetData(m_pDB, restrictions, false);
        slot.box->SetCurSelData(*slot.held, 0);
    }
    LoadCustomLabels();
    return true;
}

void CBuildAccountingDefaults::OnEditCustomFields()
{
    // The accounting module opens its renaming view in the main window and
    // returns at once: the captions read now are those still stored.
    ht::callAccountingEditor(ht::accounting::kRenameFields, m_pDB, parentWidget(), 0, 0);
    LoadCustomLabels();
}

void CBuildAccountingDefaults::LoadCustomLabels()
{
    if (!m_pDB)
        return;
    // An account that has no entry in m_customCaptions is skipped: a caption stored for custom
    // account 5 leaves CAM Charges as it is.
    for (const auto& [account, label] : castova::customAccountCaptions(*m_pDB))
        if (const auto it = m_customCaptions.find(account); it != m_customCaptions.end())
            it->second->setText(label);
    update();
}

void CBuildAccountingDefaults::OnOK()
{
    // Cleared on OK only; Cancel does not pass here and leaves the flag as the caller set it.
    use_building_defaults = 0;
    ht::Dialog::OnOK();
}
