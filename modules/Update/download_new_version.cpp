/*
 * Lets the user fetch the new client from the website or from the database, and starts its
 * installer. The chosen button starts one worker thread, which gets the bytes, launches the
 * installer and touches no widget itself. Progress and the outcome come back as queued calls on
 * the dialog's thread: success ends the dialog with IDOK, failure shows the reason and cancels.
 * The worker uses the dialog's members, so the destructor waits for it.
 */
#include "modules/Update/download_new_version.h"

#include "core/db/dbperm.h"
#include "core/db/hosted_service.h"
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"
#include "core/update/update_names.h"
#include "core/update/update_settings.h"
#include "core/update/update_signature.h"
#include "modules/Update/installer_start.h"
#include "modules/Update/update_service.h"
#include "modules/Update/version_check.h"
#include "platform/prompt_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The installer kept in the database for the version its 'version3' names,
// with its signature; a text saying why when there is none to start.
struct KeptInstaller {
    QByteArray bytes;
    QByteArray signature;
    QString version;
    QString failure;
};

// The version is read first because the row names are built from it: "3.2" looks for "3.2 exe" and
// "3.2 exe.sig". A missing signature row sets no failure here; the signature just stays empty and
// goes to the caller's check that way.
KeptInstaller keptInstaller(DBPERM& session)
{
    KeptInstaller kept;
    kept.version = update::storedDatabaseVersion(session);
    if (!ht::update::isVersionText(kept.version)) {
        kept.failure = QStringLiteral("The database names no version to install.");
        return kept;
    }
    // A hosted database keeps its installers in a table of the service's.
    const ht::SqlFragment table =
        ht::isHostedHost(session.GetHost()) ? ht::trustedSql("exe_file_table") : ht::trustedSql("options");
    const QString name = kept.version + QStringLiteral(" exe");
    const ht::SqlFragment query = ht::sql("SELECT name, value FROM ? WHERE name IN (?, ?)", table, name,
                                          name + QStringLiteral(".sig"));
    session.ForgetLastQuery();
    session.PerformQuickQuery(query);
    CResultSet rows = session.GetResult(query);
    // Without an ORDER BY the two rows may come in either order, so the name tells them apart, and
    // whatever is not the installer is taken for the signature. A null result set skips the loop
    // and ends in the "holds no installer" text below.
    while (CRow row = rows ? rows.GetNextRow() : CRow()) {
        if (row(0).str() == name)
            kept.bytes = row.GetMBS(1);
        else
            kept.signature = row.GetMBS(1);
    }
    if (kept.bytes.isEmpty())
        kept.failure = QStringLiteral("The database holds no installer of version %1.").arg(kept.version);
    return kept;
}

}  // namespace

CDownloadNewVersion::CDownloadNewVersion(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), m_session(session), m_website(new QPushButton(QStringLiteral("Habitrack Website"), this)),
      m_server(new QPushButton(QStringLiteral("Server"), this)), m_progress(new QProgressBar(this)),
      m_animation(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Download New Version"));
    auto* intro = new QLabel(QStringLiteral("The Habitrack server has recently been upgraded. You will not be able to "
                                            "connect to it until you have upgraded your client. You may download the "
                                            "client from the Habitrack website, or from your data server."),
                             this);
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto* elsewhere = new QLabel(QStringLiteral("If neither method works, go to %1/downloads.php to download the "
                                                "newest client.\nPlease note this download is 5MB, and may take a few "
                                                "minutes on a slow connection.")
                                     .arg(ht::update::makerWebSite()),
                                 this);
    elsewhere->setWordWrap(true);
    elsewhere->setTextFormat(Qt::PlainText);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_website);
    buttons->addWidget(m_server);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(elsewhere);
    setMinimumWidth(460);

    connect(m_website, &QPushButton::clicked, this, [this] { startDownload(false); });
    connect(m_server, &QPushButton::clicked, this, [this] { startDownload(true); });
    m_animation->setInterval(50);
    connect(m_animation, &QTimer::timeout, this, &CDownloadNewVersion::animate);
}

// The flag makes a website download's cancel callback answer true; the database route does not
// look at it, so there the join waits until the work is done. Destroying a std::thread that is
// still joinable would end the program.
CDownloadNewVersion::~CDownloadNewVersion()
{
    m_stopping = true;
    if (m_worker.joinable())
        m_worker.join();
}

