/*
 * Lets the user complete an applicant's details and sends a credit check without blocking the
 * window. OnInitDialog() puts the log-in into m_inquiry, and showForm() copies that and
 * m_applicant into the edits; takeForm() brings both back before a check and on OK.
 * PerformCreditCheck() validates m_inquiry and starts m_worker with copies of what it needs, and
 * the worker queues finish() to the dialog's thread. Between the two, m_requesting blocks a second
 * request and closing.
 */
#include "modules/Varquin/varquin_dlg.h"

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "controls/t_group_box.h"
#include "core/db/dbperm.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using ht::varquin::CreditField;

namespace {

// Day zero of the application stands for a date never set; the box shows it blank.
const QDate kNoDate(1899, 12, 30);

// Qt shows the special value text while the edit holds its minimum date, so the minimum has to be
// kNoDate itself. The text is one space because an empty string would turn the feature off and the
// box would show the 1899 date.
ht::DateEdit* optionalDateEdit(QWidget* parent)
{
    auto* edit = new ht::DateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(kNoDate);
    return edit;
}

// An invalid date, day zero and anything earlier all become kNoDate and so show blank; 1899-12-31
// is the first day that appears as a date.
void showDate(ht::DateEdit* edit, const COleDateTime& date)
{
    const QDate day = date.GetStatus() == COleDateTime::valid ? date.toDate() : QDate();
    edit->setDate(day.isValid() && day > kNoDate ? day : kNoDate);
}

// The reverse of showDate(): a blank box gives COleDateTime(0.0), whatever kind of unset date was
// shown in it before.
COleDateTime takeDate(const ht::DateEdit* edit)
{
    return edit->date() <= kNoDate ? COleDateTime(0.0) : COleDateTime::fromDate(edit->date());
}

// With nothing selected the index is -1 and the result is an empty string, the same value that
// showForm() turns back into no selection.
QString chosenProvince(const CProvince* box)
{
    return box->currentIndex() < 0 ? QString() : box->itemText(box->currentIndex());
}

}  // namespace

