#pragma once
// One row of the deposit page's receipt grid: a sale (a customer receipt or a
// distributed cheque) and whether the deposit holds it.

struct PAYSALES {
    int id = 0;  // sales.ID
    bool included = false;
};
