#pragma once
// What the module's suites on the database share: a session whose frame is a
// recording stand-in, scripted prompts, the list pane as the frame fills it,
// and screenshots of the screens.

#include "shell/tests/recording_host_frame.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <QByteArray>
#include <QString>
#include <QTreeWidget>

#include <ostream>

class QWidget;


namespace castova::test {

class CastovaSessionTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override;

    // The row of the list pane whose text is `text`, or -1.
    static int paneRow(QTreeWidget& pane, const QString& text);
    static int paneValue(QTreeWidget& pane, const QString& text);

    ht::test::RecordingHostFrame frame;
    ht::test::ScriptedPrompts prompts;
};

// With HT_SCREENSHOTS set to a folder, saves a picture of `widget` there as <name>.png.
void screenshot(QWidget* widget, const QString& name);

}  // namespace castova::test
