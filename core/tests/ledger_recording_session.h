#pragma once
// A session that keeps the text of every statement it runs through the query
// road, for tests that check a writer's statement as well as its rows.

#include "core/db/dbperm.h"

#include <QStringList>

class LedgerRecordingSession : public DBPERM {
public:
    int PerformQuery(const QString& text, QWidget* parent, int tolerated) override
    {
        statements << text;
        return DBPERM::PerformQuery(text, parent, tolerated);
    }

    QStringList statements;
};
