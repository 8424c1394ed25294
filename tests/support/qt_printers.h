#pragma once
// Readable texts, lists and bytes in the failure messages of the tests.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) { *out << texts.join(QStringLiteral(" ; ")).toStdString(); }
inline void PrintTo(const QByteArray& bytes, std::ostream* out) { *out << "bytes " << bytes.toHex().toStdString(); }
