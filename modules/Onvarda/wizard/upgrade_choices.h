#pragma once
// The answers of the upgrade wizard's pages, gathered when Finish is pressed.

#include <QString>

struct UPGRADE_CHOICES {
    bool no_integration = false;         // "No" to turning integrated accounting on
    bool no_current_accounting = false;  // "No" to keeping accounts in the program today
    bool one_company = false;            // one company for all properties (else one per property)
    QString company_name;                // the one company's name
};
