#pragma once
// A stand-in module's print: one page naming what it prints, through the
// print-start road as the module it stands in for prints, so that the road's
// answer reaches the caller's PrintWatch. Asked first as standInPrints asks,
// under the name of the stand-in's export `function`. Unless the test asked stand-ins to
// print as the program does (HT_TEST_STAND_INS_PRINT_AS_PROGRAM, set by
// tests/support/stand_in_prints.h), the page goes into a throwaway PDF file:
// a printer that always works.

#include "controls/documents/print_start.h"
#include "core/tests/plugins/recorded_call.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

// The page itself, once the stand-in has asked.
inline ht::PrintStarted standInPrintPage(const QString& title, QWidget* parent, bool withDialog)
{
    static QTemporaryDir throwaway;
    ht::PrintStart print({title, parent, withDialog});
    if (qEnvironmentVariableIsEmpty("HT_TEST_STAND_INS_PRINT_AS_PROGRAM")) {
        print.printer().setOutputFormat(QPrinter::PdfFormat);
        print.printer().setOutputFileName(throwaway.filePath(QStringLiteral("stand-in.pdf")));
    }
    if (print.begin() != ht::PrintStarted::No)
        print.painter().drawText(QPointF(100, 100), title);
    return print.started();
}

inline ht::PrintStarted standInPrintsPage(const QString& function, const QString& title, QWidget* parent,
                                          bool withDialog)
{
    // Asked to print nothing (tests/support/stand_in_prints.h), no print begins at all.
    if (!qEnvironmentVariableIsEmpty("HT_TEST_STAND_INS_PRINT_NOTHING"))
        return ht::PrintStarted::No;
    return standInPrints(function) ? standInPrintPage(title, parent, withDialog) : ht::PrintStarted::No;
}
