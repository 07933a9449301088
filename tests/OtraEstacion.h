#pragma once
// A second workstation on the demo book: its own connection, opened once the
// book is seeded and closed before the fixture tears the book down.
#include "DbFixture.h"
#include "platform/db/Connection.h"

#include <QDate>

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
