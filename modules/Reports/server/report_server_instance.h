#pragma once
// The module's one data server, made on the UI thread at start-up and kept
// until the program ends.

namespace ht::reports {

class CReportSocket;

// The server, or null before start-up made it.
CReportSocket* reportServer();
// Makes the server and starts listening; once.
void startReportServer();

}  // namespace ht::reports
