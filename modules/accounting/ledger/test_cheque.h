#pragma once
// A test cheque: a payment marked VOID of 1000 on the company's bank account,
// numbered one above the account's highest cheque, printed in a cheque style
// and removed again, so that nothing of it stays in the books.
//
// The payment takes the fixed ID -1, so one client at a time prints: the
// server lock of the database's test cheque is held from the writing to the
// removal, across the printing. Its holder first removes what a client that
// died while printing left behind.

#include <QString>

#include <functional>

class DBPERM;
class QWidget;

namespace accounting {

enum class TestChequeOutcome {
    Printed,     // written, printed and removed
    Busy,        // another client prints one: nothing written
    NotWritten,  // nothing printed
    NotRemoved,  // printed; the next test cheque removes it
};

inline constexpr int kTestChequeLockSeconds = 5;

// Writes the cheque, hands `print` the report's parameters and removes the
// cheque, whatever the printing did; tells the user of anything but success.
TestChequeOutcome printTestCheque(DBPERM& session, const QString& chequeStyle,
                                  const std::function<void(const QString& parameters)>& print,
                                  QWidget* parent = nullptr, int lockSeconds = kTestChequeLockSeconds);

// The name of the test cheque's server lock for one database.
QString testChequeLockName(const QString& database);

// Prints a test cheque in `chequeStyleName` through the reports module's
// PrintReport, bound before anything is written: without it the user is told
// and nothing is written.
void PrintVoid(DBPERM* db, const QString& chequeStyleName, QWidget* parent = nullptr);

}  // namespace accounting
