#pragma once
// What a report asks the user for when it opens: the parameters it declares
// isForPrompting="true", each under its description and starting from its
// default (whose $P{...} read what the data server gives: the company's fiscal
// year, today). The values chosen go back to the data server as report
// variables ("set ht variables"), so the report's query and texts read them.

#include "modules/Reports/viewer/jrxml_report.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ht::reports {

struct PromptedValue {
    QString name;
    QString label;
    QString value;  // a date as yyyy-MM-dd
    bool date = false;
};

// What `report` asks for, in declaration order: a value the request gave
// (`given` names its pairs) starts from the variable's value, any other from
// its default read against `variables` (a parameter without a default keeps
// the variable's value): an earlier request's values are not this one's.
std::vector<PromptedValue> promptedValues(const JrxmlReport& report, const std::map<QString, QString>& variables,
                                          const QStringList& given = {});

// Asks for `values` of the report titled `title`; the values chosen, or none when the user cancelled.
using ReportPrompt =
    std::function<std::optional<std::vector<PromptedValue>>(const QString& title, const std::vector<PromptedValue>&)>;

// One date box for each date, a line for anything else; OK and Cancel.
class ReportPromptDialog : public QDialog {
    Q_OBJECT

public:
    ReportPromptDialog(const QString& title, const std::vector<PromptedValue>& values, QWidget* parent = nullptr);

    std::vector<PromptedValue> values() const;
    // The box of the value `name`: a QDateEdit for a date, else a QLineEdit; null for none.
    QWidget* editor(const QString& name) const;

private:
    std::vector<PromptedValue> m_values;
    std::vector<QWidget*> m_editors;
};

// The prompt the viewer shows when it opens a report for the user.
ReportPrompt dialogPrompt();

}  // namespace ht::reports
