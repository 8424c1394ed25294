#pragma once
// Writes the FDF file that fills a PDF form: the header when the writer is
// made, the field lines as the values are produced, and the closing that names
// the form once its file exists. Every "\n" of the layout is written as CR LF.
//
// Values and names are PDF strings: "(", ")" and "\" are escaped, so a value
// such as "Unit 4)" is read back whole. Text within Latin-1 is one byte per
// character (é is E9); text with any character beyond it is written as
// UTF-16BE behind its byte-order mark.

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;
class QIODevice;

namespace ht {

class FdfWriter {
public:
    // Writes the header into `out`, which must be open for writing and stay
    // open while the writer is used.
    explicit FdfWriter(QIODevice& out);
    ~FdfWriter();
    FdfWriter(const FdfWriter&) = delete;
    FdfWriter& operator=(const FdfWriter&) = delete;

    // A new FDF file of the run's temporary folder under a name of its own,
    // its header written. Null, with `error` saying why, when no file could
    // be made.
    static std::unique_ptr<FdfWriter> createInTempFolder(QString* error);
    // The file's path; empty for a writer over a device of the caller's.
    QString path() const;

    // "<< /V (value)/T (name)>>".
    void addField(const QString& name, const QString& value);
    // A check box's or radio group's state, a PDF name:
    // "<< /V /state /T (name)>>", or "<< /V /state/T (name)>>" without the
    // blank where a form's own literal has none.
    void addState(const QString& name, const QByteArray& state, bool blankAfterState = true);
    // The signature button takes its look from the page named "face1" of the
    // stamp PDF beside the FDF. Written once; later calls are ignored.
    void addSignature(const QString& stampFileName);
    // The form's file name (beside the FDF) and the closing lines; a file
    // made by createInTempFolder is closed. Returns whether every write of the
    // file succeeded.
    bool finish(const QString& formFileName);

    // No write has failed so far.
    bool ok() const { return m_ok; }

private:
    explicit FdfWriter(std::unique_ptr<QFile> file);
    void write(const QByteArray& bytes);

    std::unique_ptr<QFile> m_file;  // the file made by createInTempFolder
    QIODevice& m_out;
    bool m_ok = true;
    bool m_signed = false;
};

// The bytes of `text` between a PDF string's parentheses, as the writer puts
// them into the file.
QByteArray fdfString(const QString& text);

}  // namespace ht
