#pragma once
// A link that calls a named export of a named module with the session and
// the link; without a complete target it tells its parent instead.

#include "controls/hyper_link.h"

class DBPERM;

class CWndHyperlink : public ht::HyperLink {
    Q_OBJECT

public:
    // The export's type: session and the link control; its result is not read.
    using LinkFunction = int (*)(DBPERM* session, QWidget* link);
    static constexpr int kIncompleteTarget = 1;

    explicit CWndHyperlink(QWidget* parent = nullptr);

    void SetURL(const QString& module, const QString& function, DBPERM* session);
    QString GetURL() const { return m_module; }
    QString GetFcn() const { return m_function; }

signals:
    // To the parent: `code` kIncompleteTarget for a click without a complete target.
    void notifyParent(int code);

protected:
    void OnClicked() override;
    // 1 when the export was reached and called, 0 otherwise.
    int GotoURL();

private:
    QString m_module;
    QString m_function;
    DBPERM* m_session = nullptr;
};
