/*
 * Turns an applicant's details into the form sent for a credit inquiry. takeApplicant copies the
 * details in, normalise brings telephones and postal codes into the expected shape,
 * creditInquiryRefusal names the first thing that stops the inquiry, and creditInquiryForm lists
 * the fields to send. normalise has to come before the refusal check, because a telephone still
 * written with brackets is too long to pass it.
 */
#include "modules/Varquin/credit_inquiry.h"

namespace ht::varquin {

namespace {

QString yesNo(bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Dates of the application never set are day zero.
QString inquiryDate(const COleDateTime& date)
{
    // Day zero is a valid date to COleDateTime, 30 December 1899, so the status alone would let it
    // through as 18991230. An empty text is returned instead; 5 March 1980 gives 19800305.
    if (date.GetStatus() != COleDateTime::valid || date.m_dt == 0.0)
        return QString();
    return date.Format(QStringLiteral("%Y%m%d"));
}

QString bureauPhone(QString phone)
{
    // The closing bracket and its space become the hyphen, then the opening bracket goes: "(416)
    // 555-0123", 14 characters, becomes "416-555-0123", 12 characters.
    phone.replace(QStringLiteral(") "), QStringLiteral("-"));
    phone.remove(QLatin1Char('('));
    return phone;
}

// 12 is the length of a number in the form bureauPhone produces. An empty number passes, because a
// telephone is optional.
bool phoneTaken(const QString& phone) { return phone.isEmpty() || phone.size() == 12; }

}  // namespace

// Replaces the personal details and both addresses, and leaves the requestor, the login and the
// choice of reports as they were.
void CreditInquiry::takeApplicant(const PeopleInfoData& applicant)
{
    current = applicant.current;
    former = applicant.prior;
    lastName = applicant.lastName;
    firstName = applicant.firstName;
    birthDate = applicant.birthDate;
    driversLicence = applicant.driversLicence;
    sin = applicant.sin;
    spouseLastName = applicant.spouseLastName;
    spouseFirstName = applicant.spouseFirstName;
    spouseBirthDate = applicant.spouseBirthDate;
    spouseSin = applicant.spouseSin;
}

void CreditInquiry::normalise()
{
    current.telephone = bureauPhone(current.telephone);
    former.telephone = bureauPhone(former.telephone);
    // Only the case changes. A space inside the code stays, so "k1a 0b1" becomes "K1A 0B1", still
    // seven characters, and the check for six refuses it.
    current.zip = current.zip.toUpper();
    former.zip = former.zip.toUpper();
}

std::optional<CreditRefusal> creditInquiryRefusal(const CreditInquiry& q)
{
    // The street decides whether there is a former address. While it is empty, none of the former
    // fields can cause a refusal.
    const bool former = !q.former.street.isEmpty();
    // The order of the rows decides which message the user sees, since the first that applies is
    // returned. With no requestor name and an eight-digit SIN, the message is about the requestor.
    // Every condition is worked out while the table is built, so each must hold up on empty
    // fields. `focus` travels with the message to tell the caller which field it concerns.
    const struct {
        bool refused;
        const char* message;
        CreditField focus;
    } checks[] = {
        {q.requestorName.isEmpty(), "You must type in a requestor name.", CreditField::None},
        {!q.rentCheck && !q.equifax && !q.transUnion, "You must select one of RentCheck, Equifax and Trans Union.",
         CreditField::RentCheck},
        {!q.sin.isEmpty() && q.sin.size() != 9, "The SIN number is not valid.", CreditField::Sin},
        {!phoneTaken(q.current.telephone), "The current phone number is not valid.", CreditField::CurrentPhone},
        {q.current.zip.size() != 6, "The current postal code is not valid.", CreditField::CurrentPostalCode},
        {q.current.city.isEmpty(), "The current city must be filled in.", CreditField::CurrentCity},
        {q.current.state.isEmpty(), "The current province must be selected.", CreditField::CurrentProvince},
        {q.lastName.isEmpty(), "A last name must be filled in.", CreditField::LastName},
        {q.firstName.isEmpty(), "A first name must be filled in.", CreditField::FirstName},
        {q.current.street.isEmpty(), "The current street address must be filled in.", CreditField::CurrentStreet},
        {q.current.number.isEmpty(), "You must type in a number for the street address.", CreditField::CurrentNumber},
        {former && q.former.number.isEmpty(), "You must type in a number for the street address.",
         CreditField::FormerNumber},
        {former && q.former.zip.size() != 6, "The previous postal code is not valid.", CreditField::FormerPostalCode},
        {former && q.former.city.isEmpty(), "The previous city must be filled in.", CreditField::FormerCity},
        {former && q.former.state.isEmpty(), "The previous province must be selected.", CreditField::FormerProvince},
        {former && !phoneTaken(q.former.telephone), "The previous phone number is not valid.",
         CreditField::FormerPhone},
    };
    for (const auto& check : checks)
        if (check.refused)
            return CreditRefusal{QString::fromLatin1(check.message), check.focus};
    // No value means that nothing stands against sending the inquiry.
    return std::nullopt;
}

// The codes are joined without a separator and in a fixed order, so RentCheck with Trans Union
// gives "RCTU". With none chosen the text is empty, a case creditInquiryRefusal turns down.
QString creditReportSelection(const CreditInquiry& q)
{
    QString selection;
    if (q.rentCheck)
        selection += QStringLiteral("RC");
    if (q.equifax)
        selection += QStringLiteral("EQ");
    if (q.transUnion)
        selection += QStringLiteral("TU");
    return selection;
}

HttpClient::Form creditInquiryForm(const CreditInquiry& q)
{
    // Nothing is checked here, so the refusal check belongs before this call. Every field is
    // listed even when it has no value: a date never set goes out as empty text. The user name
    // fills both MemberID and UserName, and an address's unit goes out as its StrType.
    return {
        {QStringLiteral("MemberID"), q.userName},
        {QStringLiteral("UserName"), q.userName},
        {QStringLiteral("Password"), q.password},
        {QStringLiteral("ReqName"), q.requestorName},
        {QStringLiteral("RptSel"), creditReportSelection(q)},
        {QStringLiteral("OpnSP"), yesNo(q.jointAccount)},
        {QStringLiteral("OpnFD"), yesNo(q.fraudAlert)},
        {QStringLiteral("OpnSC"), yesNo(q.scoring)},
        {QStringLiteral("FirstName"), q.firstName},
        {QStringLiteral("LastName"), q.lastName},
        {QStringLiteral("DOB"), inquiryDate(q.birthDate)},
        {QStringLiteral("SIN"), q.sin},
        {QStringLiteral("DriverLicense"), q.driversLicence},
        {QStringLiteral("S_FirstName"), q.spouseFirstName},
        {QStringLiteral("S_LastName"), q.spouseLastName},
        {QStringLiteral("S_DOB"), inquiryDate(q.spouseBirthDate)},
        {QStringLiteral("S_SIN"), q.spouseSin},
        {QStringLiteral("Curr_StrNum"), q.current.number},
        {QStringLiteral("Curr_StrName"), q.current.street},
        {QStringLiteral("Curr_StrType"), q.current.unit},
        {QStringLiteral("Curr_City"), q.current.city},
        {QStringLiteral("Curr_ProvState"), q.current.state},
        {QStringLiteral("Curr_PosZip"), q.current.zip},
        {QStringLiteral("Curr_PhoneDay"), q.current.telephone},
        {QStringLiteral("Prv_StrNum"), q.former.number},
        {QStringLiteral("Prv_StrName"), q.former.street},
        {QStringLiteral("Prv_StrType"), q.former.unit},
        {QStringLiteral("Prv_City"), q.former.city},
        {QStringLiteral("Prv_ProvState"), q.former.state},
        {QStringLiteral("Prv_PosZip"), q.former.zip},
        {QStringLiteral("Prv_PhoneDay"), q.former.telephone},
        {QStringLiteral("originatorID"), QStringLiteral("Habitrack")},
    };
}

}  // namespace ht::varquin
