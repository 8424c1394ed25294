#pragma once
// The payee part of the payment page: the payee kind and the list of that
// kind (vendors of the company; the tenants of the chosen property, one row
// per tenancy; the active owners of the chosen property and unit), the vendor
// code, the name and address printed on the cheque, the payee's balance, and
// the property and unit. It fills its own controls; what a payee means for
// the rest of the page (memo, invoices, default account) it signals.

#include <QWidget>

#include <functional>
#include <map>

class APT;
class BUILDING;
class DBPERM;
class OWNER;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class VENDOR;
template <class T>
class CDBCBox;

namespace accounting {

struct StoredPayment;

class PaymentPayeePanel : public QWidget {
    Q_OBJECT

public:
    enum Kind { kVendor = 0, kTenant = 1, kOwner = 2 };

    PaymentPayeePanel(DBPERM* db, QWidget* parent);

    // Whether the page shows a saved payment: changing its payee asks first.
    std::function<bool()> savedPayment;

    // The kinds, and the vendor list of the company's restrictions.
    void start(const std::map<QString, QString>& restrictions);
    // The company's restrictions, kept for the vendor and owner lists.
    void loadVendors(const std::map<QString, QString>& restrictions, bool force);
    // A new payment: a vendor payee, none chosen, the property kept unless
    // the setting "reset_building" is on.
    void reset();
    // The company's property, else the one the page was opened for (with its unit).
    void selectCompanyProperty(std::map<QString, QString>& restrictions, int companyProperty, int initialProperty,
                               int initialUnit);
    // The stored payment's property, unit, payee, name and address. A payee
    // missing from its list is a payee change (asked on a saved payment); a
    // payroll cheque keeps the kind and chooses none.
    void showStored(const StoredPayment& stored);

    // The chosen payee's id (a tenant by its tenant id); 0 none.
    int chosenPayee() const;
    // The payee the page holds: the payment's VendorID.
    int payeeId() const { return m_payeeId; }
    // A payee is chosen or a name typed: the payment can be saved.
    bool hasPayee() const;
    bool hasName() const;

    void OnPayeeKindChanged();
    void OnPayeeChanged();
    void OnVendorCodeChanged();
    void OnPropertyChanged();
    void OnUnitChanged();

    QComboBox* payeeKindCombo = nullptr;
    QStackedWidget* payeeLists = nullptr;
    CDBCBox<VENDOR>* vendorCombo = nullptr;
    CDBCBox<APT>* tenantUnitCombo = nullptr;
    CDBCBox<OWNER>* ownerCombo = nullptr;
    QLineEdit* vendorCodeEdit = nullptr;
    QLineEdit* nameEdit = nullptr;
    QPlainTextEdit* addressEdit = nullptr;
    QLabel* balanceLabel = nullptr;
    CDBCBox<BUILDING>* propertyCombo = nullptr;
    CDBCBox<APT>* unitCombo = nullptr;

signals:
    // A payee was taken, its name, address and balance shown; the memo it
    // gives the cheque, and the vendor when it is one.
    void payeeTaken(const QString& memo, const VENDOR* vendor);
    // A saved payment's own payee was chosen again as it was loaded: nothing
    // of it is taken over, the vendor (when it is one) only lists its invoices.
    void storedPayeeShown(const VENDOR* vendor);
    // The payee was cleared; name, address, balance and code are empty.
    void payeeCleared();
    // The payee changed: whether the page can be saved may have.
    void payeeEdited();
    // The name was typed.
    void nameEdited();
    // The property or unit that new expense lines default to.
    void unitChosen(int property, int unit, const QString& propertyText, const QString& unitText);

private:
    void buildControls();
    void takePayee();
    void clearPayee();
    // The list of the kind shown, with no row chosen.
    void chooseNoPayee();
    // Selects the held payee in the list of its kind when that kind is shown
    // and the payee is listed; false otherwise.
    bool selectHeldPayee();
    void selectTenant(int tenantId);

    DBPERM* m_db;
    std::map<QString, QString> m_restrictions;
    int m_payeeId = 0;
    int m_payeeKind = kVendor;  // the kind of m_payeeId
    bool inPayeeChange = false;
};

}  // namespace accounting
