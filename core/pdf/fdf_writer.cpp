#include "core/pdf/fdf_writer.h"

#include "core/pdf/fdf_names.h"
#include "core/util/temp_file.h"

#include <QFile>
#include <QFileInfo>

namespace ht {
namespace {

// The layout's line end, as the files have always been written.
constexpr char kLineEnd[] = "\r\n";

bool isLatin1(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

void appendEscaped(QByteArray& out, char byte)
{
    if (byte == '(' || byte == ')' || byte == '\\')
        out.append('\\');
    out.append(byte);
}

}  // namespace

QByteArray fdfString(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    if (isLatin1(text)) {
        for (const QChar c : text) {
            if (c == u'\n')
                out.append(kLineEnd);
            else
                appendEscaped(out, char(c.unicode()));
        }
        return out;
    }
    // A raw CR or LF byte inside the UTF-16 units would be read back as a line
    // end and change the unit: those bytes go as escapes too.
    QByteArray units("\xFE\xFF", 2);
    for (const QChar c : text) {
        units.append(char(c.unicode() >> 8));
        units.append(char(c.unicode() & 0xFF));
    }
    for (const char byte : units) {
        if (byte == '\n')
            out.append("\\n");
        else if (byte == '\r')
            out.append("\\r");
        else
            appendEscaped(out, byte);
    }
    return out;
}

FdfWriter::FdfWriter(QIODevice& out) : m_out(out) { write("%FDF-1.2\r\n1 0 obj <<\r\n/FDF << /Fields [\r\n"); }

FdfWriter::FdfWriter(std::unique_ptr<QFile> file) : FdfWriter(*file) { m_file = std::move(file); }

FdfWriter::~FdfWriter() = default;

std::unique_ptr<FdfWriter> FdfWriter::createInTempFolder(QString* error)
{
    // The reader takes a path for an FDF only when its first "fdf" is the ending: a random part that spells it
    // would open the form as a plain PDF, so such a name is given back and another drawn.
    NewFile made;
    for (int tries = 0; tries < 8; ++tries) {
        made = makeLetterNamedTempFile(QStringLiteral(".fdf"));
        if (!made.ok() || isFdfPath(made.path))
            break;
        QFile::remove(made.path);
        made.error = QStringLiteral("No FDF file name could be made in \"%1\".").arg(QFileInfo(made.path).path());
        made.path.clear();
    }
    if (!made.ok()) {
        *error = made.error;
        return nullptr;
    }
    auto file = std::make_unique<QFile>(made.path);
    if (!file->open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("\"%1\" cannot be written: %2").arg(made.path, file->errorString());
        return nullptr;
    }
    return std::unique_ptr<FdfWriter>(new FdfWriter(std::move(file)));
}

QString FdfWriter::path() const { return m_file ? m_file->fileName() : QString(); }

void FdfWriter::write(const QByteArray& bytes)
{
    if (m_out.write(bytes) != bytes.size())
        m_ok = false;
}

void FdfWriter::addField(const QString& name, const QString& value)
{
    write("<< /V (" + fdfString(value) + ")/T (" + fdfString(name) + ")>>" + kLineEnd);
}

void FdfWriter::addState(const QString& name, const QByteArray& state, bool blankAfterState)
{
    write("<< /V /" + state + (blankAfterState ? " " : "") + "/T (" + fdfString(name) + ")>>" + kLineEnd);
}

void FdfWriter::addSignature(const QString& stampFileName)
{
    if (m_signed)
        return;
    m_signed = true;
    write("<< /T (button1)/APRef << /N << /F (" + fdfString(stampFileName) + ")/Name (face1)>> >> >>" + kLineEnd);
}

bool FdfWriter::finish(const QString& formFileName)
{
    write("]/F (" + fdfString(formFileName)
          + ")>>\r\n>> \r\nendobj\r\ntrailer\r\n<<\r\n/Root 1 0 R \r\n>>\r\n%%EOF\r\n");
    if (m_file) {
        m_ok = m_file->flush() && m_ok;
        m_file->close();
    }
    return m_ok;
}

}  // namespace ht
