#pragma once
// Stores an employee with what hangs off it: the employee row, its bank
// account (bank_information, person type 3) and its split of payroll costs
// over properties. One transaction: a failure leaves the database as it was
// and a new employee new, so that a retry writes everything again.

#include "core/people/bank_info.h"

#include <QString>

#include <map>

class DBPERM;
class EMPLOYEE;

class EmployeeSave {
public:
    // The person type of an employee's rows of bank_information.
    static constexpr int kBankPerson = 3;

    enum class Outcome { Saved, Duplicate, KeyChanged, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString serverError;  // the server's text of the failure
    };

    explicit EmployeeSave(DBPERM& session) : m_db(session) {}

    // Writes `employee` (inserted when its id is -1). When `bank.id` is 0 or
    // more, replaces the employee's bank row: the holder's name as typed,
    // the bank's numbers enciphered under `password`. When `splitLoaded`,
    // replaces the employee's property split by `split` (property id to
    // percent). Duplicate when the server refused a duplicate key;
    // KeyChanged, nothing written, when another client changed the bank
    // password since `password` was given.
    Result save(EMPLOYEE& employee, const BANKINFO& bank, const QString& password, bool splitLoaded,
                const std::map<int, double>& split);

    // Deletes the employee unless pay entries name it; Failed, with the
    // server's text, when a statement failed (nothing is then deleted).
    enum class Removal { Removed, HasPayEntries, Failed };
    struct Removed {
        Removal outcome = Removal::Failed;
        QString serverError;
    };
    Removed remove(EMPLOYEE& employee);

private:
    DBPERM& m_db;
};
