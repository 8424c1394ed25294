// The mail merge's "Send And &Print" against the same letters made without
// views, side by side:
//   merge:     1,000 ticked tenants, each letter opened in the word processor,
//              merged through the view's fields, printed through the print
//              road into a PDF that is thrown away (a letter is filed only
//              once its print started) and filed, then one batch;
//   reference: for each tenant the template in an HtmlDocument, the same
//              field map merged with MergeFields::replace, printed by the
//              same paginator into a PDF that is thrown away (one printer for
//              the run, as the print road keeps one), the package saved with
//              DocumentPackage::save, the same insert, then one batch.
// 1,000 tenants in 20 properties. The two alternate within a round, so that a
// busy machine slows both alike. Before the times count, each round checks
// that both made the same letters. Also reported: the statements the merge
// sends per letter, and the most print views open at once.
//
// Run by scripts/bench, or against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/mail_merge_bench

#include "controls/documents/document_package.h"
#include "controls/documents/document_paginator.h"
#include "controls/documents/html_document.h"
#include "controls/documents/merge_fields.h"
#include "controls/documents/print_start.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "core/db/dbperm.h"
#include "core/property/batch.h"
#include "core/records/sql_statement.h"
#include "modules/Notes/merge/mail_merge_dlg.h"
#include "modules/Notes/merge/merge_sources.h"
#include "platform/view_interface.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/admin_connection.h"

#include "bench/bench_schema.h"
#include "bench/bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace {

using ht::test::AdminConnection;
using ht::test::DatabaseTest;

constexpr int kTenants = 1000;
constexpr int kProperties = 20;
constexpr int kRounds = 5;
constexpr double kAllowedRatio = 1.5;
constexpr double kAllowedStatements = 5;
// The run's own statements besides its letters': the template read once, the batch.
constexpr int kRunStatements = 10;
constexpr int kTemplate = 1;

ConnectionObjectFn g_newConnection = nullptr;
QString g_database;

void makeTenants()
{
    const QString schema = g_database + QStringLiteral("_schema");
    ht::bench::makeUpgradedSchema(schema, g_newConnection);
    DatabaseTest::cloneDatabase(schema, g_database);
    DatabaseTest::dropDatabase(schema);
    AdminConnection db(g_database);
    for (const char* table : {"buildings", "apts", "tenantinfo", "people", "notes", "batches"})
        db.exec(ht::sql("DELETE FROM ?", ht::sqlIdentifier(QLatin1String(table))));
    ht::HtmlDocument letter;
    letter.setHtml(QStringLiteral(
        "<p>&lt;&lt;[Building Name]&gt;&gt;, &lt;&lt;[Building Address]&gt;&gt; &lt;&lt;[Building Postal Code]&gt;&gt;"
        "</p><p>Dear &lt;&lt;[First Name]&gt;&gt; &lt;&lt;[Last Name]&gt;&gt; of unit &lt;&lt;[Unit Name]&gt;&gt;,</p>"
        "<p>Your rent of &lt;&lt;[Rent Charge]&gt;&gt; with parking of &lt;&lt;[Parking Charge]&gt;&gt; comes to "
        "&lt;&lt;[Current Total Amount]&gt;&gt; from &lt;&lt;[Increase Month]&gt;&gt;.</p><p>&lt;&lt;[Signer "
        "Name]&gt;&gt;</p>"));
    db.execAll({
        ht::sql("INSERT INTO buildings (ID, Name, CompanyID, OwnerName, OwnerPostal, NameOfSigner) SELECT seq, "
                "CONCAT('Property ', seq), 1, 'Birch Management', 'M5V1A1', 'Eve Birch' FROM seq_1_to_?",
                kProperties),
        ht::sql("INSERT INTO apts (ID, Name, BuildingID, unit_name, address, city, postal, province, TenantID, "
                "InDatabase) SELECT seq, seq, 1 + seq % ?, seq, CONCAT(seq, ' Birch Road'), 'Halton', 'K1A0B1', 1, "
                "seq, 1 FROM seq_1_to_?",
                kProperties, kTenants),
        ht::sql("INSERT INTO tenantinfo (ID, AptID, Balance, RentCharge, ParkingCharge, MaximumRent, LMRCredit, "
                "StartDate, LastLMRDate) SELECT seq, seq, 0, 900 + seq % 300, 50, 1000 + seq % 300, 900, '2024-05-01', "
                "'2025-05-01' FROM seq_1_to_?",
                kTenants),
        ht::sql("INSERT INTO people (TenantID, LastName, FirstName, Type, onlease) SELECT seq, CONCAT('Tenant', seq), "
                "'Pat', 'Primary', 1 FROM seq_1_to_?",
                kTenants),
        ht::sql("INSERT INTO notes (ID, TableID, RecordID, Description, Note) VALUES (?, 10, -1, 'Rent notice', "
                "COMPRESS(?))",
                kTemplate, ht::DocumentPackage::save(letter, nullptr)),
        ht::sql("ANALYZE TABLE buildings, apts, tenantinfo, people, notes"),
    });
}

