/*
 * Builds a dialog from database rows and merges what the user enters into the caller's field map.
 * askFormFields reads the rows and opens the dialog; the constructor turns each row into a control
 * through addRow, which records the control with its PDF field name. Accepting runs valueOf over
 * those records and writes the results, while rejecting leaves the map alone. The map belongs to
 * the caller and must outlive the dialog.
 */
#include "modules/Pelmira/forms/form_fields_dialog.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/Pelmira/forms/form_fields_scroll.h"
#include "modules/Pelmira/forms/form_figures.h"
#include "modules/Pelmira/forms/legal_form_clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelmira {

namespace {

constexpr int kLabelWidth = 90;
constexpr int kShortWidth = 120;
constexpr int kTextBoxWidth = 245;
constexpr int kTextBoxHeight = 125;
constexpr int kContentWidth = 389;

// A day, or none when its box is cleared.
class OptionalDate : public QWidget {
public:
    explicit OptionalDate(QWidget* parent) : QWidget(parent), given(new QCheckBox(this)), date(new QDateEdit(this))
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(given);
        row->addWidget(date, 1);
        given->setChecked(true);
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Starts on the forms' clock rather than the system's, so a test clock reaches this date
        // too.
        const COleDateTime today = formsNow();
        date->setDate(QDate(today.GetYear(), today.GetMonth(), today.GetDay()));
        // Clearing the box greys the date out but keeps it, so ticking the box again brings the
        // same day back; value() is empty meanwhile.
        QObject::connect(given, &QCheckBox::toggled, date, &QWidget::setEnabled);
    }
    QString value() const
    {
        return given->isChecked() ? date->date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }

    QCheckBox* given;
    QDateEdit* date;
};

}  // namespace

CLegalFormFields::CLegalFormFields(std::vector<CRow> rows, FieldMap* fields, QWidget* parent)
    : QDialog(parent), m_fields(fields), m_scroll(new FormFieldsScroll(this))
{
    setWindowTitle(tr("Legal Form Fields"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr("Any information filled out below will be saved along with the form. If modifications "
                               "are made on the form itself, those changes will not be saved."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setColumnMinimumWidth(0, kLabelWidth);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (std::size_t i = 0; i < rows.size(); ++i)
        addRow(grid, rows[i], static_cast<int>(i));
    page->setMinimumWidth(kContentWidth);
    m_scroll->setWidget(page);
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Use these Values"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Leave these Fields Blank"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(kContentWidth + 100, 440);
}

void CLegalFormFields::addRow(QGridLayout* grid, const CRow& row, int position)
{
    const QString type = row("field_type").str();
    const QString label = row("label").str();
    QWidget* control = nullptr;
    // A check box carries its own label, so it spans both columns and gets no separate one.
    if (type == QLatin1String("checkbox")) {
        auto* box = new QCheckBox(label);
        grid->addWidget(box, position, 0, 1, 2);
        control = box;
    } else {
        auto* text = new QLabel(label);
        text->setAlignment(Qt::AlignRight | Qt::AlignTop);
        text->setWordWrap(true);
        text->setFixedWidth(kLabelWidth);
        grid->addWidget(text, position, 0);
        if (type == QLatin1String("date")) {
            control = new OptionalDate(nullptr);
            control->setFixedWidth(kShortWidth + 24);
        } else if (type == QLatin1String("textbox")) {
            auto* edit = new QPlainTextEdit;
            edit->setFixedSize(kTextBoxWidth, kTextBoxHeight);
            control = edit;
        } else if (type == QLatin1String("currency") || type == QLatin1String("text")) {
            control = new QLineEdit;
            control->setFixedWidth(kShortWidth);
        } else if (type == QLatin1String("dropdown")) {
            auto* list = new QComboBox;
            // Items are parted by semicolons, and label and value by a colon. The lists share
            // m_values, and each item keeps its index there: "Yes:Y;No:N" in the first list stores
            // Y at 0 and N at 1, and the next list starts at 2. An item without a colon has an
            // empty value.
            for (const QString& item : row("field_extra").str().split(QLatin1Char(';'))) {
                const QStringList parts = item.split(QLatin1Char(':'));
                list->addItem(parts.value(0), static_cast<int>(m_values.size()));
                m_values << parts.value(1);
            }
            // Adding the first item selects it, so the selection is cleared again; a list the user
            // leaves alone then gives an empty value, not the first item's.
            list->setCurrentIndex(-1);
            list->setFixedWidth(kShortWidth);
            control = list;
        }
        if (control)
            grid->addWidget(control, position, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    // A row of an unknown type shows its label but has no control, so it is not recorded and puts
    // nothing into the map.
    if (control)
        m_inputs.push_back({control, row("pdf_field_name").str(), row("field_extra").str(), position});
}

QWidget* CLegalFormFields::input(int position) const
{
    // Searched by position because rows without a control are skipped, so an index into m_inputs
    // can differ from the row's position.
    for (const Input& in : m_inputs)
        if (in.position == position)
            return in.control;
    return nullptr;
}

QString CLegalFormFields::valueOf(const Input& input) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(input.control))
        return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(input.control))
        return edit->toPlainText();
    if (auto* box = qobject_cast<QCheckBox*>(input.control)) {
        if (!box->isChecked())
            return {};
        // A ticked box gives the row's field_extra, or "Y" when that is empty; an unticked one
        // gives an empty string.
        return input.extra.isEmpty() ? QStringLiteral("Y") : input.extra;
    }
    if (auto* list = qobject_cast<QComboBox*>(input.control))
        return list->currentIndex() < 0 ? QString() : m_values.value(list->currentData().toInt());
    // What remains must be an OptionalDate. That class has no Q_OBJECT, so qobject_cast cannot
    // test for it; a new kind of control in addRow needs its own case above this line.
    return static_cast<const OptionalDate*>(input.control)->value();
}

void CLegalFormFields::accept()
{
    // Empty entries are stored too, under their names. When two rows share a PDF field name, the
    // one with the lower pos wins, since the rows come in that order.
    for (const Input& input : m_inputs)
        m_fields->try_emplace(input.pdfName, valueOf(input));
    QDialog::accept();
}

bool askFormFields(DBPERM* session, QWidget* parent, const QString& formName, int province, FieldMap& fields)
{
    auto found = figuresQuery(session,
                              ht::sql("SELECT * from legalform_fields WHERE form = ? and province = ? order "
                                      "by pos",
                                      formName, province));
    if (!found)
        return false;
    std::vector<CRow> rows;
    while (CRow row = found->GetNextRow())
        rows.push_back(row);
    // A form without extra fields is no failure: the filling goes on and no dialog opens.
    if (rows.empty())
        return true;
    CLegalFormFields dialog(std::move(rows), &fields, parent);
    // The dialog's result is not needed: accept() has already written the map, and the form is
    // made whichever button was pressed.
    dialog.exec();
    return true;
}

QString formFieldsFailureText()
{
    return CLegalFormFields::tr("The form's extra fields could not be read, so the form was not made.");
}

}  // namespace pelmira
