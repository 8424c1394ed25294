// Stands in for the receipt printer: records each receipt it is asked to print.

#include "core/tests/plugins/recorded_call.h"
#include "shell/outside_exports.h"

static std::vector<RecordedCall> g_receipts;

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_receipts; }

// texts: balance, paid, property, unit, occupant, payment; recordId the transaction, mode the unit.
HT_MODULE_EXPORT void PrintReceipt(ht::shell::ReceiptInfo receipt)
{
    standInPrints(QStringLiteral("PrintReceipt"));
    RecordedCall call;
    call.function = QStringLiteral("PrintReceipt");
    call.session = receipt.session;
    call.recordId = receipt.transactionId;
    call.mode = receipt.unitId;
    call.texts = QStringList{QString::number(receipt.balance, 'f', 2),
                             QString::number(receipt.paid, 'f', 2),
                             receipt.property,
                             receipt.unit,
                             receipt.occupant,
                             receipt.payment};
    g_receipts.push_back(call);
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::shell::kPrintReceipt, PrintReceipt);
