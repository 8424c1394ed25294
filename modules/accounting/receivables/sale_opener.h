#pragma once
// Opening a sale from the receipt grid: a distributed cheque on its page
// (DistributeCheque), any other sale on the sales invoice page
// (SalesInvoicing). Both are this module's own exports, run as the host runs
// them (their rights, their page, the view lock).

class DBPERM;
class QWidget;

namespace accounting {

void openSale(DBPERM* session, QWidget* parent, int saleId, bool cheque);

}  // namespace accounting
