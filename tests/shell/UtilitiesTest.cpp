/*
 * Tests the shell's shared helpers in two groups. Pure helpers come first: window centring, date
 * completion, Spanish date texts, partial-number checks, trailing-blank trimming and the
 * tag-driven locking and clearing of form controls. Database tests follow, on the DbTest fixture's
 * connection con(). They insert ParametroCont, Partida and Transaccion rows through parameters()
 * and entry(), then check balances, query plans, bound SQL conditions and recordset moves. Message
 * boxes raised by the code under test go to the fixture's boxes recorder, which tests inspect,
 * clear and preload with answers.
 */
#include "DbFixture.h"

#include "platform/db/Recordset.h"
#include "platform/forms/Forms.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Dereferences what Money::parse returns without a check, so every literal passed here must parse.
Money m(const char* amount) { return *Money::parse(QLatin1String(amount)); }
} // namespace

// ------------------------------------------------------------------ pure

TEST(Utilities, CentraFormRoundsHalvesToEven)
{
    // The expected left is (screenW - w) / 2 and the expected top is (screenH - h - 1500) / 2,
    // each rounded half to even. For the first row, 11520 - 6405 - 1500 = 3615 and 3615 / 2 =
    // 1807.5, which rounds to 1808.
    struct Case { int screenW, screenH, w, h, left, top; };
    const Case cases[] = {
        {15360, 11520, 6000, 6405, 4680, 1808},   // 3615 / 2 = 1807.5 -> 1808
        {15360, 11520, 6001, 6403, 4680, 1808},   // 9359 / 2 and 3617 / 2 both go down or up to even
        {15360, 11520, 5999, 6404, 4680, 1808},   // 9361 / 2 = 4680.5 -> 4680
        {15360, 11520, 6000, 10021, 4680, 0},     // -0.5 -> 0
        {15360, 11520, 6000, 10023, 4680, -2},    // -1.5 -> -2: taller windows go above the top
        {9600, 7200, 9600, 4000, 0, 850},
    };
    for (const Case& k : cases) {
        const QPoint p = Utilities::CentraForm(k.screenW, k.screenH, k.w, k.h);
        EXPECT_EQ(p, QPoint(k.left, k.top)) << k.w << "x" << k.h;
    }
}

