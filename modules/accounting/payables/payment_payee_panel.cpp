/*
 * Runs the payee part of the payment page: the kind of payee, one list for each kind, the name,
 * address and balance, and the property and unit. The row chosen in a list is kept apart from the
 * held payee, m_payeeId with m_payeeKind. A pick goes to OnPayeeChanged, where decidePayeeChange
 * has it kept, restored, cleared or taken. Property and unit changes refill the tenant and owner
 * lists, after which the held payee is looked up again. The page hears of the results through
 * signals. Call start first, since it fills the kinds whose index the other methods read.
 */
#include "modules/accounting/payables/payment_payee_panel.h"

#include "controls/db_cbox.h"
#include "core/accounting/lookups.h"
#include "core/accounting/owner.h"
#include "core/db/dbperm.h"
#include "core/people/vendor.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "modules/accounting/payables/payee_change.h"
#include "modules/accounting/payables/payment_load.h"
#include "modules/accounting/payables/payment_payee.h"
#include "modules/accounting/posting/page_lists.h"
#include "modules/accounting/posting/page_settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>

namespace accounting {

namespace {

const QString kNone = QStringLiteral("[None]");

// The short name of a stored province; none for 0.
QString provinceShort(DBPERM* db, int province) { return province > 0 ? GetProvince2(db, -province) : QString(); }

void selectNone(CDBCBox<APT>* box)
{
    // The entry is added only when it is not already at row 0, so repeated calls do not stack it.
    // Its data of -1 fails the "> 0" tests that mean a real unit.
    if (box->FindStringExact(kNone) != 0) {
        box->insertItem(0, kNone);
        box->SetItemData(0, -1);
    }
    box->setCurrentIndex(0);
}

}  // namespace

PaymentPayeePanel::PaymentPayeePanel(DBPERM* db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("payeePanel"));
    buildControls();
}

void PaymentPayeePanel::buildControls()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // The field goes one column right of the given one even without a caption, so rows stay
    // aligned. A span of 5 from column 0 covers columns 1 to 5, ending under the vendor code.
    const auto labelled = [&](int row, int column, const QString& text, QWidget* field, const char* name,
                              int span = 1) {
        field->setObjectName(QLatin1String(name));
        // The payee kind, the payee, its code and the address stand without a caption.
        if (!text.isEmpty()) {
            auto* label = new QLabel(text, this);
            label->setBuddy(field);
            grid->addWidget(label, row, column);
        }
        grid->addWidget(field, row, column + 1, 1, span);
    };
    payeeKindCombo = new QComboBox(this);
    labelled(0, 0, QString(), payeeKindCombo, "payeeKindCombo");
    // The payee window shows the list of the chosen kind.
    payeeLists = new QStackedWidget(this);
    vendorCombo = new CDBCBox<VENDOR>(payeeLists);
    vendorCombo->setObjectName(QStringLiteral("vendorCombo"));
    tenantUnitCombo = new CDBCBox<APT>(payeeLists);
    tenantUnitCombo->setObjectName(QStringLiteral("tenantUnitCombo"));
    ownerCombo = new CDBCBox<OWNER>(payeeLists);
    ownerCombo->setObjectName(QStringLiteral("ownerCombo"));
    for (QWidget* list : {static_cast<QWidget*>(vendorCombo), static_cast<QWidget*>(tenantUnitCombo),
                          static_cast<QWidget*>(ownerCombo)})
        payeeLists->addWidget(list);
    payeeLists->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    labelled(0, 2, QString(), payeeLists, "payeeLists");
    vendorCodeEdit = new QLineEdit(this);
    labelled(0, 4, QString(), vendorCodeEdit, "vendorCodeEdit");
    nameEdit = new QLineEdit(this);
    labelled(1, 0, QStringLiteral("Name:"), nameEdit, "nameEdit", 5);
    addressEdit = new QPlainTextEdit(this);
    addressEdit->setMaximumHeight(70);
    labelled(2, 0, QString(), addressEdit, "addressEdit", 5);
    balanceLabel = new QLabel(this);
    labelled(3, 0, QStringLiteral("Balance:"), balanceLabel, "balanceLabel", 5);
    propertyCombo = new CDBCBox<BUILDING>(this);
    labelled(4, 0, QStringLiteral("Property"), propertyCombo, "propertyCombo");
    unitCombo = new CDBCBox<APT>(this);
    labelled(4, 2, QStringLiteral("Unit"), unitCombo, "unitCombo", 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // One handler serves the three lists, because OnPayeeChanged asks chosenPayee, which reads the
    // list of the current kind.
    for (CDBList* list : {static_cast<CDBList*>(vendorCombo), static_cast<CDBList*>(tenantUnitCombo),
                          static_cast<CDBList*>(ownerCombo)})
        connect(list, &CDBList::notification, this, [this](int code) {
            if (code == CDBList::CBN_SELCHANGE)
                OnPayeeChanged();
        });
    connect(propertyCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnPropertyChanged();
    });
    connect(unitCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnUnitChanged();
    });
    // Qt raises activated and textEdited for the user's input only, not for setCurrentIndex or
    // setText. Code that changes these fields must therefore call the handlers itself, and can
    // fill them without setting off a loop.
    connect(payeeKindCombo, &QComboBox::activated, this, [this] { OnPayeeKindChanged(); });
    connect(vendorCodeEdit, &QLineEdit::textEdited, this, [this] { OnVendorCodeChanged(); });
    connect(nameEdit, &QLineEdit::textEdited, this, &PaymentPayeePanel::nameEdited);
}

