#pragma once
// The facts a form needs that the database does not hold (a reason, a
// hearing's date, a choice): one input per row of legalform_fields, made when
// the dialog opens. "Use these Values" puts each entry into the form's field
// map under the row's PDF field name; a name the filling already gave keeps
// its value. "Leave these Fields Blank" touches nothing.

#include "core/db/row.h"
#include "modules/Pelmira/forms/fields_sink.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class DBPERM;
class QGridLayout;

namespace pelmira {

class FormFieldsScroll;

class CLegalFormFields : public QDialog {
    Q_OBJECT
public:
    CLegalFormFields(std::vector<CRow> rows, FieldMap* fields, QWidget* parent = nullptr);

    FormFieldsScroll* scroll() const { return m_scroll; }
    // The input of the row at `position` (from 0); null for a row without one.
    QWidget* input(int position) const;

    void accept() override;

private:
    struct Input {
        QWidget* control;
        QString pdfName;
        QString extra;
        int position;
    };

    void addRow(QGridLayout* grid, const CRow& row, int position);
    QString valueOf(const Input& input) const;

    FieldMap* m_fields;
    FormFieldsScroll* m_scroll;
    std::vector<Input> m_inputs;
    QStringList m_values;  // the values of the drop-down lists' items
};

// Asks for the form's extra fields when its province's legalform_fields has
// rows for it. False when the rows could not be read.
[[nodiscard]] bool askFormFields(DBPERM* session, QWidget* parent, const QString& formName, int province,
                                 FieldMap& fields);

// What the user is told when they could not be read.
QString formFieldsFailureText();

}  // namespace pelmira
