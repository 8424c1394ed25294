// Stands in for the modules that the buildings module's screens open by name
// (itself, the tenant module and the accounting module): records each call of
// the editors with its two numbers.

#include "core/modules/module_export.h"

#include <QString>

#include <vector>

class DBPERM;
class QWidget;

struct CastovaTargetCall {
    QString function;
    DBPERM* session;
    QWidget* frame;
    int first;
    int second;
};

namespace {
std::vector<CastovaTargetCall> g_targetCalls;

void castovaTargetRecord(const char* function, DBPERM* session, QWidget* frame, int first, int second)
{
    g_targetCalls.push_back({QString::fromLatin1(function), session, frame, first, second});
}
}  // namespace

HT_MODULE_EXPORT std::vector<CastovaTargetCall>* CastovaTargetCalls() { return &g_targetCalls; }

HT_MODULE_EXPORT void BuildingWizard(DBPERM* s, QWidget* f, int a, int b)
{
    castovaTargetRecord("BuildingWizard", s, f, a, b);
}
HT_MODULE_EXPORT void AptInfo(DBPERM* s, QWidget* f, int a, int b) { castovaTargetRecord("AptInfo", s, f, a, b); }
HT_MODULE_EXPORT void EditTenant(DBPERM* s, QWidget* f, int a, int b) { castovaTargetRecord("EditTenant", s, f, a, b); }
HT_MODULE_EXPORT void PrevTenant(DBPERM* s, QWidget* f, int a, int b) { castovaTargetRecord("PrevTenant", s, f, a, b); }
HT_MODULE_EXPORT void EditFutureTenant(DBPERM* s, QWidget* f, int a, int b)
{
    castovaTargetRecord("EditFutureTenant", s, f, a, b);
}
HT_MODULE_EXPORT void Vendors(DBPERM* s, QWidget* f, int a, int b) { castovaTargetRecord("Vendors", s, f, a, b); }
