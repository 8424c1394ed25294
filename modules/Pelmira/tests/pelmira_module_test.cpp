// The module as other modules and the main program load it: its file found by
// name and its exports bound by name.

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/module_icon.h"
#include "core/pdf/pelmira_exports.h"
#include "modules/Pelmira/pelmira_views.h"
#include "platform/ribbon_bar.h"
#include "platform/view_interface.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

#include <QWidget>

// The module's own export, compiled into the tests as well.
extern "C" void ShowPDF(void*, const QString& pdf, const QString& stamp, const QString& fdf, int mode, int recordId,
                        QWidget* window);

namespace {

TEST(PelmiraModuleTest, TheModuleLoadsByNameAddsItsButtonWithTheRightAndOffersItsViews)
{
    // Loads the built module as the program does; the functions fetched from it below must not be
    // called once this object is gone.
    const ht::test::LoadedModule module{QStringLiteral("Pelmira")};
    ASSERT_TRUE(module);
    const auto menuItems = module.get(ht::pelmira::kGetMenuItems);
    const auto menuViews = module.get(ht::pelmira::kGetMenuViews);
    ASSERT_NE(nullptr, menuItems);
    ASSERT_NE(nullptr, menuViews);
    DBPERM session;
    // Starts with every right granted; the second half of the test takes away a single one.
    session.rights.assign(DBPERM::kRightsCount, 1);
    ht::RibbonBar ribbon;
    CommandMap commands;
    // The last argument is the first free command number and the result is the next one free: two
    // buttons take 300 and 301, so 302 comes back. The next module counts on from there, so the
    // result has to agree with the commands added.
    EXPECT_EQ(302, menuItems(&session, &ribbon, &commands, 300));
    ASSERT_EQ(2u, commands.size());
    const EXPORTMENU& forms = commands.at(300);
    EXPECT_EQ(QStringLiteral("Legal Forms"), forms.label);
    EXPECT_EQ(QStringLiteral("LegalFormDefault"), forms.function);
    EXPECT_EQ(QStringLiteral("Pelmira"), forms.module);
    EXPECT_EQ(1, forms.call_type);
    EXPECT_EQ(20, forms.order);
    EXPECT_EQ(QStringLiteral("Property Management"), forms.category);
    EXPECT_EQ(QStringLiteral("Communication"), forms.panel);
    EXPECT_FALSE(forms.large_button);
    // The entry carries the module's handle and an icon number, and loading the icon through them
    // shows that the picture really is in the module.
    EXPECT_FALSE(ht::LoadModuleIcon(forms.module_handle, forms.icon_id).isNull());
    EXPECT_NE(nullptr, ribbon.findByCommand(300));
    const EXPORTMENU& pending = commands.at(301);
    EXPECT_EQ(QStringLiteral("Pending Legal Forms"), pending.label);
    EXPECT_EQ(6, pending.call_type);
    EXPECT_TRUE(pending.large_button);
    EXPECT_FALSE(ht::LoadModuleIcon(pending.module_handle, pending.icon_id).isNull());
    EXPECT_NE(nullptr, ribbon.findByCommand(301));
    commands.clear();
    // Only the right to the legal forms is taken away, so the missing buttons can be due to
    // nothing else. A fresh ribbon is used, as the first one still has its buttons.
    session.rights.at(static_cast<int>(ht::Right::LegalForms)) = 0;
    ht::RibbonBar bare;
    // With nothing added the number passed in comes back unchanged, so no command numbers are used
    // up.
    EXPECT_EQ(300, menuItems(&session, &bare, &commands, 300)) << "without the right, no button";
    EXPECT_TRUE(commands.empty());
    const std::vector<const ViewClass*> views = menuViews();
    ASSERT_EQ(2u, views.size());
    // The names are compared by their text, as the view classes belong to the module and their
    // addresses mean nothing here. The order of the list is checked as well.
    EXPECT_STREQ("CPendingForms", views[0]->className);
    EXPECT_STREQ("CPDFView", views[1]->className);
}

TEST(PelmiraModuleTest, ShowPdfAsksTheFrameToOpenThePdfViewWithAndWithoutAWindow)
{
    const ht::test::LoadedModule module{QStringLiteral("Pelmira")};
    ASSERT_TRUE(module);
    const auto showPdf = module.get(ht::pelmira::kShowPDF);
    ASSERT_NE(nullptr, showPdf);
    // Stands in for the main window and keeps the requests instead of opening views. It has to
    // exist before showPdf is called.
    ht::test::RecordingHostFrame frame;
    QWidget dialog;
    showPdf(nullptr, QStringLiteral("/tmp/form.pdf"), QStringLiteral("/tmp/stamp.pdf"), QStringLiteral("/tmp/a.fdf"), 1,
            42, nullptr);
    showPdf(nullptr, QStringLiteral("/tmp/report.pdf"), QString(), QString(), 0, 0, &dialog);
    ASSERT_EQ(2u, frame.requests.size());
    struct Expected {
        const char* pdf;
        const char* stamp;
        const char* fdf;
        int mode;
        int note;
    };
    // The first call has a stamp, an FDF and a note, the second only a PDF; the parts left out
    // must reach the frame as empty texts and zeros.
    const Expected expected[] = {{"/tmp/form.pdf", "/tmp/stamp.pdf", "/tmp/a.fdf", 1, 42},
                                 {"/tmp/report.pdf", "", "", 0, 0}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const EXPORTMENU& request = frame.requests[i];
        EXPECT_EQ(QStringLiteral("Pelmira"), request.module);
        EXPECT_NE(nullptr, request.module_handle);
        EXPECT_EQ(6, request.call_type);
        ASSERT_NE(nullptr, request.view_class);
        EXPECT_STREQ("CPDFView", request.view_class->className);
        EXPECT_EQ(QStringLiteral("PDF View"), request.panel);
        EXPECT_EQ(QString::fromLatin1(expected[i].pdf), request.string_arg);
        EXPECT_EQ(QString::fromLatin1(expected[i].stamp), request.stamp_file);
        EXPECT_EQ(QString::fromLatin1(expected[i].fdf), request.fdf_file);
        // The mode travels in building_id and the note's id in record_id, the same two fields the
        // PDF view's tests fill when they open a view.
        EXPECT_EQ(expected[i].mode, request.building_id);
        EXPECT_EQ(expected[i].note, request.record_id);
    }
}

TEST(PelmiraModuleTest, TheWindowThatAskedHearsThatTheViewOpened)
{
    QWidget dialog;
    std::vector<QWidget*> told;
    // The slot writes into a local variable, so the connection is kept and cut at the end of the
    // test.
    const QMetaObject::Connection connection = QObject::connect(
        &pelmira::pdfViewRequests(), &pelmira::PdfViewRequests::viewOpened, [&](QWidget* window) { told.push_back(window); });
    {
        ht::test::RecordingHostFrame frame;
        // The ShowPDF compiled into the tests is called, not the loaded module's, so that it sends
        // the signal of the object connected above.
        ShowPDF(nullptr, QStringLiteral("/tmp/report.pdf"), QString(), QString(), 1, 0, nullptr);
        ShowPDF(nullptr, QStringLiteral("/tmp/report.pdf"), QString(), QString(), 1, 0, &dialog);
        EXPECT_EQ(2u, frame.requests.size());
    }
    // Two requests but one window told: the call without a window opens the view and tells nobody.
    EXPECT_EQ(std::vector<QWidget*>{&dialog}, told);

    // Without a frame nothing opens, and the window hears nothing.
    ShowPDF(nullptr, QStringLiteral("/tmp/report.pdf"), QString(), QString(), 1, 0, &dialog);
    // Still the one entry from before: the frame went at the end of the block, and a request that
    // opens nothing may not be reported as opened.
    EXPECT_EQ(1u, told.size());
    QObject::disconnect(connection);
}

}  // namespace

