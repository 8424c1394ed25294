#pragma once
// The XML texts the report viewer reads: the result dataset of a statement and
// the parameter dataset, one row of the report variables with some session
// settings and the dates of the current month. Lines end in "\r\n", attribute
// quotes are apostrophes, and the viewer depends on every character.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <map>

class CResultSet;
class DBPERM;

namespace ht::reports {

class ReportVariables;

// The type name of a column by its connector type code, and whether its values travel as base64.
QString datasetTypeName(int typeCode);
bool datasetTypeIsBinary(int typeCode);

// The standard base64 text of `bytes`, padded with "=", without line breaks.
QByteArray Base64Encode(const QByteArray& bytes);

// A failed statement gives the dataset of an empty result. The UTF-8 form is the one sent.
QByteArray BuildResultDatasetUtf8(const CResultSet& result);
QString BuildResultDataset(const CResultSet& result);

// The parameter dataset of `variables` as they stand, with the month of `today`.
QString buildParameterDataset(const std::map<QString, QString>& variables, const QDate& today);

// Applies `change`, sets the variables the session's settings give (with the
// report's company: "HT_String_Company_Name", its fiscal year holding `today`
// "HT_Date_Year_Start" to "HT_Date_Year_End", and "HT_Date_Today"), then
// builds the parameter dataset from them, all under their one lock; the
// current company stands in for an absent "HT_CompanyList" in this text only.
QString parameterDataset(DBPERM* session, ReportVariables& variables, const QDate& today = QDate::currentDate(),
                         const std::function<void(std::map<QString, QString>&)>& change = {});

}  // namespace ht::reports
