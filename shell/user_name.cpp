/*
 * Asks for a server, user and password and connects through one of the connector libraries in the
 * program folder. OnInitDialog fills the fields from the saved login; OnConnect copies them into
 * an attempt, loads the connectors into shared slots and starts a worker thread. The worker tries
 * the slots in turn and queues finishAttempt on the UI thread, which saves the login and closes
 * the dialog, or shows the message. Dialog and worker share ownership of the slots, so the dialog
 * can go while the worker still waits. After success, takeSession hands over the session and its
 * connector.
 */
#include "shell/user_name.h"

#include "controls/t_group_box.h"
#include "controls/wnd_hyperlink.h"
#include "core/crypto/registry_crypt.h"
#include "core/db/dbperm.h"
#include "core/db/hosted_service.h"
#include "core/modules/module_loader.h"
#include "core/support/support_commands.h"
#include "platform/app_folders.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"
#include "shell/waiting_anim.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <dlfcn.h>

namespace {

const QString kLogin = QStringLiteral("Login");
const QString kDefaultDatabase = QStringLiteral("Habitrack");
const QString kLocalhost = QStringLiteral("localhost");
const QString kAuthority = QStringLiteral("Certificate Authority");
// The client protocol's number for a connection whose encryption could not be set up.
constexpr int kTlsFailure = 2026;

QString hostedSetting(const char* name)
{
    return ht::SettingsStore::readString(ht::SettingsStore::optionsKey(), QString::fromLatin1(name)).value_or(QString());
}

}  // namespace

// Only builds the window and its signal connections; OnInitDialog fills it in. An empty
// programFolder means the program's own folder; a given one is searched for connectors instead.
CUserName::CUserName(QWidget* parent, const QString& programFolder)
    : Dialog(parent),
      m_programFolder(programFolder.isEmpty() ? ht::programFolder() : programFolder),
      m_shared(std::make_shared<Shared>())
{
    setWindowTitle(QStringLiteral("Welcome to Habitrack"));

    auto* welcome = new QLabel(QStringLiteral("Welcome to Habitrack! To start, you must first log in."), this);

    m_group = new CTGroupBox(QStringLiteral("Connection Information"), this);
    m_kinds[ThisComputer] = new QRadioButton(QStringLiteral("&This Computer"), m_group);
    m_kinds[RemoteComputer] = new QRadioButton(QStringLiteral("&Remote Computer"), m_group);
    m_kinds[OnlineService] = new QRadioButton(QStringLiteral("&Porvantix Online"), m_group);
    m_server = new QLineEdit(m_group);
    m_user = new QLineEdit(m_group);
    m_password = new QLineEdit(m_group);
    m_password->setEchoMode(QLineEdit::Password);
    m_saveInfo = new QCheckBox(QStringLiteral("Save &info"), m_group);
    m_savePassword = new QCheckBox(QStringLiteral("S&ave Password"), m_group);
    m_secure = new QCheckBox(QStringLiteral("Connect to server securely and compress data"), m_group);
    m_authority = new QLineEdit(m_group);
    m_authority->setPlaceholderText(QStringLiteral("The system's certificate authorities"));
    m_authority->setToolTip(QStringLiteral("A PEM file of the authorities that may sign the server's certificate"));
    m_authority->setEnabled(false);

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(new QLabel(QStringLiteral("Connect to..."), m_group));
    for (QRadioButton* kind : m_kinds)
        kinds->addWidget(kind);
    auto* form = new QFormLayout;
    form->addRow(kinds);
    form->addRow(QString(), m_server);
    form->addRow(QStringLiteral("&User name"), m_user);
    form->addRow(QStringLiteral("&Password"), m_password);
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_saveInfo);
    checks->addWidget(m_savePassword);
    form->addRow(checks);
    form->addRow(m_secure);
    form->addRow(QStringLiteral("Certificate &authority"), m_authority);
    m_group->setLayout(form);

    m_animation = new CWaitingAnimImpl(this);
    // The animation takes the place of a static of this text, which it paints over.
    m_animation->setAccessibleName(QStringLiteral("Connection Progress"));
    m_animation->setFixedSize(m_animation->sizeHint());
    m_animation->hide();
    m_sharing = new CWndHyperlink(this);
    m_sharing->setText(QStringLiteral("Desktop Sharing"));
    m_connect = new QPushButton(QStringLiteral("&Connect"), this);
    m_connect->setDefault(true);
    m_exit = new QPushButton(QStringLiteral("&Exit"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_sharing);
    buttons->addStretch();
    buttons->addWidget(m_animation);
    buttons->addWidget(m_connect);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(welcome);
    layout->addWidget(m_group);
    layout->addLayout(buttons);

    // clicked, unlike toggled, is not emitted by setChecked, so OnInitDialog has to call
    // applyServerKind itself.
    for (int kind : {ThisComputer, RemoteComputer, OnlineService})
        connect(m_kinds[size_t(kind)], &QRadioButton::clicked, this, [this, kind] {
            applyServerKind(ServerKind(kind));
        });
    connect(m_saveInfo, &QCheckBox::toggled, m_savePassword, &QCheckBox::setEnabled);
    connect(m_secure, &QCheckBox::toggled, m_authority, &QLineEdit::setEnabled);
    connect(m_connect, &QPushButton::clicked, this, &CUserName::OnConnect);
    connect(m_exit, &QPushButton::clicked, this, &CUserName::reject);
    // The link has no module target: it tells the dialog, which starts the program.
    connect(m_sharing, &CWndHyperlink::notifyParent, this, [this](int) { OnDesktopSharing(); });
}

