/*
 * Takes a module from its name to a started installer: installModule checks the name, fetches
 * installer and signature, verifies the one against the other and hands the bytes to
 * startInstaller. UpdateOutdatedModules does this for each listed module that is behind, and the
 * UpdateModule export for a single one. The Asker decides whether a refusal is told, and the
 * optional stop flag lets a closing view end the work between and during the steps.
 */
#include "modules/Update/module_updates/module_installer.h"

#include "core/support/support_commands.h"
#include "core/update/update_exports.h"
#include "core/update/update_names.h"
#include "core/update/update_signature.h"
#include "modules/Update/installer_start.h"
#include "modules/Update/module_updates/module_service.h"
#include "modules/Update/update_all.h"
#include "platform/prompt_service.h"

namespace update {

namespace {

constexpr qint64 kInstallerBytes = 50'000'000;
constexpr qint64 kSignatureBytes = 4096;

// Only refusals are silent at start-up. Failed fetches and failed starts are reported without
// regard to the asker.
void tellRefusal(Asker asker, const QString& text)
{
    if (asker == Asker::User)
        ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning);
}

}  // namespace

ModuleInstall installModule(const ModuleVersion& module, Asker asker, const ht::WorkerThread::StopFlag* stop)
{
    const QString& name = module.name;
    // Without a flag this is always false. The fetches take it as their cancel test, and it is
    // asked again after each one, as the view may go just when a transfer ends.
    const auto stopped = [stop] { return stop && stop->stopped(); };
    if (stopped())
        return ModuleInstall::Stopped;
    // The name becomes part of the path on the service, so it must pass before modulePath sees it.
    if (!ht::update::isSafeName(name)) {
        tellRefusal(asker,
                    QStringLiteral("%1 is not a module name; nothing was installed.").arg(shownServiceText(name)));
        return ModuleInstall::Refused;
    }
    const QString what = QStringLiteral("the installer of %1").arg(name);
    // With no public key this stays as constructed, and its userText words the refusal at the end.
    ht::update::SignatureCheck check;
    // Without a key nothing could be checked: not worth fetching.
    if (ht::update::hasPublicKey()) {
        const QString path = modulePath(name, QStringLiteral("install.exe"));
        const ht::HttpClient::Fetched installer = fetchModuleFile(path, kInstallerBytes, false, stopped);
        if (installer.cancelled || stopped())
            return ModuleInstall::Stopped;
        if (!installer.ok()) {
            tellServiceFailure(installer, QStringLiteral(" in %1: Error 132").arg(name));
            return ModuleInstall::NotFetched;
        }
        // A signature that does not come is not reported as a service failure: empty bytes go to
        // verifySignature instead, and its verdict decides.
        const ht::HttpClient::Fetched signature =
            fetchModuleFile(path + QStringLiteral(".sig"), kSignatureBytes, false, stopped);
        if (signature.cancelled || stopped())
            return ModuleInstall::Stopped;
        // No signature to be had: the installer goes unsigned.
        check = ht::update::verifySignature(installer.body, signature.ok() ? signature.body : QByteArray());
        if (check.ok()) {
            QString failure;
            const auto start = [&] { failure = startInstaller(installer.body, {QStringLiteral("/S")}); };
            // A view that went while the installer came starts nothing.
            if (!stop)
                start();
            else if (!stop->unlessStopped(start))
                return ModuleInstall::Stopped;
            if (failure.isEmpty())
                return ModuleInstall::Started;
            ht::PromptService::show(failure + QStringLiteral(" in %1: Error 132").arg(name), ht::PromptButtons::Ok,
                                    ht::PromptIcon::Error);
            return ModuleInstall::NotStarted;
        }
    }
    tellRefusal(asker, check.userText(what));
    return ModuleInstall::Refused;
}

int UpdateOutdatedModules()
{
    if (inWine())
        return kUpdateDone;
    const ModuleList list = GetModuleList(Asker::StartUp);
    // A module with no installed version is listed with 0, so a published version 3 starts its
    // installer too. The result of each install is dropped, so one failure does not keep the
    // others from their turn.
    for (const ModuleVersion& module : list.modules)
        if (module.installed < module.latest)
            installModule(module, Asker::StartUp);
    // Only the list itself counts here; a version or an installer that could not be fetched still
    // gives kUpdateDone.
    return list.reached ? kUpdateDone : kServiceNotReached;
}

}  // namespace update

// A module asked for by name: the caller is told what failed.
HT_MODULE_EXPORT void UpdateModule(ModuleVersion module) { update::installModule(module, update::Asker::User); }

HT_CHECK_EXPORT(ht::update::kUpdateModule, UpdateModule);
