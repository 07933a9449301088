/*
 * Turns typed formulas into their stored form and computes their results exactly. A
 * recursive-descent evaluator reads the text once: comparison calls additive, which calls term,
 * then unary, then primary, and each level returns an Operand that stays a reference until deref()
 * reads its cell. Cell contents come only through Cells. Anything that cannot be computed exactly
 * throws Unevaluable, which evaluate() turns into nullopt. The branch of IF that is not taken is
 * parsed with skipping_ raised, so its syntax is checked but no cell in it is read.
 */
#include "Formula.h"

#include <QRegularExpression>
#include <cstdint>

namespace sheet::formula {

// Trims first and adds "=" only when it is missing. Each quote toggles inText, so quoted text
// keeps its case: "=if(a1=\"ok\",1,0)" becomes "=IF(A1=\"ok\",1,0)". A doubled quote toggles twice
// and stays inside the text.
QString normalise(const QString& typed)
{
    QString out = typed.trimmed();
    if (!out.startsWith('='))
        out.prepend('=');
    bool inText = false;
    for (QChar& c : out) {
        if (c == '"')
            inText = !inText;
        else if (!inText)
            c = c.toUpper();
    }
    return out;
}

namespace {

// Thrown inside the evaluator for anything it cannot compute exactly.
struct Unevaluable {};

// Bool exists only for comparisons and TRUE/FALSE; evaluate() cannot store it as a result.
struct Val {
    enum class Type { Empty, Number, Text, Bool } type = Type::Empty;
    Money number;
    QString text;
    bool flag = false;

    static Val num(Money m) { Val v; v.type = Type::Number; v.number = m; return v; }
    static Val str(const QString& s) { Val v; v.type = Type::Text; v.text = s; return v; }
    static Val boolean(bool b) { Val v; v.type = Type::Bool; v.flag = b; return v; }
};

// A parsed operand: a value, or a reference kept as such so that SUM can
// treat the cells of a range apart from values written into the formula.
struct Operand {
    bool isRef = false;
    Area area;
    Val value;
};

// A plain decimal with at most four decimals, as text in arithmetic is read.
std::optional<Money> exactNumber(const QString& text)
{
    // Accepts "12", "12.", ".5" and "-3.25". Rejects exponents, spaces and thousands separators.
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    const qsizetype dot = text.indexOf('.');
    QString decimals = dot < 0 ? QString() : text.mid(dot + 1);
    // Trailing zeros are dropped before counting decimals, so "1.50000" counts as one decimal and
    // passes. Integer digits are counted as written, leading zeros included, so 15 digits give
    // none.
    while (decimals.endsWith('0'))
        decimals.chop(1);
    QString intPart = dot < 0 ? text : text.left(dot);
    intPart.remove('+').remove('-');
    if (decimals.size() > 4 || intPart.size() > 14)
        return std::nullopt;
    return Money::parse(text);
}

// A result within what money holds; past it, none.
Money checked(__int128 raw)
{
    // The sums and products before this run in __int128, so a result past money's range reaches
    // here intact and throws instead of wrapping.
    if (raw > Money::kMaxRaw || raw < -Money::kMaxRaw)
        throw Unevaluable{};
    return Money::fromRawWide(raw);
}

class Evaluator {
public:
    Evaluator(const QString& text, Cells& cells) : s_(text), cells_(cells) {}

    Val run()
    {
        pos_ = s_.startsWith('=') ? 1 : 0;
        // The final deref makes a bare range such as "=A1:B2" unevaluable, since it is not a
        // single cell.
        Val v = deref(comparison());
        skipBlanks();
        // Leftover text, as in "=1 2", makes the whole formula unevaluable rather than giving the
        // first part.
        if (pos_ != s_.size())
            throw Unevaluable{};
        return v;
    }

private:
    const QString& s_;
    Cells& cells_;
    qsizetype pos_ = 0;
    // Inside the branch of IF that is not taken: parsed, not computed.
    int skipping_ = 0;