void PaymentPayeePanel::start(const std::map<QString, QString>& restrictions)
{
    payeeKindCombo->clear();
    // The order must match kVendor, kTenant and kOwner, because the row index is used as the kind.
    payeeKindCombo->addItems({QStringLiteral("Vendor"), QStringLiteral("Tenant"), QStringLiteral("Owner")});
    payeeKindCombo->setCurrentIndex(kVendor);
    payeeLists->setCurrentWidget(vendorCombo);
    vendorCombo->m_nAddNew = 2;
    vendorCombo->SetDClick(true);
    loadVendors(restrictions, false);
}

void PaymentPayeePanel::loadVendors(const std::map<QString, QString>& restrictions, bool force)
{
    // Kept for later: reset and a change of kind reload the vendors with them, and the owner list
    // starts from a copy.
    m_restrictions = restrictions;
    vendorCombo->SetData(m_db, m_restrictions, force);
}

void PaymentPayeePanel::reset()
{
    if (accounting::settingOn(m_db, "reset_building")) {
        propertyCombo->setCurrentIndex(-1);
        unitCombo->setCurrentIndex(-1);
    }
    // Setting the kind from code does not run OnPayeeKindChanged, so the list is switched,
    // reloaded and left without a row by hand.
    payeeKindCombo->setCurrentIndex(kVendor);
    payeeLists->setCurrentWidget(vendorCombo);
    loadVendors(m_restrictions, true);
    vendorCombo->setCurrentIndex(-1);
    // The held kind has to agree with the combo again, or the next vendor picked would be judged
    // as a change of kind.
    m_payeeKind = kVendor;
    clearPayee();
}

void PaymentPayeePanel::selectCompanyProperty(std::map<QString, QString>& restrictions, int companyProperty,
                                              int initialProperty, int initialUnit)
{
    propertyCombo->SetData(m_db, restrictions, true);
    propertyCombo->SetCurSelData(companyProperty, 0);
    // Put in after the company's property has been looked up; the -1 set on it reads as no
    // property in the tests below.
    propertyCombo->insertItem(0, kNone);
    propertyCombo->SetItemData(0, -1);
    // The company's own property wins over the initial one. OnPropertyChanged ends in
    // OnUnitChanged, so unitChosen is sent on this early return as well.
    if (propertyCombo->GetData() > 0) {
        OnPropertyChanged();
        return;
    }
    propertyCombo->SetCurSelData(initialProperty, 0);
    if (propertyCombo->GetData() > 0) {
        std::map<QString, QString> units{{QStringLiteral("buildingid"), QString::number(propertyCombo->GetData())},
                                         {QStringLiteral("inunit"), QStringLiteral("2")}};
        unitCombo->SetData(m_db, units, false);
        // A property without one disabled the list; this one's units are to be chosen.
        unitCombo->setEnabled(true);
        unitCombo->SetCurSelData(initialUnit, 0);
    } else {
        propertyCombo->setCurrentIndex(0);
        // No unit of the previous company's property stays to be chosen.
        unitCombo->clear();
        unitCombo->setEnabled(false);
    }
    // New expense lines take this company's property, not the previous one's.
    OnUnitChanged();
}

