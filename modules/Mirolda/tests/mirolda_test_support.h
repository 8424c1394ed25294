#pragma once
// What the module's suites on the database share: a session with every right
// whose frame is a recording stand-in, a small property with units and
// tenancies to open.

#include "core/tests/plugins/recorded_call.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/another_client.h"
#include "tests/support/qt_printers.h"
#include "tests/support/sql_session_test.h"

#include <QDate>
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

    // Keeps `property`'s books in a new company made as the office makes one
    // with "Default Accounts", its years from `yearStart`, the property on its
    // defaults, under integrated accounting since 2000: the company's id, or 0.
    int booksInDefaultAccounts(int property, const QDate& yearStart);
    // The tenant's last month's rent deposit of `amount` charged and paid on
    // `date` through the posting module: held, and the balance where it was.
    bool depositPaid(int tenant, double amount, const QDate& date);
    // What the account named `name` of `company` holds: the sum of its lines.
    double accountHolds(int company, const QString& name);
    // The LMR credits of the tenancies of `property`, current and former, summed.
    double lmrCreditsOf(int property);
    // The accounting lines of each ledger row of `tenant`, oldest first: the
    // row's notes and amount, then "account name:amount" of each line, the
    // largest amount first.
    std::vector<QStringList> bookedLines(int tenant);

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
