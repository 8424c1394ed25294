#include "core/pdf/pelmira_exports.h"

#include "core/db/function_rights.h"
#include "core/menu/ribbon_rows.h"
#include "core/modules/module_loader.h"
#include "modules/Pelmira/dialog/legal_forms_dialog.h"
#include "modules/Pelmira/pelmira_views.h"
#include "platform/host_frame.h"

namespace {

// This module's own handle, for the requests it makes of the frame.
HMODULE pelmiraOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&pelmiraOwnHandle)); }

// An entry of this module, for the ribbon or the frame.
EXPORTMENU pelmiraEntry()
{
    EXPORTMENU entry;
    entry.module = QStringLiteral("Pelmira");
    entry.module_handle = pelmiraOwnHandle();
    return entry;
}

}  // namespace

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    // clang-format off
    static const ht::RibbonRow rows[] = {
        {.label = "Legal Forms", .function = "LegalFormDefault", .callType = 1, .category = "Property Management",
         .panel = "Communication", .order = 20, .icon = 26003, .large = false, .right = ht::Right::LegalForms},
        {.label = "Pending Legal Forms", .viewName = "PendingForms", .view = &pelmira::kPendingFormsView,
         .callType = 6, .category = "Property Management", .panel = "Other", .order = 50, .icon = 26004,
         .right = ht::Right::LegalForms},
    };
    // clang-format on
    return ht::addRibbonRows(session, ribbon, commands, nextId, {QStringLiteral("Pelmira"), pelmiraOwnHandle()}, rows);
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    return {&pelmira::kPendingFormsView, &pelmira::kPdfView};
}

// The frame opens the pending forms view of `propertyId`.
HT_MODULE_EXPORT void PendingForms(DBPERM* session, void*, int propertyId)
{
    ht::HostFrame* frame = ht::hostFrame();
    if (!frame || !ht::hasRight(session, ht::Right::LegalForms))
        return;
    EXPORTMENU request = pelmiraEntry();
    request.call_type = 6;
    request.view_class = &pelmira::kPendingFormsView;
    request.panel = QStringLiteral("Pending Forms");
    request.building_id = propertyId;
    frame->runExportMenu(request);
}

// The frame opens the PDF view on the entry; `window`, when given, is the
// window that asked for it (the legal forms dialog), told once it was opened.
HT_MODULE_EXPORT void ShowPDF(void*, const QString& pdf, const QString& stamp, const QString& fdf, int mode,
                              int recordId, QWidget* window)
{
    ht::HostFrame* frame = ht::hostFrame();
    if (!frame)
        return;
    EXPORTMENU request = pelmiraEntry();
    request.call_type = 6;
    request.view_class = &pelmira::kPdfView;
    request.panel = QStringLiteral("PDF View");
    request.string_arg = pdf;
    request.stamp_file = stamp;
    request.fdf_file = fdf;
    request.building_id = mode;
    request.record_id = recordId;
    frame->runExportMenu(request);
    if (window)
        emit pelmira::pdfViewRequests().viewOpened(window);
}

// The legal forms dialog in its own loop, leaving the program usable; a
// second call brings the open one forward.
HT_MODULE_EXPORT void LegalForms(DBPERM* session, QWidget* parent, QString formName)
{
    if (!ht::hasRight(session, ht::Right::LegalForms))
        return;
    CLegalForm dialog(parent);
    dialog.m_pDB = session;
    dialog.m_sPresetForm = formName;
    dialog.DoModal();
}

HT_MODULE_EXPORT void LegalFormDefault(DBPERM* session, QWidget* parent) { LegalForms(session, parent, QString()); }

HT_MODULE_EXPORT void LegalFormN1(DBPERM* session, QWidget* parent)
{
    LegalForms(session, parent, QStringLiteral("N1"));
}

HT_MODULE_EXPORT void LegalFormN4(DBPERM* session, QWidget* parent)
{
    LegalForms(session, parent, QStringLiteral("N4"));
}

HT_CHECK_EXPORT(ht::pelmira::kLegalForms, LegalForms);
HT_CHECK_EXPORT(ht::pelmira::kLegalFormDefault, LegalFormDefault);
HT_CHECK_EXPORT(ht::pelmira::kLegalFormN1, LegalFormN1);
HT_CHECK_EXPORT(ht::pelmira::kLegalFormN4, LegalFormN4);
HT_CHECK_EXPORT(ht::pelmira::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::pelmira::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(ht::pelmira::kShowPDF, ShowPDF);
HT_CHECK_EXPORT(ht::pelmira::kPendingForms, PendingForms);
