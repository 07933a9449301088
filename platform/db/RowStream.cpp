#include "RowStream.h"

#include "Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

RowStream::RowStream() = default;
RowStream::~RowStream() = default;
RowStream::RowStream(RowStream&&) noexcept = default;
RowStream& RowStream::operator=(RowStream&&) noexcept = default;

RowStream::RowStream(std::unique_ptr<QSqlQuery> query, Connection* con) : query_(std::move(query)), con_(con)
{
    const QSqlRecord rec = query_->record();
    for (int i = 0; i < rec.count(); ++i) {
        fields_ << rec.fieldName(i);
        kinds_ << FieldValues::kindOf(rec, i);
    }
    // The first field of a name wins, as in a recordset.
    for (int i = rec.count() - 1; i >= 0; --i)
        index_.insert(rec.fieldName(i).toLower(), i);
    // Only where the name as given finds the field the lowered one does.
    for (int i = 0; i < rec.count(); ++i)
        if (index_.value(rec.fieldName(i).toLower()) == i)
            exact_.insert(rec.fieldName(i), i);
    row_.resize(rec.count());
}

bool RowStream::next()
{
    onRow_ = false;
    if (!query_)
        return false;
    if (!query_->next()) {
        const QSqlError e = query_->lastError();
        if (e.isValid() && e.type() != QSqlError::NoError) {
            close();
            // A read, unless it belongs to a change under way.
            con_->throwFailure(e, con_->inTransaction());
        }
        close();
        return false;
    }
    for (int i = 0; i < row_.size(); ++i)
        row_[i] = FieldValues::fromDriver(query_->value(i), kinds_[i], fields_[i], query_.get());
    onRow_ = true;
    ++read_;
    return true;
}

void RowStream::close()
{
    onRow_ = false;
    if (query_) {
        query_->finish();
        query_.reset();
    }
}

QVariant RowStream::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("No se encontró el elemento en la colección: %1.").arg(name));
    if (!onRow_)
        throw DbError(QStringLiteral("No hay una fila actual."));
    return row_[i];
}
