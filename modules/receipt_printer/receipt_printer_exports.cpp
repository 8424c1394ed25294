// The module "receipt_printer": receipts of tenants' payments printed on the
// office's printer, and their logo (shell/outside_exports.h).

#include "modules/receipt_printer/receipt.h"
#include "modules/receipt_printer/receipt_logo.h"
#include "platform/prompt_service.h"
#include "shell/outside_exports.h"

#include <QDate>

namespace {

void tell(const QString& text, ht::PromptIcon icon) { ht::PromptService::show(text, ht::PromptButtons::Ok, icon); }

}  // namespace

// The payment is posted when this is called: a receipt whose print does not
// start is told (by the print road), and the payment stays as it is.
HT_MODULE_EXPORT void PrintReceipt(ht::shell::ReceiptInfo info)
{
    receipt::printReceipt(receipt::readReceipt(info, QDate::currentDate()), receipt::storedLogo());
}

HT_MODULE_EXPORT int NVDefine(QString path)
{
    QString problem;
    if (!receipt::storeLogo(path, &problem)) {
        tell(QStringLiteral("The receipt logo was not set.\n\n") + problem, ht::PromptIcon::Error);
        return 0;
    }
    tell(QStringLiteral("Receipt logo successfully set."), ht::PromptIcon::None);
    return 1;
}

HT_CHECK_EXPORT(ht::shell::kPrintReceipt, PrintReceipt);
HT_CHECK_EXPORT(ht::shell::kNVDefine, NVDefine);
