#include "controls/list_sort.h"
#include "core/text/list_order.h"
#include "tests/support/combo_texts.h"

#include <QComboBox>
#include <QStringList>
#include <gtest/gtest.h>

using ht::test::comboTexts;

// A sorted combo box orders by letters whatever their case, as the record boxes do, and each row keeps its value.
TEST(ListSortTest, AComboBoxIsSortedAsTheRecordBoxesSortEachRowKeepingItsValue)
{
    const QStringList given{"Zed", "de Vries", "adams", "Adams", "Brown"};
    QComboBox box;
    for (int i = 0; i < given.size(); ++i)
        box.addItem(given[i], 100 + i);
    box.setCurrentIndex(1);

    ht::sortAsListed(&box);

    QStringList expected = given;
    ht::sortAsListed(expected);
    EXPECT_EQ(comboTexts(box), expected);
    EXPECT_EQ(comboTexts(box), (QStringList{"Adams", "adams", "Brown", "de Vries", "Zed"}));
    for (int row = 0; row < box.count(); ++row)
        EXPECT_EQ(box.itemData(row).toInt(), 100 + given.indexOf(box.itemText(row))) << row;
    EXPECT_EQ(box.currentText(), "de Vries");
}
