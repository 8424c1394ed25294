#pragma once
// The dialog a client older than its database must pass before it may start:
// the matching installer comes from the maker's update service or from the
// database, where the client that upgraded the server kept it. Either way it
// is started only once its signature checks. The dialog ends only by a
// download: OK when the installer was started, Cancel after a failure was told.

#include "platform/dialog.h"

#include <atomic>
#include <thread>

class DBPERM;
class QProgressBar;
class QPushButton;
class QTimer;

class CDownloadNewVersion : public ht::Dialog {
    Q_OBJECT

public:
    CDownloadNewVersion(DBPERM* session, QWidget* parent);
    ~CDownloadNewVersion() override;

    QPushButton* websiteButton() const { return m_website; }
    QPushButton* serverButton() const { return m_server; }
    QProgressBar* progressBar() const { return m_progress; }

protected:
    // Escape and the close box do nothing until a download has failed.
    void OnOK() override;
    void OnCancel() override;

private:
    void startDownload(bool fromServer);
    // Run on the worker; each reports to the dialog by a queued call.
    void downloadFromServer();
    void downloadFromWebsite();
    void setProgress(int percent);  // -1: a busy bar
    void animate();
    void installerStarted();
    void downloadFailed(const QString& reason);

    DBPERM* m_session;
    bool can_close = false;
    QPushButton* m_website;
    QPushButton* m_server;
    QProgressBar* m_progress;
    // While the database is read the bar runs 0..99 over and over, a step each 50 ms.
    QTimer* m_animation;
    int m_animationCount = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_worker;
};
