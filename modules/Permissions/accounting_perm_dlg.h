#pragma once
// The accounting rights of a user (function rights 40 to 68), set on a copy
// of the rights editor's flags and given back only with OK.

#include "modules/Permissions/rights/user_rights.h"
#include "platform/dialog.h"

#include <map>

class QCheckBox;

class CAccountingPermDlg : public ht::Dialog {
    Q_OBJECT

public:
    explicit CAccountingPermDlg(const ht::permissions::RightsFlags& rights, QWidget* parent = nullptr);

    const ht::permissions::RightsFlags& rights() const { return m_rights; }
    QCheckBox* box(int functionId) const;

protected:
    void OnOK() override;

private:
    ht::permissions::RightsFlags m_rights;
    std::map<int, QCheckBox*> m_boxes;
};
