#pragma once
// A credit-report request as the bureau's inquiry form takes it: who asks,
// which products and options, the applicant, the spouse and the current and
// former address. Checked before it is sent; sent with every value encoded,
// so a "&" or "+" in a password or a name reaches the bureau as typed.

#include "core/people/people_info.h"
#include "platform/http_client.h"

#include <QString>

#include <optional>

namespace ht::varquin {

struct CreditInquiry {
    QString userName;
    QString password;
    QString requestorName;
    bool rentCheck = true;
    bool equifax = false;
    bool transUnion = false;
    bool fraudAlert = false;
    bool jointAccount = false;
    bool scoring = false;
    SevenStringRecord current;  // the seventh text is the street type
    SevenStringRecord former;
    QString lastName;
    QString firstName;
    COleDateTime birthDate = COleDateTime(0.0);
    QString driversLicence;
    QString sin;
    QString spouseLastName;
    QString spouseFirstName;
    COleDateTime spouseBirthDate = COleDateTime(0.0);
    QString spouseSin;

    // The applicant's part taken from the application.
    void takeApplicant(const PeopleInfoData& applicant);
    // Phones as the bureau takes them ("(613) 555-1234" becomes "613-555-1234"),
    // postal codes in capitals.
    void normalise();
};

// The fields of the form, where the dialog puts the focus after a refusal.
enum class CreditField {
    None,
    RentCheck,
    Sin,
    CurrentPhone,
    CurrentPostalCode,
    CurrentCity,
    CurrentProvince,
    LastName,
    FirstName,
    CurrentStreet,
    CurrentNumber,
    FormerNumber,
    FormerPostalCode,
    FormerCity,
    FormerProvince,
    FormerPhone,
};

struct CreditRefusal {
    QString message;
    CreditField focus = CreditField::None;
};

// The first check the request fails, in the bureau's order; nullopt when it
// may be sent. The spouse is not checked, nor a former address without a street.
std::optional<CreditRefusal> creditInquiryRefusal(const CreditInquiry& inquiry);

// "RC", "EQ" and "TU" for the products asked, run together.
QString creditReportSelection(const CreditInquiry& inquiry);

// The form's fields in the bureau's order; a date never set is sent empty.
HttpClient::Form creditInquiryForm(const CreditInquiry& inquiry);

}  // namespace ht::varquin