// Only builds and connects the widgets; the values come later, in OnInitDialog(). The applicant is
// copied, so the caller's record is untouched while the dialog runs. The session may be null.
CVarquinDlg::CVarquinDlg(DBPERM* session, const PeopleInfoData& applicant, QWidget* parent)
    : ht::Dialog(parent, QStringLiteral("Credit Check")), m_session(session), m_applicant(applicant)
{
    setObjectName(QStringLiteral("CVarquinDlg"));
    setWindowTitle(tr("Credit Check"));

    auto grid = [](QWidget* box) { return new QGridLayout(box); };
    // A column here is a label and edit pair: column 1 puts the label in grid column 2 and the
    // edit in grid column 3.
    auto add = [](QGridLayout* layout, int row, int column, const QString& label, QWidget* edit) {
        layout->addWidget(new QLabel(label, layout->parentWidget()), row, column * 2);
        layout->addWidget(edit, row, column * 2 + 1);
    };

    auto* main = new CTGroupBox(tr("Main Information"), this);
    QGridLayout* mainGrid = grid(main);
    lastNameEdit = new QLineEdit(main);
    firstNameEdit = new QLineEdit(main);
    sinEdit = new CParsedEdit(main);
    licenceEdit = new QLineEdit(main);
    birthDateEdit = optionalDateEdit(main);
    incomeEdit = new CParsedEdit(main);
    appliedEdit = optionalDateEdit(main);
    shownEdit = optionalDateEdit(main);
    closedEdit = optionalDateEdit(main);
    maritalEdit = new QLineEdit(main);
    occupationEdit = new QLineEdit(main);
    moveInEdit = optionalDateEdit(main);
    rentEdit = new CParsedEdit(main);
    add(mainGrid, 0, 0, tr("Last Name*"), lastNameEdit);
    add(mainGrid, 0, 1, tr("First Name*"), firstNameEdit);
    add(mainGrid, 1, 0, tr("SIN"), sinEdit);
    add(mainGrid, 1, 1, tr("License"), licenceEdit);
    add(mainGrid, 2, 0, tr("Date of Birth"), birthDateEdit);
    add(mainGrid, 2, 1, tr("Mnth Income"), incomeEdit);
    add(mainGrid, 3, 0, tr("Date Applied"), appliedEdit);
    add(mainGrid, 3, 1, tr("Date Shown"), shownEdit);
    add(mainGrid, 4, 0, tr("Date Closed"), closedEdit);
    add(mainGrid, 4, 1, tr("Marital Status"), maritalEdit);
    add(mainGrid, 5, 0, tr("Occupation"), occupationEdit);
    add(mainGrid, 5, 1, tr("Expct Movein"), moveInEdit);
    add(mainGrid, 6, 0, tr("Expct Rent"), rentEdit);

    auto* spouse = new CTGroupBox(tr("Spouse Information (optional)"), this);
    QGridLayout* spouseGrid = grid(spouse);
    spouseLastNameEdit = new QLineEdit(spouse);
    spouseFirstNameEdit = new QLineEdit(spouse);
    spouseSinEdit = new QLineEdit(spouse);
    spouseBirthDateEdit = optionalDateEdit(spouse);
    add(spouseGrid, 0, 0, tr("Last Name*"), spouseLastNameEdit);
    add(spouseGrid, 0, 1, tr("First Name*"), spouseFirstNameEdit);
    add(spouseGrid, 1, 0, tr("SIN"), spouseSinEdit);
    add(spouseGrid, 1, 1, tr("Date of Birth"), spouseBirthDateEdit);

    // Builds the same box for both addresses and stores the edits in the AddressEdits passed in,
    // so current and former can be handled by loops later. The star only marks the label; whether
    // a field is really needed is decided by creditInquiryRefusal().
    auto addressBox = [&](const QString& title, AddressEdits& edits, bool required) {
        auto* box = new CTGroupBox(title, this);
        QGridLayout* layout = grid(box);
        edits.number = new QLineEdit(box);
        edits.street = new QLineEdit(box);
        edits.streetType = new QLineEdit(box);
        edits.city = new QLineEdit(box);
        edits.province = new CProvince(box);
        edits.province->SetLong(0);
        edits.postalCode = new CParsedEdit(box);
        edits.phone = new CParsedEdit(box);
        const QString star = required ? QStringLiteral("*") : QString();
        add(layout, 0, 0, tr("Street #") + star, edits.number);
        add(layout, 0, 1, tr("Street") + star, edits.street);
        add(layout, 1, 0, tr("Street Type"), edits.streetType);
        add(layout, 1, 1, tr("City") + star, edits.city);
        add(layout, 2, 0, tr("Province") + star, edits.province);
        add(layout, 2, 1, tr("Postal Code") + star, edits.postalCode);
        add(layout, 3, 0, tr("Phone Number"), edits.phone);
        return box;
    };
    QWidget* currentBox = addressBox(tr("Current Information"), current, true);
    QWidget* formerBox = addressBox(tr("Former Information"), former, false);

    userNameEdit = new QLineEdit(this);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    requestorEdit = new QLineEdit(this);
    rentCheckBox = new QCheckBox(tr("RentCheck Tenant Query"), this);
    equifaxBox = new QCheckBox(tr("Equifax Credit Check"), this);
    transUnionBox = new QCheckBox(tr("Trans Union Credit Check"), this);
    fraudAlertBox = new QCheckBox(tr("Fraud Alert ($0.50)"), this);
    jointAccountBox = new QCheckBox(tr("Join Account"), this);
    scoringBox = new QCheckBox(tr("Scoring Option ($0.80)"), this);
    performButton = new QPushButton(tr("Perform Credit Check"), this);
    waitText = new QLabel(tr("Please wait for the credit check..."), this);
    waitText->setVisible(false);

    // This grid has no parent widget yet, so the labels that add() makes start without one; they
    // become the dialog's children when addLayout() places the grid below. The check boxes use
    // plain grid columns 2 and 3, next to the pairs in 0 and 1.
    auto* request = new QGridLayout;
    add(request, 0, 0, tr("Username"), userNameEdit);
    add(request, 1, 0, tr("Password"), passwordEdit);
    add(request, 2, 0, tr("Requestor name"), requestorEdit);
    request->addWidget(rentCheckBox, 0, 2);
    request->addWidget(equifaxBox, 1, 2);
    request->addWidget(transUnionBox, 2, 2);
    request->addWidget(fraudAlertBox, 0, 3);
    request->addWidget(jointAccountBox, 1, 3);
    request->addWidget(scoringBox, 2, 3);

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(performButton);
    bottom->addWidget(waitText, 1);
    bottom->addWidget(buttons);

    auto* people = new QGridLayout;
    people->addWidget(main, 0, 0);
    people->addWidget(spouse, 0, 1, Qt::AlignTop);
    people->addWidget(currentBox, 1, 0);
    people->addWidget(formerBox, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(people);
    layout->addLayout(request);
    layout->addLayout(bottom);

    // The buttons are connected one by one to OnOK() and OnCancel(), so a click passes the checks
    // there that keep the dialog open during a request.
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(performButton, &QPushButton::clicked, this, [this] { PerformCreditCheck(); });
    // The paid options belong to the two credit checks; a ticked one is sent even while disabled.
    for (QCheckBox* product : {equifaxBox, transUnionBox})
        connect(product, &QCheckBox::clicked, this, [this] {
            // One ticked bureau is enough to open the options; they are disabled again when both
            // are clear. The RentCheck box has no part in this.
            const bool options = equifaxBox->isChecked() || transUnionBox->isChecked();
            for (QCheckBox* option : {fraudAlertBox, jointAccountBox, scoringBox})
                option->setEnabled(options);
        });
}

// Destroying a std::thread that is still joinable ends the program, so the join is required, and
// it blocks until a running request has returned. An answer still queued by then is discarded by
// Qt together with the dialog.
CVarquinDlg::~CVarquinDlg()
{
    // The worker only posts its answer back and never waits for this thread.
    if (m_worker.joinable())
        m_worker.join();
}

bool CVarquinDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    // The log-in must be in m_inquiry before showForm() copies it into the edits. Without a
    // session the form still opens, with the inquiry's default values.
    if (m_session) {
        m_inquiry.userName = m_session->options.value(QStringLiteral("credit_username"));
        m_inquiry.password = ht::varquin::savedCreditPassword(*m_session);
        m_inquiry.requestorName = m_session->GetUser();
        for (CProvince* province : {current.province, former.province})
            province->setData(1, m_session);
    }
    showForm();
    sinEdit->SetType(CParsedEdit::NineChars | CParsedEdit::KeepText);
    incomeEdit->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    rentEdit->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    for (const AddressEdits* address : {&current, &former}) {
        address->postalCode->SetType(CParsedEdit::PostalCode | CParsedEdit::KeepText);
        address->phone->SetType(CParsedEdit::Phone | CParsedEdit::KeepText);
    }
    // clicked is not emitted by the setChecked() calls in showForm(), so the handler from the
    // constructor has not run yet and the starting state is set here.
    for (QCheckBox* option : {fraudAlertBox, jointAccountBox, scoringBox})
        option->setEnabled(false);
    return true;
}

