#pragma once
// The document templates: the program's own host view first, then one per
// view class the modules declared, in that order.

#include <vector>

class CHabitrackDoc;
class QMdiArea;
struct ViewClass;

class CMyDocManager {
public:
    explicit CMyDocManager(QMdiArea* area);

    void AddTemplate(const ViewClass* viewClass);
    const std::vector<const ViewClass*>& templates() const { return m_templates; }

    // A new visible document on the template of the class; when none has it,
    // on the last template. Null when no view could be made.
    CHabitrackDoc* OpenByViewClass(const ViewClass* viewClass);
    CHabitrackDoc* OpenFirst();

private:
    CHabitrackDoc* open(const ViewClass* viewClass);

    QMdiArea* m_area;
    std::vector<const ViewClass*> m_templates;
};
