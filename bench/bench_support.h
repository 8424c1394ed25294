#pragma once
// What the benchmarks that run the program's own code share: a private set of
// folders for the run, the shared chart's accounts, and the median of timed
// rounds.

#include "platform/app_folders.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace ht::bench {

// Points the program's runtime, data, configuration and settings folders at
// `folder`, and answers every question Yes (OK where there is no Yes).
// Every statement of the program takes the machine-wide connection lock in
// the runtime folder: a private folder keeps other processes of the program
// on this machine (test suites) from pausing the timed statements. The start-up
// upgrade registers the program with the desktop: kept off the user's too.
inline void isolateRun(const QString& folder)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    ht::SettingsStore::setLocation(folder);
    ht::setAppDataFolderOverride(folder);
    ht::PromptService::setHandler([](const ht::PromptRequest& request) {
        return request.buttons == ht::PromptButtons::YesNo ? int(ht::IDYES) : int(ht::IDOK);
    });
}

// The statement that puts accounts `first` to `last` into the chart every
// company shares (company 0): the accounts a fixture's properties name, for
// postings that only take accounts of their company's chart.
inline QString sharedChartAccounts(int first, int last)
{
    QStringList rows;
    for (int account = first; account <= last; ++account)
        rows << QStringLiteral("(%1, '%1', 'Account %1', '', 1, 0)").arg(account);
    return QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, Description, IsActive, CompanyID) "
                          "VALUES ")
           + rows.join(QStringLiteral(", "));
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace ht::bench