// The mirror of takeForm(). A field added to one belongs in the other as well: shown only here,
// its edits would be lost; taken only there, the empty widget would overwrite the stored value.
void CVarquinDlg::showForm()
{
    const PeopleInfoData& a = m_applicant;
    lastNameEdit->setText(a.lastName);
    firstNameEdit->setText(a.firstName);
    sinEdit->setText(a.sin);
    licenceEdit->setText(a.driversLicence);
    showDate(birthDateEdit, a.birthDate);
    incomeEdit->SetWindowTextNum(a.monthlyIncome, 2);
    showDate(appliedEdit, a.applyDate);
    showDate(shownEdit, a.showDate);
    showDate(closedEdit, a.closeDate);
    maritalEdit->setText(a.maritalStatus);
    occupationEdit->setText(a.occupation);
    showDate(moveInEdit, a.moveIn);
    rentEdit->SetWindowTextNum(a.rent, 2);
    spouseLastNameEdit->setText(a.spouseLastName);
    spouseFirstNameEdit->setText(a.spouseFirstName);
    spouseSinEdit->setText(a.spouseSin);
    showDate(spouseBirthDateEdit, a.spouseBirthDate);
    const std::pair<AddressEdits*, const SevenStringRecord*> addresses[] = {{&current, &a.current},
                                                                            {&former, &a.prior}};
    for (const auto& [edits, address] : addresses) {
        edits->number->setText(address->number);
        edits->street->setText(address->street);
        // The street type lives in the record's unit member; takeForm() writes it back to the same
        // place.
        edits->streetType->setText(address->unit);
        edits->city->setText(address->city);
        // The match is exact, so "on" does not find "ON". An empty or unlisted state leaves
        // nothing selected, and takeForm() then stores an empty string for it.
        edits->province->setCurrentIndex(
            address->state.isEmpty()
                ? -1
                : edits->province->findText(address->state, Qt::MatchExactly | Qt::MatchCaseSensitive));
        edits->postalCode->setText(address->zip);
        edits->phone->setText(address->telephone);
    }
    userNameEdit->setText(m_inquiry.userName);
    passwordEdit->setText(m_inquiry.password);
    requestorEdit->setText(m_inquiry.requestorName);
    rentCheckBox->setChecked(m_inquiry.rentCheck);
    equifaxBox->setChecked(m_inquiry.equifax);
    transUnionBox->setChecked(m_inquiry.transUnion);
    fraudAlertBox->setChecked(m_inquiry.fraudAlert);
    jointAccountBox->setChecked(m_inquiry.jointAccount);
    scoringBox->setChecked(m_inquiry.scoring);
}

