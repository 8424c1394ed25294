#pragma once
// One set of unit details (table unit_details): a named description of a kind
// of rental unit for one property or for all (buildingid 0 or -1), with its
// description document, features and amenities, pictures of the unit and of
// the building, and the units it applies to (child tables, read by
// GetOtherData and written by SetOtherData after the row is stored).
//
// On the client the pictures and a zip description live in files of the
// run's temporary folder; the record holds their paths. A description that
// is no zip archive is held as text, stored as its UTF-8 bytes.

#include "core/property/apt.h"

#include <map>
#include <optional>
#include <vector>

class CUnitDetailsItem : public CDBItem {
public:
    struct Picture {
        QString path;          // the local image file
        bool changed = false;  // the file must be stored
        bool deleted = false;  // the stored picture must be removed
        int id = 0;            // the row; 0 or less: not stored
    };

    BUILDING building;        // its ID is the property written and the filter; its name read
    std::vector<APT> units;   // their IDs and names
    QString description;      // the description when it is no zip archive
    QString descriptionFile;  // a zip archive holding the description; empty for text
    std::vector<int> featureIds;
    std::vector<int> amenityIds;
    std::map<QString, QString> values;  // carried and copied, never stored
    std::vector<Picture> buildingPictures;
    std::vector<Picture> unitPictures;
    bool otherDataLoaded = false;  // GetOtherData ran since the row was read
};

class UNITDETAILS : public CUnitDetailsItem {
    HT_RECORD(UNITDETAILS, "unit_details")
public:
    const ht::RecordColumns& Columns() const override;

    // Everything but `description`; the property of the restriction
    // "buildingid" when there are restrictions.
    void reset() override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;
    // False, and nothing written, when the description file cannot be read.
    bool WriteData() override;

    // Reads the pictures into temporary files, the features, amenities and
    // units. False without a session or when a picture file cannot be written.
    virtual bool GetOtherData();
    // Replaces the feature and unit links and stores the changed pictures,
    // under the record's ID, in one transaction: false, and nothing changed,
    // when a picture file cannot be read or a statement failed.
    virtual bool SetOtherData();

protected:
    // The property's own details and those of every property, by name.
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    ht::SqlFragment GetNewLocation() override;
    bool MakeFromRow(CRow& row) override;

    // Stores the changed pictures of `kind` ("building_pictures" or
    // "unit_pictures") and removes the deleted ones, in the session's
    // transaction. Every file is read before any statement runs.
    bool WritePictures(std::vector<Picture> pictures, const QString& kind);

private:
    // The description as stored: the file's bytes or the text's UTF-8 bytes;
    // none when the file cannot be read.
    std::optional<QByteArray> descriptionBytes() const;

    std::optional<QByteArray> m_savedDescription;  // read once for the save under way
};
