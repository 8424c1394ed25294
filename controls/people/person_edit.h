#pragma once
// The view in which one person of a tenancy is edited: the caller's PEOPLEINFO
// in place (OK leaves it changed, Cancel restores it), or a person it loads
// by id (OK writes it, since no caller will). Its "Notes" tab shows the person's notes (table id 13); letters
// written there take their merge fields from the person's unit and property.

#include "controls/documents/merge_data_source.h"
#include "controls/people/people_hosts.h"
#include "core/people/people_info.h"
#include "platform/view_interface.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class APT;
class BUILDING;
class CComboBoxSuper;
template <class T>
class CDBCBox;
class CNoteTabCtrl;
class CParsedEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ht {
class HyperLink;
}

class CPersonEdit;

// Tells the lists that hand persons to editors which editor took which record,
// so that each list can take its results and close its editors when it goes.
class PersonEditors : public QObject {
    Q_OBJECT
public:
    static PersonEditors& instance();

signals:
    void opened(PEOPLEINFO* person, CPersonEdit* editor);
};

class CPersonEdit : public QWidget, public ht::ViewInterface, public ht::MergeDataSource, public ht::SessionHost {
    Q_OBJECT
public:
    static constexpr int kPending = 1;
    static constexpr int kCommercial = 2;
    static const ViewClass kViewClass;

    explicit CPersonEdit(QWidget* parent = nullptr);
    ~CPersonEdit() override;

    // Hint 1 sets the view up with the session; hint 2 hands the caller's
    // person (its record pointer) or names the person to load (record id).
    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    // Edits the caller's record in place (not owned); Cancel brings back its state of now.
    void setPerson(PEOPLEINFO* person);
    void SetData(int id, DBPERM* db);
    void SetAptID(int unitId) { m_unitId = unitId; }
    PEOPLEINFO* person() const { return m_person; }
    bool saved() const { return m_saved; }

    // The caller's record goes away: the view lets go of it and closes.
    void abandon();
    // The session of the windows above the view.
    DBPERM* hostSession() override;

    void OnOK();
    void OnCancel();
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override;

    // The link of the mail button: the address percent-encoded as the link's
    // path, so "?" or "&" in it never add headers.
    static QUrl mailtoUrl(const QString& address);

    QLineEdit* lastNameEdit() const { return m_lastName; }
    QLineEdit* firstNameEdit() const { return m_firstName; }
    QComboBox* typeCombo() const { return m_type; }
    QCheckBox* primaryCheck() const { return m_primary; }
    QCheckBox* onLeaseCheck() const { return m_onLease; }
    CComboBoxSuper* phoneTypeCombo() const { return m_phoneType; }
    CParsedEdit* phoneEdit() const { return m_phone; }
    QLineEdit* emailEdit() const { return m_email; }
    QPushButton* creditButton() const { return m_credit; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* bankButton() const { return m_bank; }
    CDBCBox<BUILDING>* propertyCombo() const { return m_property; }
    CDBCBox<APT>* unitCombo() const { return m_unit; }
    int unitId() const { return m_unitId; }
    QLabel* lastNameLabel() const { return m_lastNameLabel; }
    QLabel* dateLabel() const { return m_dateLabel; }
    CNoteTabCtrl* notesTabs() const { return m_notes; }
    ht::HyperLink* mailLink() const { return m_mail; }

signals:
    // The view is done (OK or Cancel): its frame closes it.
    void closeRequested();

private:
    void setUp();
    void fillControls();
    void saveControls();
    void primaryClicked();
    // What "Primary Tenant" ticked or not brings to "Include on all forms".
    void primaryTicked();
    // The Type as typed or chosen: "Primary" ticks "Primary Tenant", any other unticks it.
    void SetPrimary(const QString& type);
    void phoneTypeChanged(int index);
    // The phone types that hold a number shown in bold.
    void UpdatePhoneList();
    // One merge field of the person: into `fields`, and into `menu` when given.
    static void AddMapMenu(ht::FieldMap& fields, QMenu* menu, int id, const QString& key, const QString& label,
                           const QString& value);
    QString* phoneField(int index);
    void propertyChanged();
    void unitChanged();
    void loadApplication();
    void openCreditCheck();
    void openBankInformation();
    // Writes a person the view loaded itself, with its notes, in one transaction.
    bool writeLoadedPerson();

    PEOPLEINFO* m_person = nullptr;
    std::unique_ptr<PEOPLEINFO> m_owned;
    PEOPLEINFO m_original;
    DBPERM* m_db = nullptr;
    int m_loadId = 0;
    int m_unitId = 0;
    int m_phoneIndex = 0;
    bool m_saved = false;
    bool m_dobChosen = false;
    bool m_applicationOnFile = false;

    QLineEdit* m_lastName;
    QLineEdit* m_firstName;
    CParsedEdit* m_sin;
    QLineEdit* m_license;
    QDateEdit* m_dob;
    QLineEdit* m_email;
    CComboBoxSuper* m_phoneType;
    CParsedEdit* m_phone;
    QComboBox* m_type;
    QCheckBox* m_primary;
    QCheckBox* m_onLease;
    CParsedEdit* m_charge;
    QLabel* m_lastNameLabel;
    QLabel* m_firstNameLabel;
    QLabel* m_sinLabel;
    QLabel* m_licenseLabel;
    QLabel* m_dateLabel;
    QLabel* m_chargeLabel;
    CDBCBox<BUILDING>* m_property;
    CDBCBox<APT>* m_unit;
    QLabel* m_inUnitLabel;
    QLabel* m_propertyLabel;
    QLabel* m_unitLabel;
    CNoteTabCtrl* m_notes;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_credit;
    QPushButton* m_bank;
    ht::HyperLink* m_mail;
};
