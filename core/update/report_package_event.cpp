/*
 * Registers one event type on first use and returns it thereafter.
 */
#include "core/update/report_package_event.h"

namespace ht::update {

QEvent::Type ReportPackageEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

}  // namespace ht::update
