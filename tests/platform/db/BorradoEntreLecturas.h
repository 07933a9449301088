#pragma once
// Another workstation's delete of a record that lands between two reads of
// this workstation's window: after a read the window makes for update in a
// transaction of its own (the look after a lost answer compares the record
// so), and before the window's next statement on that table. On a server
// only.
//
// No clock places it there. A first connection holds the record for
// update, so that the window's read waits for it inside its transaction,
// having taken its share of the table. A second one, once the window is
// seen waiting, asks for the whole table (access exclusive), which it can
// have only when the window's transaction has ended; once it is seen
// asking, the first lets go. The window's read then finds the record as it
// was, and as its transaction ends the server hands the table to the
// second connection before the window can send anything else: the window's
// next statement on the table waits until the delete is committed.
#include "OtraEstacion.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QSemaphore>
#include <QThread>
#include <functional>

class BorradoEntreLecturas {
public:
    // Returns once the record of `tabla` whose `clave` holds `valor` is held;
    // `borra` deletes it on the second connection, inside its transaction.
    BorradoEntreLecturas(const QString& url, const QString& tabla, const QString& clave, const QVariant& valor,
                         std::function<void(Connection&)> borra)
        : url_(url), tabla_(tabla), borra_(std::move(borra))
    {
        const QString paraCambiar =
            QStringLiteral("select ") + clave + QStringLiteral(" from ") + tabla + QStringLiteral(" where ") + clave +
            QStringLiteral(" = ? for update");
        retenedor_ = QThread::create([this, paraCambiar, valor] { retiene(paraCambiar, valor); });
        retenedor_->start();
        retenido_.tryAcquire(1, 120000);
        borrador_ = QThread::create([this] { borraTrasEsperar(); });
        borrador_->start();
    }
    ~BorradoEntreLecturas() { termina(); }
    BorradoEntreLecturas(const BorradoEntreLecturas&) = delete;
    BorradoEntreLecturas& operator=(const BorradoEntreLecturas&) = delete;

    // Waits for the delete's commit; false when it has not come within two
    // minutes.
    bool termina()
    {
        for (QThread** hilo : {&retenedor_, &borrador_}) {
            if (!*hilo)
                continue;
            if (!(*hilo)->wait(120000))
                return false;
            delete *hilo;
            *hilo = nullptr;
        }
        return true;
    }
    // What failed on either connection, empty when nothing did; asked once
    // termina() has returned.
    QString error() const { return (errorRetiene_ + QLatin1Char(' ') + errorBorra_).trimmed(); }

private:
    void retiene(const QString& sql, const QVariant& valor)
    {
        Connection c(QStringLiteral("RetieneEntreLecturas"));
        c.setDataSource(DataSource::fromText(url_));
        try {
            c.BeginTrans();
            c.Execute(sql, {valor});
        } catch (const DbError& e) {
            errorRetiene_ = e.description();
            retenido_.release();
            c.Close();
            return;
        }
        retenido_.release();
        try {
            // Relation locks carry their database: only this test's.
            const QString pide = QStringLiteral(
                "select count(*) from pg_locks where locktype = 'relation' and not granted "
                "and mode = 'AccessExclusiveLock' "
                "and database = (select oid from pg_database where datname = current_database())");
            for (int i = 0; i < 1000 && c.scalar(pide).toInt() == 0; ++i)
                QThread::msleep(10);
            c.CommitTrans();
        } catch (const DbError& e) {
            errorRetiene_ = e.description();
        }
        c.Close();
    }
    void borraTrasEsperar()
    {
        Connection c(QStringLiteral("BorraEntreLecturas"));
        c.setDataSource(DataSource::fromText(url_));
        try {
            // The window's read waits for the record held.
            HastaQueAlguienEspere(c, 0);
            c.BeginTrans();
            c.ExecuteAction(QStringLiteral("lock table ") + tabla_ + QStringLiteral(" in access exclusive mode"));
            borra_(c);
            c.CommitTrans();
        } catch (const DbError& e) {
            errorBorra_ = e.description();
        }
        c.Close();
    }

    QString url_;
    QString tabla_;
    std::function<void(Connection&)> borra_;
    QThread* retenedor_ = nullptr;
    QThread* borrador_ = nullptr;
    QSemaphore retenido_;
    // Each written by its own thread only, read once both have ended.
    QString errorRetiene_;
    QString errorBorra_;
};
