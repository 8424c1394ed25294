#pragma once
// The custom fields of one record, one row per field: its label and its value,
// the value cell typed by the field's type (labels.field_type):
//   1 text, 2 digits, 3 amount, 4 date (may hold none), 5 check box,
//   6 postal code, 7 phone number, 8 drop-down of the "key:label;..." pairs in
//   the extra data, 9 text in a row as many lines tall as the extra data says,
//   10 drop-down of the `name` column of the extra data's query.
// Edits change the values in memory; WriteData stores them all.

#include "controls/gridkit/grid_ctrl.h"
#include "controls/grids/custom_data.h"

#include <QStringList>

#include <vector>

class DBPERM;

class CCustomFieldsGrid : public CGridCtrl {
    Q_OBJECT

public:
    enum FieldType {
        Text = 1,
        Digits = 2,
        Amount = 3,
        Date = 4,
        Check = 5,
        PostalCode = 6,
        Phone = 7,
        Choice = 8,
        TallText = 9,
        QueryChoice = 10,
    };

    CCustomFieldsGrid(int recordType, DBPERM* session, QWidget* parent = nullptr);

    void SetType(int recordType) { m_recordType = recordType; }
    // Reads the fields of the record type with the record's values.
    void SetData(DBPERM* session, int recordId);
    void ShowData();
    std::vector<CUSTOM_DATA> GetData() const { return m_data; }
    // The text each field's "Value" cell shows (a date in the user's short
    // format), in field order whatever order the rows are sorted in.
    QStringList ValueTexts() const;
    // Writes every field's value for the record in one statement; nothing runs
    // without fields. False when the statement failed: the values stay as they
    // are, so the next WriteData writes them again.
    bool WriteData(int recordId);

protected:
    void PreSubclassWindow() override;
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;

private:
    void SetProperties();
    void setValueCell(int row, const CUSTOM_DATA& field);
    void setTypedCell(int row, unsigned long flags);
    CUSTOM_DATA* fieldOfRow(int row);

    DBPERM* m_db;
    std::vector<CUSTOM_DATA> m_data;
    int m_recordType;
};
