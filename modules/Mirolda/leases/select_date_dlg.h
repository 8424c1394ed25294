#pragma once
// "Select Date": the periods of the CAM lines in their grid, and nothing else.
// The caller fills the grid's lines, runs the dialog and, on OK (a period was
// selected, or Enter pressed), takes the grid's lines back; closing the
// window leaves them.
//
//   CSelectDateDlg dialog(this);
//   dialog.m_grid->lines = lines;
//   if (dialog.DoModal() == ht::Dialog::IDOK)
//       lines = dialog.m_grid->lines;

#include "platform/dialog.h"

class CDateSelectGrid;

class CSelectDateDlg : public ht::Dialog {
    Q_OBJECT

public:
    explicit CSelectDateDlg(QWidget* parent = nullptr);

    CDateSelectGrid* m_grid;
};
