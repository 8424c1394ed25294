/*
 * Builds the subject and quoted text that a reply opens with, from the original message alone.
 */
#include "modules/Notes/messages/message_reply.h"

#include "core/people/user_message.h"
#include "core/util/month_arithmetic.h"

namespace notes {

QString replySubject(const QString& subject)
{
    // The match is case-sensitive: "Re: Rent" stays as it is, but "RE: Rent" becomes "Re: RE:
    // Rent".
    static const QString re = QStringLiteral("Re: ");
    return subject.startsWith(re) ? subject : re + subject;
}

QString replyText(const message& original)
{
    return QStringLiteral("\n\n") + original.user_from + QStringLiteral(" wrote on ")
        + original.sent.Format(GetShortDateFormat(QLatin1Char('/')) + QStringLiteral(" %H:%M:%S"))
        + QStringLiteral(": \n\n<<<") + original.messagetext + QStringLiteral(">>>");
}

}  // namespace notes
