/*
 * Fills and measures the record chooser's combo box and finds the entry that matches a cell.
 * FillChooserRows picks the account layout or a plain list of names, ChooserDroppedWidth adds up
 * the box's column widths, and ChooserEntryOf compares the cell's text with the rows. The
 * functions keep no state of their own.
 */
#include "controls/gridkit/in_place_list_custom.h"

#include "controls/combo_box_super.h"
#include "core/accounting/chart_of_accounts.h"

#include <QFontMetrics>
#include <QLatin1Char>
#include <QStringLiteral>
#include <algorithm>

namespace {

constexpr int kChooserAccountWidths[] = {80, 250, 100};
constexpr int kChooserMaxDroppedWidth = 500;

// The part after the last ":" (the whole text without one), after one blank per level above it.
QString chooserIndented(const QString& text, int depth)
{
    // With depth 1, "1000::1010" becomes " 1010".
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    return QString(depth, QLatin1Char(' ')) + (colon < 0 ? text : text.mid(colon + 1));
}

}  // namespace

namespace gridkit {

QString ChooserAccountTypeName(int type)
{
    // The account's own names for 1 to 19; the chooser names 0 and 20 its own way. Other numbers have no name.
    if (type == 0)
        return QStringLiteral("None");
    if (type == 20)
        return QStringLiteral("Edit List");
    // The table starts at 0, so type 1 reads entry 0; the size check guards against a shorter
    // table.
    if (type >= 1 && type <= 19 && size_t(type) <= CHARTOFACCOUNTS::account_types.size())
        return CHARTOFACCOUNTS::account_types[size_t(type) - 1];
    return QString();
}

void FillChooserRows(CComboBoxSuper* box, const GridOptions* options)
{
    if (!options)
        return;
    const auto& records = options->records;
    // The first record alone decides the layout; without records the columns stay untouched.
    const bool accounts = !records.empty() && dynamic_cast<const CHARTOFACCOUNTS*>(records.front().get());
    if (accounts) {
        box->SetColumnCount(3);
        for (int c = 0; c < 3; ++c)
            box->SetColumnWidth(c, kChooserAccountWidths[c]);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        CDBItem* record = records[i].get();
        const int row = box->count();
        auto* account = accounts ? dynamic_cast<CHARTOFACCOUNTS*>(record) : nullptr;
        if (account) {
            // The depth comes from the number and indents the name as well, keeping both columns
            // in step.
            const int depth = int(account->AccountNumber.count(QStringLiteral("::")));
            box->addItem(chooserIndented(account->AccountNumber, depth));
            box->SetItemText(row, 1, chooserIndented(account->GetName(), depth));
            box->SetItemText(row, 2, ChooserAccountTypeName(account->AccountType));
        } else {
            box->addItem(record->GetName());
        }
        box->SetItemData(row, qintptr(i));
    }
}

int ChooserDroppedWidth(const CComboBoxSuper* box)
{
    int total = 0;
    for (int width : box->ColumnWidths())
        total += width;
    // The account columns are set to 80 + 250 + 100 = 430 before the digit's width is added.
    return std::min(total + box->fontMetrics().horizontalAdvance(QLatin1Char('0')), kChooserMaxDroppedWidth);
}

int ChooserEntryOf(const CComboBoxSuper* box, const QString& cellText, int choice)
{
    const QString text = cellText.trimmed();
    if (text.isEmpty())
        return -1;
    // The kept entry is tried first, since the search below would return the first of several
    // equal texts.
    if (choice >= 0 && choice < box->count() && box->itemText(choice).trimmed() == text)
        return choice;
    for (int row = 0; row < box->count(); ++row)
        if (box->itemText(row).trimmed() == text)
            return row;
    return -1;
}

}  // namespace gridkit
