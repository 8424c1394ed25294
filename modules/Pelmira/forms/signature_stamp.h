#pragma once
// The signature stamp of a form: the building's stored signature picture as a
// one-page PDF whose page is named "face1", which the FDF gives the form's
// signature button as its look.

#include <QString>

class DBPERM;
class QWidget;

namespace pelmira {

// The stamp PDF of the building whose id `buildingId` gives in decimal, a new
// file of the run's temporary folder: its path. Empty, and no file made, when
// the building has no signature picture that decodes; empty too when no file
// could be made, which the user is told.
QString MakeSignatureStamp(const QString& buildingId, DBPERM* session, QWidget* parent = nullptr);

}  // namespace pelmira
