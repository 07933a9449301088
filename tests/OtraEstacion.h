#pragma once
// A second workstation on the demo book: its own connection, opened once the
// book is seeded and closed before the fixture tears the book down.
#include "DbFixture.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QThread>

// Returns once some statement on the server waits for a lock (ten seconds at
// the most): the other workstation's action is seen waiting for this one's
// change. A database file shows no wait, so there it sleeps `enArchivoMs`.
inline void HastaQueAlguienEspere(Connection& vigia, int enArchivoMs)
{
    if (vigia.isSqlite()) {
        QThread::msleep(enArchivoMs);
        return;
    }
    for (int i = 0; i < 1000 && vigia.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = "
                                                             "current_database() and wait_event_type = 'Lock'"))
                                        .toInt() == 0;
         ++i)
        QThread::msleep(10);
}

template <class Base = DbTest> class ConOtraEstacion : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        this->seedDemo(QDate(2026, 3, 15));
        otra.setDataSource(DataSource::fromText(this->accountingUrl()));
        otra.Open();
    }
    void TearDown() override
    {
        otra.Close();
        Base::TearDown();
    }

    Connection otra{QStringLiteral("OtraEstacion")};
};
