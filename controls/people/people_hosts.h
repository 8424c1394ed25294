#pragma once
// What the occupants list and the person editor ask of the windows above
// them: the unit the host screen shows and the session. Each is asked of the
// first window up the parents that offers it.

#include <QWidget>

class DBPERM;

namespace ht {

// A host page of an occupants list (a tenant file page): the unit it shows.
class OccupantsHost {
public:
    virtual int occupantsUnitId() = 0;

protected:
    ~OccupantsHost() = default;
};

// A window that hands the session to the views and lists below it.
class SessionHost {
public:
    virtual DBPERM* hostSession() = 0;

protected:
    ~SessionHost() = default;
};

// The first window above `widget` that implements `I`, or null.
template <class I>
I* findUpParents(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* found = dynamic_cast<I*>(w))
            return found;
    return nullptr;
}

}  // namespace ht
