// A stand-in connector: every connect fails with a positive error whose text
// names none of the login's phrases, as a connector of another kind of server
// does that cannot reach this one.

#include "core/db/connection_db.h"

namespace {

// m_error is the only state: 0 until the first Connect, then 2013 for the rest of the object's
// life, since nothing here resets it. The other answers are fixed and describe a connection that
// never opens, with no rows, no fields and no names.
class RefusingConnection : public ConnectionDB {
public:
    bool HasNativeInsertId() override { return false; }
    int GetInsertId() override { return 0; }
    int LastError() override { return m_error; }
    QString LastErrorMessage() override
    {
        // Tied to m_error, so an object that has not tried to connect yet gives a null string
        // instead of an error text.
        return m_error ? QStringLiteral("Stand-in connector: the handshake was refused") : QString();
    }
    QString GetPassword() override { return QString(); }
    QString GetDatabase() override { return QString(); }
    bool IsConnected() override { return false; }
    bool SelectDatabase(QString) override { return false; }
    void Close() override {}
    QString GetServerVersion() override { return QString(); }
    bool SetSSL(QString, QString, QString) override { return true; }
    bool ssl_enabled() override { return false; }
    ResultHandle StoreResult() override { return nullptr; }
    int GetRowCount(ResultHandle) override { return -1; }
    std::vector<COLUMN> GetFields(ResultHandle) override { return {}; }
    char** FetchRow(ResultHandle, std::vector<unsigned long>&) override { return nullptr; }
    void FreeResult(ResultHandle) override {}
    QString GetConnectorName() override { return QStringLiteral("Stand-in connector"); }
    bool ConnectError() override { return false; }
    int Query(const QByteArray&, int) override { return 0; }
    unsigned long GetAffectedRows() override { return 0; }
    bool Connect(QString, QString, QString, QString, int) override
    {
        // Set before the return, so that a caller that sees false finds the number and its text
        // through LastError and LastErrorMessage.
        m_error = 2013;
        return false;
    }
    void PrepareSSL() override {}

private:
    int m_error = 0;
};

}  // namespace

// Each call makes a new object and no pointer to it is kept here, so deleting it falls to the
// caller.
HT_MODULE_EXPORT ConnectionDB* ConnectionObject() { return new RefusingConnection; }
