/*
 * Runs a dialog in which each choice opens the next: a property loads its units and its province's
 * forms, a unit enables the form list, and a form enables Go. The change handlers call one another
 * down this chain, so a change high up also re-evaluates what lies below it. Go packs the selected
 * records and the logging choice into a request and passes it to the form filling. The dialog then
 * closes only if a view reports that it opened for this window.
 */
#include "modules/Pelmira/dialog/legal_forms_dialog.h"

#include "modules/Pelmira/forms/legal_form_filling.h"
#include "modules/Pelmira/pelmira_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CLegalForm::CLegalForm(QWidget* parent)
    : CModelessDialog(parent, QStringLiteral("Legal Forms")), propertyBox(new CDBCBox<BUILDING>(this)),
      unitBox(new CDBCBox<APT>(this)), formBox(new CDBCBox<LEGALFORM>(this)), logPlaceBox(new QComboBox(this)),
      logBox(new QCheckBox(tr("&Log form and information that Habitrack generates"), this)),
      instructions(new QLabel(this)), goButton(new QPushButton(tr("&Go"), this)),
      closeButton(new QPushButton(tr("&Close"), this))
{
    setObjectName(QStringLiteral("CLegalForm"));
    setWindowTitle(tr("Legal Forms"));
    key = QStringLiteral("Legal Forms");
    propertyBox->setObjectName(QStringLiteral("propertyBox"));
    unitBox->setObjectName(QStringLiteral("unitBox"));
    formBox->setObjectName(QStringLiteral("formBox"));
    logPlaceBox->setObjectName(QStringLiteral("logPlaceBox"));
    logBox->setObjectName(QStringLiteral("logBox"));
    goButton->setObjectName(QStringLiteral("goButton"));
    // The order matters: the index of the chosen entry becomes part of the log flags, and any
    // index above 0 counts as pending.
    logPlaceBox->addItems({tr("Tenant File"), tr("Pending Forms")});
    instructions->setWordWrap(true);
    instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Nothing can be chosen below the property until the handlers enable it.
    unitBox->setEnabled(false);
    formBox->setEnabled(false);
    goButton->setEnabled(false);
    // Enter in a list never fills a form.
    goButton->setAutoDefault(false);
    closeButton->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(instructions, 0, 0, 1, 2);
    layout->addWidget(new QLabel(tr("Property"), this), 1, 0);
    layout->addWidget(propertyBox, 1, 1);
    layout->addWidget(new QLabel(tr("Unit"), this), 2, 0);
    layout->addWidget(unitBox, 2, 1);
    layout->addWidget(new QLabel(tr("Form Name"), this), 3, 0);
    layout->addWidget(formBox, 3, 1);
    layout->addWidget(logBox, 4, 0, 1, 2);
    auto* logPlace = new QHBoxLayout;
    logPlace->addWidget(new QLabel(tr("Put log entry in:"), this));
    logPlace->addWidget(logPlaceBox, 1);
    layout->addLayout(logPlace, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(goButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons, 6, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);
    resize(460, 320);

    // The lists send several notification codes through one signal; only a changed selection
    // reaches the handler.
    const auto onSelection = [this](CDBList* box, void (CLegalForm::*handler)()) {
        connect(box, &CDBList::notification, this, [this, handler](int code) {
            if (code == CDBList::CBN_SELCHANGE)
                (this->*handler)();
        });
    };
    onSelection(propertyBox, &CLegalForm::OnPropertyChange);
    onSelection(unitBox, &CLegalForm::OnUnitChange);
    onSelection(formBox, &CLegalForm::OnFormChange);
    // The activated signal comes only from a choice by the user, so setting the index in code does
    // not run this handler.
    connect(logPlaceBox, &QComboBox::activated, this, [this] { OnLogPlaceChange(); });
    connect(goButton, &QPushButton::clicked, this, [this] { OnGo(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { reject(); });
    // The form was shown in the program's own view: the dialog's work is done.
    connect(&pelmira::pdfViewRequests(), &pelmira::PdfViewRequests::viewOpened, this, [this](QWidget* window) {
        // The signal comes from an object shared across the program, so a view opened for another
        // window must not close this dialog. It matches the parent set in OnGo.
        if (window == this)
            reject();
    });
}

QString CLegalForm::instructionsText()
{
    return tr("From here you can preview forms to be sent to tenants. First, select a property, then a unit, and "
              "finally select the form. If you would like to log the form generated in the tenant's history, click "
              "the box at the bottom. When you are ready, click Go to generate the form.");
}

bool CLegalForm::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    // The session pointer must be set before the dialog is initialised, since the lists load from
    // it here and in the later handlers.
    propertyBox->SetData(m_pDB, false);
    instructions->setText(instructionsText());
    logPlaceBox->setCurrentIndex(0);
    // A single property is selected as the list loads: its units follow.
    if (propertyBox->currentIndex() >= 0)
        OnPropertyChange();
    return true;
}

void CLegalForm::OnPropertyChange()
{
    // Stays disabled when no property is selected, which OnUnitChange also reads as having no
    // usable unit.
    unitBox->setEnabled(false);
    const auto* property = dynamic_cast<const BUILDING*>(propertyBox->GetCurData());
    if (!property)
        return;
    std::map<QString, QString> units{{QStringLiteral("buildingid"), QString::number(property->GetID())},
                                     {QStringLiteral("inunit"), QStringLiteral("1")}};
    unitBox->SetData(m_pDB, units, true);
    unitBox->setEnabled(true);
    // Forms depend only on the province, so moving between two buildings of the same province
    // keeps the loaded list and the chosen form. The initial -1 makes the first property load it,
    // provided no real province has that number.
    if (property->province != m_province) {
        m_province = property->province;
        std::map<QString, QString> forms{{QStringLiteral("province"), QString::number(m_province)}};
        formBox->SetData(m_pDB, forms, true);
        // Without a form of the preset's name, the province's only form stays chosen.
        const int preset = formBox->FindStringEx(-1, m_sPresetForm);
        if (preset >= 0)
            formBox->setCurrentIndex(preset);
        formBox->OnCbnSelendok();
    }
    // Runs even when the form list was kept, because the unit list has just been reloaded and the
    // state of the form list and Go depends on it.
    OnUnitChange();
}

void CLegalForm::OnUnitChange()
{
    // Both are switched off first, so the early return leaves them disabled; with a unit selected,
    // OnFormChange decides on Go again.
    goButton->setEnabled(false);
    formBox->setEnabled(false);
    if (!unitBox->isEnabled() || !unitBox->GetCurData())
        return;
    formBox->setEnabled(true);
    OnFormChange();
}

void CLegalForm::OnFormChange() { goButton->setEnabled(formBox->GetCurData() != nullptr); }

void CLegalForm::OnLogPlaceChange()
{
    // Pending forms are kept for review, so they are always logged.
    if (logPlaceBox->currentIndex() > 0)
        logBox->setChecked(true);
}

// "Pending Forms" with the box ticked gives 1 * 2 + 1 = 3; "Tenant File" with it unticked gives 0.
// The max turns the -1 of an empty selection into 0, so the result never goes negative.
int CLegalForm::logFlags() const { return std::max(logPlaceBox->currentIndex(), 0) * 2 + (logBox->isChecked() ? 1 : 0); }

void CLegalForm::OnGo()
{
    const CDBItem* form = formBox->GetCurData();
    const CDBItem* unit = unitBox->GetCurData();
    // Both records are dereferenced below, so the selection is checked here as well as through the
    // button's state.
    if (!form || !unit)
        return;
    pelmira::LegalFormRequest request;
    request.form = form->GetID();
    request.record = unit->GetID();
    request.session = m_pDB;
    // This pointer is what the viewOpened handler compares with to recognise its own request.
    request.parent = this;
    request.logFlags = logFlags();
    request.action = QStringLiteral("open");
    request.copies = 1;
    // The record above is the ID of a unit, not of a tenancy, and this flag tells the filling
    // which of the two it received.
    request.recordIsTenancy = false;
    pelmira::fillLegalForm(request);
}
