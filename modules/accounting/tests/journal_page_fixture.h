#pragma once
// The ledger the posting-page suites work on: company 3 "North Books" in its
// March 2014 period (year from 1 January 2014), two accounts, a property with
// a unit and a property of another company; and a sheet that records what a
// page asks of it.

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/gen_journal_grid.h"
#include "controls/parsed_edit.h"
#include "controls/scheduled/future_item_run.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "controls/tests/entry_grid_support.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/property/recurrence_exports.h"
#include "modules/accounting/ledger/gen_journal_dlg.h"
#include "tests/support/books_check.h"
#include "modules/accounting/tests/accounting_data_test.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace journaltest {

class RecordingSheet : public ht::recurrence::RecurrenceSheet {
public:
    void setButtonText(Button, const QString&) override {}
    void setButtonVisible(Button, bool) override {}
    void setButtonEnabled(Button, bool) override {}
    void recurChanged(const COleDateTime&, bool on) override { calls << (on ? "recur on" : "recur off"); }
    void pressButton(Button button) override { calls << (button == Ok ? "OK" : "Cancel"); }
    QString ruleText() const override { return rule; }

    QStringList calls;
    QString rule = QStringLiteral("EVERY 1 MONTH");
};

// The one request a page export sent the host: call form 8 for the view
// `viewName`, shown as `panelAndLabel` ("Panel - Label"), with or without the
// view lock. The page it carries, now the caller's; null, with the faults
// told, when it is not so.
template <class Page>
std::unique_ptr<Page> takePageRequest(const std::vector<EXPORTMENU>& requests, const char* viewName,
                                      const char* panelAndLabel, bool lock)
{
    EXPECT_EQ(1u, requests.size());
    if (requests.size() != 1)
        return nullptr;
    const EXPORTMENU& request = requests[0];
    EXPECT_EQ(8, request.call_type);
    EXPECT_EQ(QLatin1String(viewName), request.view_name);
    EXPECT_EQ(QLatin1String(panelAndLabel), request.panel + QStringLiteral(" - ") + request.label);
    EXPECT_EQ(lock, request.view_lock);
    std::unique_ptr<QWidget> owned(request.icon_object);
    auto* page = qobject_cast<Page*>(owned.get());
    EXPECT_NE(nullptr, page);
    if (page)
        owned.release();
    return std::unique_ptr<Page>(page);
}

class JournalPageTest : public accounting::test::AccountingDataTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        emptyTables({"companies", "accperiods", "chartofaccounts", "buildings", "apts", "jobs", "generalledger",
                     "generalledger_recur", "futureitems", "futureitems_generalledger", "expenseentry",
                     "extraexpenseentry", "deleted_header", "deleted_expenseentry"});
        sql(QStringLiteral("INSERT INTO companies (ID, Name, current_period) VALUES (3, 'North Books', 33), (4, "
                           "'South Books', 0)"));
        sql(QStringLiteral("INSERT INTO accperiods (ID, CompanyID, Start, End, PeriodNo, active) VALUES (31, 3, "
                           "'2014-01-01', '2014-01-31', 1, 1), (33, 3, '2014-03-01', '2014-03-31', 3, 1)"));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (101, '5100', 'Repairs', 7, 1, 3), (102, '1000', 'Bank', 3, 1, 3)"));
        sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (71, 'Elm Court', 3, 1), "
                           "(72, 'Pine Hall', 4, 1)"));
        sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, InDatabase) VALUES (81, 'A1', 71, 1)"));
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        for (const char* key : {"posting_period", "warn_on_none", "reset_building", "hide_buildings", "end_of_month"})
            session.options[QLatin1String(key)] = QString();
        // The rights of a bookkeeper who may post outside the period and year.
        session.rights.assign(600, 0);
        for (int right : {38, 50, 55, 56, 68, 71})
            session.rights[size_t(right)] = 1;
        for (auto& list : session.listPerms)
            list = {QStringLiteral("0"), 1};
    }

    void TearDown() override
    {
        m_pages.clear();
        SqlSessionTest::TearDown();
    }

    // A journal page on `sheet`, opened as the builder opens it: a new entry
    // (0) or the entry `id`, of the templates when `kind` is -4.
    CGenJournalDlg& openPage(int id = 0, int kind = CGenJournalDlg::kEntryKind, int property = 0, int unit = 0)
    {
        auto page = std::make_unique<CGenJournalDlg>(&session, nullptr, property, unit);
        page->setLineKind(kind);
        page->setItemId(id);
        page->resize(900, 600);
        page->loadPage(&sheet);
        page->show();
        m_pages.push_back(std::move(page));
        return *m_pages.back();
    }

    // Two lines as a user enters them: `amount` debited to Repairs, the
    // balancing line credited to Bank.
    static void enterLines(CGenJournalDlg& page, const QString& amount)
    {
        entrytest::choose(*page.m_grid, 1, CGenJournalGrid::kAccount, QStringLiteral("5100"));
        entrytest::typeInto(*page.m_grid, 1, CGenJournalGrid::kDebit, amount);
        entrytest::choose(*page.m_grid, 3, CGenJournalGrid::kAccount, QStringLiteral("1000"));
    }

    static void setDate(CGenJournalDlg& page, int y, int m, int d) { page.m_dateCtrl->setDate(QDate(y, m, d)); }

    QString count(const char* table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)); }

    // The scheduled items of journal templates, as the list loads those due by `day`.
    std::vector<TODOPARAM> journalItemsDue(const COleDateTime& day)
    {
        TODOPARAM filter;
        filter.Date = day;
        filter.DueDate = filter.Date;
        filter.BuildingID = filter.AptID = filter.PersonID = filter.ID = -1;
        filter.Type = QStringLiteral("7");
        return loadFutureItems(session, filter);
    }

    void expectBooksAgree() { EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db())); }

    RecordingSheet sheet;

private:
    std::vector<std::unique_ptr<CGenJournalDlg>> m_pages;
};

}  // namespace journaltest
