/*
 * Keeps query results, or rows built in memory, as a client-side recordset. Each entry of rows_
 * holds its current values, the values it was read with, a state and an id that never changes.
 * view_ lists the indexes of the visible rows in cursor order, and pos_ is an index into view_.
 * rebuildView recomputes view_ after a filter, a sort or a removal of rows. Edits only mark rows
 * New, Modified or Deleted. writeRow turns one marked row into an INSERT, UPDATE or DELETE on the
 * single base table that loaded() parses from the query. Update sends rows one at a time under an
 * optimistic lock, and UpdateBatch sends them all under a batch lock.
 */
#include "Recordset.h"

#include "Connection.h"
#include "FieldValues.h"
#include "RowStream.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {
// A function-local static is built on its first call, so a registration made while another file's
// statics are being initialised still finds the set ready.
QSet<QString>& dateColumns()
{
    static QSet<QString> s;
    return s;
}

QSet<QString>& plainDecimalColumns()
{
    static QSet<QString> s;
    return s;
}

// Returns only the sign that matters to callers. Null or invalid values come first and are equal
// to each other. If either side is Money, both sides are compared as Money: a non-Money side is
// parsed from its text, and text that does not parse counts as Money(). For example, null against
// 5 gives -1.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int mt = qMetaTypeId<Money>();
    if (a.metaType().id() == mt || b.metaType().id() == mt) {
        auto toM = [&](const QVariant& v) {
            if (v.metaType().id() == mt) return v.value<Money>();
            return Money::parse(v.toString()).value_or(Money());
        };
        const Money x = toM(a), y = toM(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less) return -1;
    if (o == QPartialOrdering::Greater) return 1;
    if (o == QPartialOrdering::Equivalent) return 0;
    // Reached when QVariant::compare finds the two values unordered, such as types it cannot
    // relate. Their texts decide instead, and the result can be any negative or positive number,
    // not just -1 or 1.
    return QString::compare(a.toString(), b.toString());
}
} // namespace

namespace DbColumnTypes {
// Names are lowercased both when registered and when looked up, so "Fecha" and "FECHA" are the
// same column.
void registerDateColumn(const QString& name) { dateColumns().insert(name.toLower()); }
bool isDateColumn(const QString& name) { return dateColumns().contains(name.toLower()); }
void registerPlainDecimalColumn(const QString& name) { plainDecimalColumns().insert(name.toLower()); }
bool isPlainDecimalColumn(const QString& name) { return plainDecimalColumns().contains(name.toLower()); }
}

// ---------------------------------------------------------------- opening

void Recordset::Open(const QString& sql, const QVariantList& params)
{
    // A command's recordset opens on the connection and lock set earlier through
    // setActiveConnection and setLockType.
    if (!conn_)
        throw DbError(QStringLiteral("El recordset no tiene conexión."));
    Open(sql, conn_, lock_, params);
}

void Recordset::Open(const QString& sql, Connection* conn, LockType lock, const QVariantList& params)
{
    if (open_)
        throw DbError(QStringLiteral("La operación no se permite si el objeto está abierto."));
    conn_ = conn;
    lock_ = lock;
    // Connection::Execute builds a complete recordset; its fields, rows, id counter and base table
    // are moved in, and the filter, sort, key cache and pending edit are reset.
    Recordset fresh = conn->Execute(sql, params);
    // A statement with no result set comes back closed.
    if (!fresh.State())
        throw DbError(QStringLiteral("La instrucción no devuelve filas."));
    fields_ = fresh.fields_;
    rows_ = std::move(fresh.rows_);
    nextId_ = fresh.nextId_;
    sql_ = sql;
    params_ = params;
    table_ = fresh.table_;
    // The key columns are fetched again on demand, because the new query may name a different
    // table.
    keysKnown_ = false;
    keys_.clear();
    inMemory_ = false;
    filter_ = nullptr;
    sort_.clear();
    editing_ = false;
    open_ = true;
    rebuildView();
}

