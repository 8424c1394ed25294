#pragma once
// The credit-check request: the applicant, the spouse and both addresses as
// the application holds them, the products and options, and the bureau's
// log-in. "Perform Credit Check" sends it on a worker; until the answer comes
// the dialog cannot be closed, and with a report it closes as "Close".

#include "core/people/people_info.h"
#include "modules/Varquin/credit_request.h"
#include "platform/dialog.h"

#include <QByteArray>

#include <thread>

class CParsedEdit;
class CProvince;
class DBPERM;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ht {
class DateEdit;
}

class CVarquinDlg : public ht::Dialog {
    Q_OBJECT

public:
    CVarquinDlg(DBPERM* session, const PeopleInfoData& applicant, QWidget* parent = nullptr);
    ~CVarquinDlg() override;

    // The application as of the last exchange with the form (opening, a check sent, OK).
    const PeopleInfoData& applicant() const { return m_applicant; }
    // The bureau's answer; empty until a request completed.
    const QByteArray& report() const { return m_report; }
    // A request is on its way.
    bool requesting() const { return m_requesting; }

    struct AddressEdits {
        QLineEdit* number = nullptr;
        QLineEdit* street = nullptr;
        QLineEdit* streetType = nullptr;
        QLineEdit* city = nullptr;
        CProvince* province = nullptr;
        CParsedEdit* postalCode = nullptr;
        CParsedEdit* phone = nullptr;
    };

    QLineEdit* lastNameEdit = nullptr;
    QLineEdit* firstNameEdit = nullptr;
    CParsedEdit* sinEdit = nullptr;
    QLineEdit* licenceEdit = nullptr;
    ht::DateEdit* birthDateEdit = nullptr;
    CParsedEdit* incomeEdit = nullptr;
    ht::DateEdit* appliedEdit = nullptr;
    ht::DateEdit* shownEdit = nullptr;
    ht::DateEdit* closedEdit = nullptr;
    QLineEdit* maritalEdit = nullptr;
    QLineEdit* occupationEdit = nullptr;
    ht::DateEdit* moveInEdit = nullptr;
    CParsedEdit* rentEdit = nullptr;
    QLineEdit* spouseLastNameEdit = nullptr;
    QLineEdit* spouseFirstNameEdit = nullptr;
    QLineEdit* spouseSinEdit = nullptr;
    ht::DateEdit* spouseBirthDateEdit = nullptr;
    AddressEdits current;
    AddressEdits former;
    QLineEdit* userNameEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLineEdit* requestorEdit = nullptr;
    QCheckBox* rentCheckBox = nullptr;
    QCheckBox* equifaxBox = nullptr;
    QCheckBox* transUnionBox = nullptr;
    QCheckBox* fraudAlertBox = nullptr;
    QCheckBox* jointAccountBox = nullptr;
    QCheckBox* scoringBox = nullptr;
    QPushButton* performButton = nullptr;
    QLabel* waitText = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // Checks the form and starts the request; false when refused or one is on its way.
    bool PerformCreditCheck();

signals:
    // The request ended (with a report or not) and the dialog is ready again.
    void requestEnded();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void showForm();
    // The form into the application and the request.
    void takeForm();
    QWidget* widgetOf(ht::varquin::CreditField field) const;
    void finish(const ht::varquin::CreditAnswer& answer);

    DBPERM* m_session;
    PeopleInfoData m_applicant;
    ht::varquin::CreditInquiry m_inquiry;
    QByteArray m_report;
    bool m_requesting = false;
    std::thread m_worker;
};
