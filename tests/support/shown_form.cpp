/*
 * Reads the FDF named by an export request back through readFdf and checks, as test expectations,
 * that request, FDF and PDF belong together.
 */
#include "tests/support/shown_form.h"

#include "core/menu/export_menu.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace ht::test {

QStringList fdfValues(const FdfData& fdf, const QString& name)
{
    QStringList values;
    for (const FdfField& field : fdf.fields)
        if (field.name == name)
            values << field.value;
    return values;
}

FdfData shownForm(const EXPORTMENU& request)
{
    // The checks are EXPECTs, so a failure marks the test while the rest still run, and the data
    // read is returned whether complete or not.
    EXPECT_EQ(QStringLiteral("Pelmira"), request.module);
    EXPECT_EQ(QStringLiteral("PDF View"), request.panel);
    const FdfData fdf = readFdf(request.fdf_file);
    EXPECT_TRUE(fdf.complete) << request.fdf_file.toStdString();
    const QFileInfo pdf(request.string_arg);
    EXPECT_TRUE(pdf.isFile()) << request.string_arg.toStdString();
    EXPECT_EQ(pdf.fileName(), fdf.form);
    EXPECT_EQ(QFileInfo(request.fdf_file).absolutePath(), pdf.absolutePath());
    return fdf;
}

}  // namespace ht::test