// Each column's kind is read once from the record and then applied to every row. original keeps
// the values as read, which change detection and writeRow's WHERE clause rely on.
void Recordset::loadFrom(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    const QSqlRecord rec = q.record();
    fields_.clear();
    QVector<FieldValues::ColumnKind> kinds;
    for (int i = 0; i < rec.count(); ++i) {
        fields_ << rec.fieldName(i);
        kinds << FieldValues::kindOf(rec, i);
    }
    rows_.clear();
    nextId_ = 1;
    const int n = int(fields_.size());
    while (q.next()) {
        Row r;
        r.values.resize(n);
        for (int i = 0; i < n; ++i)
            r.values[i] = FieldValues::fromDriver(q.value(i), kinds[i], fields_[i], &q);
        r.original = r.values;
        // Ids start at 1 on each load and keep counting through AddNew and appendRow, so a
        // bookmark names one row for as long as the load lasts.
        r.id = nextId_++;
        rows_.push_back(std::move(r));
    }
    loaded(sql, params);
}

// The stream has already converted its values, so they are copied as they come.
void Recordset::loadFrom(RowStream& rows, const QString& sql, const QVariantList& params)
{
    fields_ = rows.fieldNames();
    rows_.clear();
    nextId_ = 1;
    const int n = int(fields_.size());
    while (rows.next()) {
        Row r;
        r.values.resize(n);
        for (int i = 0; i < n; ++i)
            r.values[i] = rows.value(i);
        r.original = r.values;
        r.id = nextId_++;
        rows_.push_back(std::move(r));
    }
    loaded(sql, params);
}

void Recordset::loaded(const QString& sql, const QVariantList& params)
{
    sql_ = sql;
    params_ = params;
    // A base table is found only for "select ... from name", optionally followed by a where or an
    // order by clause. "select a from t where x = 1" gives t. "select a from t1, t2" and "...
    // group by a" do not match, so table_ stays empty and writeRow refuses to write.
    static const QRegularExpression oneTable(
        QStringLiteral("^\\s*select\\s.+?\\sfrom\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(?:where\\s.*|order\\s+by\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = oneTable.match(sql.trimmed());
    table_ = m.hasMatch() && !sql.contains(QStringLiteral(" join "), Qt::CaseInsensitive) ? m.captured(1) : QString();
    open_ = true;
    rebuildView();
}

// Values are matched to rows by position in rows_, which is read order; a row with no value gets
// an invalid QVariant. Copying into original as well keeps the new column from looking modified.
void Recordset::attachColumn(const QString& name, const QVector<QVariant>& values)
{
    requireOpen();
    fields_ << name;
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i].values << values.value(i);
        rows_[i].original << values.value(i);
    }
}

// An in-memory recordset has no query to run again. Clearing open_ lets Open pass its check, and
// Open then drops unsaved edits, the filter and the sort.
void Recordset::Requery()
{
    requireOpen();
    if (inMemory_)
        return;
    open_ = false;
    Open(sql_, conn_, lock_, params_);
}

void Recordset::Close()
{
    if (!open_)
        throw DbError(QStringLiteral("La operación no se permite si el objeto está cerrado."));
    open_ = false;
    rows_.clear();
    view_.clear();
    filter_ = nullptr;
    sort_.clear();
    editing_ = false;
    pos_ = 0;
    if (inMemory_)
        fields_.clear();
    inMemory_ = false;
}

// The first field appended after a query recordset replaces that query's fields. The structure can
// change only while the recordset is closed.
void Recordset::appendField(const QString& name)
{
    if (open_)
        throw DbError(QStringLiteral("La operación no se permite si el objeto está abierto."));
    if (!inMemory_) {
        fields_.clear();
        inMemory_ = true;
    }
    fields_ << name;
}

// Emptying table_ means writeRow can never target a table from here; nextId_ keeps counting.
void Recordset::OpenInMemory()
{
    if (open_)
        throw DbError(QStringLiteral("La operación no se permite si el objeto está abierto."));
    inMemory_ = true;
    rows_.clear();
    table_.clear();
    open_ = true;
    rebuildView();
}

Recordset Recordset::inMemory(const QStringList& fields)
{
    Recordset rs;
    for (const QString& f : fields)
        rs.appendField(f);
    rs.OpenInMemory();
    return rs;
}

