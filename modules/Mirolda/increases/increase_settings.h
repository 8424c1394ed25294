#pragma once
// What the tenant file keeps about the tenant's rent increases: one entry per
// charge (rent, parking, other, then each listed charge) and the settings of
// the last month's rent (LMR) deposit. They are read with the tenant, edited
// through the rent increase dialog and written with the tenant's save: the
// first three entries and the LMR settings into TenantInfo, the listed
// charges the tenant has into ChargeTenant. Every amount reaches SQL as a
// number, whatever text the dialog left in it.

#include "core/db/row.h"
#include "core/records/sql_fragment.h"
#include "core/records/sql_statement.h"
#include "modules/Mirolda/increases/increase_rules.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class DBPERM;
class QWidget;

// The TenantInfo columns of the increase settings of one fixed charge.
struct IncreaseColumns {
    ht::SqlFragment type, amount, round, how, decreaseType, decreaseAmount;
};
// Those of the rent (0), parking (1) and other charge (2).
const IncreaseColumns& increaseColumns(size_t line);

// A percentage or amount with the four places its column keeps, a rounding
// step with two; text that is no number is 0.
ht::SqlDecimals increaseAmountValue(const QString& text);
ht::SqlDecimals increaseStepValue(const QString& text);

// The fixed charges' total after their next increase, with and without the decreases.
struct NewTotals {
    double total = 0.0;       // increased only
    double discounted = 0.0;  // increased, then decreased
};

struct IncreaseSettings {
    std::vector<INCREASEINFO> entries;  // none, or at least rent, parking and other
    short lmrIncreaseType = 0;
    QString lmrIncreaseAmount = QStringLiteral("0.0000");
    int lmrLetter = 0;
    int lmrAction = 1;

    // Entries and LMR settings from the tenant row, and the tenant's listed charges.
    void load(const CRow& row, DBPERM& session, int tenantId);
    // A new tenant: rent and parking follow the property, the other charge a fixed amount.
    void addMoveInDefaults();
    // What a fixed charge that follows the property's defaults writes: the
    // tenant file keeps its own stored settings for a later "Set manually";
    // the increase list writes every setting the line holds.
    enum class DefaultsLine { TypeOnly, EveryColumn };
    // The ", column = value" pairs of the TenantInfo statement.
    ht::SqlFragment writeData(DefaultsLine defaultsLine = DefaultsLine::TypeOnly) const;
    // The increase settings of the listed charges the tenant has, with `owner`
    // as the statements' window; false when a statement failed.
    bool writeCharges(DBPERM& session, QWidget* owner = nullptr) const;
    // Rent, parking and other charge (`current`, in that order) after their
    // next increase; an entry that follows the property's defaults takes the
    // increase and decrease of `property` (its Increase* and Decrease*
    // columns). The listed charges are not counted.
    NewTotals newTotals(const double (&current)[3], const CRow& property) const;
};

// What the rent increase dialog edits and hands back on OK.
struct IncreaseDialogData {
    IncreaseSettings settings;
    DBPERM* session = nullptr;
    QString property;
    QString unit;
    QString month;
    QWidget* parent = nullptr;
};

// The rent increase dialog, run modally: true on OK with `data` changed.
using IncreaseDialog = std::function<bool(IncreaseDialogData& data)>;
// No dialog until one is set: the page then offers no "Increase Information".
void setIncreaseDialog(IncreaseDialog dialog);
const IncreaseDialog& increaseDialog();
