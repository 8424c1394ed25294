/*
 * Appends to whatever the box already holds without clearing it, so a second call doubles the
 * list.
 */
#include "controls/month_box.h"

#include <QComboBox>

namespace ht {

void addMonthNames(QComboBox* box)
{
    for (const char* month : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                              "October", "November", "December"})
        box->addItem(QLatin1String(month));
}

}  // namespace ht
