/*
 * Works out which parameters a report asks for and with what starting values, then shows them in a
 * dialog and hands back what the user chose. promptedValues builds the list, dialogPrompt wraps
 * the dialog as a ReportPrompt callback, and ReportPromptDialog pairs each value with one editor.
 * The pairing is by position: m_values and m_editors are filled in the same order and must stay
 * the same length.
 */
#include "modules/Reports/viewer/report_prompt.h"

#include "modules/Reports/viewer/launch_window.h"
#include "modules/Reports/viewer/report_query.h"

#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace ht::reports {

std::vector<PromptedValue> promptedValues(const JrxmlReport& report, const std::map<QString, QString>& variables,
                                          const QStringList& given)
{
    // The parameter dataset writes a name's blanks as "_".
    QStringList requested;
    for (const QString& name : given)
        requested << QString(name.trimmed()).replace(u' ', u'_');
    std::vector<PromptedValue> values;
    for (const JrxmlDeclaration& parameter : report.parameters) {
        if (!parameter.forPrompting)
            continue;
        PromptedValue value;
        value.name = parameter.name;
        value.label = parameter.description.isEmpty() ? parameter.name : parameter.description;
        value.date = parameter.name.startsWith(QLatin1String("HT_Date"));
        // What the request gave stands; anything else starts from the default, a
        // parameter without one from what an earlier request left.
        const bool fromDefault = !requested.contains(parameter.name) && !parameter.defaultValue.isEmpty();
        // The parameter's own variable is dropped from a copy, so that reportParameterValue finds
        // it missing and takes the default, while the default can still read the other variables.
        // With 2023 left over and a default of 2024, the prompt starts at 2024; had the request
        // named the parameter, 2023 would stand.
        std::map<QString, QString> unset = variables;
        unset.erase(parameter.name);
        value.value = reportParameterValue(report, fromDefault ? unset : variables, parameter.name);
        values.push_back(std::move(value));
    }
    return values;
}

ReportPromptDialog::ReportPromptDialog(const QString& title, const std::vector<PromptedValue>& values, QWidget* parent)
    : QDialog(parent), m_values(values)
{
    setWindowTitle(title);
    auto* form = new QFormLayout(this);
    for (const PromptedValue& value : m_values) {
        QWidget* editor = nullptr;
        if (value.date) {
            auto* box = new QDateEdit(this);
            box->setCalendarPopup(true);
            box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            // The pattern takes a month or day of one digit, such as 2024-3-5. A blank or
            // unreadable value starts at today, so a date box always yields a date.
            const QDate day = QDate::fromString(value.value.trimmed(), QStringLiteral("yyyy-M-d"));
            box->setDate(day.isValid() ? day : QDate::currentDate());
            editor = box;
        } else {
            editor = new QLineEdit(value.value, this);
        }
        // The dialog is the parent of the editors and deletes them; m_editors only points to them.
        editor->setObjectName(value.name);
        form->addRow(value.label, editor);
        m_editors.push_back(editor);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

std::vector<PromptedValue> ReportPromptDialog::values() const
{
    // Works on a copy, so names and labels carry over and the starting values in m_values stay as
    // they were.
    std::vector<PromptedValue> chosen = m_values;
    for (size_t at = 0; at < chosen.size(); ++at) {
        if (auto* box = qobject_cast<QDateEdit*>(m_editors[at]))
            chosen[at].value = box->date().toString(Qt::ISODate);
        else if (auto* line = qobject_cast<QLineEdit*>(m_editors[at]))
            chosen[at].value = line->text();
    }
    return chosen;
}

QWidget* ReportPromptDialog::editor(const QString& name) const
{
    // When two values share a name, the first one's editor is returned.
    for (size_t at = 0; at < m_values.size(); ++at)
        if (m_values[at].name == name)
            return m_editors[at];
    return nullptr;
}

ReportPrompt dialogPrompt()
{
    return [](const QString& title,
              const std::vector<PromptedValue>& values) -> std::optional<std::vector<PromptedValue>> {
        // The dialog lives on the stack until exec() returns, so its values are copied out before
        // it and its editors are destroyed.
        ReportPromptDialog dialog(title, values);
        tieToLaunch(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.values();
    };
}

}  // namespace ht::reports