CUserName::~CUserName()
{
    {
        // The worker holds this lock while it posts its outcome. Either the event is already
        // queued, and Qt drops it with the dialog, or the worker sees the flag and posts nothing.
        const std::lock_guard lock(m_shared->mutex);
        m_shared->abandoned = true;
    }
    // Never waited for: it may be waiting for a server that does not answer.
    if (m_worker.joinable())
        m_worker.detach();
}

CUserName::Slot::~Slot() { clear(); }

// The session holds a plain pointer to the connector, so that is cut first, and the session goes
// before the connector it was using.
void CUserName::Slot::clear()
{
    if (session)
        session->connection = nullptr;
    session.reset();
    connector.reset();
}

QString CUserName::loginKey() { return ht::SettingsStore::rootKey() + QLatin1Char('\\') + kLogin; }

bool CUserName::OnInitDialog()
{
    Dialog::OnInitDialog();
    const QString server = ht::SettingsStore::readString(loginKey(), QStringLiteral("Server")).value_or(kLocalhost);
    const QString user = ht::SettingsStore::readString(loginKey(), QStringLiteral("User Name")).value_or(QString());
    const QString password = DecryptRegistry(kLogin, QStringLiteral("EncryptPassword"));
    m_server->setText(server);
    m_user->setText(user);
    m_password->setText(password);
    m_authority->setText(ht::SettingsStore::readString(loginKey(), kAuthority).value_or(QString()));
    // The state of the two boxes is not stored: it is read off from whether a user name and a
    // password were saved.
    m_saveInfo->setChecked(!user.isEmpty());
    m_savePassword->setChecked(!password.isEmpty());

    ServerKind kind = RemoteComputer;
    const QString firstHosted = hostedSetting("HostedServiceHost1");
    // The empty check matters: without it an empty saved server would equal an unset hosted host
    // and pick the online service.
    if (server == kLocalhost)
        kind = ThisComputer;
    else if (!firstHosted.isEmpty() && server == firstHosted)
        kind = OnlineService;
    m_kinds[size_t(kind)]->setChecked(true);
    // setChecked emits toggled only on a change, so without this line a save box that stays
    // unticked would leave the password box enabled.
    m_savePassword->setEnabled(m_saveInfo->isChecked());
    applyServerKind(kind);
    return true;
}

// Only a remote computer's name can be typed. Switching to it keeps the text already there, so
// localhost remains to be edited after This Computer.
void CUserName::applyServerKind(ServerKind kind)
{
    if (kind == ThisComputer)
        m_server->setText(kLocalhost);
    else if (kind == OnlineService)
        m_server->setText(hostedSetting("HostedServiceHost1"));
    m_server->setEnabled(kind == RemoteComputer);
    update();
}

// Must not run while a worker is alive, because it destroys the sessions the worker uses. The
// index next runs on across the slots, so a file is tried at most once: if the first of three
// files has no usable export, the first slot gets the second file and the slot after it the third.
// Slots left over when the files run out stay empty.
void CUserName::LoadConnectors()
{
    const QDir folder(m_programFolder);
    QStringList files = folder.entryList({QStringLiteral("connector_*.so")}, QDir::Files, QDir::Name);
    int next = 0;
    for (Slot& slot : m_shared->connectionSlots) {
        slot.clear();
        while (next < files.size() && !slot.session) {
            const QString file = files.at(next++);
            if (file.contains(QLatin1String("drizzle")))
                continue;
            // Connector libraries stay loaded: their objects' code lives there.
            void* library = dlopen(QFile::encodeName(folder.filePath(file)).constData(), RTLD_NOW);
            // RTLD_NOW makes a library with unresolved symbols fail to load here, so it is passed
            // over like one without the export, and the same slot tries the next file.
            const ConnectionObjectFn makeConnection = library ? ht::resolveExport(library, ht::kConnectionObject) : nullptr;
            if (!makeConnection)
                continue;
            slot.connector.reset(makeConnection());
            slot.session = std::make_unique<DBPERM>();
            slot.session->connection = slot.connector.get();
        }
    }
}

