// Enter in a page that names a default button, the page lying in a dialog
// that has a default of its own (as a sheet hosts a page).

#include "platform/default_button.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct Sheet {
    Sheet()
    {
        auto* layout = new QVBoxLayout(&dialog);
        page = new QWidget(&dialog);
        auto* pageLayout = new QVBoxLayout(page);
        edit = new QLineEdit(page);
        text = new QPlainTextEdit(page);
        save = new QPushButton(QStringLiteral("Save"), page);
        other = new QPushButton(QStringLiteral("Other"), page);
        plain = new QPushButton(QStringLiteral("Plain"), page);
        plain->setAutoDefault(false);
        for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(text), static_cast<QWidget*>(save),
                           static_cast<QWidget*>(other), static_cast<QWidget*>(plain)})
            pageLayout->addWidget(w);
        layout->addWidget(page);
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        layout->addWidget(ok);
        ok->setDefault(true);
        QObject::connect(save, &QPushButton::clicked, [this] { ++saves; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++others; });
        QObject::connect(plain, &QPushButton::clicked, [this] { ++plains; });
        QObject::connect(ok, &QPushButton::clicked, [this] { ++oks; });
        dialog.show();
    }

    // The key as the focused control gets it; what it leaves goes on to its parents.
    static bool press(QWidget* focused, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(focused, &event);
        return event.isAccepted();
    }

    QDialog dialog;
    QWidget* page;
    QLineEdit* edit;
    QPlainTextEdit* text;
    QPushButton* save;
    QPushButton* other;
    QPushButton* plain;  // takes Enter only through the page
    QPushButton* ok;
    int saves = 0;
    int others = 0;
    int plains = 0;
    int oks = 0;
};

TEST(DefaultButton, EnterInThePagePressesItsDefaultAndNotTheSheets)
{
    Sheet sheet;
    // Left to itself, the sheet takes the key for its own default.
    Sheet::press(sheet.edit, Qt::Key_Return);
    EXPECT_EQ(1, sheet.oks);
    sheet.oks = 0;
    ht::setDefaultButton(sheet.page, sheet.save);
    EXPECT_EQ(sheet.save, ht::defaultButton(sheet.page));
    EXPECT_TRUE(Sheet::press(sheet.edit, Qt::Key_Return));
    EXPECT_TRUE(Sheet::press(sheet.edit, Qt::Key_Enter, Qt::KeypadModifier));
    EXPECT_TRUE(Sheet::press(sheet.page, Qt::Key_Return));
    EXPECT_EQ(3, sheet.saves);
    EXPECT_EQ(0, sheet.oks);
    EXPECT_TRUE(sheet.dialog.isVisible());
    EXPECT_EQ(QDialog::Rejected, sheet.dialog.result());

    // What the focused control takes is its own: a new line, a button pressing itself.
    Sheet::press(sheet.text, Qt::Key_Return);
    EXPECT_EQ(QStringLiteral("\n"), sheet.text->toPlainText());
    Sheet::press(sheet.other, Qt::Key_Return);
    EXPECT_EQ(1, sheet.others);
    // A focused button that does not take the key itself is pressed for it.
    QApplication::setActiveWindow(&sheet.dialog);
    sheet.plain->setFocus();
    ASSERT_EQ(sheet.plain, QApplication::focusWidget());
    EXPECT_TRUE(Sheet::press(sheet.plain, Qt::Key_Return));
    EXPECT_EQ(1, sheet.plains);
    EXPECT_EQ(3, sheet.saves);
    sheet.edit->setFocus();
    // Enter with Control is not the default's.
    Sheet::press(sheet.edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(3, sheet.saves);
}

TEST(DefaultButton, ADisabledOrHiddenDefaultTakesTheKeyAndDoesNothing)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "disabled");
        Sheet sheet;
        ht::setDefaultButton(sheet.page, sheet.save);
        if (hidden)
            sheet.save->hide();
        else
            sheet.save->setEnabled(false);
        EXPECT_TRUE(Sheet::press(sheet.edit, Qt::Key_Return));
        EXPECT_EQ(0, sheet.saves);
        EXPECT_EQ(0, sheet.oks);
        EXPECT_TRUE(sheet.dialog.isVisible());
    }
}

TEST(DefaultButton, NamingAnotherReplacesTheFirst)
{
    Sheet sheet;
    ht::setDefaultButton(sheet.page, sheet.save);
    ht::setDefaultButton(sheet.page, sheet.other);
    EXPECT_EQ(sheet.other, ht::defaultButton(sheet.page));
    EXPECT_FALSE(sheet.save->isDefault());
    EXPECT_TRUE(sheet.other->isDefault());
    Sheet::press(sheet.edit, Qt::Key_Return);
    EXPECT_EQ(0, sheet.saves);
    EXPECT_EQ(1, sheet.others);
    EXPECT_EQ(nullptr, ht::defaultButton(sheet.edit));
}

}  // namespace
