// The date format list and the date field it gives the word processor.

#include "controls/documents/merge_fields.h"
#include "modules/Notes/date_list.h"
#include "tests/support/locale_scope.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QDate>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Works in the list once it shows, then leaves it as `finish` says.
void inDateList(std::function<void(CDateList&)> work)
{
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<CDateList*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        work(*dialog);
    });
}

}  // namespace

// Pictures that write today alike give one entry, which keeps the first picture.
TEST(DateList, OneEntryPerTextWithThePictureMetFirst)
{
    const ht::test::UserLocale locale(QStringLiteral("en_US"));
    const QStringList pictures = ht::MergeFields::datePictures();
    QStringList texts;
    QStringList firstPictures;
    for (const QString& picture : pictures) {
        const QString text = QLocale().toString(QDate::currentDate(), picture);
        if (!texts.contains(text)) {
            texts << text;
            firstPictures << picture;
        }
    }
    ASSERT_LT(texts.size(), pictures.size()) << "the locale should have two pictures writing alike";
    QStringList listed;
    QStringList listedPictures;
    inDateList([&](CDateList& dialog) {
        for (int i = 0; i < dialog.list()->count(); ++i) {
            listed << dialog.list()->item(i)->text();
            listedPictures << dialog.list()->item(i)->data(Qt::UserRole).toString();
        }
        ht::test::saveScreenshot(&dialog, QStringLiteral("date_list"));
        dialog.reject();
    });
    CDateList dialog;
    EXPECT_EQ(ht::Dialog::IDCANCEL, dialog.DoModal());
    EXPECT_EQ(QString(), dialog.m_sPicture) << "Cancel leaves the picture empty";
    QStringList sorted = texts;
    sorted.sort();
    EXPECT_EQ(sorted, listed);
    for (int i = 0; i < listed.size(); ++i)
        EXPECT_EQ(firstPictures[texts.indexOf(listed[i])], listedPictures[i]) << listed[i].toStdString();
}

TEST(DateList, InsertTakesTheChosenPictureAndWaitsForAChoice)
{
    bool stayedOpen = false;
    QString chosenPicture;
    inDateList([&](CDateList& dialog) {
        dialog.insertButton()->click();  // nothing chosen: the dialog waits
        stayedOpen = dialog.isVisible();
        // Only "&Insert" inserts: a double click merely chooses.
        QListWidgetItem* first = dialog.list()->item(0);
        const QPoint centre = dialog.list()->visualItemRect(first).center();
        // A double click as the window system sends it: a click, then the second press.
        QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(dialog.list()->viewport(), Qt::LeftButton, {}, centre);
        stayedOpen = stayedOpen && dialog.isVisible();
        dialog.list()->setCurrentRow(0);
        chosenPicture = dialog.list()->item(0)->data(Qt::UserRole).toString();
        dialog.insertButton()->click();
    });
    CDateList dialog;
    EXPECT_EQ(ht::Dialog::IDOK, dialog.DoModal());
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(chosenPicture.isEmpty());
    EXPECT_EQ(chosenPicture, dialog.m_sPicture);
}
