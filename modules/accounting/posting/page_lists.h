#pragma once
// What the vendor and sales invoice pages fill alike: the Ship Via choices,
// the company's tax types ("None" first) and the bill-to text of an address;
// and the vendor a typed vendor code names, as the invoice and payment pages
// find it.

#include <QString>
#include <QStringList>

class DBPERM;
class QComboBox;
class VENDOR;
template <class T>
class CDBCBox;

namespace accounting {

QStringList shipViaChoices();

// Fills `box` with the tax types of the company's province, item data the
// type's id (0 for "None"); nothing is selected. A company without a province
// has only "None".
void fillTaxTypes(QComboBox* box, DBPERM& session, int companyId);

// The address as a cheque's (chequeAddressText), with the province's name
// (when one is given) and the postal code without surrounding blanks, in the
// letters it was typed in.
QString billToText(DBPERM* session, const QString& address, const QString& address2, const QString& city,
                   int province, const QString& postal);

// The id of the vendor listed in `box` whose code is `code` as stored, letter
// case and all; 0 when none is.
int listedVendorWithCode(CDBCBox<VENDOR>& box, const QString& code);

}  // namespace accounting
