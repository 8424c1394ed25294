#pragma once
// The function rights the program reads from the session's rights array
// (DBPERM::rights, filled from the Permissions table), each under one name.
// A right's value is its index in the array: its FunctionID.

#include <QString>

class DBPERM;

namespace ht {

enum class Right : int {
    ScheduledItems = 0,       // scheduled items and the work-order link on the tenant file
    Properties = 2,           // the set-up checklist, properties, parking and lockers; the property editor
    Units = 3,                // the units entry and the unit editor; units in find and the vacancy list
    LockersParking = 4,       // the lockers and parking commands
    UnitsOnly = 5,            // the vacancy list, charges and unit-features commands
    MoveIn = 6,
    MonthlyCharge = 7,  // the monthly charge run
    LateNotices = 8,    // "Late Payment Notices"
    Increases = 9,
    ApplyIncreases = 10,
    PromptPayment = 11,
    PreviousTenants = 12,
    Reports = 13,  // printing and showing reports
    ExpiringLeases = 14,
    LegalForms = 14,  // the same right: the legal forms dialog and the pending forms
    Settings = 15,            // the settings kept in the database, the logos, report packages; "Unit Details"
    EditPermissions = 15,     // the same right: the users, their rights and their database accounts
    PropertySetup = 16,       // unit features, charges, property groups; adding a property
    AddUnits = 17,            // the unit editor offers "<Add New...>"
    AddLockersParking = 18,   // the locker and parking boxes offer "<Add New...>"
    ChangeProperty = 19,      // renaming properties
    EditUnits = 20,           // changing and renaming existing units
    ListLockersParking = 21,  // the locker and parking boxes list the stored ones
    DeleteProperty = 22,
    DeleteUnits = 23,
    MoveOut = 24,  // "Move Tenant Out": the move buttons of the current-tenant page
    ViewLedger = 25,  // the tenant ledger shows its rows
    Tenants = 26,     // editing tenants and their people; opening the tenant file
    SaveTenant = 27,
    DeleteLockersParking = 28,
    MonthlyPayments = 29,  // "Tenant Payments"
    Notes = 30,            // notes, letter templates and mail merge
    NsfCharges = 33,  // "NSF Charges"
    FutureTenants = 34,
    AddTransaction = 36,  // "Add Transaction": posting tenant transactions, processing AR deposits
    AddTransactionLater = 37,  // with LimitedPosting: filing transactions for later
    SecurityDeposits = 38,  // also all of accounting: "Unreconcile Bank"
    WorkOrdersOnly = 39,  // scheduled items show work orders only
    AccountingPayments = 40,
    Employees = 41,  // the employees list and editor
    Payroll = 42,    // pay runs, the remittance, T4 slips and records of employment
    Vendors = 43,
    Invoices = 44,
    PrintCheques = 45,
    ChartOfAccounts = 46,
    Deposits = 47,
    DistributeCheques = 48,
    PurchaseOrders = 49,
    GeneralJournal = 50,
    OwnerInformation = 51,
    Jobs = 52,
    BankReconciliation = 53,
    CompanyDefaults = 54,
    PreviousYear = 55,  // posting into a previous accounting year, after confirming
    BeforePeriod = 56,  // posting before the current accounting period, after confirming; reversing entries
    Cam = 57,
    NewCompany = 58,
    Customers = 59,
    Sales = 60,
    OwnerInvoicing = 61,
    ChangePeriod = 62,
    CompanyInformation = 63,
    UnpaidInvoices = 64,
    AccountingSettings = 65,
    CloseYear = 66,
    RenameFields = 67,
    EditAccountingItems = 68,  // opening and changing existing accounting documents
    EditLedger = 69,  // editing, deleting and unlocking ledger rows
    AfterPeriod = 71,  // posting after the current accounting period, after confirming
    Appliances = 72,   // appliances and inventory items
    LimitedPosting = 85,  // posting only as AddTransaction and AddTransactionLater allow
    ArDeposit = 500,
};

// Whether the session's user holds `right`: false without a session or for
// an index outside the rights array.
bool hasRight(const DBPERM* session, Right right);

// The name of function right `functionId` as the user-rights lists show it
// ("View Tenant History"); empty for an id no list names.
QString functionRightName(int functionId);

}  // namespace ht