// Overwrites m_applicant and m_inquiry from the widgets without checking anything.
// PerformCreditCheck() and OnOK() call it; OnCancel() does not, so edits made since the last check
// are dropped there.
void CVarquinDlg::takeForm()
{
    PeopleInfoData& a = m_applicant;
    a.lastName = lastNameEdit->text();
    a.firstName = firstNameEdit->text();
    a.sin = sinEdit->text();
    a.driversLicence = licenceEdit->text();
    a.birthDate = takeDate(birthDateEdit);
    a.monthlyIncome = incomeEdit->GetWindowTextNum();
    a.applyDate = takeDate(appliedEdit);
    a.showDate = takeDate(shownEdit);
    a.closeDate = takeDate(closedEdit);
    a.maritalStatus = maritalEdit->text();
    a.occupation = occupationEdit->text();
    a.moveIn = takeDate(moveInEdit);
    a.rent = rentEdit->GetWindowTextNum();
    a.spouseLastName = spouseLastNameEdit->text();
    a.spouseFirstName = spouseFirstNameEdit->text();
    a.spouseSin = spouseSinEdit->text();
    a.spouseBirthDate = takeDate(spouseBirthDateEdit);
    const std::pair<const AddressEdits*, SevenStringRecord*> addresses[] = {{&current, &a.current},
                                                                            {&former, &a.prior}};
    for (const auto& [edits, address] : addresses) {
        address->number = edits->number->text();
        address->street = edits->street->text();
        address->unit = edits->streetType->text();
        address->city = edits->city->text();
        address->state = chosenProvince(edits->province);
        address->zip = edits->postalCode->text();
        address->telephone = edits->phone->text();
    }
    m_inquiry.userName = userNameEdit->text();
    m_inquiry.password = passwordEdit->text();
    m_inquiry.requestorName = requestorEdit->text();
    // isChecked() does not depend on whether a box is enabled, so an option ticked earlier still
    // counts after its bureau has been cleared.
    m_inquiry.rentCheck = rentCheckBox->isChecked();
    m_inquiry.equifax = equifaxBox->isChecked();
    m_inquiry.transUnion = transUnionBox->isChecked();
    m_inquiry.fraudAlert = fraudAlertBox->isChecked();
    m_inquiry.jointAccount = jointAccountBox->isChecked();
    m_inquiry.scoring = scoringBox->isChecked();
}

// Translates the field named in a refusal into the widget to focus; None gives null and the focus
// stays where it is. The switch has no default, so compilers that warn about unhandled enumerators
// can point out a new CreditField.
QWidget* CVarquinDlg::widgetOf(CreditField field) const
{
    switch (field) {
    case CreditField::None: return nullptr;
    case CreditField::RentCheck: return rentCheckBox;
    case CreditField::Sin: return sinEdit;
    case CreditField::CurrentPhone: return current.phone;
    case CreditField::CurrentPostalCode: return current.postalCode;
    case CreditField::CurrentCity: return current.city;
    case CreditField::CurrentProvince: return current.province;
    case CreditField::LastName: return lastNameEdit;
    case CreditField::FirstName: return firstNameEdit;
    case CreditField::CurrentStreet: return current.street;
    case CreditField::CurrentNumber: return current.number;
    case CreditField::FormerNumber: return former.number;
    case CreditField::FormerPostalCode: return former.postalCode;
    case CreditField::FormerCity: return former.city;
    case CreditField::FormerProvince: return former.province;
    case CreditField::FormerPhone: return former.phone;
    }
    return nullptr;
}

