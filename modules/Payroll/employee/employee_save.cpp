/*
 * Stores or deletes an employee together with the rows that hang off it, each time inside one
 * transaction scope. A save writes the employee row first, then the bank row, then the property
 * split; a step that fails marks the scope failed and skips the steps after it. What went wrong is
 * kept in locals that outlive the scope, and the result is made from them once the scope has
 * closed. A removal first counts the pay entries and deletes only when there are none.
 */
#include "modules/Payroll/employee/employee_save.h"

#include "core/crypto/bank_info_fields.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/people/employee.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

EmployeeSave::Result EmployeeSave::save(EMPLOYEE& employee, const BANKINFO& bank, const QString& password,
                                        bool splitLoaded, const std::map<int, double>& split)
{
    Result result;
    int error = 0;
    QString message;
    bool keyChanged = false;
    {
        ht::TransactionScope scope(m_db);
        const auto failed = [&] {
            if (error == 0) {
                error = m_db.LastError();
                message = m_db.LastErrorMessage();
            }
            scope.fail();
        };
        employee.SetDB(&m_db);
        if (!employee.WriteData()) {
            failed();
        } else {
            // Read only after WriteData: a new employee carries -1 until its row is inserted, and
            // the bank and split rows need the real id.
            const int id = employee.GetID();
            bool written = true;
            if (bank.id >= 0) {
                // No key, a field too wide for its column or a password replaced meanwhile: nothing of the
                // employee is written.
                const ht::SealedBankFields sealed = ht::sealBankFields(scope, CBankFieldCipher(m_db, password), bank);
                if (sealed.outcome == ht::BankSeal::KeyChanged)
                    keyChanged = true;
                else if (sealed.outcome == ht::BankSeal::Unfit)
                    message = QStringLiteral("The bank details could not be enciphered for storing.");
                const ht::StoredBankFields& stored = sealed.fields;
                // The chain stops at the first false, so bank numbers that were not sealed leave
                // the stored row undeleted. Deleting before inserting serves an employee with and
                // without a bank row alike.
                written = sealed.outcome == ht::BankSeal::Sealed
                          && scope.run(ht::sql("DELETE FROM bank_information WHERE account_id = ? AND person_type = ?",
                                               id, kBankPerson))
                          && scope.run(ht::sql("INSERT INTO bank_information SET person_type = ?, account_id = ?, "
                                               "name = ?, institution = ?, branch = ?, account = ?",
                                               kBankPerson, id, stored.name, stored.institution, stored.branch,
                                               stored.account));
            }
            if (written && splitLoaded) {
                written = scope.run(ht::sql("DELETE FROM employee_building_split WHERE employee_id = ?", id));
                // An empty split leaves just the delete above, which clears the employee's split.
                for (auto it = split.begin(); written && it != split.end(); ++it)
                    written = scope.run(
                        ht::sql("INSERT INTO employee_building_split (employee_id, buildingid, percent) VALUES (?, ?, ?)",
                                id, it->first, ht::sqlNumber(it->second, 2)));
            }
            if (!written)
                failed();
        }
        if (scope.commit()) {
            result.outcome = Outcome::Saved;
            return result;
        }
    }
    // A changed key is tested first: it is known from the sealing, whatever error number the
    // session holds.
    result.outcome = keyChanged                          ? Outcome::KeyChanged
                     : error == ht::kDuplicateKeyError ? Outcome::Duplicate
                                                       : Outcome::Failed;
    result.serverError = message;
    return result;
}

EmployeeSave::Removed EmployeeSave::remove(EMPLOYEE& employee)
{
    Removed result;
    ht::TransactionScope scope(m_db);
    employee.SetDB(&m_db);
    // Counted apart from the delete, so that a refusal is told for what it is.
    CResultSet entries =
        scope.select(ht::sql("SELECT COUNT(*) FROM payroll_entry WHERE employee_id = ? FOR UPDATE", employee.GetID()));
    // A count gives one row even when it is 0, so a missing row means the select failed and the
    // employee must stay.
    const CRow row = entries.GetNextRow();
    if (scope.ok() && row && row(0).longVal() > 0) {
        result.outcome = Removal::HasPayEntries;
        return result;
    }
    if (scope.ok() && row && employee.Delete() && scope.commit()) {
        result.outcome = Removal::Removed;
        return result;
    }
    result.serverError = m_db.LastErrorMessage();
    return result;
}
