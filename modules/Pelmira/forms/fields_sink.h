#pragma once
// The two roads a form field takes. Most go into the field map, where the
// first value given to a name stays (try_emplace); the map is uppercased and
// written as one block in name order. "Direct" fields go straight to the FDF
// file as they are produced, in the case they are stored in; the FDF writer
// serves them.

#include <QByteArray>
#include <QString>

#include <map>

namespace pelmira {

using FieldMap = std::map<QString, QString>;

class DirectFields {
public:
    virtual ~DirectFields() = default;
    // A text value.
    virtual void addField(const QString& name, const QString& value) = 0;
    // A check box's or radio group's state (a PDF name such as "PL"); some
    // forms' own lines have no blank between the state and the name.
    virtual void addState(const QString& name, const QByteArray& state, bool blankAfterState) = 0;
    // The signature button's look, from the stamp PDF beside the FDF.
    virtual void addSignature(const QString& stampFileName) = 0;
};

}  // namespace pelmira
