#pragma once
// The custom property accounts of the buildings module: which custom account
// a label record stands for, and the stored captions. Label record r stands
// for custom account r + 1 below 4 and for custom account r above 4 (record 4
// is the CAM account, whose caption is fixed). The labels with their account
// numbers are core's (core/accounting/account_labels.h).

#include <QString>

#include <map>

class DBPERM;

namespace castova {

// The custom account (1 to 30) a label record stands for; 0 for record 4.
int customAccountOfRecord(int recordId);

// The stored captions of the custom property accounts 1 to 11 (the fifth
// excepted), by custom account; empty captions are left out.
std::map<int, QString> customAccountCaptions(DBPERM& session);

}  // namespace castova