// Enter: OK tells the caller an installer was started, and the program would stop for it.
void CDownloadNewVersion::OnOK() {}

// Closing is ignored until can_close is set, which downloadFailed does before it calls this.
void CDownloadNewVersion::OnCancel()
{
    if (can_close)
        ht::Dialog::OnCancel();
}

// A finished thread stays joinable until it is joined, and only the destructor joins it, so one
// dialog makes one attempt, from one source.
void CDownloadNewVersion::startDownload(bool fromServer)
{
    if (m_worker.joinable())
        return;
    m_website->setEnabled(false);
    m_server->setEnabled(false);
    // The database read reports no progress, so a timer moves the bar instead; the direct call
    // resets it to 0 at once.
    if (fromServer) {
        m_animationCount = 0;
        animate();
        m_animation->start();
    }
    m_worker = std::thread([this, fromServer] { fromServer ? downloadFromServer() : downloadFromWebsite(); });
}

void CDownloadNewVersion::downloadFromServer()
{
    const KeptInstaller kept = keptInstaller(*m_session);
    QString failure = kept.failure;
    if (failure.isEmpty()) {
        // The kept bytes are checked against their signature before anything is started from them.
        const ht::update::SignatureCheck check = ht::update::verifySignature(kept.bytes, kept.signature);
        if (!check.ok())
            failure = check.userText(QStringLiteral("the installer of version %1 kept in the database").arg(kept.version));
    }
    if (failure.isEmpty())
        failure = update::startInstaller(kept.bytes, {QStringLiteral("/S")});
    // The failure text is captured by value, since this function's local is gone when the queued
    // call runs.
    if (failure.isEmpty())
        QMetaObject::invokeMethod(this, [this] { installerStarted(); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(this, [this, failure] { downloadFailed(failure); }, Qt::QueuedConnection);
}

void CDownloadNewVersion::downloadFromWebsite()
{
    ht::HttpClient::Download request;
    request.progress = [this](qint64 received, qint64 announced) {
        // Multiplied before dividing, or the integer result would stay 0 until the end: 1,500,000
        // of 5,000,000 bytes gives 30. With no announced size, -1 stands for unknown.
        const int percent = announced > 0 ? int(received * 100 / announced) : -1;
        QMetaObject::invokeMethod(this, [this, percent] { setProgress(percent); }, Qt::QueuedConnection);
    };
    request.cancelled = [this] { return m_stopping.load(); };
    const update::SignedDownload download =
        update::fetchSigned(QStringLiteral("/getfile3.php"), QStringLiteral("the new version"), request);
    QString failure = download.failure;
    if (failure.isEmpty())
        failure = update::startInstaller(download.bytes, {QStringLiteral("/S")});
    if (failure.isEmpty())
        QMetaObject::invokeMethod(this, [this] { installerStarted(); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(this, [this, failure] { downloadFailed(failure); }, Qt::QueuedConnection);
}

// A range of 0 to 0 turns the bar into a busy indicator, so a known percentage has to restore the
// range before setting its value.
void CDownloadNewVersion::setProgress(int percent)
{
    if (percent < 0) {
        m_progress->setRange(0, 0);
        return;
    }
    m_progress->setRange(0, 100);
    m_progress->setValue(percent);
}

// Runs from 0 to 99 and starts over, about five seconds a sweep at 50 ms a step; it shows
// activity, not the share done.
void CDownloadNewVersion::animate() { m_progress->setValue(m_animationCount++ % 100); }

void CDownloadNewVersion::installerStarted()
{
    m_animation->stop();
    EndDialog(IDOK);
}

// can_close must be set before OnCancel, which would otherwise leave the dialog open with both
// buttons disabled. Restoring the range ends a busy display while the message is up.
void CDownloadNewVersion::downloadFailed(const QString& reason)
{
    can_close = true;
    m_animation->stop();
    m_progress->setRange(0, 100);
    ht::PromptService::show(QStringLiteral("Habitrack had a problem downloading the new version. Continuing with the "
                                           "current version.\n\n")
                                + reason,
                            ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    OnCancel();
}
