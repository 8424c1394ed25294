#pragma once
// The unit features editor: the amenities and the included items, each an
// editable list whose names and order are written back on Apply or OK.

#include "platform/view_interface.h"

#include <QWidget>

class CFeatureGrid;
class QPushButton;

class CUnitFeatures : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    explicit CUnitFeatures(DBPERM* session, QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int queryClose() override { return 0; }

    bool isModified() const { return m_modified; }
    // Writes both lists; true when both were written.
    bool OnApply();
    void OnOK();

    CFeatureGrid* amenitiesGrid;
    CFeatureGrid* includedGrid;
    QPushButton* amenityUp;
    QPushButton* amenityDown;
    QPushButton* amenityDelete;
    QPushButton* includedUp;
    QPushButton* includedDown;
    QPushButton* includedDelete;
    QPushButton* okButton;
    QPushButton* applyButton;

private:
    bool save();
    void setModified(bool modified);

    DBPERM* m_db;
    bool m_modified = false;
};