// The values are padded with invalid QVariants or cut down to the field count. The row is stored
// Unchanged with original equal to values, so no batch sees it as a change. Calling this on a
// recordset that was never opened opens it in memory.
void Recordset::appendRow(const QVector<QVariant>& values)
{
    Row r;
    r.values = values;
    r.values.resize(fields_.size());
    r.original = r.values;
    r.id = nextId_++;
    rows_.push_back(std::move(r));
    if (!open_) {
        open_ = true;
        inMemory_ = true;
    }
    // With a filter or a sort, the new row's place has to be computed, and rebuildView moves the
    // cursor back to the first row.
    if (filter_ || !sort_.isEmpty())
        rebuildView();
    else
        view_.push_back(int(rows_.size()) - 1);
}

// ---------------------------------------------------------------- cursor

void Recordset::requireOpen() const
{
    if (!open_)
        throw DbError(QStringLiteral("La operación no se permite si el objeto está cerrado."));
}

void Recordset::requireRow() const
{
    requireOpen();
    if (isEOF() || isBOF())
        throw DbError(QStringLiteral("BOF o EOF es True, o el registro actual se eliminó."));
}

Recordset::Row& Recordset::currentRow()
{
    requireRow();
    return rows_[view_[pos_]];
}

const Recordset::Row& Recordset::currentRow() const
{
    requireRow();
    return rows_[view_[pos_]];
}

// pos_ equal to view_.size() means EOF and -1 means BOF; an empty view is both at once.
bool Recordset::isEOF() const { return view_.isEmpty() || pos_ >= view_.size(); }
bool Recordset::isBOF() const { return view_.isEmpty() || pos_ < 0; }
int Recordset::RecordCount() const { return open_ ? int(view_.size()) : 0; }

// A pending optimistic edit is saved before the cursor moves. If Update throws, the cursor stays
// where it was.
void Recordset::MoveFirst() { requireOpen(); if (editing_) Update(); pos_ = 0; }
void Recordset::MoveLast() { requireOpen(); if (editing_) Update(); pos_ = view_.isEmpty() ? 0 : int(view_.size()) - 1; }

// From the last row, one step reaches EOF (pos_ == view_.size()); another step throws.
// MovePrevious likewise reaches BOF at -1.
void Recordset::MoveNext()
{
    requireOpen();
    if (isEOF())
        throw DbError(QStringLiteral("BOF o EOF es True, o el registro actual se eliminó."));
    if (editing_) Update();
    ++pos_;
}

void Recordset::MovePrevious()
{
    requireOpen();
    if (isBOF())
        throw DbError(QStringLiteral("BOF o EOF es True, o el registro actual se eliminó."));
    if (editing_) Update();
    --pos_;
}

int Recordset::AbsolutePosition() const
{
    return (isEOF() || isBOF()) ? 0 : pos_ + 1;
}

void Recordset::setAbsolutePosition(int pos)
{
    requireOpen();
    if (pos < 1 || pos > view_.size())
        throw DbError(QStringLiteral("Posición fuera del intervalo."));
    pos_ = pos - 1;
}

int Recordset::Bookmark() const { return currentRow().id; }

// Only visible rows are searched, so a row hidden by the filter gives the invalid-bookmark error.
void Recordset::setBookmark(int bookmark)
{
    requireOpen();
    for (int i = 0; i < view_.size(); ++i)
        if (rows_[view_[i]].id == bookmark) { pos_ = i; return; }
    throw DbError(QStringLiteral("El marcador no es válido."));
}

