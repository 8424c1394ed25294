#include "controls/documents/i_mapi.h"

#include "platform/prompt_service.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

CIMapi::HandOff& iMapiHandOff()
{
    static CIMapi::HandOff handOff;
    return handOff;
}

// A header line never breaks: line breaks become spaces.
QString iMapiOneLine(const QString& text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line.trimmed();
}

QString iMapiEncoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// The mail program gets each address back decoded and quoted into its own
// command line: a quote or comma there ends the address and starts another
// field (an attachment of any file), so an address holding one is refused,
// with white space and control characters.
bool iMapiPlainAddress(const QString& address)
{
    for (const QChar c : address)
        if (c == u'\'' || c == u'"' || c == u'`' || c == u',' || c.isSpace() || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format)
            return false;
    return true;
}

}  // namespace

CIMapi::CIMapi(Failures failures) : m_failures(failures)
{
    if (iMapiHandOff())
        return;
    m_program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (m_program.isEmpty()) {
        if (m_failures == Failures::Shown)
            ht::PromptService::show(QObject::tr("No mail program could be found to send the message with."),
                                    ht::PromptButtons::Ok, ht::PromptIcon::Error);
        m_error = 1;
    }
}

int CIMapi::HasEmail()
{
    static const int available = QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty() ? 0 : 1;
    return available;
}

int CIMapi::To(const QString& address)
{
    const QString line = iMapiOneLine(address);
    if (!iMapiPlainAddress(line)) {
        m_refused = true;
        return 0;
    }
    m_to.append(line);
    return 1;
}

int CIMapi::Cc(const QString& address)
{
    const QString line = iMapiOneLine(address);
    if (!iMapiPlainAddress(line)) {
        m_refused = true;
        return 0;
    }
    m_cc.append(line);
    return 1;
}

int CIMapi::Attach(const QString& path, const QString&)
{
    m_attachments.append(path);
    return 1;
}

void CIMapi::Subject(const QString& subject) { m_subject = iMapiOneLine(subject); }

void CIMapi::Text(const QString& text) { m_text = text; }

int CIMapi::Error()
{
    const int error = m_error;
    m_error = 0;
    return error;
}

QStringList CIMapi::arguments() const
{
    // Everything the user typed travels percent-encoded inside one mailto
    // address, so no text of theirs can read as an option of the mail program.
    QStringList query;
    for (const QString& cc : m_cc)
        query.append(QStringLiteral("cc=") + iMapiEncoded(cc));
    if (!m_subject.isEmpty())
        query.append(QStringLiteral("subject=") + iMapiEncoded(m_subject));
    if (!m_text.isEmpty())
        query.append(QStringLiteral("body=") + iMapiEncoded(m_text));
    QStringList to;
    for (const QString& address : m_to)
        to.append(iMapiEncoded(address));
    QString mailto = QStringLiteral("mailto:") + to.join(u',');
    if (!query.isEmpty())
        mailto += u'?' + query.join(u'&');

    QStringList arguments{QStringLiteral("--utf8")};
    for (const QString& path : m_attachments)
        arguments << QStringLiteral("--attach") << path;
    arguments << mailto;
    return arguments;
}

bool CIMapi::HandOver()
{
    const HandOff& handOff = iMapiHandOff();
    // A message with a refused address is not handed over at all.
    if ((!handOff && m_program.isEmpty()) || m_refused)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int exitCode = handOff ? handOff(arguments()) : QProcess::execute(m_program, arguments());
    QApplication::restoreOverrideCursor();
    return exitCode == 0;
}

int CIMapi::Send(unsigned long)
{
    // No mail program was told when the message was begun.
    if (!iMapiHandOff() && m_program.isEmpty())
        return 0;
    if (HandOver())
        return 1;
    if (m_failures == Failures::Shown)
        ht::PromptService::show(QObject::tr("The message could not be handed to the mail program."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Error);
    return 0;
}

void CIMapi::setHandOff(HandOff handOff) { iMapiHandOff() = std::move(handOff); }
