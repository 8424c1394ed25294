#pragma once
// The database's upgrade lease: one row that names the client upgrading and
// until when. On a cluster every node may write, and the server's named locks
// are each node's own; a row is what the nodes share. It is claimed by a
// committed UPDATE that must change the row (a second claimer on another node
// is refused when its commit is certified), renewed while the upgrade runs,
// cleared at its end, and taken over once expired by a client that died.
// On a single server the named lock already keeps others out, so its holder
// claims the lease whatever it says.

#include "core/records/sql_fragment.h"

#include <QElapsedTimer>
#include <QString>

class DBPERM;

namespace ht::onvarda {

class UpgradeLease {
public:
    // How long a claim or renewal holds without another renewal.
    static constexpr int kLeaseSeconds = 300;

    explicit UpgradeLease(DBPERM& session);
    ~UpgradeLease();
    UpgradeLease(const UpgradeLease&) = delete;
    UpgradeLease& operator=(const UpgradeLease&) = delete;

    enum class Claim { Claimed, Busy, Failed };
    // One attempt; Busy while another client holds an unexpired lease or won
    // the same claim at commit.
    Claim tryClaim();
    // Extends the lease (when a fifth of it has passed); false when it is no longer this client's.
    bool renew();
    bool held() const { return m_held; }
    // Whether the stored lease is still this client's (read after the cluster caught up).
    bool stillHeld();

private:
    bool prepare();
    bool runChange(const SqlFragment& statement);

    DBPERM& m_session;
    QString m_holder;
    bool m_cluster = false;
    bool m_prepared = false;
    bool m_held = false;
    QElapsedTimer m_sinceRenewal;
};

}  // namespace ht::onvarda
