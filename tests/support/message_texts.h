#pragma once
// Texts the program shows, as tests expect them word for word; one copy here
// so that a changed wording fails every test that meets it, from one place.

#include <QString>

namespace ht::test {

// The session could not reconnect after losing its connection.
inline const QString kLostConnectionText = QStringLiteral(
    "You have lost connection to the Habitrack server, and Habitrack cannot reconnect. Habitrack may now crash.");

// The session reconnected after losing its connection.
inline const QString kReconnectedText = QStringLiteral(
    "Habitrack has reconnected to the database sucessfully. Hopefully things will run smoothly! If you receive any "
    "error messages, please exit and reenter Habitrack.");

// An export asked of a module that could not be loaded, named as exported.
inline QString invalidHandleText(const QString& function)
{
    return QStringLiteral("Invalid handle to DLL. Cannot load ") + function;
}

// An export the loaded module does not have, named as exported.
inline QString cannotLoadFunctionText(const QString& function)
{
    return QStringLiteral("Cannot load function ") + function;
}

}  // namespace ht::test
