#pragma once
// What the module's suites on the database share: a session with every right
// whose frame is a recording stand-in, and a small property with units and
// tenancies to open.

#include "shell/tests/recording_host_frame.h"
#include "tests/support/sql_session_test.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <ostream>
#include <vector>

class CTenantSheet;

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace mirolda::test {

// Hosts the window of a call form 9 request in `host`, as the frame does.
class HostingFrame : public ht::test::RecordingHostFrame {
public:
    explicit HostingFrame(QWidget& host) : m_host(host) {}
    void runExportMenu(const EXPORTMENU& request) override;

private:
    QWidget& m_host;
};

class MiroldaSessionTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override;

    // A property; its id.
    int addProperty(const QString& name);
    // A unit of `property` whose style has `styleType` (0 residential, 1 commercial); its id.
    int addUnit(int property, const QString& name, int styleType = 0);
    // A current tenancy of `unit` with a primary occupant; the TenantInfo id.
    int moveIn(int unit, const QString& lastName, const QString& firstName, double rent = 0);
    // The tenant file opened from its command on `property`, `unit` picked and
    // Next pressed, as the user opens it; null when no file opened.
    CTenantSheet* openTenantFile(int property, int unit);

    QWidget host;
    HostingFrame frame{host};
};

}  // namespace mirolda::test