void PaymentPayeePanel::showStored(const StoredPayment& stored)
{
    // Payroll cheques (type 1) are the payroll's: no payee of this page's kinds.
    const int kind = stored.paymentType == 0 ? kVendor
        : stored.paymentType == 2            ? kTenant
        : stored.paymentType == 3            ? kOwner
                                             : -1;
    // The property comes first, because it refills the unit list and narrows the tenants and
    // owners in which the payee is then looked up. A payment without a property asks for the row
    // with data -1.
    propertyCombo->SetCurSelData(stored.buildingId > 0 ? stored.buildingId : -1, 0);
    OnPropertyChanged();
    unitCombo->SetCurSelData(stored.unitId, 0);
    m_payeeId = stored.payeeId;
    if (kind < 0) {
        m_payeeKind = payeeKindCombo->currentIndex();
        OnPayeeKindChanged();
        chooseNoPayee();
    } else {
        // Both the held kind and the combo are set before the lookup, as selectHeldPayee refuses
        // when they differ.
        m_payeeKind = kind;
        payeeKindCombo->setCurrentIndex(kind);
        OnPayeeKindChanged();
        // Showing a stored payment is not a choice by the user. The flag makes OnPayeeChanged
        // return at once should selecting the row raise a notification.
        inPayeeChange = true;
        selectHeldPayee();
        inPayeeChange = false;
        // If the lists no longer offer the stored payee, say vendor 7, chosenPayee differs from 7
        // and the case goes through the same decision as a user's change.
        if (chosenPayee() == m_payeeId)
            emit storedPayeeShown(kind == kVendor ? dynamic_cast<const VENDOR*>(vendorCombo->GetCurData()) : nullptr);
        else
            OnPayeeChanged();
    }
    // Written last, because OnPayeeChanged may have cleared or replaced both, and the payment must
    // show the text it was stored with.
    nameEdit->setText(stored.name);
    addressEdit->setPlainText(stored.address);
}

void PaymentPayeePanel::OnPropertyChanged()
{
    const int property = propertyCombo->GetData();
    if (property < 1) {
        unitCombo->clear();
        unitCombo->setEnabled(false);
    } else {
        std::map<QString, QString> units{{QStringLiteral("buildingid"), QString::number(property)},
                                         {QStringLiteral("inunit"), QStringLiteral("3")}};
        unitCombo->SetData(m_db, units, true);
        unitCombo->setEnabled(true);
        selectNone(unitCombo);
    }
    // The tenant stays chosen, in the unit of its tenancy, while the property lists it.
    if (payeeKindCombo->currentIndex() == kTenant) {
        // Refilling the list for the new property leaves no row chosen, so the tenant has to be
        // looked up again.
        OnPayeeKindChanged();
        if (selectHeldPayee())
            unitCombo->SetCurSelData(tenantUnitCombo->GetData(), 0);
    }
    // Comes last so that unitChosen carries the final unit, including the one just taken from the
    // tenancy.
    OnUnitChanged();
}

void PaymentPayeePanel::OnUnitChanged()
{
    const int property = propertyCombo->GetData();
    // Without a property the unit is sent as -1 whatever its list holds, and the unit's text is
    // then sent empty instead of "[None]".
    const int unit = property > 0 ? unitCombo->GetData() : -1;
    emit unitChosen(property, unit, propertyCombo->currentText(), unit > 0 ? unitCombo->currentText() : QString());
    // Owners are filtered by unit as well as property, so a change of either refills them. Tenants
    // depend on the property alone and are handled in OnPropertyChanged.
    if (payeeKindCombo->currentIndex() == kOwner) {
        OnPayeeKindChanged();
        selectHeldPayee();
    }
}

void PaymentPayeePanel::chooseNoPayee()
{
    if (auto* list = qobject_cast<QComboBox*>(payeeLists->currentWidget()))
        list->setCurrentIndex(-1);
}