// Rows marked Deleted are dropped first, then the filter and then the sort are applied. The cursor
// lands on the first row, or on the row whose id is keepId if that row is visible.
void Recordset::rebuildView(int keepId)
{
    view_.clear();
    QVector<int> candidates;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].state != RowState::Deleted)
            candidates << i;
    if (filter_) {
        // The filter reads the row through the ordinary accessors, so each
        // candidate is made the only visible row while it is tested.
        QVector<int> kept;
        // Because view_ and pos_ are overwritten here, the callback sees only the candidate row;
        // RecordCount, for instance, returns 1 inside it.
        for (int i : candidates) {
            view_ = {i};
            pos_ = 0;
            if (filter_(*this))
                kept << i;
        }
        candidates = kept;
    }
    if (!sort_.isEmpty()) {
        struct Key { int index; bool desc; };
        QVector<Key> keys;
        // For "Name DESC, Fecha", the keys are Name descending and then Fecha ascending. Any
        // second word other than DESC means ascending, and an unknown field throws.
        for (const QString& part : sort_.split(',', Qt::SkipEmptyParts)) {
            const QStringList w = part.simplified().split(' ');
            const int idx = fieldIndex(w.value(0));
            if (idx < 0)
                throw DbError(QStringLiteral("No se encontró el campo %1 para ordenar.").arg(w.value(0)));
            keys << Key{idx, w.size() > 1 && w[1].compare("DESC", Qt::CaseInsensitive) == 0};
        }
        // stable_sort keeps read order among rows whose keys are all equal. With no sort at all,
        // candidates stay in rows_ order.
        std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
            for (const Key& k : keys) {
                const int c = compareValues(rows_[a].values[k.index], rows_[b].values[k.index]);
                if (c != 0) return k.desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    view_ = candidates;
    pos_ = 0;
    if (keepId >= 0)
        for (int i = 0; i < view_.size(); ++i)
            if (rows_[view_[i]].id == keepId) pos_ = i;
}

void Recordset::setFilter(std::function<bool(const Recordset&)> keep)
{
    requireOpen();
    filter_ = std::move(keep);
    rebuildView();
}

void Recordset::clearFilter()
{
    requireOpen();
    filter_ = nullptr;
    rebuildView();
}

// The search starts at the current row (from the first row when at BOF). On a match the cursor is
// left there; otherwise it ends at EOF.
bool Recordset::Find(std::function<bool(const Recordset&)> match)
{
    requireOpen();
    if (pos_ < 0) pos_ = 0;
    for (; pos_ < view_.size(); ++pos_)
        if (match(*this))
            return true;
    return false;
}

void Recordset::Sort(const QString& sortKeys)
{
    requireOpen();
    sort_ = sortKeys.trimmed();
    rebuildView();
}

// ---------------------------------------------------------------- fields

int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::value(int index) const
{
    const Row& r = currentRow();
    if (index < 0 || index >= r.values.size())
        throw DbError(QStringLiteral("No se encontró el elemento en la colección (campo %1).").arg(index));
    return r.values[index];
}

QVariant Recordset::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("No se encontró el elemento en la colección: %1.").arg(name));
    return value(i);
}

bool Recordset::isNull(const QString& name) const { return FieldValues::isNull(value(name)); }

QString Recordset::text(const QString& name) const { return FieldValues::text(value(name)); }

Money Recordset::money(const QString& name) const { return FieldValues::money(value(name), name); }

qint64 Recordset::integer(const QString& name) const { return FieldValues::integer(value(name), name); }

QDate Recordset::date(const QString& name) const { return FieldValues::date(value(name)); }

// Holds only when the field stores a RecordsetPtr, which is what attachColumn puts in parent/child
// results.
RecordsetPtr Recordset::child(const QString& name) const
{
    const QVariant v = value(name);
    if (!v.canConvert<RecordsetPtr>())
        throw DbError(QStringLiteral("El campo %1 no contiene filas hijas.").arg(name));
    return v.value<RecordsetPtr>();
}

// Values follow the filter and the sort, not pos_.
QVariantList Recordset::column(const QString& name) const
{
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("No se encontró el elemento en la colección: %1.").arg(name));
    QVariantList out;
    for (int r : view_) out << rows_[r].values[i];
    return out;
}

void Recordset::setValue(const QString& name, const QVariant& v)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("No se encontró el elemento en la colección: %1.").arg(name));
    setValue(i, v);
}

// In-memory and batch recordsets only mark the row. Under an optimistic lock the row's id is
// recorded so that Update can save it on the next move. A New row stays New, so it is still
// written as an INSERT.
void Recordset::setValue(int index, const QVariant& v)
{
    if (lock_ == LockType::ReadOnly && !inMemory_)
        throw DbError(QStringLiteral("El recordset es de sólo lectura."));
    Row& r = currentRow();
    if (index < 0 || index >= r.values.size())
        throw DbError(QStringLiteral("No se encontró el elemento en la colección (campo %1).").arg(index));
    r.values[index] = v;
    if (r.state == RowState::Unchanged)
        r.state = RowState::Modified;
    if (lock_ == LockType::Optimistic && !inMemory_) {
        editing_ = true;
        editRowId_ = r.id;
    }
}

// ---------------------------------------------------------------- editing

