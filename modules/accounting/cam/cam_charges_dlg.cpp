/*
 * Edits the charge names through one combo box and one name field. The selection in the box drives
 * the rest: OnSelChange fills the name and switches the controls, while OnSave and OnDelete act on
 * whatever row is selected at that moment. Both write through the box, so the dialog keeps no copy
 * of a charge between calls. Editing starts switched off and goes off again after a successful
 * save.
 */
#include "modules/accounting/cam/cam_charges_dlg.h"

#include "modules/accounting/frame/are_you_sure.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// cam_charges.name holds no more.
constexpr int kNameLength = 50;

}  // namespace

CCamChargesDlg::CCamChargesDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), chargeBox(new CDBCBox<CAMCHARGE>(this)), deleteButton(new QPushButton(tr("Delete"), this)),
      nameEdit(new QLineEdit(this)), saveButton(new QPushButton(tr("&Save"), this)),
      closeButton(new QPushButton(tr("&Close"), this)), m_db(session)
{
    setObjectName(QStringLiteral("CCamChargesDlg"));
    setWindowTitle(tr("CAM Charges"));
    chargeBox->m_nAddNew = 1;
    // A charge written shows as the database has it, a new one among the rest.
    chargeBox->m_bReloadOnWrite = true;
    nameEdit->setMaxLength(kNameLength);
    saveButton->setDefault(true);
    // Qt makes a focused auto-default button the default one. Off for Delete and Close, it keeps
    // Enter on Save even while one of them has the focus.
    deleteButton->setAutoDefault(false);
    closeButton->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(chargeBox, 0, 0, 1, 2);
    grid->addWidget(deleteButton, 0, 2);
    grid->addWidget(new QLabel(tr("Name"), this), 1, 0);
    grid->addWidget(nameEdit, 1, 1, 1, 2);
    grid->addWidget(saveButton, 2, 1);
    grid->addWidget(closeButton, 2, 2);
    grid->setColumnStretch(1, 1);

    connect(chargeBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnSelChange();
    });
    // Save comes on with the first character typed. The clear() in OnSelChange lands here too,
    // with an empty text, and must not switch Save back on for "<Add New...>".
    connect(nameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            saveButton->setEnabled(true);
    });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CCamChargesDlg::OnInitDialog()
{
    chargeBox->SetData(m_db, true);
    enableEditing(false);
    return true;
}

void CCamChargesDlg::enableEditing(bool enable)
{
    for (QWidget* widget :
         {static_cast<QWidget*>(deleteButton), static_cast<QWidget*>(saveButton), static_cast<QWidget*>(nameEdit)})
        widget->setEnabled(enable);
}

// Tells three cases apart: index -1 switches editing off, a row with a record shows its name, and
// a row without one is "<Add New...>".
void CCamChargesDlg::OnSelChange()
{
    if (chargeBox->currentIndex() < 0) {
        enableEditing(false);
        return;
    }
    enableEditing(true);
    if (CDBItem* charge = chargeBox->GetCurData()) {
        nameEdit->setText(charge->GetName());
        return;
    }
    // "<Add New...>": a name first.
    deleteButton->setEnabled(false);
    saveButton->setEnabled(false);
    nameEdit->clear();
}

void CCamChargesDlg::OnSave()
{
    // Nothing chosen, not even "<Add New...>": nothing to write.
    if (chargeBox->currentIndex() < 0)
        return;
    // Starts as a new charge with id -1. A chosen charge is copied over it before the name goes
    // in, so everything but the name stays as the list holds it.
    CAMCHARGE charge;
    charge.PutID(-1);
    if (CDBItem* chosen = chargeBox->GetCurData())
        charge.Copy(chosen);
    charge.PutName(nameEdit->text());
    if (!chargeBox->SetCurData(charge, nullptr, nullptr)) {
        // The name stays for another try.
        ht::PromptService::show(tr("The CAM charge could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return;
    }
    enableEditing(false);
}

void CCamChargesDlg::OnDelete()
{
    if (!accounting::areYouSure(this,
                                tr("Are you sure you would like to delete the selected CAM Charge? This action is "
                                   "PERMANENT, and cannot be undone!"),
                                ht::PromptIcon::None))
        return;
    // A charge in use is refused, with the box's own message.
    chargeBox->RemoveCurItem();
    // Run whether or not the charge went: with no row left selected editing goes off, and a
    // refused charge still selected gets its stored name back in the field.
    OnSelChange();
}