bool PaymentPayeePanel::selectHeldPayee()
{
    const int kind = payeeKindCombo->currentIndex();
    // Ids are only comparable within one kind: vendor 7 and tenant 7 are different payees.
    if (m_payeeId < 1 || kind != m_payeeKind)
        return false;
    if (kind == kTenant)
        selectTenant(m_payeeId);
    else if (kind == kOwner)
        ownerCombo->SetCurSelData(m_payeeId, 0);
    else
        vendorCombo->SetCurSelData(m_payeeId, 0);
    // The list may not contain the payee, so success is judged by what is chosen afterwards, not
    // by having asked for it.
    return chosenPayee() == m_payeeId;
}

void PaymentPayeePanel::selectTenant(int tenantId)
{
    tenantUnitCombo->setCurrentIndex(-1);
    for (int row = 0; row < tenantUnitCombo->count(); ++row) {
        // The item data, not the row number, is the position of the record. A negative value marks
        // a row without a record, which must not be used as an index.
        const qintptr position = tenantUnitCombo->GetItemData(row);
        if (position >= 0 && tenantUnitCombo->GetItemDBData(int(position)).tenantId == tenantId) {
            tenantUnitCombo->setCurrentIndex(row);
            break;
        }
    }
    tenantUnitCombo->OnCbnSelendok();
}

int PaymentPayeePanel::chosenPayee() const
{
    switch (payeeKindCombo->currentIndex()) {
    case kTenant: {
        // This list is made of units, so GetData would give the unit; the payee is the tenant in
        // that unit's record. As with the other kinds, 0 means nobody is chosen.
        const auto* tenant = dynamic_cast<const APT*>(tenantUnitCombo->GetCurData());
        return tenant ? tenant->tenantId : 0;
    }
    case kOwner: return ownerCombo->GetData() > 0 ? ownerCombo->GetData() : 0;
    default: return vendorCombo->GetData() > 0 ? vendorCombo->GetData() : 0;
    }
}

// A typed name is enough without a listed payee, but one of blanks alone does not count.
bool PaymentPayeePanel::hasPayee() const { return chosenPayee() > 0 || hasName(); }

bool PaymentPayeePanel::hasName() const { return !nameEdit->text().trimmed().isEmpty(); }

void PaymentPayeePanel::OnPayeeKindChanged()
{
    const int kind = payeeKindCombo->currentIndex();
    const int property = propertyCombo->GetData();
    if (kind == kTenant) {
        // Without a property the filter is sent as -1, not left out. The owners' filter below is
        // left out in that case, so they are not narrowed by property.
        std::map<QString, QString> tenants{{QStringLiteral("buildingid"),
                                            QString::number(property > 0 ? property : -1)},
                                           {QStringLiteral("inunit"), QStringLiteral("4")}};
        tenantUnitCombo->SetData(m_db, tenants, true);
        tenantUnitCombo->setCurrentIndex(-1);
        payeeLists->setCurrentWidget(tenantUnitCombo);
    } else if (kind == kOwner) {
        // Works on a copy, since the owner filters must not find their way into the restrictions
        // used to load vendors.
        std::map<QString, QString> owners = m_restrictions;
        owners[QStringLiteral("isactive")] = QStringLiteral("1");
        if (property > 0) {
            owners[QStringLiteral("buildingid")] = QString::number(property);
            if (unitCombo->GetData() > 0)
                owners[QStringLiteral("unitid")] = QString::number(unitCombo->GetData());
        }
        ownerCombo->SetData(m_db, owners, true);
        ownerCombo->setCurrentIndex(-1);
        payeeLists->setCurrentWidget(ownerCombo);
    } else {
        loadVendors(m_restrictions, true);
        vendorCombo->setCurrentIndex(-1);
        payeeLists->setCurrentWidget(vendorCombo);
    }
    emit payeeEdited();
}