// This thread's processor time: on a machine shared with builds it shows
// what the wall-clock ratio cannot, the client's own work.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// The session, counting the statements it sends while `recording`.
class CountingSession : public DBPERM {
public:
    bool recording = false;
    int statements = 0;

protected:
    int RunQuery(const QString& text, int tolerated) override
    {
        if (recording)
            ++statements;
        return DBPERM::RunQuery(text, tolerated);
    }
};

// Opens each view the module asks for in a window of its own, as the main
// frame does, and notes the most views open at once.
class ViewFrame : public ht::test::RecordingHostFrame {
public:
    explicit ViewFrame(DBPERM* db) : m_db(db) {}
    void runExportMenu(const EXPORTMENU& request) override
    {
        if (request.call_type != 6 || !request.view_class)
            return;
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QWidget* view = request.view_class->create(window);
        (new QVBoxLayout(window))->addWidget(view);
        window->show();
        m_views.erase(std::remove_if(m_views.begin(), m_views.end(), [](const QPointer<QWidget>& v) { return !v; }),
                      m_views.end());
        m_views.emplace_back(view);
        mostOpen = std::max(mostOpen, int(m_views.size()));
        EXPORTMENU copy = request;
        if (ht::ViewInterface* v = ht::viewOf(view)) {
            v->OnUpdate(ht::ViewInterface::OpenedHint, m_db, &copy);
            v->OnUpdate(ht::ViewInterface::SessionHint, m_db, nullptr);
        }
    }
    int mostOpen = 0;

private:
    DBPERM* m_db;
    std::vector<QPointer<QWidget>> m_views;
};

// Each filed letter's tenancy and text, in tenancy order; then the letters and batches go.
QStringList takeLetters(DBPERM& db)
{
    QStringList letters;
    CResultSet stored =
        db.MakeResultSet(ht::sql("SELECT RecordID, UNCOMPRESS(Note) FROM Notes WHERE TableID = 12 ORDER BY RecordID"));
    while (const CRow row = stored.GetNextRow()) {
        ht::HtmlDocument document;
        ht::DocumentPackage::load(document, row.GetMBS(1), true, nullptr);
        letters << row(0).str() + QLatin1Char(' ') + document.toPlainText();
    }
    CResultSet count = db.MakeResultSet(ht::sql("SELECT COUNT(*) FROM batches WHERE recordtype = 4"));
    const QString batched = count.GetNextRow()(0).str();
    if (batched != QString::number(kTenants))
        throw std::runtime_error("the letters' batch holds " + batched.toStdString() + " letters");
    db.PerformQuery(ht::sql("DELETE FROM Notes WHERE TableID = 12"), nullptr, 1);
    db.PerformQuery(ht::sql("DELETE FROM batches"), nullptr, 1);
    return letters;
}

// The same letters made and printed without views.
void makeLettersWithoutViews(DBPERM& db)
{
    CResultSet tenants = db.MakeResultSet(ht::sql("SELECT apts.id, apts.tenantid FROM apts ORDER BY apts.id"));
    std::vector<int> filed;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/dev/null"));
    while (const CRow tenant = tenants.GetNextRow()) {
        CResultSet found =
            db.MakeResultSet(ht::sql("SELECT UNCOMPRESS(Note), Description FROM Notes WHERE ID = ?", kTemplate));
        const CRow stored = found.GetNextRow();
        ht::FieldMap fields;
        notes::FillTenantMergeFields(&db, fields, tenant(0).intVal());
        ht::HtmlDocument document;
        NotePageLayout layout;
        ht::DocumentPackage::load(document, stored.GetMBS(0), true, &layout);
        ht::MergeFields::replace(document, fields, QDateTime::currentDateTime());
        ht::DocumentPaginator::setUpPrinter(printer, layout);
        if (ht::DocumentPaginator::paint(document, printer, layout) == 0)
            throw std::runtime_error("a letter could not be printed");
        const QByteArray letter = ht::DocumentPackage::save(document, &layout);
        if (db.PerformQuery(ht::sql("INSERT INTO Notes SET TableID = ?, RecordID = ?, Description = ?, Note = "
                                    "COMPRESS(?)",
                                    12, tenant(1).intVal(), stored(1).str(), letter),
                            nullptr, 1)
            == 0)
            throw std::runtime_error("a letter could not be filed");
        filed.push_back(db.LastInsertID());
    }
    if (!batch::CreateBatches(&db, filed, 4))
        throw std::runtime_error("the letters could not be batched");
}

