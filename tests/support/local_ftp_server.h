#pragma once
// A small anonymous FTP server on 127.0.0.1 for tests of the program's FTP road.
// It runs on a thread of its own (the client blocks the test's thread), takes
// one connection at a time and knows USER/PASS (checked), PWD, CWD, TYPE, PASV,
// NLST, SIZE, MDTM, REST, RETR and QUIT. It can drop a file's transfer half-way,
// leave SIZE unanswered, or stay silent so that the client's time limit shows.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

class QTcpSocket;
class QTcpServer;

namespace ht::test {

class LocalFtpServer {
public:
    explicit LocalFtpServer(const QString& password = QStringLiteral("Qirn"));
    ~LocalFtpServer();
    LocalFtpServer(const LocalFtpServer&) = delete;
    LocalFtpServer& operator=(const LocalFtpServer&) = delete;

    // `path` from the root, e.g. "pub/legalforms/ON/N4.pdf".
    void addFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = QDateTime());
    // RETR of `path` sends half of it, then closes both connections.
    void dropMidTransfer(const QString& path);
    void answerSize(bool answer);
    // Connections are taken but never greeted.
    void staySilent(bool silent);

    QString url() const;  // "ftp://127.0.0.1:<port>"
    // Every command received, in order ("PASS Qirn", "RETR N4.pdf").
    QStringList commands() const;

private:
    struct File {
        QByteArray bytes;
        QDateTime modified;
    };
    void serve(quint16* port, std::atomic<bool>* ready);
    void session(QTcpSocket& control);
    bool line(QTcpSocket& control, QByteArray& text);
    QString resolve(const QString& cwd, const QString& argument) const;
    bool isFolder(const QString& path) const;

    mutable std::mutex m_mutex;
    std::map<QString, File> m_files;
    std::set<QString> m_drops;
    QStringList m_commands;
    bool m_answerSize = true;
    bool m_silent = false;
    QString m_password;
    std::atomic<bool> m_stop{false};
    quint16 m_port = 0;
    std::thread m_thread;
};

}  // namespace ht::test
