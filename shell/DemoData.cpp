#include "DemoData.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace DemoData {

bool hasParameters(Connection& c)
{
    return c.scalar(QStringLiteral("select count(*) from ParametroCont")).toInt() > 0;
}

void seed(Connection& c, const QDate& baseDate)
{
    Q_UNUSED(c);
    Q_UNUSED(baseDate);
}

} // namespace DemoData
