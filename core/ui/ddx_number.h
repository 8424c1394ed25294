#pragma once
// Data exchange between edit fields and numbers, texts and dates. Unlike the
// usual exchange it shows no message box of its own: a field that does not
// hold a valid value only fails the exchange (focus back to the field, its text
// selected), and the dialog explains the problem in its own words.
//
// The system's 32-bit long and DWORD use the int and unsigned int forms.

#include <QString>
#include <QtGlobal>

class CDataExchange;
class COleDateTime;
class QLineEdit;

void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, quint8& value);
void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, short& value);
void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, int& value);
void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, unsigned int& value);
// Shown with two decimals.
void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, float& value);
void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, double& value);
// The whole text, unchecked.
void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, QString& value);
// The user's locale date text; a null date shows as an empty field. A text that
// is no date leaves the value invalid.
void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, COleDateTime& value);
