#pragma once
// The login: the kind of server (this computer, a remote computer of the
// office, the hosted service), the last login's values from the settings
// store, the connector plug-ins of the program folder, and the connection on
// a worker thread while the animation runs. On OK the program takes the
// connected session.

#include "platform/dialog.h"

#include <QString>

#include <array>
#include <memory>
#include <mutex>
#include <thread>

class CTGroupBox;
class CWaitingAnimImpl;
class CWndHyperlink;
class ConnectionDB;
class DBPERM;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CUserName : public ht::Dialog {
    Q_OBJECT

public:
    static constexpr int kSlots = 4;
    enum ServerKind { ThisComputer = 0, RemoteComputer = 1, OnlineService = 2 };

    // The connectors and the remote-support program are looked up in
    // `programFolder` (the program's own by default).
    explicit CUserName(QWidget* parent = nullptr, const QString& programFolder = QString());
    ~CUserName() override;

    // The message for a failed connect, or an empty text when the next
    // connector should be tried.
    static QString failureText(const QString& error, const QString& server, int result, bool hosted);
    // The settings section of the login values.
    static QString loginKey();

    // The slot that connected, and taking its session (with its connector) for the run.
    int selectedIndex() const { return m_selected; }
    DBPERM* session(int index) const;
    ConnectionDB* connector(int index) const;
    std::unique_ptr<DBPERM> takeSession(std::unique_ptr<ConnectionDB>& connector);

    // The controls, for the program and its tests.
    QLineEdit* serverEdit() const { return m_server; }
    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QCheckBox* saveInfoBox() const { return m_saveInfo; }
    QCheckBox* savePasswordBox() const { return m_savePassword; }
    QCheckBox* secureBox() const { return m_secure; }
    // The file of the authorities that a secure connection checks the server's certificate against.
    QLineEdit* authorityEdit() const { return m_authority; }
    QRadioButton* kindButton(ServerKind kind) const { return m_kinds[size_t(kind)]; }
    QPushButton* connectButton() const { return m_connect; }
    CWaitingAnimImpl* animation() const { return m_animation; }
    CWndHyperlink* sharingLink() const { return m_sharing; }

    // Fills the connector slots from the program folder.
    void LoadConnectors();
    // Starts the connection as the Connect button does.
    void OnConnect();
    // Starts the remote-support program of the program folder, when there is one.
    bool OnDesktopSharing();

    // One login as typed.
    struct Attempt {
        QString server, user, password, authorityFile;
        bool saveInfo = false, savePassword = false, secure = false;
    };
    // What a login that connected leaves in the settings store for the next start.
    static void saveLogin(const Attempt& attempt);

signals:
    // A connection attempt ended (on the UI thread); on success the dialog ends with OK.
    void attemptFinished(bool connected);

protected:
    bool OnInitDialog() override;

private:
    struct Slot {
        std::unique_ptr<ConnectionDB> connector;
        std::unique_ptr<DBPERM> session;
        // The session first: it points at the connector.
        void clear();
        ~Slot();
    };
    // What the dialog shares with its worker. A worker still waiting for a
    // server when the dialog goes keeps it, finishes on its own and drops its result.
    struct Shared {
        std::array<Slot, kSlots> connectionSlots;
        std::mutex mutex;
        bool abandoned = false;  // guarded by `mutex`
    };

    void applyServerKind(ServerKind kind);
    static void ConnectWorker(std::shared_ptr<Shared> shared, CUserName* dialog, Attempt attempt);
    void finishAttempt(int connected, const QString& message, const Attempt& attempt);

    QString m_programFolder;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_saveInfo = nullptr;
    QCheckBox* m_savePassword = nullptr;
    QCheckBox* m_secure = nullptr;
    QLineEdit* m_authority = nullptr;
    std::array<QRadioButton*, 3> m_kinds{};
    CTGroupBox* m_group = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_exit = nullptr;
    CWaitingAnimImpl* m_animation = nullptr;
    CWndHyperlink* m_sharing = nullptr;

    std::shared_ptr<Shared> m_shared;
    int m_selected = -1;
    std::thread m_worker;
};