bool CVarquinDlg::PerformCreditCheck()
{
    // The perform button stays enabled during a request, so a second click arrives here and is
    // turned away.
    if (m_requesting)
        return false;
    // The order matters: the form goes into m_applicant, from there into m_inquiry, which is then
    // normalised. The refusal check sees that normalised inquiry, the same one the worker gets a
    // copy of.
    takeForm();
    m_inquiry.takeApplicant(m_applicant);
    m_inquiry.normalise();
    // A refusal returns before any button is disabled or thread started, so the user can correct
    // the field and try again.
    if (const std::optional<ht::varquin::CreditRefusal> refusal = ht::varquin::creditInquiryRefusal(m_inquiry)) {
        ht::PromptService::show(refusal->message);
        if (QWidget* field = widgetOf(refusal->focus))
            field->setFocus();
        return false;
    }
    // With m_requesting false, an earlier worker has already posted its answer, so this join is
    // short. It cannot be left out: assigning to a std::thread that is still joinable ends the
    // program.
    if (m_worker.joinable())
        m_worker.join();
    m_requesting = true;
    okButton->setEnabled(false);
    cancelButton->setEnabled(false);
    waitText->setText(tr("Please wait for the credit check..."));
    waitText->setVisible(true);
    // The bureau's settings are read from the session here, on the dialog's thread. The worker
    // captures them and the inquiry by value and uses neither m_session nor m_inquiry.
    const ht::varquin::CreditBureau bureau = m_session ? ht::varquin::creditBureau(*m_session)
                                                       : ht::varquin::CreditBureau{};
    QPointer<CVarquinDlg> self(this);
    m_worker = std::thread([self, bureau, inquiry = m_inquiry] {
        // Takes as long as the request does, which is why it runs on the worker. The answer is a
        // local of this thread, so the queued call below captures its own copy.
        const ht::varquin::CreditAnswer answer = ht::varquin::requestCreditReport(bureau, inquiry);
        // The dialog waits for this thread before it goes, so it is still there for the answer.
        QMetaObject::invokeMethod(
            self.data(),
            [self, answer] {
                // Runs from the event loop of the dialog's thread, where finish() may touch
                // widgets and m_requesting.
                if (self)
                    self->finish(answer);
            },
            Qt::QueuedConnection);
    });
    // True means only that the request has started; its outcome arrives in finish(), followed by
    // requestEnded().
    return true;
}

// After a report Cancel stays disabled, so the dialog can then only end through OnOK() with IDOK.
// After a failure both buttons work again and the user may retry. m_report is written only on
// success, so a failed repeat keeps the earlier report.
void CVarquinDlg::finish(const ht::varquin::CreditAnswer& answer)
{
    m_requesting = false;
    okButton->setEnabled(true);
    if (answer.done) {
        m_report = answer.report;
        okButton->setText(tr("Close"));
        waitText->setText(tr("Credit check performed successfully"));
    } else {
        cancelButton->setEnabled(true);
        waitText->setVisible(false);
        if (!answer.message.isEmpty())
            ht::PromptService::show(answer.message);
    }
    // Emitted last, so a listener finds the buttons, the report and m_requesting in their final
    // state.
    emit requestEnded();
}

void CVarquinDlg::OnOK()
{
    // Repeats the button's state for calls that do not come from a click, so that the dialog
    // cannot close while a request runs.
    if (m_requesting || !okButton->isEnabled())
        return;
    // Must precede EndDialog(), since the caller reads applicant() afterwards and should get the
    // last edits too.
    takeForm();
    EndDialog(IDOK);
}

void CVarquinDlg::OnCancel()
{
    // Also holds after a successful check, because finish() leaves Cancel disabled then.
    if (m_requesting || !cancelButton->isEnabled())
        return;
    EndDialog(IDCANCEL);
}
