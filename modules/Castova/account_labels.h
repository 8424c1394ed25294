#pragma once
// The labels of a property's accounts and their account numbers, the one
// numbering that charge types, security-deposit types and transaction codes
// store. Fixed accounts keep fixed labels; the custom accounts take the
// captions of table labels (record type 0). Label record r stands for custom
// account r + 1 below 4 and for custom account r above 4 (record 4 is the CAM
// account, whose caption is fixed), and for account number r + 8 below 4 and
// r + 9 above.

#include <QString>

#include <map>
#include <utility>
#include <vector>

class DBPERM;

namespace castova {

// The custom account (1 to 30) a label record stands for; 0 for record 4.
int customAccountOfRecord(int recordId);
// The account number of a label record.
int accountNumberOfRecord(int recordId);

// The fixed labels, by account number.
const std::vector<std::pair<QString, int>>& fixedAccountLabels();

// Label to account number: the fixed labels and the custom labels that the
// company shows; a custom label equal to a fixed one takes its number.
std::map<QString, int> accountNumbersByLabel(DBPERM& session, int companyId);

// Account number to labels, labels of one number in label order.
std::multimap<int, QString> labelsByAccountNumber(const std::map<QString, int>& numbers);

// The stored captions of the custom property accounts 1 to 11 (the fifth
// excepted), by custom account; empty captions are left out.
std::map<int, QString> customAccountCaptions(DBPERM& session);

}  // namespace castova
