#pragma once
#include "Connection.h"

#include <type_traits>
#include <utility>

// One change, one transaction: the work runs between BeginTrans and
// CommitTrans on the connection. When the work or the commit throws, the
// transaction is rolled back and the error goes on to the caller as it was
// thrown; a rollback that fails as well (a connection that has gone away,
// whose server drops the transaction anyway) does not hide that first error,
// the one the user must see. Whatever the caller tells the user is told by
// the caller after this returns, with no lock held while it is read.

namespace TransactionDetail {
inline void rollBackAfterError(Connection& con) noexcept
{
    if (!con.inTransaction())
        return;
    try {
        con.RollbackTrans();
    } catch (...) {
    }
}
} // namespace TransactionDetail

// Commits whenever the work returns, and hands back what it answers.
template <class Work>
std::invoke_result_t<Work&> runInTransaction(Connection& con, Work&& work)
{
    con.BeginTrans();
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
            work();
            con.CommitTrans();
        } else {
            auto answer = work();
            con.CommitTrans();
            return answer;
        }
    } catch (...) {
        TransactionDetail::rollBackAfterError(con);
        throw;
    }
}

// Commits only when keep(answer) is true and rolls back otherwise, so that a
// refused change leaves nothing behind, as a failed one does; hands back the
// answer either way.
template <class Work, class Keep>
std::invoke_result_t<Work&> runInTransaction(Connection& con, Work&& work, Keep&& keep)
{
    con.BeginTrans();
    try {
        auto answer = work();
        if (keep(std::as_const(answer)))
            con.CommitTrans();
        else
            con.RollbackTrans();
        return answer;
    } catch (...) {
        TransactionDetail::rollBackAfterError(con);
        throw;
    }
}

// A read that compares stored rows with what a window holds: in a
// transaction, so that the rows it reads cannot change while it compares
// them (read for update), and rolled back whatever it answers, so that it
// keeps nothing (a look that writes to learn, as GrabacionIncierta's, keeps
// nothing either). Its failures are told as a read's
// (Connection::BeginReadTrans).
template <class Work>
std::invoke_result_t<Work&> readInTransaction(Connection& con, Work&& work)
{
    con.BeginReadTrans();
    try {
        auto answer = work();
        con.RollbackTrans();
        return answer;
    } catch (...) {
        TransactionDetail::rollBackAfterError(con);
        throw;
    }
}

// The keep of a work that answers true to keep what it did, false to refuse.
inline constexpr auto keptWhenTrue = [](bool keep) { return keep; };
