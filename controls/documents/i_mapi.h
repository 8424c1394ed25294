#pragma once
// One message handed to the user's own mail program (xdg-email), which opens
// it for the user to complete and send: recipients, subject, text and
// attachments. The hand-off is an argument list, never a shell line; tests
// replace it.

#include <QString>
#include <QStringList>

#include <functional>

class CIMapi {
public:
    enum { MAPI_DIALOG = 8 };
    // Whether a missing mail program, and a failed hand-off, are shown to the user.
    enum class Failures { Shown, Quiet };
    // Errors: 1 no mail program could be found.
    explicit CIMapi(Failures failures = Failures::Shown);
    ~CIMapi() = default;

    // 1 when the user has a mail program to hand messages to; asked once per run.
    static int HasEmail();

    // 0 for an address holding a quote, comma, white space or control
    // character: the message is then refused by Send.
    int To(const QString& address);
    int Cc(const QString& address);
    // The file to attach; the mail program shows the file's own name, not `name`.
    int Attach(const QString& path, const QString& name = QString());
    void Subject(const QString& subject);
    void Text(const QString& text);
    // The sender is the mail program's own account: kept, not handed over.
    void From(const QString& name) { m_from = name; }

    // Hands the message over (the mail program always shows it, whatever `flags`
    // say); 1 when handed over, 0 when nothing could be handed over (no mail
    // program, a refused address) or the mail program failed, which is shown
    // to the user.
    int Send(unsigned long flags = MAPI_DIALOG);
    // Hands the message over and shows nothing: true when the mail program took it.
    bool HandOver();
    // The error code, cleared by reading it.
    int Error();

    // The arguments for xdg-email that Send hands over.
    QStringList arguments() const;

    // Replaces the mail program for tests: gets the arguments, returns its exit code.
    using HandOff = std::function<int(const QStringList& arguments)>;
    static void setHandOff(HandOff handOff);

private:
    QString m_program;
    QStringList m_to;
    QStringList m_cc;
    QStringList m_attachments;
    QString m_subject;
    QString m_text;
    QString m_from;
    int m_error = 0;
    bool m_refused = false;
    Failures m_failures;
};
