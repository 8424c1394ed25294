/*
 * Turns a tenancy row and the data of one filling into the named box values of the provincial
 * forms. Values go to two places: a field map, where the first value put under a name stays, and a
 * list of direct fields; some names go to both. fillFormFields() reads the shared columns once
 * into a Tenancy and passes it through the steps for names, signer, rent increase, arrears,
 * landlord and unit. The increase must come before the arrears, which need the old rent it
 * returns, and failed arrears end the filling early.
 */
#include "modules/Pelmira/forms/fields_catalogue.h"

#include "core/accounting/lookups.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "modules/Pelmira/forms/address_parser.h"
#include "modules/Pelmira/forms/arrears_fields.h"
#include "modules/Pelmira/forms/fields_increase.h"
#include "modules/Pelmira/forms/fields_notes.h"
#include "modules/Pelmira/forms/fields_parties.h"

namespace pelmira {

namespace {

// The longest street number a form's box takes.
constexpr qsizetype kStreetNumberLength = 19;

// The values one filling reads from the tenancy row more than once.
struct Tenancy {
    // Keeps a reference to the input's row, so the input must outlive it. The members below are
    // initialised in the order of their declaration: row and session must stay ahead of the
    // columns and provinces read through them, and ownerName and form ahead of ownerBoxes.
    explicit Tenancy(const FormFieldInput& input) : row(input.tenancy), session(input.session), form(input.formName) {}

    QString text(const char* column) const { return row(column).str(); }

