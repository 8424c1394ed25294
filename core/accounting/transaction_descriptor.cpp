#include "core/accounting/transaction_descriptor.h"

#include "core/accounting/tenant_pay_type.h"
#include "core/text/number.h"

#include <QStringList>

HT_CHECK_EXPORT(ht::functions::kMakeTransaction, MakeTransaction);
HT_CHECK_EXPORT(ht::functions::kGetTransaction, GetTransaction);

namespace {

// The characters that end a field (",", ">") or the scheduled command (";"),
// and the codes that stand for them inside a text.
const struct {
    QChar plain;
    QChar code;
} kDescriptorCodes[] = {
    {QLatin1Char(','), QChar(0x0001)},
    {QLatin1Char('>'), QChar(0x0002)},
    {QLatin1Char(';'), QChar(0x0003)},
};

// Above this an occupant or deposit id is taken for a misread field.
constexpr int kDescriptorLargestId = 100000;

QString descriptorEncoded(QString text)
{
    for (const auto& c : kDescriptorCodes)
        text.replace(c.plain, c.code);
    return text;
}

QString descriptorDecoded(QString text)
{
    for (const auto& c : kDescriptorCodes)
        text.replace(c.code, c.plain);
    return text;
}

QString descriptorDate(const COleDateTime& date) { return date.Format(QStringLiteral("%Y-%m-%d")); }

QString expenseItemString(const EXPENSEENTRY& line)
{
    return ht::moneyText(line.amount) + QLatin1Char('>') + QString::number(line.buildingid > 0 ? line.buildingid : 0)
        + QLatin1Char('>') + QString::number(line.unitid > 0 ? line.unitid : 0) + QStringLiteral(">0>")
        + descriptorDate(line.date) + QLatin1Char('>') + QString::number(line.chartid) + QLatin1Char('>')
        + descriptorEncoded(line.description) + QStringLiteral(">0>10");
}

EXPENSEENTRY readExpenseItemString(const QString& text)
{
    EXPENSEENTRY line;
    line.quantity = 1;
    line.date.SetStatus(COleDateTime::invalid);
    if (!text.contains(QLatin1Char('>')))
        return line;
    QStringList fields = text.split(QLatin1Char('>'));
    // The last field runs to the end of the text.
    while (fields.size() > 9)
        fields[8] += QLatin1Char('>') + fields.takeAt(9);
    fields.resize(9);
    line.amount = CNumber::parseDouble(fields[0]);
    line.buildingid = CNumber::parseLong(fields[1]);
    line.unitid = CNumber::parseLong(fields[2]);
    line.recordid = CNumber::parseLong(fields[3]);
    if (!fields[4].isEmpty())
        line.date.ParseDateTime(fields[4]);
    line.chartid = CNumber::parseLong(fields[5]);
    line.description = descriptorDecoded(fields[6]);
    line.recordid2 = 0;
    line.recordtype = std::int16_t(CNumber::parseInt(fields[8]));
    return line;
}

QString descriptorPaymentType(const QString& text)
{
    const QStringList& types = ht::tenantPayTypes();
    const int number = CNumber::parseInt(text);
    if (number == 0)
        return text == QLatin1String("0") ? types[0] : text;
    // A number beyond the table names no type: the text stays as written.
    if (number < 0 || number >= types.size())
        return text;
    return types[number];
}

// Reads the fields of a descriptor one by one: each field runs up to the
// next ",", which it consumes.
class DescriptorReader {
public:
    explicit DescriptorReader(const QString& text) : m_text(text) {}

    qsizetype nextComma() const { return m_text.indexOf(QLatin1Char(','), m_position); }
    // The next field, or false (and nothing consumed) when none ends here.
    bool next(QString* field)
    {
        const qsizetype comma = nextComma();
        if (comma < 0)
            return false;
        *field = m_text.mid(m_position, comma - m_position);
        m_position = comma + 1;
        return true;
    }

private:
    const QString& m_text;
    qsizetype m_position = 0;
};

int descriptorId(int id) { return id > kDescriptorLargestId ? 0 : id; }

}  // namespace

QString MakeTransaction(TRANSACTION transaction)
{
    QString text = QLatin1Char('3') + QString::number(transaction.TenantID) + QLatin1Char(',')
        + QString::number(transaction.Code) + QLatin1Char(',') + ht::moneyText(transaction.Amount) + QLatin1Char(',')
        + descriptorEncoded(transaction.Type) + QLatin1Char(',') + descriptorDate(transaction.date) + QLatin1Char(',')
        + descriptorEncoded(transaction.Notes) + QLatin1Char(',') + QString::number(transaction.OccupantID)
        + QLatin1Char(',') + QString::number(transaction.DepositID) + QLatin1Char(',')
        + descriptorEncoded(transaction.chequenum);
    for (const EXPENSEENTRY& line : transaction.items)
        text += QLatin1Char(',') + expenseItemString(line);
    if (!transaction.items.empty())
        text += QLatin1Char(',');
    return text + QLatin1Char(';');
}

TRANSACTION GetTransaction(QString descriptor)
{
    TRANSACTION transaction;
    DescriptorReader reader(descriptor);
    QString field;
    // A text cut short leaves the missing fields as in a new transaction.
    if (!reader.next(&field))
        return transaction;
    transaction.TenantID = CNumber::parseLong(field);
    if (!reader.next(&field))
        return transaction;
    transaction.Code = CNumber::parseInt(field);
    transaction.system_id = transaction.Code;
    if (!reader.next(&field))
        return transaction;
    transaction.Amount = CNumber::parseDouble(field);
    if (!reader.next(&field))
        return transaction;
    transaction.Type = descriptorPaymentType(descriptorDecoded(field));
    if (!reader.next(&field))
        return transaction;
    if (!transaction.date.ParseDateTime(field))
        transaction.date.SetStatus(COleDateTime::invalid);
    if (!reader.next(&field))
        return transaction;
    transaction.Notes = descriptorDecoded(field);

    if (reader.next(&field))
        transaction.OccupantID = descriptorId(CNumber::parseLong(field));
    if (reader.next(&field))
        transaction.DepositID = descriptorId(CNumber::parseInt(field));
    // Written before the cheque number existed, the first line follows the
    // deposit id at once; a line is the only field that holds a ">".
    const qsizetype comma = reader.nextComma();
    const qsizetype firstLineMark = descriptor.indexOf(QLatin1Char('>'));
    if (comma >= 0 && (firstLineMark < 0 || firstLineMark > comma)) {
        reader.next(&field);
        transaction.chequenum = descriptorDecoded(field);
    }
    while (reader.next(&field))
        transaction.items.push_back(readExpenseItemString(field));
    return transaction;
}
