// The second start of the single-instance tests: settles as the program's
// start-up does, with the user's answer from the command line, and tells what
// it saw: each prompt, then "run" or "end".
//
//   shell_instance_probe <folder> yes|no [argument...]

#include "platform/prompt_service.h"
#include "shell/single_instance.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3)
        return 2;
    const bool yes = args.at(2) == QLatin1String("yes");
    ht::PromptService::setHandler([yes](const ht::PromptRequest& request) {
        std::printf("prompt: %s\n", qPrintable(request.text));
        return int(yes ? ht::IDYES : ht::IDNO);
    });
    ht::SingleInstance instance(args.at(1));
    const bool run = instance.settle(args.mid(3)) == ht::SingleInstance::Outcome::Run;
    std::printf("%s\n", run ? "run" : "end");
    return 0;
}
