/*
 * Turns each recorded call into one string in calls, the method's name and those arguments that
 * text can carry, so a test can compare content and order at once. Export requests, module
 * pointers and the session are kept beside it in their own members. The constructor installs the
 * object and the destructor puts the previous frame back, so nested objects have to go in reverse
 * order.
 */
#pragma once
// A host frame that records what modules ask of it, for tests of modules that
// talk to the main frame; installed for its lifetime.

#include "core/menu/export_menu.h"
#include "platform/host_frame.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ht::test {

class RecordingHostFrame : public HostFrame {
public:
    // The previous frame is read in the initialiser, before setHostFrame replaces it.
    RecordingHostFrame() : m_previous(hostFrame()) { setHostFrame(this); }
    ~RecordingHostFrame() override { setHostFrame(m_previous); }
    // A copy would restore the previous frame a second time when it is destroyed.
    RecordingHostFrame(const RecordingHostFrame&) = delete;
    RecordingHostFrame& operator=(const RecordingHostFrame&) = delete;

    void setConnection(DBPERM* s, int property) override
    {
        calls << QStringLiteral("setConnection %1").arg(property);
        session = s;
    }
    void hintAllViews(int hint, int property) override
    {
        calls << QStringLiteral("hintAllViews %1 %2").arg(hint).arg(property);
    }
    void runExportMenu(const EXPORTMENU& request) override
    {
        calls << QStringLiteral("runExportMenu");
        requests.push_back(request);
    }
    // Answers with what setConnection last stored, or null, and leaves no entry in calls.
    DBPERM* connection() const override { return session; }
    void moduleExit(void* module) override
    {
        calls << QStringLiteral("moduleExit");
        exited.push_back(module);
    }
    void showNotification(const QString& text) override { calls << QStringLiteral("showNotification ") + text; }
    int moduleFlag(int mode, int index) override
    {
        calls << QStringLiteral("moduleFlag %1 %2").arg(mode).arg(index);
        return 0;
    }
    void fillListPane(QWidget*, int keep) override { calls << QStringLiteral("fillListPane %1").arg(keep); }
    void addPrintItem(const QString& label, int id) override
    {
        calls << QStringLiteral("addPrintItem %1 %2").arg(label).arg(id);
    }
    void showContextCategory(int id) override { calls << QStringLiteral("showContextCategory %1").arg(id); }
    void openLink(const QString& link) override { calls << QStringLiteral("openLink ") + link; }

    QStringList calls;
    std::vector<EXPORTMENU> requests;
    std::vector<void*> exited;
    DBPERM* session = nullptr;

private:
    HostFrame* m_previous;
};

}  // namespace ht::test
