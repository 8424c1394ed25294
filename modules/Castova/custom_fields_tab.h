#pragma once
// The custom fields page of a record editor: a thin page around the custom
// fields grid, which reads, edits and writes the values of one record of its
// record type.

#include <QWidget>

class CCustomFieldsGrid;
class DBPERM;

class CCustomFieldsTab : public QWidget {
    Q_OBJECT

public:
    CCustomFieldsTab(int recordType, DBPERM* session, QWidget* parent = nullptr);

    // Loads the fields of the record type with the record's values.
    void SetData(DBPERM* session, int recordId);
    // Writes every field's value for the record; false when the statement failed.
    bool WriteData(int recordId);

    CCustomFieldsGrid* grid;
};