void BM_SendAndPrintAgainstLettersWithoutViews(benchmark::State& state)
{
    std::vector<double> mergeSeconds, referenceSeconds;
    double statements = 0;  // a letter's, the run's own left out
    double fixedStatements = 0;
    int runStatements = 0;
    int mostOpen = 0;
    try {
        ht::bench::BenchSessionOf<CountingSession> session(g_newConnection, g_database);
        session.db.rights.assign(600, 1);
        for (LISTACCESS& list : session.db.listPerms)
            list.all = 1;
        ht::PrintStart::setSetUp([](QPrinter& printer, const ht::PrintJob&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QStringLiteral("/dev/null"));
            return true;
        });
        ViewFrame frame(&session.db);
        QWidget window;
        auto* view = new CMailMergeDlg(&window);
        (new QVBoxLayout(&window))->addWidget(view);
        window.resize(900, 700);
        window.show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session.db, nullptr);
        view->ListTenants();
        if (view->grid->GetRowCount() - 1 != kTenants)
            throw std::runtime_error("the view lists " + std::to_string(view->grid->GetRowCount() - 1) + " tenants");
        view->SelectAll(true);
        CNotesList* templates = view->templateTabs->GetListCtrl();
        if (templates->topLevelItemCount() != 1)
            throw std::runtime_error("the template is not listed");
        templates->topLevelItem(0)->setSelected(true);

        // A run of one letter, before the timed rounds: what a run sends besides
        // its letters is what the full run sends beyond its letters' share.
        view->SelectAll(false);
        view->grid->SetCheck(view->grid->GetFixedRowCount(), CMailMergeDlg::kPropertyColumn, true);
        session.db.statements = 0;
        session.db.recording = true;
        view->sendAndPrintButton->click();
        session.db.recording = false;
        const int oneLetterStatements = session.db.statements;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session.db.PerformQuery(ht::sql("DELETE FROM Notes WHERE TableID = 12"), nullptr, 1);
        session.db.PerformQuery(ht::sql("DELETE FROM batches"), nullptr, 1);
        view->SelectAll(true);

        for (auto _ : state) {
            QElapsedTimer clock;
            clock.start();
            double cpu = threadCpuSeconds();
            makeLettersWithoutViews(session.db);
            const double reference = clock.nsecsElapsed() / 1e9;
            const double referenceCpu = threadCpuSeconds() - cpu;
            const QStringList expected = takeLetters(session.db);

            frame.mostOpen = 0;
            session.db.statements = 0;
            session.db.recording = true;
            clock.restart();
            cpu = threadCpuSeconds();
            view->sendAndPrintButton->click();
            const double merge = clock.nsecsElapsed() / 1e9;
            const double mergeCpu = threadCpuSeconds() - cpu;
            session.db.recording = false;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const QStringList made = takeLetters(session.db);
            if (made.size() != kTenants || made != expected)
                throw std::runtime_error("the merge's letters differ from the reference's:"
                                         + ht::bench::differences(made, expected));
            runStatements = session.db.statements;
            statements = double(runStatements - oneLetterStatements) / (kTenants - 1);
            fixedStatements = oneLetterStatements - statements;
            mostOpen = std::max(mostOpen, frame.mostOpen);
            referenceSeconds.push_back(reference);
            mergeSeconds.push_back(merge);
            std::fprintf(stderr, "round %zu: without views %.0f ms, merge %.0f ms, ratio %.2f (processor time %.2f), %.2f "
                                 "statements a letter, at most %d views open\n",
                         mergeSeconds.size(), reference * 1000, merge * 1000, merge / reference,
                         mergeCpu / referenceCpu, statements, frame.mostOpen);
            state.SetIterationTime(merge);
            state.counters["reference_ms"] = reference * 1000;
            state.counters["ratio"] = merge / reference;
        }
        ht::PrintStart::setSetUp({});
    } catch (const std::exception& e) {
        ht::PrintStart::setSetUp({});
        state.SkipWithError(e.what());
        return;
    }
    const double reference = ht::bench::median(referenceSeconds), merge = ht::bench::median(mergeSeconds);
    std::printf("%d letters, median of %zu rounds: without views %.0f ms, merge %.0f ms, ratio %.2f (at most %.1f); "
                "%d statements, %.2f a letter and %.0f for the run (at most %.0f a letter and %d for the run); at "
                "most %d views open at once (at most 1 print view)\n",
                kTenants, mergeSeconds.size(), reference * 1000, merge * 1000, merge / reference, kAllowedRatio,
                runStatements, statements, fixedStatements, kAllowedStatements, kRunStatements, mostOpen);
    std::fflush(stdout);
    if (merge / reference > kAllowedRatio)
        state.SkipWithError("the merge is slower than its letters allow");
    else if (statements > kAllowedStatements + 1e-9 || fixedStatements > kRunStatements + 1e-9)
        state.SkipWithError("the merge sends more statements a letter than allowed");
    else if (mostOpen > 1)
        state.SkipWithError("more than one print view was open at once");
}

BENCHMARK(BM_SendAndPrintAgainstLettersWithoutViews)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return ht::bench::runOnTestServer(&argc, argv, "mail_merge_bench", "bench_mail_merge", g_newConnection, g_database,
                                      makeTenants);
}
