#pragma once
// Mailing a stored note through the hosted service: the service is asked to
// send note n to an address and reads the note itself. The service's address
// is the setting "HostedServiceAddress" of the Options key (scheme, host and
// port, e.g. "https://service.example"); the account is the session setting "api_key".

#include "controls/fields_exports.h"

#include <QString>

class DBPERM;

// "E-mail successfully sent to " + address + "." when the service answered with
// success (2xx); an empty text when no address is set, no answer came, or it
// answered otherwise. A service address refused for the key is shown.
HT_MODULE_EXPORT QString SendNoteAsEmail(DBPERM* session, int noteId, QString address);

namespace ht {
// A note's e-mail as the user is told of it: the success text, or why the
// e-mail was not sent.
struct NoteEmailOutcome {
    bool sent = false;
    bool refused = false;  // the service address may not carry the key
    QString text;
};
// Sends as SendNoteAsEmail does and shows nothing: the caller tells the text.
NoteEmailOutcome sendNoteEmail(DBPERM* session, int noteId, const QString& address);

// The service's address without trailing "/", for a path to follow.
QString hostedServiceBase(const QString& serviceAddress);
// The request's address: each value percent-encoded.
QString noteEmailRequest(const QString& serviceAddress, int noteId, const QString& apiKey, const QString& address);
}  // namespace ht
