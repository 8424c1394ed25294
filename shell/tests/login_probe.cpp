// The program's login as the exit test needs it: connects to 127.0.0.1 on the
// given port as the start-up does, presses Exit while the attempt still runs,
// and ends as the program does once the dialog is gone. Prints "closed" then,
// and each prompt it was shown.
//
//   shell_login_probe <program folder> <port>

#include "platform/prompt_service.h"
#include "platform/settings_store.h"
#include "shell/user_name.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3)
        return 2;
    QTemporaryDir settings;
    ht::SettingsStore::setLocation(settings.path());
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakeUse"), 1);
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakePort"), args.at(2).toUInt());
    ht::PromptService::setHandler([](const ht::PromptRequest& request) {
        std::printf("prompt: %s\n", qPrintable(request.text));
        return int(ht::IDOK);
    });
    {
        CUserName login(nullptr, args.at(1));
        QTimer::singleShot(0, &login, [&login] {
            login.kindButton(CUserName::RemoteComputer)->click();
            login.serverEdit()->setText(QStringLiteral("127.0.0.1"));
            login.userEdit()->setText(QStringLiteral("someone"));
            login.passwordEdit()->setText(QStringLiteral("secret"));
            login.connectButton()->click();
            QTimer::singleShot(300, &login, &CUserName::reject);
        });
        if (login.DoModal() == CUserName::IDOK)
            return 3;
    }
    std::printf("closed\n");
    // As the program: its threads are not waited for.
    std::fflush(nullptr);
    std::_Exit(0);
}
