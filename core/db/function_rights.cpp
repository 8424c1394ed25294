/*
 * Answers whether a session holds a function right and what that right is called. Both lookups use
 * the FunctionID, but against separate data: the flags LoadRights put into the session, and a
 * fixed table of labels. Having a label says nothing about holding the right, and Right also has
 * values without a label, such as 71 and 500.
 */
#include "core/db/function_rights.h"

#include "core/db/dbperm.h"

#include <map>

namespace ht {

namespace {

// The functions as the rights editor's check boxes name them.
const std::map<int, const char*>& functionNames()
{
    // Built on the first call and shared from then on. The keys are the FunctionIDs stored in
    // Permissions, so renumbering an entry would put its label on another right.
    static const std::map<int, const char*> names = {
        {0, "Todo List"},
        {1, "Contacts"},
        {2, "View Proverties"},
        {3, "View Units"},
        {4, "Parking Editor"},
        {5, "Vacancy List"},
        {6, "Move In Tenants"},
        {7, "Monthly Charges"},
        {8, "Late Payment Notices"},
        {9, "Set New Rents"},
        {10, "Apply New Rents"},
        {11, "Transaction Editor"},
        {12, "Previous Tenants"},
        {13, "Reports"},
        {14, "Legal Forms"},
        {15, "Edit Permissions"},
        {16, "Add Property"},
        {17, "Add Unit"},
        {18, "Add Parking"},
        {19, "Change Property"},
        {20, "Change Unit"},
        {21, "Change Parking"},
        {22, "Delete Property"},
        {23, "Delete Unit"},
        {24, "Move Tenant Out"},
        {25, "View Tenant History"},
        {26, "View Tenant Info"},
        {27, "Change Tenant Info"},
        {28, "Delete Parking"},
        {29, "Monthly Payments"},
        {30, "View Templates"},
        {31, "CD Backup"},
        {32, "FTP Backup"},
        {33, "NSF Cheques"},
        {34, "Updates"},
        {35, "Update Host"},
        {36, "Add Transaction"},
        {37, "Add Transaction later"},
        {38, "All Accounting"},
        {39, "Only Work Order Tasks"},
        {40, "Payments"},
        {41, "Employees"},
        {42, "Payroll Entry"},
        {43, "Vendors"},
        {44, "Invoices"},
        {45, "Print Cheques"},
        {46, "Chart of Accounts"},
        {47, "Deposits"},
        {48, "Distribute Cheques"},
        {49, "Purchase Orders"},
        {50, "General Journal"},
        {51, "Owner Information"},
        {52, "Jobs"},
        {53, "Bank Reconciliation"},
        {54, "Company Defaults"},
        {55, "Add entry after year closed"},
        {56, "Add entry after period closed"},
        {57, "CAM"},
        {58, "Create New Company"},
        {59, "Customers"},
        {60, "Sales"},
        {61, "Owner Invoicing"},
        {62, "Change Period"},
        {63, "Company Information"},
        {64, "Unpaid Invoices"},
        {65, "Accounting Settings"},
        {66, "Close Year"},
        {67, "Rename Fields"},
        {68, "Edit or delete existing items"},
        {69, "Edit/Delete Transaction"},
    };
    return names;
}

}  // namespace

// The tests run left to right, each guarding the next: the session before its array, the range
// before the element. An array not yet filled answers false to everything, and ArDeposit (500) is
// false unless the array has more than 500 entries. Right 38 needs no special case, because
// LoadRights has already set the flags it implies.
bool hasRight(const DBPERM* session, Right right)
{
    const int index = int(right);
    return session && index >= 0 && size_t(index) < session->rights.size() && session->rights[size_t(index)] != 0;
}

// Looks up the label without checking whether anyone holds the right: 38 gives "All Accounting",
// while 70 has no entry and gives an empty string. Labels are converted as Latin-1, so new ones
// must stay within that character set.
QString functionRightName(int functionId)
{
    const auto found = functionNames().find(functionId);
    return found == functionNames().end() ? QString() : QString::fromLatin1(found->second);
}

}  // namespace ht
