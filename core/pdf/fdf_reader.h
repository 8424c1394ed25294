#pragma once
// Reads an FDF file as a PDF reader does: its field values in PDF string
// syntax (escapes, nested parentheses, line breaks, UTF-16BE text with its
// byte-order mark), the template it fills and the appearance references of
// its fields. The plain line reading of ht::readFdfNames stays for the form
// opener; this reader is for filling the form.

#include <QByteArray>
#include <QString>

#include <vector>

namespace ht {

struct FdfField {
    QString name;
    QString value;         // the text; for a state, its name without the slash
    bool isState = false;  // the value is a PDF name: a check box's or radio group's state
    QString appearanceFile;  // a normal appearance taken from another PDF: its file name
    QString appearancePage;  // and the name of its page there
};

struct FdfData {
    bool opened = false;    // the file could be read
    bool complete = false;  // the FDF dictionary was read to its end
    std::vector<FdfField> fields;  // in the file's order; on a fault, those read before it
    QString form;                  // the template's file name ("/F"), empty when none
};

FdfData readFdf(const QString& path);
FdfData parseFdf(const QByteArray& bytes);

// The text of a PDF string's bytes: UTF-16BE after its byte-order mark, else one character per byte.
QString pdfStringText(const QByteArray& bytes);

}  // namespace ht