namespace {

TEST(PelmiraPendingFormsExportTest, OpensThePendingFormsOfThePropertyWithTheRightOnly)
{
    const ht::test::LoadedModule module{QStringLiteral("Pelmira")};
    ASSERT_TRUE(module);
    const auto pendingForms = module.get(ht::pelmira::kPendingForms);
    ASSERT_NE(nullptr, pendingForms);
    ht::test::RecordingHostFrame frame;
    DBPERM session;
    session.rights.assign(DBPERM::kRightsCount, 1);
    // 80 is the property's id. For this view building_id does carry the property, unlike for the
    // PDF view, where it carries the mode.
    pendingForms(&session, nullptr, 80);
    ASSERT_EQ(1u, frame.requests.size());
    const EXPORTMENU& request = frame.requests[0];
    EXPECT_EQ(6, request.call_type);
    ASSERT_NE(nullptr, request.view_class);
    EXPECT_STREQ("CPendingForms", request.view_class->className);
    EXPECT_EQ(QStringLiteral("Pending Forms"), request.panel);
    EXPECT_EQ(80, request.building_id);

    session.rights.at(static_cast<int>(ht::Right::LegalForms)) = 0;
    pendingForms(&session, nullptr, 80);
    // The count stays at 1 from the first call, so the right is checked in the export itself and
    // not only where the buttons are added.
    EXPECT_EQ(1u, frame.requests.size()) << "without the right nothing opens";
}

}  // namespace
