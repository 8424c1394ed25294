#pragma once
// A recording host frame that also opens each requested view of call form 6
// in a window of its own, as the main frame does: for tests of modules whose
// work goes on in the view they ask for (a letter merged and printed in its
// word processor).

#include "core/db/dbperm.h"
#include "platform/view_interface.h"
#include "shell/tests/recording_host_frame.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace ht::test {

class ViewOpeningFrame : public RecordingHostFrame {
public:
    explicit ViewOpeningFrame(DBPERM* db) : m_db(db) {}
    ~ViewOpeningFrame() override { closeAll(); }

    void runExportMenu(const EXPORTMENU& request) override
    {
        RecordingHostFrame::runExportMenu(request);
        if (request.call_type != 6 || !request.view_class)
            return;
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(820, 560);
        QWidget* view = request.view_class->create(window);
        (new QVBoxLayout(window))->addWidget(view);
        window->setWindowTitle(request.panel + QStringLiteral(" - ") + request.label);
        window->show();
        m_windows.emplace_back(window);
        views.emplace_back(view);
        EXPORTMENU copy = request;
        if (ViewInterface* v = viewOf(view)) {
            v->OnUpdate(ViewInterface::OpenedHint, m_db, &copy);
            v->OnUpdate(ViewInterface::SessionHint, m_db, nullptr);
        }
    }

    // Closes every window it opened.
    void closeAll()
    {
        for (const QPointer<QWidget>& window : m_windows)
            delete window.data();
        m_windows.clear();
    }
    // The views opened so far that are still open.
    std::vector<QWidget*> openViews() const
    {
        std::vector<QWidget*> open;
        for (const QPointer<QWidget>& view : views)
            if (view)
                open.push_back(view);
        return open;
    }

    std::vector<QPointer<QWidget>> views;

private:
    DBPERM* m_db;
    std::vector<QPointer<QWidget>> m_windows;
};

}  // namespace ht::test
