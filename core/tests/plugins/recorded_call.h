#pragma once
// What the stand-in modules of the tests record of each call they receive.
// Each module keeps its own list, handed out by its export HtTestRecordedCalls.

#include "core/modules/module_export.h"
#include "platform/user_wait_guard.h"

#include <QString>
#include <QStringList>
#include <vector>

class DBPERM;
class QWidget;

struct RecordedCall {
    QString function;
    DBPERM* session = nullptr;
    void* pointer = nullptr;
    QStringList texts;
    int mode = 0;
    int recordId = 0;
    QWidget* frame = nullptr;
    bool uiThread = false;  // the call came on the application's UI thread
};

// A stand-in for a call that prints or shows a form asks first, as printing
// does: under test, one made while the connection is held fails the test.
inline bool standInPrints(const QString& function) { return ht::UserWaitGuard::mayWait(function); }

using RecordedCallsFn = std::vector<RecordedCall>* (*)();
namespace ht::test {
inline constexpr ModuleExport<RecordedCallsFn> kHtTestRecordedCalls{"HtTestRecordedCalls"};
}  // namespace ht::test
