#pragma once
// What the payment page shows of a chosen payee: the address printed on the
// cheque and, for a vendor, what is still owed to it.

#include <QString>

class DBPERM;

namespace accounting {

// Each part is written only when it is not empty, with its separator:
// unit "-", street CR LF, second street CR LF, city ", ", province " ", then
// the postal code, on a cheque in capitals (a tenant's on a line of its own);
// a bill-to address keeps the code as typed.
struct ChequeAddress {
    QString unitName;
    QString street;
    QString street2;
    QString city;
    QString province;  // the short name
    QString postal;
    bool postalOnOwnLine = false;
    bool postalInCapitals = true;
};
QString chequeAddressText(const ChequeAddress& parts);

// The vendor's invoiced amount less what its vendor payments paid (the
// lines that are not balancing lines), as the database writes the sum;
// "0.00" when it gives none. Always over saved payments, whichever page asks.
QString vendorBalanceText(DBPERM& session, int vendorId);

}  // namespace accounting