void CUserName::OnConnect()
{
    // The old worker must be finished before LoadConnectors empties the slots it used, and
    // assigning to a thread that is still joinable would end the program.
    if (m_worker.joinable())
        m_worker.join();
    // The worker gets copies of the fields, as widgets may be touched only from the UI thread.
    Attempt attempt;
    attempt.server = m_server->text();
    attempt.user = m_user->text();
    attempt.password = m_password->text();
    attempt.saveInfo = m_saveInfo->isChecked();
    attempt.savePassword = m_savePassword->isChecked();
    attempt.secure = m_secure->isChecked();
    attempt.authorityFile = m_authority->text().trimmed();
    m_connect->setEnabled(false);
    m_animation->show();
    LoadConnectors();
    m_worker = std::thread(&CUserName::ConnectWorker, m_shared, this, attempt);
}

// Turns a connector's error into the text for the user, or returns an empty string when no phrase
// matches and the result is not negative. The first answer needs both localhost and Can't connect,
// so Access denied for user 'a'@'localhost' falls through to the text about the username and
// password.
QString CUserName::failureText(const QString& error, const QString& server, int result, bool hosted)
{
    const bool cannotConnect = error.contains(QLatin1String("Can't connect"));
    // MariaDB's client words it "Unknown server host".
    const bool unknownHost =
        error.contains(QLatin1String("Unknown MySQL server")) || error.contains(QLatin1String("Unknown server host"));
    if (error.contains(QLatin1String("localhost")) && cannotConnect)
        return QStringLiteral("Cannot find a Habitrack server on your computer. Did you mean to connect to a remote "
                              "computer or Porvantix Online?");
    if ((cannotConnect || unknownHost) && !hosted)
        return QStringLiteral("Cannot find a Habitrack server on host ") + server
            + QStringLiteral(". Your internet may be down.");
    if (cannotConnect || unknownHost)
        return QStringLiteral("Cannot connect to Porvantix Online. Your internet may be down.");
    if (error.contains(QLatin1String("Access denied for user")))
        return QStringLiteral("The username and password supplied are incorrect.");
    if (result == -1)
        return error;
    if (result < 0)
        return QStringLiteral("SSL connection error.");
    return QString();
}

// The hosted service keeps its logins in a database of its own.
QString databaseFor(const QString& server)
{
    return ht::isHostedHost(server) ? QStringLiteral("global_settings") : kDefaultDatabase;
}

// The worker never waits for the UI thread: its outcome, and the message of a
// failure, go to the dialog, which shows them.
void CUserName::ConnectWorker(std::shared_ptr<Shared> shared, CUserName* dialog, Attempt attempt)
{
    // The shared block is held by value, which keeps the slots alive after the dialog is gone. The
    // dialog pointer may dangle by the end of a long attempt and is used only under the lock
    // below.
    const bool hosted = ht::isHostedHost(attempt.server);
    const QString database = databaseFor(attempt.server);
    QString message;
    int connected = -1;
    // The next slot is tried only after a positive result whose error matched no phrase. Take 2026
    // on a server that is not hosted: with the secure box ticked it gets its own message and ends
    // the loop; unticked, the raw error is kept and the next connector tried.
    for (int index = 0; index < kSlots && connected < 0; ++index) {
        DBPERM* session = shared->connectionSlots[size_t(index)].session.get();
        if (!session)
            continue;
        // The encryption settings have to be in place before Connect. The hosted service takes
        // them from the options and ignores the authority typed in the dialog.
        if (hosted)
            session->SetSSL(hostedSetting("HostedServiceKey"), hostedSetting("HostedServiceCertificate"),
                            hostedSetting("HostedServiceAuthority"));
        else if (attempt.secure)
            // A connector that cannot is refused below when its connection is in the clear.
            session->connection->RequireVerifiedTLS(attempt.authorityFile);
        const int result = session->Connect(attempt.server, attempt.user, attempt.password, database);
        // This holds for the hosted service too when the box is ticked. No later connector is
        // tried, so the message stands.
        if (result == 0 && attempt.secure && !session->ssl_enabled()) {
            // Asked for encryption: a connection in the clear is not kept.
            session->EndSession();
            message = QStringLiteral("The server at %1 cannot give an encrypted connection. Connect without "
                                     "\"Connect to server securely\" or ask for the server to be set up for it.")
                          .arg(attempt.server);
            break;
        }
        if (result == 0) {
            connected = index;
            break;
        }
        const QString error = session->LastErrorMessage();
        session->EndSession();
        message = failureText(error, attempt.server, result, hosted);
        if (message.isEmpty() && attempt.secure && !hosted && result == kTlsFailure)
            message = QStringLiteral("A secure connection to the server at %1 could not be made (%2). Name the "
                                     "authority of the server's certificate under \"Certificate authority\", or "
                                     "connect without \"Connect to server securely\".")
                          .arg(attempt.server, error);
        if (!message.isEmpty())
            break;
        // No phrase matched: unless a later connector gets through, the user
        // learns what this one said.
        message = error;
        if (result <= 0)
            break;
    }
    // The lock spans both the check and the posting: released in between, it would let the dialog
    // be destroyed before invokeMethod uses it.
    const std::lock_guard lock(shared->mutex);
    if (shared->abandoned)
        return;
    QMetaObject::invokeMethod(
        dialog, [dialog, connected, message, attempt] { dialog->finishAttempt(connected, message, attempt); },
        Qt::QueuedConnection);
}

