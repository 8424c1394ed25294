#pragma once
// The wait dialog of long statements: the statement runs on a worker thread
// while this small modal window keeps the program painted and says what kind
// of statement is running. The user cannot end it; it ends when the worker
// has finished, and the session takes the worker's status from it.

#include "platform/dialog.h"

#include <QString>
#include <thread>

class DBPERM;
class QLineEdit;
class CQuery;

// What the worker is given.
struct QUERYTHREADPARAM {
    DBPERM* db = nullptr;
    QString text;
    int tolerated = 0;
    CQuery* dialog = nullptr;
};

class CQuery : public ht::Dialog {
    Q_OBJECT

public:
    explicit CQuery(QWidget* parent);
    ~CQuery() override;

    // Runs `text` for `db` under the wait dialog when the setting "Show Wait
    // Dialog" is on, a parent window is given and this is the UI thread.
    // True with the worker's status in `status`; false when the dialog was
    // not used and the caller runs the statement itself.
    static bool RunWithWaitDialog(DBPERM* db, const QString& text, QWidget* parent, int tolerated, int& status);

    // The line shown for a statement: "Getting data...", "Updating data...",
    // "Adding data..." or nothing.
    static QString LabelFor(const QString& text);

    // The worker: runs the statement, handling a failure the way the session
    // does (reconnect, retry, report), and hands the status to the dialog.
    static int RunQueryThread(QUERYTHREADPARAM* param);

    QLineEdit* labelEdit() const { return m_label; }

    // Inputs, set before DoModal, and the worker's status.
    DBPERM* db = nullptr;
    QString text;
    int tolerated = 0;
    int status = 0;

protected:
    bool OnInitDialog() override;
    // Enter, Escape and the close box do nothing.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void OnTimer();
    void OnQueryDone(int result);

    QLineEdit* m_label = nullptr;
    QUERYTHREADPARAM m_param;
    std::thread m_thread;
};