// Today is fixed so short forms are deterministic. Eight digits gain slashes, and six digits
// always get "20" put before the year, so 99 becomes 2099. Digits are not checked as a real date.
// One or two characters become a day of today's month and year, with a leading blank dropped and
// an unpadded month. Text that already has separators comes back unchanged. Lengths of 0, 1, 4 and
// 7 give an empty string.
TEST(Utilities, FormateaFechaCompletesShortForms)
{
    const QDate today(2024, 3, 10);
    struct Case { const char* typed; const char* result; };
    const Case cases[] = {
        {"15012013", "15/01/2013"}, {"150113", "15/01/2013"}, {"150199", "15/01/2099"},
        {"99999999", "99/99/9999"}, {"15", "15/3/2024"}, {" 5", "5/3/2024"},
        {"15/01/13", "15/01/13"}, {"1/2/2013", "1/2/2013"}, {"15-01-2013", "15-01-2013"},
        {"1501", ""}, {"1", ""}, {"", ""}, {"1501201", ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Utilities::FormateaFecha(QString::fromUtf8(k.typed), today), QString::fromUtf8(k.result)) << k.typed;
}

// The header text keeps two spaces before the year and the status-bar text keeps one. The
// UltimoDiaMes cases cover February in the leap year 2012 against 2013, and December.
TEST(Utilities, SpanishDateTexts)
{
    const QDate d(2013, 1, 15);
    EXPECT_EQ(Utilities::MesDelAnioEncabezado(d), QStringLiteral("Enero del  2013"));
    EXPECT_EQ(Utilities::MesDelAnioBarraEstado(d), QStringLiteral("Enero del 2013"));
    EXPECT_EQ(Utilities::FechaEnLetras(d), QStringLiteral("15 de Enero del 2013"));
    EXPECT_EQ(Utilities::FechaEnLetras(QDate(2012, 9, 5)), QStringLiteral("5 de Septiembre del 2012"));
    EXPECT_EQ(Utilities::TextoPeriodo(QDate(2012, 12, 1), QDate(2013, 1, 31)),
              QStringLiteral("Período: 1-Diciembre-2012 al 31-Enero-2013"));

    struct Case { QDate in, last; };
    const Case cases[] = {
        {{2013, 1, 30}, {2013, 1, 31}}, {{2013, 1, 31}, {2013, 1, 31}}, {{2012, 2, 29}, {2012, 2, 29}},
        {{2012, 2, 15}, {2012, 2, 29}}, {{2013, 2, 15}, {2013, 2, 28}}, {{2013, 12, 1}, {2013, 12, 31}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Utilities::UltimoDiaMes(k.in), k.last) << k.in.toString(Qt::ISODate).toStdString();
}

TEST(Utilities, EsNumeroParcialAcceptsNumbersBeingTyped)
{
    // Accepts what can still grow into a number: empty, a lone sign, a lone point, surrounding
    // blanks, a leading plus, and commas after a digit. "-." is accepted while "+." below is not.
    for (const char* yes : {"", "-", "-.", ".", "12", "-1.5", " 12 ", "+3", "1,", "1,234.50", "5.", ".5"})
        EXPECT_TRUE(Utilities::EsNumeroParcial(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"1a", "--", " ", "1.2.3", "1-", "+.", ",1", "abc"})
        EXPECT_FALSE(Utilities::EsNumeroParcial(QString::fromLatin1(no))) << no;
}

// Leading blanks stay: a code typed with one matches no stored code.
TEST(Utilities, SinBlancosFinalesDropsOnlyTheBlanksAtTheEnd)
{
    // Tabs and newlines at the end count as blanks, and an all-blank string trims to empty.
    const std::pair<const char*, const char*> cases[] = {
        {"1101  ", "1101"}, {"1101\t \n", "1101"}, {" 1101 ", " 1101"}, {"11 01", "11 01"}, {"   ", ""}, {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Utilities::SinBlancosFinales(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// Only controls tagged "AE" or "IE" are touched. "AE" controls follow the lock flag, the "IE"
// button takes the opposite state, and the untagged button and search box keep whatever state they
// had.
TEST(Utilities, TagsSwitchAndClearOnlyTheirControls)
{
    QWidget form;
    auto* text = new QLineEdit(QStringLiteral("Caja"), &form);
    auto* masked = new QLineEdit(&form);
    masked->setInputMask(QStringLiteral("99/99/9999"));
    masked->setText(QStringLiteral("15012013"));
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->addItems({QStringLiteral("PI"), QStringLiteral("R")});
    combo->setCurrentIndex(1);
    auto* check = new QCheckBox(&form);
    check->setChecked(true);
    auto* nuevo = new QPushButton(&form);
    auto* search = new QLineEdit(QStringLiteral("buscar"), &form);
    auto* untagged = new QPushButton(&form);
    untagged->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(masked), static_cast<QWidget*>(combo),
                       static_cast<QWidget*>(check)})
        setTag(w, QStringLiteral("AE"));
    setTag(nuevo, QStringLiteral("IE"));

    // Running lock and unlock twice shows that each call sets a fixed state rather than toggling
    // the current one.
    for (int round = 0; round < 2; ++round) {
        Utilities::BloqueaControles(&form, 1);
        EXPECT_FALSE(text->isEnabled());
        // A locked line edit is both disabled and read-only, and keeps a white base colour.
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_FALSE(masked->isEnabled());
        EXPECT_FALSE(check->isEnabled());
        EXPECT_TRUE(nuevo->isEnabled());

        Utilities::BloqueaControles(&form, 0);
        EXPECT_TRUE(text->isEnabled());
        EXPECT_FALSE(text->isReadOnly());
        EXPECT_TRUE(masked->isEnabled());
        EXPECT_TRUE(combo->isEnabled());
        EXPECT_FALSE(nuevo->isEnabled());
        EXPECT_FALSE(untagged->isEnabled());
        EXPECT_TRUE(search->isEnabled());
    }

    Utilities::LimpiaControles(&form);
    // A fresh edit with the same mask supplies the blank display text, so the test needs no mask
    // placeholder characters spelled out.
    QLineEdit fresh;
    fresh.setInputMask(masked->inputMask());
    EXPECT_EQ(text->text(), QString());
    EXPECT_EQ(masked->inputMask(), fresh.inputMask());
    EXPECT_EQ(masked->displayText(), fresh.displayText());
    EXPECT_EQ(combo->currentText(), QString());
    // Clearing empties texts and combos but leaves check boxes as they were. The untagged search
    // box also keeps its text.
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(search->text(), QStringLiteral("buscar"));
}

// -------------------------------------------------------------- database

class UtilitiesDb : public DbTest {
protected:
    // Sets January 2013 as the active month. SaldoAnterior needs this row; without it, it reports
    // Error 207.
    void parameters()
    {
        con().ExecuteAction(QStringLiteral("INSERT INTO ParametroCont (MesActivoInicio, MesActivoFin) VALUES (?, ?)"),
                            {QDate(2013, 1, 1), QDate(2013, 1, 31)});
    }
    // Adds one unposted "PD" entry and one Transaccion line per tuple of code, debit and credit.
    // Amounts are bound as Money values, and an empty list leaves the entry with no lines.
    void entry(int key, const QDate& date, const QString& description,
               std::initializer_list<std::tuple<const char*, const char*, const char*>> lines)
    {
        con().ExecuteAction(QStringLiteral("INSERT INTO Partida (PartSequencial, TipoDocumento, FechaPartida, "
                                           "DescripcionPartida, Posteada) VALUES (?, ?, ?, ?, 0)"),
                            {key, QStringLiteral("PD"), date, description});
        for (const auto& [code, debit, credit] : lines)
            con().ExecuteAction(QStringLiteral("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, "
                                               "Credito) VALUES (?, ?, ?, ?)"),
                                {key, QString::fromLatin1(code), QVariant::fromValue(m(debit)),
                                 QVariant::fromValue(m(credit))});
    }
};

// The balance is debits minus credits of the lines whose code starts with the prefix, from entries
// dated strictly before the date.
TEST_F(UtilitiesDb, SaldoAnteriorSumsThePrefixStrictlyBeforeTheDate)
{
    parameters();
    entry(1, {2013, 1, 15}, QStringLiteral("Apertura"), {{"1101", "100", "0"}, {"1102", "0", "30"}, {"2101", "0", "70"}});
    entry(2, {2013, 2, 1}, QStringLiteral("Febrero"), {{"1101", "50", "0"}, {"2101", "0", "50"}});
    entry(3, {2012, 12, 31}, QStringLiteral("Codigos raros"), {{"11%X", "7.25", "0"}, {"1_01", "3", "0"}});

    struct Case { const char* code; QDate before; const char* balance; };
    // Tracing "11" before 1 February: 100 debit on 1101 and 30 credit on 1102 give 70, and "11%X"
    // adds 7.25, giving 77.25. "1_01" does not start with "11". Trailing blanks on the prefix are
    // ignored, and "2" collects the 70 and 50 credits as -120.
    const Case cases[] = {
        {"11", {2013, 2, 1}, "77.25"},     // the entry of 1 February is not before it
        {"11", {2013, 2, 2}, "127.25"},
        {"11", {2013, 1, 15}, "7.25"},
        {"1101", {2013, 2, 2}, "150"},
        {"1101  ", {2013, 2, 2}, "150"},
        {"11%", {2013, 2, 2}, "7.25"},     // '%' is no wildcard
        {"1_", {2013, 2, 2}, "3"},         // nor is '_'
        {"2", {2013, 2, 2}, "-120"},
        {"3", {2013, 2, 2}, "0"},          // no line: NULL sum
        {"11", {2012, 12, 31}, "0"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Utilities::SaldoAnterior(k.before, QString::fromLatin1(k.code)), m(k.balance))
            << k.code << " " << k.before.toString(Qt::ISODate).toStdString();
    // None of these balances raises a message.
    EXPECT_TRUE(boxes.shown().isEmpty());

    // With the parameter row gone, the balance is an empty Money and Error 207 is shown once.
    con().ExecuteAction(QStringLiteral("DELETE FROM ParametroCont"));
    EXPECT_EQ(Utilities::SaldoAnterior(QDate(2013, 2, 2), QStringLiteral("11")), Money());
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Error 207: Error en el archivo de parametros, llame a soporte tecnico.")});
}

// The lines of a prefix in a date range are read by the plan their share of
// the book calls for on SQLite (a few accounts' lines through the account
// index, a few weeks' entries through the date index, otherwise every line
// in table order), and every plan gives the lines a plain join gives.
TEST_F(UtilitiesDb, TheLinesOfAPrefixAreReadByThePlanTheirShareOfTheBookCallsFor)
{
    // The book holds 100 entries three days apart through 2013, five in June 2014 and one on 3101.
    // That makes 106 entries and 212 lines, the counts the case comments refer to.
    parameters();
    for (int k = 1; k <= 100; ++k)
        entry(k, QDate(2013, 1, 1).addDays(k * 3), QStringLiteral("Mes"), {{"1101", "10", "0"}, {"2101", "0", "10"}});
    for (int k = 101; k <= 105; ++k)
        entry(k, QDate(2014, 6, k - 100), QStringLiteral("Junio"), {{"1102", "7.5", "0"}, {"2101", "0", "7.5"}});
    entry(106, {2013, 5, 5}, QStringLiteral("Otra"), {{"3101", "5", "0"}, {"2101", "0", "5"}});

    struct Case { const char* code; QDate desde, hasta; bool antes; const char* plan; };
    const Case cases[] = {
        {"3", {2013, 1, 1}, {2014, 12, 31}, false, "ix_transaccion_cta"},   // one line of the book's 212
        {"11", {2014, 6, 1}, {2014, 6, 30}, false, "ix_partida_fecha"},    // five entries of 106
        {"11", {2013, 1, 1}, {2013, 12, 31}, false, "SCAN B"},
        {"2", {}, {2014, 1, 1}, true, "SCAN B"},                           // what SaldoAnterior reads
        {"11", {}, {2013, 1, 10}, true, "ix_partida_fecha"},
    };
    for (const Case& k : cases) {
        const QString codigo = QString::fromLatin1(k.code);
        // sel.sql starts at the FROM clause, with B as the line alias, and sel.valores holds its
        // parameters. The test prefixes its own select list onto it.
        const ModConta::SeleccionLineas sel =
            ModConta::LineasDePrefijo(con(), codigo, int(codigo.size()), k.desde, k.hasta, k.antes);
        // The plain join applies the same filter. antes picks a strict bound, an invalid desde
        // drops the lower bound, and values follow the order of the ? marks.
        QString fechas = k.antes ? QStringLiteral("FechaPartida < ?") : QStringLiteral("FechaPartida <= ?");
        QVariantList valores{int(codigo.size()), codigo, k.hasta};
        if (k.desde.isValid()) {
            fechas += QStringLiteral(" and FechaPartida >= ?");
            valores << k.desde;
        }
        const Recordset llano = con().Execute(
            QStringLiteral("select count(*) as n, sum(Debito) as d from Partida P inner join Transaccion T on "
                           "P.PartSequencial = T.PartSequencial where substr(T.CtaContable, 1, ?) = ? and ") + fechas,
            valores);
        const Recordset plan = con().Execute(QStringLiteral("select count(*) as n, sum(B.Debito) as d ") + sel.sql, sel.valores);
        // Requiring a non-empty plain result keeps each comparison from passing on two empty sets.
        EXPECT_GT(llano.integer("n"), 0) << k.code;
        EXPECT_EQ(plan.integer("n"), llano.integer("n")) << k.code;
        EXPECT_EQ(plan.money("d"), llano.money("d")) << k.code;
        // The plan check uses SQLite's EXPLAIN QUERY PLAN and its detail column, so it runs only
        // off Postgres.
        if (isPostgres())
            continue;
        QStringList pasos;
        // The detail texts of all plan steps are joined and searched for the expected index name
        // or "SCAN B".
        for (Recordset e = con().Execute(QStringLiteral("explain query plan select count(*) ") + sel.sql, sel.valores);
             !e.isEOF(); e.MoveNext())
            pasos << e.text("detail");
        EXPECT_TRUE(pasos.join(' ').contains(QLatin1String(k.plan))) << k.code << ": " << pasos.join(" / ").toStdString();
    }
}

TEST_F(UtilitiesDb, BuscaCuentaAndAgregaCondicionBindTheirValues)
{
    con().ExecuteAction(QStringLiteral("INSERT INTO Catalogo (CtaContable, NombreCta, Operable) VALUES (?, ?, 1)"),
                        {QStringLiteral("1101"), QStringLiteral("Caja")});
    Recordset rs;
    struct Find { const char* code; bool found; };
    // A trailing blank still finds 1101, and the quoted text is matched as a literal code, so it
    // finds nothing. After every search the recordset stays open.
    for (const Find& k : {Find{"1101", true}, Find{"1101 ", true}, Find{"9999", false},
                          Find{"x' or '1'='1", false}}) {
        Utilities::BuscaCuenta(rs, con(), QString::fromLatin1(k.code));
        EXPECT_TRUE(rs.State()) << k.code;
        EXPECT_EQ(!rs.isEOF(), k.found) << k.code;
    }
    // The last search, for the quoted text, leaves zero records.
    EXPECT_EQ(rs.RecordCount(), 0);

    entry(1, {2013, 1, 15}, QStringLiteral("Pago a O'Hara"), {});
    entry(2, {2013, 1, 15}, QStringLiteral("Caja chica"), {});
    entry(3, {2013, 1, 16}, QStringLiteral("Pago a O'Hara"), {});

    struct Case { const char* number; const char* text; const char* date; QList<int> keys; };
    // A number of "0" or empty, and an empty text or date, add no condition. "%" in text acts as a
    // LIKE wildcard, and the date parses without zero padding.
    const Case cases[] = {
        {"0", "Pago a O'Hara", "", {1, 3}},
        {"", "Pago a O%", "15/01/2013", {1}},
        {"2", "", "", {2}},
        {"", "x' or '1'='1", "", {}},
        {"", "x' or '1'='1%", "", {}},
        {"0", "", "16/1/2013", {3}},
    };
    for (const Case& k : cases) {
        Utilities::Where where;
        Utilities::AgregaCondicion(where, QStringLiteral("PartSequencial"), QString::fromLatin1(k.number),
                                   QStringLiteral("Numeric"));
        Utilities::AgregaCondicion(where, QStringLiteral("DescripcionPartida"), QString::fromLatin1(k.text),
                                   QStringLiteral("String"));
        Utilities::AgregaCondicion(where, QStringLiteral("FechaPartida"), QString::fromLatin1(k.date),
                                   QStringLiteral("Date"));
        // No quote in the generated SQL shows that every value travels only as a bound parameter.
        EXPECT_FALSE(where.sql.contains(QLatin1Char('\''))) << where.sql.toStdString();
        Recordset found = con().Execute(
            QStringLiteral("select PartSequencial from Partida where") + where.sql + QStringLiteral(" order by 1"),
            where.params);
        QList<int> keys;
        for (; !found.isEOF(); found.MoveNext())
            keys << int(found.integer(QStringLiteral("PartSequencial")));
        EXPECT_EQ(keys, k.keys) << where.sql.toStdString();
    }

    Utilities::Where where;
    // A Numeric value is bound as a 64-bit integer and a String one through "like". Type names
    // match case-sensitively, so "numeric" adds nothing.
    Utilities::AgregaCondicion(where, QStringLiteral("PartSequencial"), QStringLiteral("15"), QStringLiteral("Numeric"));
    Utilities::AgregaCondicion(where, QStringLiteral("DescripcionPartida"), QStringLiteral("caja%"), QStringLiteral("String"));
    Utilities::AgregaCondicion(where, QStringLiteral("Otra"), QStringLiteral("1"), QStringLiteral("numeric"));
    EXPECT_EQ(where.sql, QStringLiteral(" PartSequencial=? and  DescripcionPartida like ? and "));
    EXPECT_EQ(where.params, (QVariantList{15LL, QStringLiteral("caja%")}));
}

TEST_F(UtilitiesDb, RecordMovesStopAtTheEndsAndSaySo)
{
    entry(1, {2013, 1, 15}, QStringLiteral("a"), {});
    entry(2, {2013, 1, 16}, QStringLiteral("b"), {});
    Recordset rs;
    rs.Open(QStringLiteral("select * from Partida order by PartSequencial"), &con(), LockType::Optimistic);
    auto key = [&] { return rs.integer(QStringLiteral("PartSequencial")); };

    // Two moves past the last record each give the "ultimo" notice and stay on key 2. The move
    // before the first record gives the "primer" notice and stays on key 1.
    Utilities::MueveUltimo(rs);
    Utilities::MueveSiguiente(rs);
    Utilities::MueveSiguiente(rs);
    EXPECT_EQ(key(), 2);
    Utilities::MuevePrimero(rs);
    Utilities::MueveAnterior(rs);
    EXPECT_EQ(key(), 1);
    ASSERT_EQ(boxes.shown().size(), 3);
    const QString last = QStringLiteral("Estamos en el ultimo registro....!");
    const QString first = QStringLiteral("Estamos en el primer registro....!");
    EXPECT_EQ(boxes.texts(), (QStringList{last, last, first}));
    for (const ShownMessage& s : boxes.shown()) {
        EXPECT_EQ(s.title, QStringLiteral("Mensaje de Sistema"));
        EXPECT_EQ(s.icon, MsgIcon::Question);
    }
    // The recordset is on key 1 here, so that is the row a confirmed delete removes.
    EXPECT_TRUE(Utilities::PuedeEditar(rs));

    boxes.clear();
    // boxes.answer sets the reply for the next confirmation. "No" keeps every row and "Yes"
    // deletes the current one, leaving only key 2.
    boxes.answer(MsgResult::No);
    Utilities::BorraRegistro(rs);
    boxes.answer(MsgResult::Yes);
    Utilities::BorraRegistro(rs);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Realmente desea borrar este registro...?"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Cuidado..!"));
    EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(con().scalar(QStringLiteral("select count(*) from Partida")).toInt(), 1);
    EXPECT_EQ(con().scalar(QStringLiteral("select PartSequencial from Partida")).toInt(), 2);

    // Nothing to edit: an empty recordset, one past its end, or none at all.
    const QString cannot = QStringLiteral("No puede editar. No existen registros, o no existe ninguno seleccionado.");
    boxes.clear();
    Recordset empty = con().Execute(QStringLiteral("select * from Partida where PartSequencial = ?"), {99});
    // Three refusals are checked, but only two messages are expected.
    EXPECT_FALSE(Utilities::PuedeEditar(empty));
    Recordset pastEnd = con().Execute(QStringLiteral("select * from Partida"));
    pastEnd.MoveNext();
    EXPECT_FALSE(Utilities::PuedeEditar(pastEnd));
    EXPECT_FALSE(Utilities::PuedeEditar(nullptr));
    EXPECT_EQ(boxes.texts(), (QStringList{cannot, cannot}));

    // On an empty recordset the data layer's own complaint is shown.
    boxes.clear();
    // Moving on an empty recordset shows a non-empty text that differs from the "ultimo" notice.
    Utilities::MueveSiguiente(empty);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_NE(boxes.shown()[0].text, last);
    EXPECT_FALSE(boxes.shown()[0].text.isEmpty());
}

TEST(ModContaSangria, IndentsByLevelAndNeverLosesTheName)
{
    const struct {
        quint8 nivel;
        const char* esperado;
    } casos[] = {{0, "Caja"}, {1, "Caja"}, {2, "  Caja"}, {3, "    Caja"},
                 {4, "      Caja"}, {5, "        Caja"}, {6, "        Caja"}, {7, "        Caja"}};
    for (const auto& c : casos)
        EXPECT_EQ(ModConta::SangriaNivel(c.nivel, QStringLiteral("Caja")), QLatin1String(c.esperado)) << int(c.nivel);
}

TEST_F(UtilitiesDb, AgregaCondicionWithAValueTheColumnCannotHoldMatchesNothing)
{
    entry(1, {2013, 1, 15}, QStringLiteral("Caja"), {});
    struct Case { const char* column; const char* value; const char* type; };
    const Case cases[] = {
        {"PartSequencial", "abc", "Numeric"},
        {"PartSequencial", "1x", "Numeric"},
        {"FechaPartida", "31/02/2013", "Date"},
        {"FechaPartida", "ayer", "Date"},
    };
    for (const Case& k : cases) {
        Utilities::Where where;
        Utilities::AgregaCondicion(where, QStringLiteral("DescripcionPartida"), QStringLiteral("Caja"), QStringLiteral("String"));
        Utilities::AgregaCondicion(where, QLatin1String(k.column), QLatin1String(k.value), QLatin1String(k.type));
        Recordset found;
        ASSERT_NO_THROW(found = con().Execute(QStringLiteral("select PartSequencial from Partida where") + where.sql,
                                              where.params)) << k.value;
        EXPECT_EQ(found.RecordCount(), 0) << k.value << ": " << where.sql.toStdString();
    }
}
