#pragma once
// Big values (pictures, documents, installers) are sent as one statement, and
// the server takes only statements shorter than its max_allowed_packet: one
// it would refuse is refused before it is sent, since sent it would cost the
// connection and every session variable with it.

#include <QString>

class DBPERM;

namespace ht {

// The largest packet the session's server takes (@@max_allowed_packet); 0
// when it could not be asked, and the server alone decides.
qint64 serverPacketLimit(DBPERM& session);

// What the statement takes of the server's packet: its bytes and the command's.
qint64 statementPacketSize(const QString& statement);

}  // namespace ht
