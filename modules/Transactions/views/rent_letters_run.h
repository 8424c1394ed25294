#pragma once
// The rent decrease of one property without its screen: the letter each
// tenant gets by the month of its yearly increase, the decreased charges, and
// the run that writes every tenant's LMR decrease, charges, parking prices and
// note and the property's resets in one transaction, so that a run that fails
// leaves nothing and a re-run lowers each tenant once. The letters print once
// that transaction stands, and their print batch follows them.

#include "core/modules/module_loader.h"
#include "core/people/notes_exports.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class DBPERM;
class QWidget;

namespace transactions {

// The four letter templates: a Notes ID, 0 none chosen, -1 "None selected".
struct DecreaseLetterSet {
    int standard = 0;
    int january = 0;
    int febMarch = 0;
    int april = 0;

    // The template for a tenant whose increase month (0 = January) reads as
    // `month`; a missing month gets the standard letter.
    int forMonth(const QString& month) const;
    // What a preview fills in for good: an unset January letter takes the
    // standard one, an unset April letter (or "None selected") and a February
    // letter of exactly 0 take January's.
    void fillUnset();
};

// A tenant's charges after the decrease. With a rounding step above 0.015
// the amount that rounding takes off rent plus parking is taken off the other
// charges, which lose their cents too.
struct DecreasedCharges {
    double rent = 0.0;
    double parking = 0.0;
    double other = 0.0;
    double total = 0.0;
    double factor = 1.0;
};
DecreasedCharges decreasedCharges(double rent, double parking, double other, double percent, double step);

// One tenant of the run, as the property's tenant query lists it.
struct DecreaseTenant {
    int tenant = 0;
    int occupant = 0;
    QString month;   // RentIncreaseMonth as stored; empty when NULL
    QString charge;  // the old total as the database writes it
    double rent = 0.0;
    double parking = 0.0;
    double other = 0.0;
    QString lmrText;
    double lmr = 0.0;
    bool autoParking = false;
};

// The tenants of the property with a primary occupant, in unit order.
std::vector<DecreaseTenant> decreaseTenants(DBPERM& session, int property);
// The one tenant of the property with a primary occupant that a preview
// shows, as the server gives it first; nullopt when there is none. Only
// the tenancy and its increase month are read.
std::optional<DecreaseTenant> previewTenant(DBPERM& session, int property);

class RentDecreaseRun {
public:
    // `notesModule`: the loaded notes module that prints the letters; the
    // run does not free it.
    RentDecreaseRun(DBPERM& session, QWidget* owner, HMODULE notesModule);

    int property = 0;
    double percent = 0.0;
    double roundTo = 0.0;
    bool reduceLmr = false;
    DecreaseLetterSet templates;
    // Told, inside the transaction and before the tenant's decrease is
    // written, to keep the fields its letter shows: the letter is made after
    // the commit, from what the tenant had before.
    std::function<void(int tenant)> keepLetterFields;
    // Told the tenant whose letter is made next, before the notes module asks for its fields.
    std::function<void(int tenant)> currentTenant;

    enum class Outcome { Done, ModuleMissing, Failed, LettersUnbatched };
    // Writes the decrease of every tenant of the property and the resets, all
    // or nothing, then prints the letters and files them in a batch. Nothing
    // is written or printed when the notes module or its print could not be
    // bound (the loader told the user) or a statement failed (Failed). LettersUnbatched:
    // the decrease stands and its letters are printed, but their batch could
    // not be stored.
    Outcome run();
    // The letters the last run that stood stored.
    const std::vector<int>& storedLetters() const { return m_letters; }

private:
    bool applyTenant(const DecreaseTenant& row);
    // The ID of the letter this call stored for the tenant; 0 when none was.
    int printLetter(const DecreaseTenant& row, PrintNoteFn printNote);

    DBPERM& m_session;
    QWidget* m_owner;
    HMODULE m_notesModule;
    std::vector<int> m_letters;
};

}  // namespace transactions