void Recordset::AddNew()
{
    // Any pending edit is saved first. The empty row is appended at the end of view_ whatever the
    // sort or filter, and the cursor is placed on it.
    requireOpen();
    if (lock_ == LockType::ReadOnly && !inMemory_)
        throw DbError(QStringLiteral("El recordset es de sólo lectura."));
    if (editing_) Update();
    Row r;
    r.values.resize(fields_.size());
    r.original = r.values;
    r.state = RowState::New;
    r.id = nextId_++;
    rows_.push_back(r);
    view_.push_back(int(rows_.size()) - 1);
    pos_ = int(view_.size()) - 1;
    if (lock_ == LockType::Optimistic && !inMemory_) {
        editing_ = true;
        editRowId_ = r.id;
    }
}

// The edited row is found by id, not by cursor position. If writeRow throws, editing_ and the
// row's state stay as they were, so the next move tries the save again.
void Recordset::Update()
{
    requireOpen();
    if (inMemory_ || lock_ != LockType::Optimistic) {
        editing_ = false;
        return;
    }
    if (!editing_)
        return;
    for (Row& r : rows_) {
        if (r.id != editRowId_) continue;
        writeRow(r);
        // Written: the row now stands for what the table holds.
        r.original = r.values;
        r.state = RowState::Unchanged;
        break;
    }
    editing_ = false;
}

// An unsaved new row is removed and the cursor goes to EOF. A modified row gets back the values it
// was read with.
void Recordset::CancelUpdate()
{
    requireOpen();
    if (isEOF() || isBOF()) { editing_ = false; return; }
    Row& r = rows_[view_[pos_]];
    if (r.state == RowState::New) {
        const int id = r.id;
        rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [id](const Row& x) { return x.id == id; }), rows_.end());
        rebuildView();
        pos_ = int(view_.size());
    } else if (r.state == RowState::Modified) {
        r.values = r.original;
        r.state = RowState::Unchanged;
    }
    editing_ = false;
}

// In memory, or for an unsaved new row, the row is simply removed. Under an optimistic lock the
// DELETE is sent at once and the state is put back if it fails. Under a batch lock the row is only
// marked and hidden until UpdateBatch. The cursor keeps its index, so it lands on the next row, or
// on EOF when the last row was removed: deleting the third of three rows leaves pos_ at 2, which
// is EOF.
void Recordset::Delete()
{
    Row& r = currentRow();
    if (lock_ == LockType::ReadOnly && !inMemory_)
        throw DbError(QStringLiteral("El recordset es de sólo lectura."));
    const int keepPos = pos_;
    if (inMemory_ || r.state == RowState::New) {
        const int id = r.id;
        rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [id](const Row& x) { return x.id == id; }), rows_.end());
    } else if (lock_ == LockType::Optimistic) {
        r.state = RowState::Deleted;
        try {
            writeRow(r);
        } catch (...) {
            r.state = RowState::Unchanged;
            throw;
        }
        const int id = r.id;
        rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [id](const Row& x) { return x.id == id; }), rows_.end());
    } else {
        r.state = RowState::Deleted;
    }
    editing_ = false;
    rebuildView();
    pos_ = std::min(keepPos, int(view_.size()));
}

// Money amounts are checked for every New or Modified row before anything is sent. Rows are then
// written in rows_ order; afterwards the deleted rows are removed and every remaining row becomes
// Unchanged.
void Recordset::UpdateBatch()
{
    requireOpen();
    if (lock_ != LockType::BatchOptimistic || inMemory_)
        throw DbError(QStringLiteral("El recordset no admite actualizaciones por lotes."));
    editing_ = false;
    // An amount the database would refuse stops the batch before its first
    // row is sent, not halfway through it.
    const int moneyType = qMetaTypeId<Money>();
    for (const Row& r : rows_)
        if (r.state == RowState::New || r.state == RowState::Modified)
            for (const QVariant& v : r.values)
                if (v.metaType().id() == moneyType)
                    v.value<Money>().requireStorable();
    for (Row& r : rows_)
        if (r.state != RowState::Unchanged)
            writeRow(r);
    // The current row is known by its identity before the deleted rows go.
    const int keep = (isEOF() || isBOF()) ? -1 : rows_.value(view_.value(pos_)).id;
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const Row& x) { return x.state == RowState::Deleted; }), rows_.end());
    for (Row& r : rows_) {
        r.original = r.values;
        r.state = RowState::Unchanged;
    }
    rebuildView(keep);
}

