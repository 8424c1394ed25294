#pragma once
// The cheque that ships with the program (reports/cheque/), read from its
// folder and put into table Reports as a new database holds it, for the
// suites and the system test that print cheques.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace reports::test {

struct ShippedLayout {
    QString name;  // its name in Reports, which "cheque_style_name" names
    int type = 0;  // its report type
    QByteArray stylesheet;
    QByteArray fieldFile;  // the bytes of column ReportFile
    QString problem;       // why the folder could not be read; empty when it was
    bool ok() const { return problem.isEmpty(); }
};

// The folder of the shipped cheque in the source tree.
QString shippedChequeFolder();

// The layout in `folder`: report.txt (name, type and its two files), the
// stylesheet, and fields.txt turned into the field file's bytes.
ShippedLayout readShippedLayout(const QString& folder);

// The statements that put `layout` into Reports in place of a report of its name.
QStringList installStatements(const ShippedLayout& layout);

}  // namespace reports::test