    const CRow& row;
    DBPERM* session;
    QString form;
    QString unitName = text("Name");
    QString address = text("Address");
    QString city = text("City");
    QString postal = text("Postal");
    QString ownerName = text("OwnerName");
    QString ownerAddress = text("OwnerAddress");
    QString ownerCity = text("OwnerCity");
    QString ownerPostal = text("OwnerPostal");
    QString ownerPhone = text("OwnerPhone");
    QString signer = text("NameOfSigner");
    QString fax = text("fax");
    QString email = text("email");
    QString province = GetProvince2(session, row("Province").intVal());
    QString ownerProvince = GetProvince2(session, row("OwnerProvince").intVal());
    // The owner's organisation boxes are filled when there is an owner, and
    // always on the N4.
    bool ownerBoxes = !ownerName.isEmpty() || form == QLatin1String("N4");
};

// A second call with the same name changes nothing, so where two steps share a name the earlier
// step decides.
void put(FieldMap& fields, const char* name, const QString& value)
{
    fields.try_emplace(QString::fromLatin1(name), value);
}

// The signer's name split at its last blank: "Mary Ann" and "Smith".
struct SignerName {
    // A name without a blank counts as a last name and leaves the first name empty.
    explicit SignerName(const QString& name)
    {
        const qsizetype blank = name.lastIndexOf(QLatin1Char(' '));
        first = blank < 0 ? QString() : name.left(blank);
        last = blank < 0 ? name : name.mid(blank + 1);
    }
    QString first;
    QString last;
};

void addNames(const Tenancy& t, const FormFieldInput& input, FieldMap& fields, DirectFields& direct)
{
    // Gives "12-" for unit 12, so the address reads "12-345 King St"; without a unit name there is
    // no stray dash.
    const QString unitDash = t.unitName.isEmpty() ? QString() : t.unitName + QLatin1Char('-');
    put(fields, "b12c96nmtenant_name_address",
        input.occupants + QLatin1Char('\n') + unitDash + t.address + QLatin1Char('\n') + t.city + QLatin1String(", ")
            + t.province + QLatin1Char(' ') + t.postal);
    // Without an owner name the signer stands in as the landlord. The boxes below that take the
    // owner name alone have no such fallback and stay empty.
    put(fields, "b12c96nmlandlord_name_address",
        (t.ownerName.isEmpty() ? t.signer : t.ownerName) + QLatin1Char('\n') + t.ownerAddress + QLatin1Char('\n')
            + t.ownerCity + QLatin1String(", ") + t.ownerProvince + QLatin1Char(' ') + t.ownerPostal);
    put(fields, "landlord_address",
        t.ownerAddress + QLatin1String(", ") + t.ownerCity + QLatin1String(", ") + t.ownerProvince + QLatin1Char(' ')
            + t.ownerPostal);
    put(fields, "b12c96nmrental_unit_address",
        unitDash + t.address + QLatin1String(", ") + t.city + QLatin1String(", ") + t.province + QLatin1Char(' ')
            + t.postal);
    put(fields, "b12c96nflandlord_name", t.ownerName);
    direct.addField(QStringLiteral("b12c96nflandlord_name"), t.ownerName);
    // Without owner boxes this name is left out here, and addSigner() writes the signer into the
    // P1 name boxes instead.
    if (t.ownerBoxes)
        put(fields, "b12c96nfP1_first_name", t.ownerName);
    put(fields, "landlord_last_name", t.ownerName);
    put(fields, "b12c96nftenant_name", input.occupants);
    put(fields, "b12c96nfap_name", t.signer);
    put(fields, "b12c96nfsignature_title", t.text("OwnerTitle"));
    // The signing date is the filling's own today, not the clock, so the date boxes agree with the
    // arrears and the increase worked out for that day.
    const QString signedOn = input.today.Format(QStringLiteral("%d/%m/%Y"));
    put(fields, "b12c96nfdate_signed", signedOn);
    put(fields, "b12c96nmsignature_date", signedOn);
    put(fields, "day_text", input.today.Format(QStringLiteral("%d")));
    put(fields, "month_text", input.today.Format(QStringLiteral("%B")));
    put(fields, "year_short_text", input.today.Format(QStringLiteral("%y")));
    // The N1's phone box wants "(416)555-1234".
    const bool n1Phone = t.form == QLatin1String("N1") && !t.row("OwnerPhone").isNull() && t.ownerPhone.size() > 6;
    // The form needs at least seven characters, so that something stands behind the dash; a
    // shorter or missing number goes in as stored.
    put(fields, "b12c96nfap_phone_number",
        n1Phone ? QLatin1Char('(') + t.ownerPhone.left(3) + QLatin1Char(')') + t.ownerPhone.mid(3, 3) + QLatin1Char('-')
                + t.ownerPhone.mid(6)
                : t.ownerPhone);
}

void addSigner(const Tenancy& t, const FormFieldInput& input, FieldMap& fields, DirectFields& direct)
{
    const QString signedBy = QStringLiteral("b12c96nfsigned_by");
    // Just the text "0" means that the landlord signs; any other content of the column, an empty
    // one included, fills the agent's boxes. Those take the owner's address and phone, with the
    // owner name as the company.
    if (t.text("agent") == QLatin1String("0")) {
        direct.addState(signedBy, "PL", true);
    } else {
        direct.addState(signedBy, "RA", true);
        direct.addField(QStringLiteral("b12c96nmagent_name"), QLatin1Char(' ') + t.signer + QLatin1Char(' '));
        direct.addField(QStringLiteral("b12c96nmcompany_name"), t.ownerName);
        direct.addField(QStringLiteral("b12c96nfagent_phone"), FormatPhoneForForm(t.ownerPhone));
        direct.addField(QStringLiteral("b12c96nmagent_mailing_address"), t.ownerAddress);
        direct.addField(QStringLiteral("b12c96nmagent_city"), t.ownerCity);
        direct.addField(QStringLiteral("b12c96nmagent_postal_code"), t.ownerPostal);
        put(fields, "b12c96nmagent_prov", t.ownerProvince);
    }
    if (!input.stampFileName.isEmpty())
        direct.addSignature(input.stampFileName);
    // Without a signer the name boxes are not written at all, rather than written empty.
    if (t.signer.isEmpty())
        return;
    // The last names are written with a blank behind them, as the forms were made for.
    const SignerName name(t.signer);
    const QString last = name.last + QLatin1Char(' ');
    direct.addField(QStringLiteral("b12c96nfap_first_name"), name.first);
    // With owner boxes the P1 row holds the owner, so the signer goes to the personnel row;
    // otherwise the signer takes the P1 row.
    const QString ownRow = t.ownerBoxes ? QStringLiteral("personnel") : QStringLiteral("P1");
    direct.addField(QLatin1String("b12c96nf") + ownRow + QLatin1String("_first_name"), name.first);
    direct.addField(QStringLiteral("b12c96nfap_last_name"), last);
    direct.addField(QLatin1String("b12c96nf") + ownRow + QLatin1String("_last_name"), last);
}

// The date a day, month and year; false when the column holds no date.
bool addDateParts(const CValue& value, const char* prefix, FieldMap& fields)
{
    COleDateTime date;
    // The parts are written together or not at all, and false lets the caller try another column.
    if (value.isNull() || !date.ParseDateTime(value.str()))
        return false;
    const QString name = QString::fromLatin1(prefix);
    fields.try_emplace(name + QLatin1String("-day"), QString::number(date.GetDay()));
    fields.try_emplace(name + QLatin1String("-month"), MonthName(date.GetMonth()));
    fields.try_emplace(name + QLatin1String("-year"), QString::number(date.GetYear()));
    return true;
}

// Fills the boxes about the rent increase and returns the old total rent, which the arrears step
// uses as the monthly rent. It runs for every form, not just for the notices of increase, because
// that figure is needed anyway.
double addIncrease(const Tenancy& t, const FormFieldInput& input, FieldMap& fields, DirectFields& direct)
{
    // The increase takes effect on the first of its month, next year when
    // that month has come already.
    const int month = t.row("RentIncreaseMonth").intVal() + 1;
    // RentIncreaseMonth counts from 0, so a stored 5 becomes 6, June. Filled on 31 May 2024 the
    // increase starts on 1 June 2024; filled on any day of June 2024 it starts on 1 June 2025,
    // since the current month counts as past.
    const int year = input.today.GetYear() + (month <= input.today.GetMonth() ? 1 : 0);
    direct.addField(QStringLiteral("b12c96nfeffective_date_incr"),
                    QLatin1String("1 ") + MonthName(month) + QLatin1Char(' ') + QString::number(year));
    put(fields, "start-day", QStringLiteral("1"));
    put(fields, "start-month", MonthName(month));
    put(fields, "start-year", QString::number(year));
    // The start date of the tenancy goes in under its own names when there is no usable last
    // increase, so at most one of the two sets of date boxes is filled.
    if (!addDateParts(t.row("lastincreasedate"), "last-increase", fields))
        addDateParts(t.row("startdate"), "rent-est", fields);

    const RentIncrease rent = rentIncrease(input.session, input.parent, t.row);
    // These boxes exist under two prefixes that differ in one letter, and both get the same value.
    const auto both = [&direct](const char* name, const QString& value) {
        direct.addField(QLatin1String("b12c96nf") + QLatin1String(name), value);
        direct.addField(QLatin1String("b12c96nm") + QLatin1String(name), value);
    };
    both("amount_increase", ht::moneyText(rent.newTotal));
    direct.addField(QStringLiteral("old_amount"), ht::moneyText(rent.oldTotal));
    // The N3 takes half of the new total in one box and half of the old total raised by 3 percent
    // in the other: an old total of 1000 gives 500 * 1.03 = 515.
    if (t.form == QLatin1String("N3")) {
        direct.addField(QStringLiteral("b12c96n3mamount_increase"), ht::moneyText(rent.newTotal * 0.5));
        direct.addField(QStringLiteral("b12c96nmcare_amt_increase"), ht::moneyText(rent.oldTotal * 0.5 * 1.03));
    }
    both("amt_increase_per", QStringLiteral("Month"));
    both("ex_amount_increase", ht::moneyText(rent.newTotal - rent.oldTotal));
    // Above the guideline the landlord must apply (AGI); otherwise the
    // increase lies within it (LGI).
    const double percent = (rent.newTotal - rent.oldTotal) / rent.oldTotal * 100;
    // The margin of 0.01 percentage points absorbs rounding to cents. From 1000 to 1025 is 2.5
    // percent, which against an IncreasePercent of 2.5 is LGI; 1030 is 3 percent, 0.5 above it,
    // and becomes AGI.
    if (percent - t.row("IncreasePercent").doubleVal() > 0.01) {
        direct.addState(QStringLiteral("b12c96nfn1_reason"), "AGI", false);
        direct.addState(QStringLiteral("b12c96nfn1_reason_agi"), "APR", false);
    } else {
        direct.addState(QStringLiteral("b12c96nfn1_reason"), "LGI", true);
    }
    both("ex_amt_increase_per", QStringLiteral("Month"));
    direct.addField(QStringLiteral("basic_rent"), ht::moneyText(rent.newRent));
    direct.addField(QStringLiteral("indoor_parking"), ht::moneyText(rent.newParking));
    direct.addField(QStringLiteral("other_rent"), ht::moneyText(rent.newOther));
    // One top note serves two boxes, N1_Note_Top and N1_Note.
    const QString top = n1TopNote(input.session, t.row);
    direct.addField(QStringLiteral("N1_Note_Top"), top);
    direct.addField(QStringLiteral("N1_Note"), top);
    direct.addField(QStringLiteral("N1_Note_Bottom"), n1BottomNote(input.session, t.row, rent.newTotal));
    return rent.oldTotal;
}

void addLandlord(const Tenancy& t, FieldMap& fields)
{
    put(fields, "landlord_first_name", t.ownerName);
    // Works on a copy, because the split functions cut their result out of the text and
    // t.ownerAddress is wanted whole elsewhere.
    QString street = t.ownerAddress;
    // The unit must go first: "12-345 King St" gives unit 12 and leaves "345 KING ST", from which
    // the number 345 can be taken. Split the other way round, the number would be "12-345".
    // SplitUnit also uppercases, so the street boxes below are in capitals.
    const QString unit = SplitUnit(street);
    put(fields, "landlord_unit", unit);
    put(fields, "landlord_street_address", street);
    // A second copy, since street itself is still needed with its number for the P1 and
    // organisation boxes.
    QString withoutNumber = street;
    put(fields, "landlord_street_number", SplitStreetNumber(withoutNumber));
    put(fields, "landlord_street_no_number", withoutNumber);
    const QString phone = FormatPhoneForForm(t.ownerPhone);
    put(fields, "landlord_day_phone", phone);
    put(fields, "landlord_evg_phone", phone);
    put(fields, "b12c96nfP1_fax", FormatPhoneForForm(t.fax));
    put(fields, "landlord_province", t.ownerProvince);
    put(fields, "short_landlord_province", t.text("ShortOwnerProvince"));
    put(fields, "landlord_city", t.ownerCity);
    put(fields, "landlord_postal", t.ownerPostal);
    put(fields, "b12c96nfP1_unit_no", unit);
    put(fields, "b12c96nfP1_st_address", street);
    // The P1 phone boxes take the number as stored, unlike the landlord boxes above, which take it
    // with blanks between its groups.
    put(fields, "b12c96nfP1_day_phone", t.ownerPhone);
    put(fields, "b12c96nfP1_evg_phone", t.ownerPhone);
    put(fields, "b12c96nfP1_prov", t.ownerProvince);
    // The negated id is passed here, while t.ownerProvince comes from the positive one; the sign
    // must be kept apart when either call is changed.
    put(fields, "ownerprov_short", GetProvince2(t.session, -t.row("OwnerProvince").intVal()));
    put(fields, "b12c96nfP1_city", t.ownerCity);
    put(fields, "b12c96nfP1_postal", t.ownerPostal);
    // The organisation and personnel boxes repeat the owner's data. On the N4 they are written
    // even without an owner name, then with whatever the row holds.
    if (t.ownerBoxes) {
        put(fields, "b12c96nforg_unit_no", unit);
        put(fields, "b12c96nforg_name", t.ownerName);
        put(fields, "b12c96nforg_prov", t.ownerProvince);
        put(fields, "b12c96nforg_address", street);
        put(fields, "b12c96nforg_city", t.ownerCity);
        put(fields, "b12c96nforg_postal", t.ownerPostal);
        put(fields, "b12c96nfpersonnel_email", t.email);
        put(fields, "b12c96nfpersonnel_phone", t.ownerPhone);
        put(fields, "b12c96nfpersonnel_fax_number", t.fax);
    }
    put(fields, "b12c96nfP1_email", t.email);
}

void addUnit(const Tenancy& t, FieldMap& fields)
{
    put(fields, "b12c96nmstreet_addr", t.address);
    put(fields, "b12c96nmmunicipality", t.city);
    put(fields, "b12c96nmpostal_code", t.postal);
    put(fields, "b12c96nmunit_no", t.unitName);
    // The number is the text before the first blank; a longer word than the
    // box takes keeps its start.
    const qsizetype blank = t.address.indexOf(QLatin1Char(' '));
    // An address without a blank serves both as the number, cut to the box length, and as the
    // street name below.
    const QString number = (blank < 0 ? t.address : t.address.left(blank)).left(kStreetNumberLength);
    // The splits below expect capitals, so the street is raised first; accented letters keep their
    // case.
    QString street = upperAscii(blank < 0 ? t.address : t.address.mid(blank + 1));
    put(fields, "unit_street_no", number);
    put(fields, "b12c96nfapp_street_no", number);
    // The direction must leave before the type is looked for. In "KING ST WEST" the word WEST
    // behind ST would keep the type from being found; once it is gone, the type is "STREET" and
    // KING remains as the name.
    const QString direction = SplitStreetDirection(street);
    put(fields, "unit_street_direction", direction);
    put(fields, "b12c96nfapp_street_direction", direction);
    const QString type = SplitStreetType(street);
    put(fields, "unit_street_label", type);
    put(fields, "b12c96nfapp_street_label", type);
    put(fields, "unit_street_name", street);
    put(fields, "b12c96nfapp_street_name", street);
    put(fields, "unit_city", t.city);
    put(fields, "b12c96nfapp_city", t.city);
    put(fields, "unit_province", t.province);
    put(fields, "b12c96nfapp_province", t.province);
    put(fields, "unit_postal", FormatPostalForForm(t.postal));
    // The postal code goes into two boxes of three characters: "M5V1A1" gives "M5V" and "1A1".
    put(fields, "b12c96nfapp_postal_code_1", t.postal.left(3));
    put(fields, "b12c96nfapp_postal_code_2", t.postal.mid(3));
    put(fields, "unit_unit_no", t.unitName);
    put(fields, "b12c96nfapp_unit_no", t.unitName);
    // Put on every form. When the arrears step of an L1 has run, it has already put the same value
    // and this changes nothing.
    put(fields, "b12c96nfl1_Choice_Arrear", QStringLiteral("1"));
}

}  // namespace

FormFieldOutcome fillFormFields(const FormFieldInput& input, FieldMap& fields, DirectFields& direct)
{
    const Tenancy tenancy(input);
    FormFieldOutcome outcome;
    addNames(tenancy, input, fields, direct);
    addSigner(tenancy, input, fields, direct);
    // The old total has to be known before the arrears step, which derives the daily compensation
    // from it.
    outcome.oldTotal = addIncrease(tenancy, input, fields, direct);
    outcome.arrearsFailed = !addFormArrears(input.session, input.tenancy, input.formName, input.today, outcome.oldTotal,
                                            fields);
    // The outcome tells the caller that the figures are incomplete. The landlord, unit and party
    // boxes are then not filled, and the values put so far remain in the map.
    if (outcome.arrearsFailed)
        return outcome;
    addLandlord(tenancy, fields);
    addUnit(tenancy, fields);
    outcome.leaseParties = addPartyFields(input.session, input.parent, input.tenancy("ID").intVal(), fields);
    return outcome;
}

void uppercaseFieldValues(FieldMap& fields)
{
    // Changes the values in place and leaves the names alone. It reaches just what the map holds
    // at the time of the call, so direct fields and values added later keep their case.
    for (auto& entry : fields)
        entry.second = upperAscii(entry.second);
}

}  // namespace pelmira