void PaymentPayeePanel::OnPayeeChanged()
{
    // Restoring or taking a payee can move the lists again, and the flag stops such a change from
    // starting a second decision inside the first.
    if (inPayeeChange)
        return;
    inPayeeChange = true;
    // The callback is optional; without one the payment counts as not saved.
    const bool saved = savedPayment && savedPayment();
    const bool sameKind = payeeKindCombo->currentIndex() == m_payeeKind;
    switch (decidePayeeChange(m_payeeId, chosenPayee(), saved, this, sameKind)) {
    case PayeeChange::Keep: break;
    case PayeeChange::Restore:
        // The old payee again, in the list of its own kind.
        if (!sameKind) {
            // The combo must be set before the call, because OnPayeeKindChanged and
            // selectHeldPayee both read the kind from it.
            payeeKindCombo->setCurrentIndex(m_payeeKind);
            OnPayeeKindChanged();
        }
        // No payee was held: no row is chosen.
        if (m_payeeId > 0)
            selectHeldPayee();
        else
            chooseNoPayee();
        break;
    case PayeeChange::Clear: clearPayee(); break;
    case PayeeChange::Take: takePayee(); break;
    }
    // Sent while the flag is still up, so a directly connected slot that moves a list does not
    // start another decision.
    emit payeeEdited();
    inPayeeChange = false;
}

void PaymentPayeePanel::clearPayee()
{
    // An id of 0 means that no payee is held, so selectHeldPayee does nothing until another is
    // taken.
    m_payeeId = 0;
    nameEdit->clear();
    addressEdit->clear();
    balanceLabel->clear();
    vendorCodeEdit->clear();
    emit payeeCleared();
}

void PaymentPayeePanel::takePayee()
{
    const int kind = payeeKindCombo->currentIndex();
    // From here on this is the payee a later change is compared with, and the one that Restore
    // brings back.
    m_payeeId = chosenPayee();
    m_payeeKind = kind;
    ChequeAddress parts;
    QString memo;
    const VENDOR* vendor = nullptr;
    if (kind == kTenant) {
        const auto* tenant = dynamic_cast<const APT*>(tenantUnitCombo->GetCurData());
        if (!tenant)
            return;
        nameEdit->setText(tenant->tenantName);
        // The values follow the field order of ChequeAddress. The final true puts a tenant's
        // postal code on its own line, and capitals stay at their default of true.
        parts = {tenant->unitName,
                 tenant->address,
                 QString(),
                 tenant->city,
                 provinceShort(m_db, tenant->province),
                 tenant->postal,
                 true};
        memo = tenant->name;
        balanceLabel->setText(tenant->balance);
        vendorCodeEdit->clear();
    } else if (kind == kOwner) {
        const auto* owner = dynamic_cast<const OWNER*>(ownerCombo->GetCurData());
        if (!owner)
            return;
        nameEdit->setText(owner->name);
        parts = {QString(),     owner->address, QString(), owner->city, provinceShort(m_db, owner->province),
                 owner->postal, false};
        memo = owner->name;
        balanceLabel->setText(QStringLiteral("0.00"));
        vendorCodeEdit->clear();
    } else {
        // The pointer stays null for tenants and owners, so receivers of payeeTaken must allow for
        // that. It points into the list's data, not to a copy.
        vendor = dynamic_cast<const VENDOR*>(vendorCombo->GetCurData());
        if (!vendor)
            return;
        nameEdit->setText(vendor->cheque_name);
        parts = {QString(),
                 vendor->Address,
                 vendor->Address2,
                 vendor->City,
                 provinceShort(m_db, vendor->Province),
                 vendor->Postal,
                 false};
        memo = vendor->VendorID;
        // Summed from the database at the moment of choice, whereas a tenant's balance comes with
        // the list's record.
        balanceLabel->setText(vendorBalanceText(*m_db, vendor->GetID()));
        vendorCodeEdit->setText(vendor->VendorID);
    }
    addressEdit->setPlainText(chequeAddressText(parts));
    emit payeeTaken(memo, vendor);
}

void PaymentPayeePanel::OnVendorCodeChanged()
{
    // The code as it is stored, letter case and all.
    const QString code = vendorCodeEdit->text();
    if (code.isEmpty() || payeeKindCombo->currentIndex() != kVendor)
        return;
    // While a code is half typed and matches no listed vendor, nothing changes and the present
    // choice stays.
    const int vendor = listedVendorWithCode(*vendorCombo, code);
    // A vendor already chosen is not taken again, which would overwrite a name or address edited
    // since.
    if (vendor > 0 && vendorCombo->GetData() != vendor) {
        vendorCombo->SetCurSelData(vendor, 0);
        OnPayeeChanged();
    }
}

}  // namespace accounting
