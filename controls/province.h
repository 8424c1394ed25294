#pragma once
// The provinces (or states) of one country, by full name or short form; each
// row's value is the province's ID.

#include "controls/db_list.h"

class CProvince : public CDBList {
    Q_OBJECT

public:
    explicit CProvince(QWidget* parent = nullptr);

    // Full names (nonzero) or short forms, from the next setData on.
    void SetLong(int on) { m_bLong = on; }
    void setData(int country, DBPERM* db);

    int m_bLong = 1;
};