    void skipBlanks()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    bool peek(QChar c)
    {
        skipBlanks();
        return pos_ < s_.size() && s_[pos_] == c;
    }
    bool eat(QChar c)
    {
        if (!peek(c))
            return false;
        ++pos_;
        return true;
    }
    void expect(QChar c)
    {
        if (!eat(c))
            throw Unevaluable{};
    }

    Val deref(const Operand& o)
    {
        if (!o.isRef)
            return o.value;
        // While skipping, the cell is not read, so an uncomputable or cyclic cell in an untaken IF
        // branch does not fail the formula.
        if (skipping_)
            return Val{};
        if (!o.area.isSingleCell())
            throw Unevaluable{};   // implicit intersection: not ours to guess
        return cellValue(o.area.firstRow, o.area.firstColumn);
    }

    Val cellValue(int row, int column)
    {
        const std::optional<CellValue> v = cells_.resultAt(row, column);
        // nullopt from Cells marks a formula cell without a computable result, as the Cells
        // contract describes; the failure spreads to every formula that reads it.
        if (!v)
            throw Unevaluable{};
        switch (v->kind()) {
        case CellValue::Kind::Number: return Val::num(v->number());
        case CellValue::Kind::Text: return Val::str(v->text());
        // A date takes part as its serial day count, so "=A1+1" of a date gives the next serial
        // number, not a date.
        case CellValue::Kind::Date: return Val::num(Money::fromUnits(dateSerial(v->date())));
        default: return Val{};
        }
    }

    Money numeric(const Val& v)
    {
        switch (v.type) {
        case Val::Type::Empty: return Money();
        case Val::Type::Number: return v.number;
        case Val::Type::Bool: return Money::fromUnits(v.flag ? 1 : 0);
        // Text counts in arithmetic only as a plain exact decimal: "2.5"+1 gives 3.5, "abc"+1 is
        // unevaluable.
        case Val::Type::Text:
            if (const auto m = exactNumber(v.text))
                return *m;
            throw Unevaluable{};
        }
        throw Unevaluable{};
    }

