#pragma once
#include "DbError.h"
#include "Money.h"

#include <QDate>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class Connection;
class QSqlQuery;
class Recordset;
class RowStream;
using RecordsetPtr = QSharedPointer<Recordset>;
Q_DECLARE_METATYPE(RecordsetPtr)

enum class LockType { ReadOnly, Optimistic, BatchOptimistic };

// A client-side static recordset: every row is fetched into memory at open.
// Changes go to the base table of a one-table query (row by row for an
// optimistic lock, all at once by UpdateBatch for a batch lock, on the
// connection and inside whatever transaction the caller has begun).
// A recordset can also be built in memory with appendField + OpenInMemory.
class Recordset {
public:
    Recordset() = default;
    Recordset(const Recordset&) = default;
    Recordset& operator=(const Recordset&) = default;
    Recordset(Recordset&&) = default;
    Recordset& operator=(Recordset&&) = default;

    // Connection used by Open without one (a command's recordset).
    void setActiveConnection(Connection* c) { conn_ = c; }
    Connection* activeConnection() const { return conn_; }
    void setLockType(LockType l) { lock_ = l; }
    LockType lockType() const { return lock_; }

    void Open(const QString& sql, const QVariantList& params = {});
    void Open(const QString& sql, Connection* conn, LockType lock, const QVariantList& params = {});
    void Requery();
    void Close();
    bool State() const { return open_; }

    // In-memory structure (Fields.Append) and opening without a database.
    void appendField(const QString& name);
    void OpenInMemory();
    // Both at once: an open in-memory recordset of these fields, no rows yet.
    static Recordset inMemory(const QStringList& fields);

    // Cursor.
    bool isEOF() const;
    bool isBOF() const;
    int RecordCount() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    int AbsolutePosition() const;          // 1-based, 0 outside the rows
    void setAbsolutePosition(int pos);
    int Bookmark() const;                  // stable row identity
    void setBookmark(int bookmark);

    // Fields: case-insensitive names; the first match wins.
    int fieldCount() const { return int(fields_.size()); }
    QString fieldName(int i) const { return fields_.at(i); }
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QVariant value(const QString& name) const;
    QVariant value(int index) const;
    bool isNull(const QString& name) const;
    QString text(const QString& name) const;      // NULL gives ""
    Money money(const QString& name) const;       // NULL gives 0
    qint64 integer(const QString& name) const;    // NULL gives 0
    QDate date(const QString& name) const;        // NULL gives an invalid date
    RecordsetPtr child(const QString& name) const; // a parent/child field
    void setValue(const QString& name, const QVariant& v);
    void setValue(int index, const QVariant& v);

    // Editing.
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    void UpdateBatch();
    void CancelBatch();

    // Client-side views.
    void setFilter(std::function<bool(const Recordset&)> keep);
    void clearFilter();
    bool Find(std::function<bool(const Recordset&)> match);   // from the current row on
    void Sort(const QString& sortKeys);   // "Field [ASC|DESC], ..."; empty restores the order read

    // Values of every visible row of one column, in cursor order.
    QVariantList column(const QString& name) const;
    // For code that builds a result in memory (parent/child shaping).
    void setFields(const QStringList& names) { fields_ = names; }
    void appendRow(const QVector<QVariant>& values);
    const QString& baseTable() const { return table_; }
    // Adds a column whose values are given in the order the rows were read
    // (the child recordsets of a parent/child result).
    void attachColumn(const QString& name, const QVector<QVariant>& values);
    // Fills the recordset from an executed query (used by Connection).
    void loadFrom(QSqlQuery& q, const QString& sql, const QVariantList& params);
    // The same from the rows of a stream, read to its end.
    void loadFrom(RowStream& rows, const QString& sql, const QVariantList& params);

private:
    enum class RowState { Unchanged, New, Modified, Deleted };
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        RowState state = RowState::Unchanged;
        int id = 0;
    };

    void requireOpen() const;
    void requireRow() const;
    Row& currentRow();
    const Row& currentRow() const;
    void rebuildView(int keepId = -1);
    // After the rows are in: the query, its base table, open.
    void loaded(const QString& sql, const QVariantList& params);
    void writeRow(Row& row);
    QStringList keyColumns();

    QStringList fields_;
    QVector<Row> rows_;
    QVector<int> view_;      // indexes into rows_, in cursor order
    int pos_ = 0;            // index into view_; -1 BOF, view_.size() EOF
    int nextId_ = 1;
    bool open_ = false;
    bool inMemory_ = false;
    bool editing_ = false;   // AddNew or field changes not yet saved (optimistic)
    int editRowId_ = -1;
    Connection* conn_ = nullptr;
    LockType lock_ = LockType::ReadOnly;
    QString sql_;
    QVariantList params_;
    QString table_;
    QStringList keys_;
    bool keysKnown_ = false;
    std::function<bool(const Recordset&)> filter_;
    QString sort_;
};

// Columns whose text values are dates (SQLite keeps dates as ISO text).
// Decimal columns that are not money (rates, quantities) keep their value
// as a double; every other decimal is read as exact money.
namespace DbColumnTypes {
void registerDateColumn(const QString& name);
bool isDateColumn(const QString& name);
void registerPlainDecimalColumn(const QString& name);
bool isPlainDecimalColumn(const QString& name);
}
