#pragma once
// The current row of a stream that reads the engine itself
// (RowStreamSqlite.h, RowStreamPostgres.h): each field as the program holds
// it (FieldValues), made only when asked for as a value. Private to the
// database layer.
#include <QVariant>
#include <algorithm>
#include <vector>

struct FilaDeFlujo {
    bool pendiente = false;   // the first row, read at the opening, not yet handed out
    std::vector<QVariant> valores;
    std::vector<char> hechos;

    FilaDeFlujo() = default;
    FilaDeFlujo(const FilaDeFlujo&) = delete;
    FilaDeFlujo& operator=(const FilaDeFlujo&) = delete;

    // Room for `n` fields, none made.
    void dimensiona(int n)
    {
        valores.resize(size_t(n));
        hechos.assign(size_t(n), 0);
    }
    // A new row: none of its fields made yet.
    void otraFila() { std::fill(hechos.begin(), hechos.end(), 0); }
    // The field `i` as made for this row, or null.
    const QVariant* hecho(int i) const { return hechos.at(size_t(i)) ? &valores[size_t(i)] : nullptr; }
    // Keeps `v` as the field `i` of this row.
    const QVariant& guarda(int i, QVariant v)
    {
        valores[size_t(i)] = std::move(v);
        hechos[size_t(i)] = 1;
        return valores[size_t(i)];
    }
};
