#pragma once
// What a module's start-up thread receives: the session, the main window and
// the round (0 to 5). The program keeps one per round for the whole run, so a
// thread may read its block for as long as it runs.

class DBPERM;
class QWidget;

struct STARTUP_BLOCK {
    DBPERM* session = nullptr;
    QWidget* mainWindow = nullptr;
    int round = 0;
};
