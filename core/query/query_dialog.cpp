#include "core/query/query_dialog.h"

#include "core/db/dbperm.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <system_error>

namespace {

// The window's layout in dialog units: a quarter of the font's average
// character width across, an eighth of its height down.
int dluX(const QFontMetrics& fm, int units) { return units * fm.averageCharWidth() / 4; }
int dluY(const QFontMetrics& fm, int units) { return units * fm.height() / 8; }

}  // namespace

CQuery::CQuery(QWidget* parent) : ht::Dialog(parent)
{
    // A modal frame without caption or buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setModal(true);
    const QFontMetrics fm(font());
    setFixedSize(dluX(fm, 103), dluY(fm, 38));
    m_label = new QLineEdit(this);
    m_label->setReadOnly(true);
    m_label->setGeometry(dluX(fm, 7), dluY(fm, 7), dluX(fm, 89), dluY(fm, 24));
}

CQuery::~CQuery()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool CQuery::RunWithWaitDialog(DBPERM* db, const QString& text, QWidget* parent, int tolerated, int& status)
{
    if (!db || !parent)
        return false;
    if (ht::SettingsStore::readDword(ht::SettingsStore::optionsKey(), QStringLiteral("Show Wait Dialog")).value_or(0)
        == 0)
        return false;
    // Windows live on the UI thread only; elsewhere the caller runs the statement.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<const QApplication*>(app) || QThread::currentThread() != app->thread())
        return false;

    CQuery dialog(parent);
    dialog.db = db;
    dialog.text = text;
    dialog.tolerated = tolerated;
    if (dialog.DoModal() != IDOK)
        return false;
    status = dialog.status;
    return true;
}

QString CQuery::LabelFor(const QString& text)
{
    const QString head = text.left(30).trimmed().toUpper();
    if (head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("CALL")))
        return QStringLiteral("Getting data...");
    if (head.startsWith(QLatin1String("UPDATE")))
        return QStringLiteral("Updating data...");
    if (head.startsWith(QLatin1String("INSERT")))
        return QStringLiteral("Adding data...");
    return QString();
}

bool CQuery::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    // The worker starts once the dialog's own event loop runs.
    QTimer::singleShot(1, this, &CQuery::OnTimer);
    return true;
}

void CQuery::OnTimer()
{
    m_param = QUERYTHREADPARAM{db, text, tolerated, this};
    m_label->setText(LabelFor(text));
    try {
        m_thread = std::thread(&CQuery::RunQueryThread, &m_param);
    } catch (const std::system_error&) {
        // Nothing has run: the session runs the statement itself.
        ht::PromptService::show(QStringLiteral("ERROR!"));
        EndDialog(IDCANCEL);
    }
}

int CQuery::RunQueryThread(QUERYTHREADPARAM* param)
{
    int result = 0;
    bool broken = false;
    try {
        result = param->db->RunQuery(param->text, param->tolerated);
    } catch (const QueryFailure&) {
        // The session's own handling, run here: its messages reach the user
        // through the prompt service while this thread waits, and it never
        // opens another wait dialog (no parent window).
        try {
            result = param->db->HandleQueryFailure(param->text, nullptr, param->tolerated, false);
        } catch (...) {
            broken = true;
        }
    } catch (...) {
        // Whatever happens, the dialog must end.
        broken = true;
    }
    if (broken) {
        // Whether the statement ran is unknown: it reads as failed.
        result = 0;
        if (param->db->LastError() == 0)
            param->db->GiveUpStatement(0, QString());
    }
    CQuery* dialog = param->dialog;
    QMetaObject::invokeMethod(
        dialog, [dialog, result] { dialog->OnQueryDone(result); }, Qt::QueuedConnection);
    return result;
}

void CQuery::OnQueryDone(int result)
{
    if (m_thread.joinable())
        m_thread.join();
    status = result;
    ht::Dialog::OnOK();
}
