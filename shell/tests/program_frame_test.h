#pragma once
// Fixture of the suites that work the real frame with the program's own
// modules: the ribbon built from every module for a user holding every right,
// the modules' views registered, the frame connected and shown.

#include "platform/app_folders.h"
#include "shell/main_frame.h"
#include "shell/module_host.h"
#include "shell/my_doc_manager.h"
#include "tests/support/session_test.h"

#include <memory>

namespace ht::test {

class ProgramFrameTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        grantEverything(session);
        prepareSession();
        frame = std::make_unique<CMainFrame>();
        modules = std::make_unique<ModuleHost>(programFolder());
        modules->runMenuPass(&session, frame->ribbon(), frame->commands());
        for (const ViewClass* view : modules->viewClasses())
            frame->docManager()->AddTemplate(view);
        frame->setConnection(&session, 0);
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        SessionTest::TearDown();
    }
    // What the suite's session holds before the frame takes it.
    virtual void prepareSession() {}

    std::unique_ptr<ModuleHost> modules;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace ht::test
