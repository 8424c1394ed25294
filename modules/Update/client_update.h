#pragma once
// Installing a newer client at the user's request: UpdateVersion brings an
// own server's database to the latest version with the service's SQL update,
// keeps the new installer (and its signature) in the database for the other
// clients, and installs it here; UpdateBeta installs the beta client.

#include <functional>

class DBPERM;
class QFile;
class QWidget;

namespace update {

// Applies an SQL update file as ProcessUpdateFile does: nonzero when every
// statement ran.
using ApplyUpdateFile = std::function<int(QFile& file, DBPERM& session)>;
// ProcessUpdateFile of this module.
ApplyUpdateFile moduleUpdateFile();

// Tells the user why it stopped; the database's versions and installer rows
// change only after the whole SQL update ran cleanly. On success the
// installer runs silently and the main window is asked to close.
void updateVersion(DBPERM& session, QWidget* mainWindow, const ApplyUpdateFile& apply = moduleUpdateFile());
void updateBeta(DBPERM& session, QWidget* mainWindow);

}  // namespace update
