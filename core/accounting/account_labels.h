#pragma once
// The labels of a property's accounts and their account numbers, the one
// numbering that charge types, security-deposit types and transaction codes
// store. Fixed accounts keep fixed labels; the custom accounts take the
// captions of table labels (record type 0). Label record r stands for account
// number r + 8 below 4 and r + 9 above (record 4 is the CAM account, whose
// caption is fixed).

#include <QString>

#include <map>
#include <utility>
#include <vector>

class DBPERM;

namespace ht {

// The account number of a label record.
int accountNumberOfRecord(int recordId);

// The fixed labels, by account number.
const std::vector<std::pair<QString, int>>& fixedAccountLabels();

// Label to account number: the fixed labels and the custom labels that the
// company shows; a custom label equal to a fixed one takes its number.
std::map<QString, int> accountNumbersByLabel(DBPERM& session, int companyId);

// Account number to labels, labels of one number in label order.
std::multimap<int, QString> labelsByAccountNumber(const std::map<QString, int>& numbers);

}  // namespace ht