    // -1, 0 or 1 under the spreadsheet's ordering: numbers before texts
    // before logical values, texts without regard to case, empty as the
    // other side's zero value.
    static int compare(Val a, Val b)
    {
        auto rank = [](const Val& v) { return v.type == Val::Type::Number ? 0 : v.type == Val::Type::Text ? 1 : 2; };
        auto fill = [](Val& e, const Val& other) {
            if (e.type != Val::Type::Empty)
                return;
            if (other.type == Val::Type::Text)
                e = Val::str(QString());
            else if (other.type == Val::Type::Bool)
                e = Val::boolean(false);
            else
                e = Val::num(Money());
        };
        // An empty side takes the other side's type. Empty against "" or FALSE is therefore equal.
        // When both sides are empty, the first fill makes a the number 0 and the second makes b 0.
        fill(a, b);
        fill(b, a);
        if (rank(a) != rank(b))
            return rank(a) < rank(b) ? -1 : 1;
        switch (a.type) {
        case Val::Type::Number: return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        case Val::Type::Text: {
            const int c = a.text.compare(b.text, Qt::CaseInsensitive);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        default: return a.flag == b.flag ? 0 : a.flag ? 1 : -1;
        }
    }

    Operand value(const Val& v)
    {
        Operand o;
        o.value = v;
        return o;
    }

    Operand comparison()
    {
        Operand left = additive();
        for (;;) {
            skipBlanks();
            QString op;
            // Two-character operators are tried first, so "<=" is never read as "<" followed by
            // "=".
            for (const char* candidate : {"<>", "<=", ">=", "<", ">", "="}) {
                if (s_.mid(pos_).startsWith(QLatin1String(candidate))) {
                    op = QLatin1String(candidate);
                    break;
                }
            }
            if (op.isEmpty())
                return left;
            pos_ += op.size();
            const Operand right = additive();
            if (skipping_) {
                left = value(Val{});
                continue;
            }
            const int c = compare(deref(left), deref(right));
            bool r = false;
            if (op == "=") r = c == 0;
            else if (op == "<>") r = c != 0;
            else if (op == "<") r = c < 0;
            else if (op == ">") r = c > 0;
            else if (op == "<=") r = c <= 0;
            else r = c >= 0;
            left = value(Val::boolean(r));
        }
    }

    Operand additive()
    {
        Operand left = term();
        for (;;) {
            const bool plus = peek('+'), minus = peek('-');
            if (!plus && !minus)
                return left;
            // peek() has already skipped blanks, so this steps over the operator itself.
            ++pos_;
            const Operand right = term();
            if (skipping_) {
                left = value(Val{});
                continue;
            }
            const __int128 a = numeric(deref(left)).rawWide(), b = numeric(deref(right)).rawWide();
            left = value(Val::num(checked(plus ? a + b : a - b)));
        }
    }

    Operand term()
    {
        Operand left = unary();
        for (;;) {
            const bool times = peek('*'), divide = peek('/');
            if (!times && !divide)
                return left;
            ++pos_;
            const Operand right = unary();
            if (skipping_) {
                left = value(Val{});
                continue;
            }
            const __int128 a = numeric(deref(left)).rawWide(), b = numeric(deref(right)).rawWide();
            __int128 raw;
            if (times) {
                // The product of two raw values carries the scale twice, so it is divided once by
                // kScale. A remainder means more than four decimals, as in 0.001*0.01.
                const __int128 p = a * b;
                if (p % Money::kScale != 0)
                    throw Unevaluable{};   // more than four decimals
                raw = p / Money::kScale;
            } else {
                if (b == 0)
                    throw Unevaluable{};   // #DIV/0!
                // The numerator is scaled first so the quotient comes out in raw units. For
                // example, 1/8 gives 0.125 exactly, while 1/3 leaves a remainder and throws.
                const __int128 n = a * Money::kScale;
                if (n % b != 0)
                    throw Unevaluable{};
                raw = n / b;
            }
            left = value(Val::num(checked(raw)));
        }
    }

    Operand unary()
    {
        if (eat('-')) {
            const Operand o = unary();
            if (skipping_)
                return value(Val{});
            // Negation works on the wide raw value, so negating an extreme value is still
            // range-checked.
            return value(Val::num(checked(-numeric(deref(o)).rawWide())));
        }
        if (eat('+'))
            return unary();
        return primary();
    }

    Operand primary()
    {
        skipBlanks();
        if (pos_ >= s_.size())
            throw Unevaluable{};
        const QChar c = s_[pos_];
        if (c == '(') {
            ++pos_;
            Operand o = comparison();
            expect(')');
            return o;
        }
        if (c == '"')
            return value(Val::str(quoted()));
        if (c.isDigit() || c == '.') {
            const qsizetype start = pos_;
            // Digits and dots are taken greedily; "1.2.3" is collected here and then rejected by
            // exactNumber.
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == '.'))
                ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == 'E' || s_[pos_] == '%'))
                throw Unevaluable{};
            const auto m = exactNumber(s_.mid(start, pos_ - start));
            if (!m)
                throw Unevaluable{};
            return value(Val::num(*m));
        }
        // A word may hold "$", "_" and ".", so "$B$3" and defined names arrive whole. What follows
        // it decides whether it is a function, another sheet, a logical value or a reference.
        const QString w = word();
        if (w.isEmpty())
            throw Unevaluable{};
        if (peek('('))
            return function(w);
        if (peek('!'))
            throw Unevaluable{};   // another sheet
        if (w == "TRUE" || w == "FALSE")
            return value(Val::boolean(w == "TRUE"));
        return reference(w);
    }

    QString quoted()
    {
        ++pos_;
        QString out;
        for (;;) {
            if (pos_ >= s_.size())
                throw Unevaluable{};
            if (s_[pos_] == '"') {
                // A doubled quote stands for one quote character: "a""b" reads as a"b. An
                // unterminated text throws.
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '"') {
                    out += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return out;
            }
            out += s_[pos_++];
        }
    }

    QString word()
    {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == '$' || s_[pos_] == '_' || s_[pos_] == '.'))
            ++pos_;
        return s_.mid(start, pos_ - start);
    }

    Operand reference(const QString& first)
    {
        Operand o;
        o.isRef = true;
        QString address = first;
        if (eat(':')) {
            skipBlanks();
            // The second half of a range is joined as text, so "A1:B2", "h1:a1" and "G:H" all go
            // through Area::parse.
            address += ':' + word();
        }
        try {
            o.area = Area::parse(address);
        } catch (...) {
            throw Unevaluable{};   // a name or something else the layer does not know
        }
        return o;
    }

    QList<Operand> arguments()
    {
        expect('(');
        QList<Operand> args;
        if (eat(')'))
            return args;
        for (;;) {
            // An empty argument, as in SUM(1,,2), becomes an Empty value that counts as zero.
            if (peek(',') || peek(')'))
                args.append(value(Val{}));
            else
                args.append(comparison());
            if (eat(')'))
                return args;
            expect(',');
        }
    }

    Operand function(const QString& name)
    {
        if (name == "IF")
            return ifFunction();
        const QList<Operand> args = arguments();
        // While skipping, the arguments are parsed but the name is not checked, so an unknown
        // function in an untaken IF branch does not fail.
        if (skipping_)
            return value(Val{});
        if (name != "SUM")
            throw Unevaluable{};
        __int128 total = 0;
        for (const Operand& a : args) {
            if (a.isRef) {
                // Texts, logical values and empty cells of a range are left out.
                bool failed = false;
                // References, single cells included, add only their number and date cells,
                // skipping text. Values written into the formula go through numeric(): SUM("3")
                // adds 3, SUM("x") fails. A failure inside the callback is carried out through
                // failed.
                cells_.forEachFilled(a.area, [&](int row, int column) {
                    if (failed)
                        return;
                    try {
                        const Val v = cellValue(row, column);
                        if (v.type == Val::Type::Number)
                            total += v.number.rawWide();
                    } catch (const Unevaluable&) {
                        failed = true;
                    }
                });
                if (failed)
                    throw Unevaluable{};
            } else {
                total += numeric(a.value).rawWide();
            }
            // The running total is checked after each argument, so it fails as soon as it leaves
            // money's range, even if later arguments would bring it back.
            checked(total);
        }
        return value(Val::num(checked(total)));
    }

    Operand ifFunction()
    {
        expect('(');
        // The condition is read as follows: a logical value as itself, a number as true when
        // nonzero, empty as false. Text makes the formula unevaluable.
        const Operand condition = comparison();
        bool chosen = false;
        if (!skipping_) {
            const Val c = deref(condition);
            switch (c.type) {
            case Val::Type::Bool: chosen = c.flag; break;
            case Val::Type::Number: chosen = !c.number.isZero(); break;
            case Val::Type::Empty: chosen = false; break;
            case Val::Type::Text: throw Unevaluable{};
            }
        }
        // Stays FALSE when the chosen branch is an omitted else, as in IF(FALSE,1). evaluate()
        // then gives nullopt.
        Operand result = value(Val::boolean(false));
        auto branch = [&](bool taken) {
            if (!taken)
                ++skipping_;
            // An empty branch argument gives 0, as in IF(A1>0,,5).
            const Operand o = (peek(',') || peek(')')) ? value(Val::num(Money())) : comparison();
            if (!taken)
                --skipping_;
            else
                result = value(skipping_ ? Val{} : deref(o));
        };
        expect(',');
        branch(chosen);
        if (eat(',')) {
            branch(!chosen);
        }
        expect(')');
        // Inside an outer untaken branch, even the taken branch yields Empty.
        if (skipping_)
            return value(Val{});
        return result;
    }
};

} // namespace

std::optional<CellValue> evaluate(const QString& formula, Cells& cells)
{
    try {
        const Val v = Evaluator(formula, cells).run();
        switch (v.type) {
        case Val::Type::Number: return CellValue::number(v.number);
        case Val::Type::Empty: return CellValue::number(Money());   // "=B1" of an empty B1 shows 0
        case Val::Type::Text: return CellValue::text(v.text);
        // TRUE/FALSE results give nullopt, so "=A1>0" is stored without a value.
        case Val::Type::Bool: return std::nullopt;   // the writer stores numbers and texts only
        }
    } catch (const Unevaluable&) {
    }
    return std::nullopt;
}

} // namespace sheet::formula
