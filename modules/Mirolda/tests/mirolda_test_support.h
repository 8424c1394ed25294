#pragma once
// What the module's suites on the database share: a session with every right
// whose frame is a recording stand-in, a small property with units and
// tenancies to open.

#include "core/tests/plugins/recorded_call.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/another_client.h"
#include "tests/support/qt_printers.h"
#include "tests/support/sql_session_test.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <ostream>
#include <vector>

class CTenantSheet;
class QComboBox;

namespace mirolda::test {

// The items of a box, in order.
QStringList itemTexts(const QComboBox& box);
// "January" to "December": the month boxes' own list, whatever language the desktop speaks.
QStringList listedMonthNames();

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
    void TearDown() override;

    // A property; its id.
    int addProperty(const QString& name);
    // A unit of `property` whose style has `styleType` (0 residential, 1 commercial); its id.
    int addUnit(int property, const QString& name, int styleType = 0);
    // A current tenancy of `unit` with a primary occupant; the TenantInfo id.
    int moveIn(int unit, const QString& lastName, const QString& firstName, double rent = 0);
    // The province's default tax of 13% ("HST") on `property`'s units, charged
    // under its own code 90; the only tax type there is.
    void provincialTax(int property);
    // The tenant file opened from its command on `property`, `unit` picked and
    // Next pressed, as the user opens it; null when no file opened.
    CTenantSheet* openTenantFile(int property, int unit);

    // The tenant's ledger rows, oldest first: "code|amount|type|occupant".
    std::vector<QStringList> ledgerOf(int tenant);

    // Runs `statement` as another client of the database does, on a session
    // of its own that commits it at once; false when it failed.
    bool asAnotherClient(const QString& statement);

    QWidget host;
    HostingFrame frame{host};

private:
    std::optional<ht::test::AnotherClient> m_other;
};

}  // namespace mirolda::test
