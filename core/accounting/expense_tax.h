#pragma once
// One tax applied to a ledger line (table expenseentry_tax); the document
// that owns the line writes it.

#include <QString>
#include <vector>

struct EXPENSETAX {
    int tax_id = 0;
    double rate = 0.0;  // percent
    double amount = 0.0;
    std::vector<int> applies_with;  // the taxes this one is charged together with
    int number1 = 0;
    int number2 = 0;
    QString name;
};
