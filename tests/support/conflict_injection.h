#pragma once
// Commits that fail the way a cluster refuses the commit that lost to another
// node's commit of the same rows: the transaction is rolled back and COMMIT
// answers ht::kDeadlockError. One server never does this on its own, so the
// session's connection is wrapped for the injection's life and its COMMITs are
// answered here.
//
//   ht::test::ConflictInjection conflicts(session);
//   conflicts.failCommits(1);          // the next COMMIT fails, later ones pass
//   EXPECT_TRUE(save());               // the save ran again and committed
//   EXPECT_EQ(2, conflicts.commits());
//
// Only the session's explicit COMMITs are touched (a statement outside a
// transaction commits on its own, as ever).

#include <functional>
#include <memory>

class DBPERM;

namespace ht::test {

class ConflictInjection {
public:
    static constexpr int kEvery = -1;

    explicit ConflictInjection(DBPERM& session);
    // The session's own connection again.
    ~ConflictInjection();
    ConflictInjection(const ConflictInjection&) = delete;
    ConflictInjection& operator=(const ConflictInjection&) = delete;

    // After `passing` more COMMITs succeed, the next `count` fail (kEvery: all of them).
    void failCommits(int count, int passing = 0);
    // Runs after each refused commit was rolled back, on the thread that sent
    // it: where the other client's commit, the one that won, lands.
    void whenRefused(std::function<void()> hook);
    // COMMITs the session sent since the injection began, and how many of them it refused.
    int commits() const;
    int refusedCommits() const;

private:
    class Connection;
    DBPERM& m_session;
    std::unique_ptr<Connection> m_connection;
};

}  // namespace ht::test