// Called only after a successful attempt, so a refused login does not replace the saved one.
void CUserName::saveLogin(const Attempt& attempt)
{
    const QString key = loginKey();
    if (attempt.saveInfo) {
        ht::SettingsStore::writeString(key, QStringLiteral("Server"), attempt.server);
        ht::SettingsStore::writeString(key, QStringLiteral("User Name"), attempt.user);
        ht::SettingsStore::writeString(key, QStringLiteral("Database"), databaseFor(attempt.server));
        ht::SettingsStore::writeString(key, kAuthority, attempt.authorityFile);
        // An empty text is passed rather than the call left out, since skipping it would leave an
        // earlier password in the settings.
        EncryptRegistry(kLogin, QStringLiteral("EncryptPassword"), attempt.savePassword ? attempt.password : QString());
    } else {
        // The empty user name makes the next OnInitDialog leave the save box unticked, and
        // localhost selects This Computer.
        ht::SettingsStore::writeString(key, QStringLiteral("User Name"), QString());
        ht::SettingsStore::writeString(key, QStringLiteral("Database"), kDefaultDatabase);
        ht::SettingsStore::writeString(key, QStringLiteral("Server"), kLocalhost);
        ht::SettingsStore::writeString(key, QStringLiteral("EncryptPassword"), QString());
        ht::SettingsStore::writeString(key, kAuthority, QString());
    }
}

// Runs on the UI thread from the queued call. The join is brief, as posting that call was the
// worker's last step. On failure the Connect button comes back only after the prompt returns, and
// attemptFinished follows last; on success it is emitted before the dialog ends.
void CUserName::finishAttempt(int connected, const QString& message, const Attempt& attempt)
{
    // The worker has done its work.
    if (m_worker.joinable())
        m_worker.join();
    if (connected >= 0) {
        m_selected = connected;
        saveLogin(attempt);
        emit attemptFinished(true);
        EndDialog(IDOK);
        return;
    }
    ht::PromptService::show(message, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    m_connect->setEnabled(true);
    m_animation->hide();
    emit attemptFinished(false);
}

// Null for an index outside the slots and for an empty slot, such as one takeSession has emptied.
// The slot keeps ownership, and the next LoadConnectors destroys what is returned here.
DBPERM* CUserName::session(int index) const
{
    return index >= 0 && index < kSlots ? m_shared->connectionSlots[size_t(index)].session.get() : nullptr;
}

ConnectionDB* CUserName::connector(int index) const
{
    return index >= 0 && index < kSlots ? m_shared->connectionSlots[size_t(index)].connector.get() : nullptr;
}

// Hands over the connected pair once: a second call, or one before a successful attempt, returns
// null and leaves the connector argument untouched. The session still points at the connector, so
// the caller must keep the connector alive as long as it uses the session.
std::unique_ptr<DBPERM> CUserName::takeSession(std::unique_ptr<ConnectionDB>& connector)
{
    if (m_selected < 0)
        return nullptr;
    Slot& slot = m_shared->connectionSlots[size_t(m_selected)];
    connector = std::move(slot.connector);
    m_selected = -1;
    return std::move(slot.session);
}

bool CUserName::OnDesktopSharing() { return ht::startDesktopSharing(m_programFolder); }
