#pragma once
// The countries, by name; each row's value is the country's ID.

#include "controls/db_list.h"

class CCountryList : public CDBList {
    Q_OBJECT

public:
    explicit CCountryList(QWidget* parent = nullptr);

    // Fills the list anew from the database.
    void SetData(DBPERM* db);
};
