#include "core/pdf/launch_acrobat.h"

#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/pdf/fdf_names.h"
#include "core/pdf/pelmira_exports.h"
#include "core/util/temp_directory.h"
#include "platform/desktop_services.h"

namespace {

bool handToDesktop(const QString& path, int mode)
{
    if (mode == 0 || mode == 2)
        return ht::DesktopServices::print(path);
    return ht::DesktopServices::open(path);
}

}  // namespace

extern "C" bool LaunchAcrobat(QString path, int mode, int recordId, QWidget* frame, QString fallbackPdf)
{
    EXPORTMENU request;
    request.module = QStringLiteral("Pelmira");
    request.function = QStringLiteral("PDFView");
    if (ht::isFdfPath(path)) {
        const ht::FdfNames names = ht::readFdfNames(path);
        const QString folder = GetTempDirectory();
        if (!names.stamp.isEmpty())
            request.stamp_file = folder + names.stamp;
        if (!names.form.isEmpty())
            request.string_arg = folder + names.form;
        // Even one that cannot be read: the view reads it again and tells
        // that the form it shows is empty.
        request.fdf_file = path;
    } else {
        request.string_arg = path;
    }
    if (request.string_arg.isEmpty())
        request.string_arg = fallbackPdf;

    // The legal-forms module stays loaded once it has shown a form.
    ht::BoundExport show(request.module, ht::pelmira::kShowPDF, ht::MissingExport::Quiet);
    if (show) {
        show.keepLoaded();
        show(nullptr, request.string_arg, request.stamp_file, request.fdf_file, mode, recordId, frame);
        return true;
    }
    return handToDesktop(path, mode);
}
