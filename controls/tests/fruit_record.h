#pragma once
// A small record for the box tests: fruit of one shop, with a unique name,
// two list columns (name, kind) and a colour. A fruit named "Locked ..."
// refuses to be deleted; EditItem counts its calls.

#include "core/records/db_item.h"

class FRUIT : public CDBItem {
    HT_RECORD(FRUIT, "fields_fruit")
public:
    const ht::RecordColumns& Columns() const override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    QString GetColumnText(int column) override;
    COLORREF GetColor() override { return COLORREF(color); }
    void EditItem(DBPERM* session, QWidget* parent) override;

    // The table with its unique name, emptied, and the rows given as "(Name, Kind, Color, Shop)".
    static void createTable(const QStringList& rows);

    QString kind;
    int color = 0;
    int shop = 0;
    static inline int edits = 0;

protected:
    void initDefaults() { column_widths = {{0, 120}, {1, 80}}; }
    ht::SqlFragment GetRestrictionsString() override;
    ht::SqlFragment GetSelectString() override;
    bool DeleteItem() override { return !name.startsWith(QLatin1String("Locked")); }
};