// New rows are dropped; rows marked Deleted come back as Unchanged, together with their original
// values.
void Recordset::CancelBatch()
{
    requireOpen();
    editing_ = false;
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const Row& x) { return x.state == RowState::New; }), rows_.end());
    for (Row& r : rows_) {
        r.values = r.original;
        r.state = RowState::Unchanged;
    }
    rebuildView();
}

// The key list is looked up once per Open and cached. On PostgreSQL the lookup is retried with the
// lowercased name, because the server folds unquoted names to lowercase. An empty list means the
// table has no primary key, and writeRow then matches the row on every column.
QStringList Recordset::keyColumns()
{
    if (!keysKnown_) {
        keys_.clear();
        QSqlIndex use = conn_->database().primaryIndex(table_);
        if (use.isEmpty() && !conn_->isSqlite())
            use = conn_->database().primaryIndex(table_.toLower());
        for (int i = 0; i < use.count(); ++i)
            keys_ << use.fieldName(i);
        keysKnown_ = true;
    }
    return keys_;
}

// Only names enter the statement text: the base table parsed from the
// recordset's own query (a text of the program) and the field names the
// driver reported for it. Every value is bound.
void Recordset::writeRow(Row& r)
{
    if (!conn_ || table_.isEmpty())
        throw DbError(QStringLiteral("No se puede actualizar: la consulta no tiene una tabla base única."));
    QVariantList params;
    if (r.state == RowState::New) {
        QStringList cols, marks;
        for (int i = 0; i < fields_.size(); ++i) {
            const QVariant& v = r.values[i];
            // Null values are left out of the column list, so the table applies its own defaults
            // for them.
            if (!v.isValid() || v.isNull()) continue;
            cols << fields_[i];
            marks << QStringLiteral("?");
            params << v;
        }
        conn_->ExecuteAction(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table_, cols.join(", "), marks.join(", ")), params);
        return;
    }
    // The row is identified by its key, or by every value it was read with.
    const QStringList keys = keyColumns();
    QStringList where;
    QVariantList whereParams;
    for (int i = 0; i < fields_.size(); ++i) {
        // The WHERE clause uses the original values, so a row whose key was edited is still found.
        if (!keys.isEmpty() && !keys.contains(fields_[i], Qt::CaseInsensitive)) continue;
        const QVariant& o = r.original[i];
        // A child-recordset column does not exist in the table, so it cannot take part in the
        // WHERE clause.
        if (o.canConvert<RecordsetPtr>() && o.value<RecordsetPtr>()) continue;
        // "= NULL" would match no row, so a NULL original is tested with IS NULL.
        if (!o.isValid() || o.isNull())
            where << QStringLiteral("%1 IS NULL").arg(fields_[i]);
        else {
            where << QStringLiteral("%1 = ?").arg(fields_[i]);
            whereParams << o;
        }
    }
    int affected = 0;
    if (r.state == RowState::Deleted) {
        affected = conn_->ExecuteAction(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, where.join(" AND ")), whereParams);
    } else {
        QStringList sets;
        for (int i = 0; i < fields_.size(); ++i) {
            // Only columns whose values changed are set. Read with Nombre "A" and then set to "B",
            // the row gives "UPDATE t SET Nombre = ? WHERE Id = ?" with the parameters ["B", the
            // original Id].
            if (compareValues(r.values[i], r.original[i]) == 0 && r.values[i].isNull() == r.original[i].isNull()) continue;
            sets << QStringLiteral("%1 = ?").arg(fields_[i]);
            params << r.values[i];
        }
        // With nothing changed, no statement is sent and no not-found error can be raised.
        if (sets.isEmpty())
            return;
        // The SET values come first and the WHERE values after them, in the same order as the
        // question marks in the text.
        params << whereParams;
        affected = conn_->ExecuteAction(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table_, sets.join(", "), where.join(" AND ")), params);
    }
    // By its key, a delete that finds nothing can only mean the row is gone;
    // matched on every value, it may have been changed instead.
    if (affected < 1 && r.state == RowState::Deleted && !keys.isEmpty())
        throw DbRowGone();
    if (affected < 1)
        throw DbError(QStringLiteral("No se encontró la fila para actualizar: pudo haber sido cambiada o borrada por otro usuario."));
}
