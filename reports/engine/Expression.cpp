/*
 * Parses expression text by recursive descent into a tree of shared, immutable nodes and evaluates
 * that tree against an ExpressionContext, which supplies field values, variables and aggregates.
 * Precedence runs from loosest to tightest: or, and, not, one comparison, + and -, * and /, unary
 * minus, then primaries. Faults in parsing and in arithmetic throw ReportError. An aggregate's
 * argument is kept as a separate Expression with its own source text and handed to the context
 * unevaluated. TextTemplate splits text into literal segments and bracketed expressions parsed the
 * same way.
 */
#include "reports/engine/Expression.h"

#include "data/Formats.h"
#include "reports/engine/DisplayFormat.h"
#include "reports/engine/ReportError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QLocale>
#include <cmath>
#include <functional>

namespace reports {

namespace {

// Not and Neg take one argument; every other operator takes two.
enum class Op { Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not, Neg };

enum class Function { Iif, Date, Upper, Lower, Trim, FormatFloat, FormatDateTime };

struct FunctionInfo {
    const char *name;
    Function function;
    int arguments;
};

// The argument counts are checked exactly once a call is parsed, so IIF(a, b) fails.
constexpr FunctionInfo kFunctions[] = {
    {"IIF", Function::Iif, 3},           {"DATE", Function::Date, 1},
    {"UPPER", Function::Upper, 1},       {"LOWER", Function::Lower, 1},
    {"TRIM", Function::Trim, 1},         {"FORMATFLOAT", Function::FormatFloat, 2},
    {"FORMATDATETIME", Function::FormatDateTime, 2},
};

struct AggregateInfo {
    const char *name;
    Aggregate kind;
};

// Matched against the upper-cased call name, so sum(...) and Sum(...) both work; aggregates are
// looked up before functions.
constexpr AggregateInfo kAggregates[] = {
    {"SUM", Aggregate::Sum}, {"COUNT", Aggregate::Count}, {"MIN", Aggregate::Min},
    {"MAX", Aggregate::Max}, {"AVG", Aggregate::Avg},
};

// Compared case-sensitively by isVariable, unlike keywords and function names; "#" belongs to the
// identifier because isIdentPart accepts it.
constexpr const char *kVariables[] = {"Page#", "TotalPages#", "Line#", "Date", "Time"};

}  // namespace

// One node type for every kind: a literal uses value, a field uses dataset and name, a variable
// uses name, an operator uses op and args, a call uses function and args, and an aggregate uses
// aggregate and argument.
struct Expression::Node {
    enum class Type { Literal, Field, Variable, Operator, Call, Aggregate };
    Type type = Type::Literal;
    QVariant value;
    QString dataset;     // field
    QString name;        // field name, variable name
    Op op = Op::Add;
    Function function = Function::Iif;
    reports::Aggregate aggregate = reports::Aggregate::Sum;
    std::shared_ptr<Expression> argument;   // aggregates; null for COUNT()
    QVector<std::shared_ptr<const Node>> args;
};

namespace {

using NodePtr = std::shared_ptr<const Expression::Node>;
using Node = Expression::Node;

bool isIdentStart(QChar c)
{
    // An identifier cannot start with a digit or "#", but "#" may follow, so Page# reads as one
    // name.
    return c.isLetter() || c == u'_';
}
bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

class Parser {
public:
    explicit Parser(const QString &text) : m_text(text) {}

    NodePtr parseAll()
    {
        // After the whole expression any text left over fails, e.g. "1 2" or "a < b < c".
        NodePtr node = parseOr();
        skipSpace();
        if (m_pos < m_text.size())
            fail(QStringLiteral("fazladan \"%1\"").arg(m_text.mid(m_pos)));
        return node;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        // The message carries the whole text and the 1-based position where parsing stopped.
        throw ReportError(QStringLiteral("\"%1\" ifadesi anlaşılamadı (%2. karakter): %3")
                              .arg(m_text)
                              .arg(m_pos + 1)
                              .arg(what));
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_text.size();
    }
    // Matches exactly and case-sensitively, with no word-boundary test; used for symbols.
    bool accept(QStringView token)
    {
        skipSpace();
        if (m_text.mid(m_pos, token.size()) == token) {
            m_pos += int(token.size());
            return true;
        }
        return false;
    }
    // A keyword, not the start of a longer identifier.
    bool acceptWord(QStringView word)
    {
        skipSpace();
        // The boundary test means "notes" is not read as "not" followed by "es".
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const int end = m_pos + int(word.size());
        if (end < m_text.size() && isIdentPart(m_text.at(end)))
            return false;
        m_pos = end;
        return true;
    }
    void expect(QStringView token)
    {
        if (!accept(token))
            fail(QStringLiteral("\"%1\" bekleniyordu").arg(token));
    }

    // The node is a fresh Operator whose children are the given operands in order.
    static NodePtr op(Op o, QVector<NodePtr> args)
    {
        auto n = std::make_shared<Node>();
        n->type = Node::Type::Operator;
        n->op = o;
        n->args = std::move(args);
        return n;
    }

    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        // The loop makes chains left-associative: "a or b or c" becomes Or(Or(a, b), c).
        while (acceptWord(u"or"))
            left = op(Op::Or, {left, parseAnd()});
        return left;
    }
    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (acceptWord(u"and"))
            left = op(Op::And, {left, parseNot()});
        return left;
    }
    NodePtr parseNot()
    {
        // Recursion allows "not not x"; since not binds looser than comparisons, "not a = b" is
        // Not(a = b).
        if (acceptWord(u"not"))
            return op(Op::Not, {parseNot()});
        return parseComparison();
    }
    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        // Two-character tokens come before their one-character prefixes; otherwise "<=" would
        // match "<" and the "=" left over would fail as an unexpected character.
        static const std::pair<const char16_t *, Op> ops[] = {
            {u"<>", Op::Ne}, {u"<=", Op::Le}, {u">=", Op::Ge}, {u"=", Op::Eq}, {u"<", Op::Lt}, {u">", Op::Gt}};
        for (const auto &[token, o] : ops) {
            // Only one comparison is taken, returning at once; a second comparison operator is
            // left for parseAll to reject.
            if (accept(QStringView(token)))
                return op(o, {left, parseAdditive()});
        }
        return left;
    }
    NodePtr parseAdditive()
    {
        NodePtr left = parseMultiplicative();
        for (;;) {
            if (accept(u"+"))
                left = op(Op::Add, {left, parseMultiplicative()});
            else if (accept(u"-"))
                left = op(Op::Sub, {left, parseMultiplicative()});
            else
                return left;
        }
    }
    NodePtr parseMultiplicative()
    {
        NodePtr left = parseUnary();
        for (;;) {
            if (accept(u"*"))
                left = op(Op::Mul, {left, parseUnary()});
            else if (accept(u"/"))
                left = op(Op::Div, {left, parseUnary()});
            else
                return left;
        }
    }
    NodePtr parseUnary()
    {
        // Unary minus binds tighter than "*", so "-2*3" is Neg(2) * 3.
        if (accept(u"-"))
            return op(Op::Neg, {parseUnary()});
        return parsePrimary();
    }

    QString quoted(QChar quote)
    {
        // m_pos is on the opening quote; a doubled quote stands for one.
        QString out;
        // Gives the text between the quotes, so 'it''s' yields it's; running out of text before
        // the closing quote fails.
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == quote) {
                if (m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                    out += c;
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
        fail(QStringLiteral("kapanmayan tırnak"));
    }

    QString identifier()
    {
        // Reads from m_pos without testing the first character; callers test isIdentStart first.
        const int start = m_pos;
        while (m_pos < m_text.size() && isIdentPart(m_text.at(m_pos)))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    NodePtr parsePrimary()
    {
        if (atEnd())
            fail(QStringLiteral("ifade eksik"));
        const QChar c = m_text.at(m_pos);
        auto n = std::make_shared<Node>();
        if (c == u'(') {
            ++m_pos;
            NodePtr inner = parseOr();
            expect(u")");
            // Parentheses only group; they add no node of their own.
            return inner;
        }
        if (c == u'\'') {
            n->value = quoted(c);
            return n;
        }
        // A number is digits and dots, with no sign or exponent; a dot makes a double, otherwise a
        // qlonglong, and "1.2.3" or an integer too large for qlonglong fails. ".5" is not a number
        // and fails as unexpected.
        if (c.isDigit()) {
            const int start = m_pos;
            while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == u'.'))
                ++m_pos;
            const QString digits = m_text.mid(start, m_pos - start);
            bool ok = false;
            if (digits.contains(u'.'))
                n->value = digits.toDouble(&ok);
            else
                n->value = digits.toLongLong(&ok);
            if (!ok)
                fail(QStringLiteral("\"%1\" bir sayı değil").arg(digits));
            return n;
        }
        if (!isIdentStart(c))
            fail(QStringLiteral("beklenmeyen \"%1\"").arg(c));

        const QString name = identifier();
        // A name directly followed by "(" is a call; any call name outside both tables fails.
        if (accept(u"(")) {
            const QString upper = name.toUpper();
            for (const AggregateInfo &a : kAggregates) {
                if (upper == QLatin1String(a.name)) {
                    n->type = Node::Type::Aggregate;
                    n->aggregate = a.kind;
                    // Empty parentheses are allowed only for COUNT, which leaves argument null.
                    if (!accept(u")")) {
                        skipSpace();
                        // The argument's source is the trimmed text between where parsing started
                        // and where it stopped, so "SUM( x.a * 2 )" gets "x.a * 2".
                        const int start = m_pos;
                        NodePtr inner = parseOr();
                        n->argument = std::make_shared<Expression>(
                            Expression::fromNode(m_text.mid(start, m_pos - start).trimmed(), inner));
                        expect(u")");
                    } else if (a.kind != Aggregate::Count) {
                        fail(QStringLiteral("%1 bir değer ister").arg(upper));
                    }
                    return n;
                }
            }
            for (const FunctionInfo &f : kFunctions) {
                if (upper == QLatin1String(f.name)) {
                    n->type = Node::Type::Call;
                    n->function = f.function;
                    if (!accept(u")")) {
                        do {
                            // Each argument is a full expression, separated by commas.
                            n->args << parseOr();
                        } while (accept(u","));
                        expect(u")");
                    }
                    if (n->args.size() != f.arguments)
                        fail(QStringLiteral("%1 %2 değer ister").arg(upper).arg(f.arguments));
                    return n;
                }
            }
            fail(QStringLiteral("bilinmeyen işlev %1").arg(name));
        }
        // A field reference is dataset.field; the field is an identifier or a double-quoted name,
        // which may hold spaces, and an empty quoted name fails. The dataset name is kept as
        // written.
        if (accept(u".")) {
            n->type = Node::Type::Field;
            n->dataset = name;
            skipSpace();
            if (m_pos < m_text.size() && m_text.at(m_pos) == u'"')
                n->name = quoted(u'"');
            else if (m_pos < m_text.size() && isIdentStart(m_text.at(m_pos)))
                n->name = identifier();
            else
                fail(QStringLiteral("alan adı bekleniyordu"));
            if (n->name.isEmpty())
                fail(QStringLiteral("alan adı boş"));
            return n;
        }
        // true and false, in any case, are checked before variables, so they can never name one.
        if (acceptKeywordValue(name, n))
            return n;
        // Any other bare name must be a listed variable, spelled exactly.
        if (!Expression::isVariable(name))
            fail(QStringLiteral("bilinmeyen değişken %1").arg(name));
        n->type = Node::Type::Variable;
        n->name = name;
        return n;
    }

    static bool acceptKeywordValue(const QString &name, const std::shared_ptr<Node> &n)
    {
        if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            n->value = true;
            return true;
        }
        if (name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            n->value = false;
            return true;
        }
        return false;
    }

    QString m_text;
    int m_pos = 0;
};

// --- evaluation ----------------------------------------------------------------

bool isIntegral(const QVariant &v)
{
    // Every number type except double and float counts as integral for arithmetic.
    const int type = v.metaType().id();
    return isNumber(v) && type != QMetaType::Double && type != QMetaType::Float;
}

// Empty is false, booleans are themselves, numbers are true when non-zero, strings when non-empty
// (so '0' is true), and anything else, such as a date, is true.
bool truth(const QVariant &v)
{
    if (isEmptyValue(v))
        return false;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    if (v.metaType().id() == QMetaType::QString)
        return !v.toString().isEmpty();
    return true;
}

}  // namespace

// Empty values sort first and equal each other. Numbers compare as doubles; dates and date-times
// mix, with a date taken as the start of its day; times compare with times. Any other pair
// compares its display text case-sensitively, so the number 10 against the string '9' compares
// "10" with "9" and comes out less.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = isEmptyValue(a);
    const bool bn = isEmptyValue(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    const bool aDate = ta == QMetaType::QDate || ta == QMetaType::QDateTime;
    const bool bDate = tb == QMetaType::QDate || tb == QMetaType::QDateTime;
    if (aDate && bDate) {
        const QDateTime x = ta == QMetaType::QDate ? a.toDate().startOfDay() : a.toDateTime();
        const QDateTime y = tb == QMetaType::QDate ? b.toDate().startOfDay() : b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QTime && tb == QMetaType::QTime)
        return a.toTime() < b.toTime() ? -1 : (a.toTime() > b.toTime() ? 1 : 0);
    const int c = displayValue(a).compare(displayValue(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

int compare(const QVariant &a, const QVariant &b)
{
    return compareValues(a, b);
}

QVariant arithmetic(Op o, const QVariant &a, const QVariant &b)
{
    // With a string on either side "+" joins display texts: 'No ' + 5 gives "No 5".
    if (o == Op::Add && (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString))
        return displayValue(a) + displayValue(b);
    // A number added to a date-time counts days, fractions included: 0.5 adds 43200 seconds. Only
    // a date or date-time on the left side is handled.
    if (o == Op::Add && a.metaType().id() == QMetaType::QDateTime && isNumber(b))
        return a.toDateTime().addSecs(qint64(std::llround(b.toDouble() * 86400)));
    if (o == Op::Add && a.metaType().id() == QMetaType::QDate && isNumber(b))
        return a.toDate().addDays(b.toLongLong());
    if (isEmptyValue(a) && isEmptyValue(b))
        return QVariant();
    // One empty operand counts as 0, so empty + 3 is 3; two empties give empty.
    const QVariant x = isEmptyValue(a) ? QVariant(0) : a;
    const QVariant y = isEmptyValue(b) ? QVariant(0) : b;
    if (!isNumber(x) || !isNumber(y))
        throw ReportError(QStringLiteral("\"%1\" ile \"%2\" üzerinde hesap yapılamaz").arg(displayValue(a), displayValue(b)));
    // Two integral operands keep integer results except in division, so 7 / 2 is 3.5.
    if (isIntegral(x) && isIntegral(y) && o != Op::Div) {
        const qlonglong i = x.toLongLong();
        const qlonglong j = y.toLongLong();
        return o == Op::Add ? i + j : (o == Op::Sub ? i - j : i * j);
    }
    const double i = x.toDouble();
    const double j = y.toDouble();
    switch (o) {
    case Op::Add:
        return i + j;
    case Op::Sub:
        return i - j;
    case Op::Mul:
        return i * j;
    default:
        if (j == 0)
            return QVariant();  // nothing sensible to print
        return i / j;
    }
}

QVariant evaluateNode(const Node &n, ExpressionContext &context);

QVariant callFunction(const Node &n, ExpressionContext &context)
{
    // IIF evaluates only the branch it chooses.
    if (n.function == Function::Iif)
        return truth(evaluateNode(*n.args[0], context)) ? evaluateNode(*n.args[1], context)
                                                        : evaluateNode(*n.args[2], context);
    const QVariant a = evaluateNode(*n.args[0], context);
    switch (n.function) {
    case Function::Date:
        // DATE drops the time of a date-time, passes a date through and gives empty for anything
        // else.
        if (a.metaType().id() == QMetaType::QDateTime)
            return a.toDateTime().date();
        if (a.metaType().id() == QMetaType::QDate)
            return a;
        return QVariant();
    case Function::Upper:
        // UPPER and LOWER work on the display text with Turkish casing rules.
        return QLocale(QLocale::Turkish).toUpper(displayValue(a));
    case Function::Lower:
        return QLocale(QLocale::Turkish).toLower(displayValue(a));
    case Function::Trim:
        return displayValue(a).trimmed();
    case Function::FormatFloat:
    case Function::FormatDateTime:
        // The first argument is the pattern and the second the value; the value's own type decides
        // how the pattern is read, so both names behave the same.
        return formatValue(evaluateNode(*n.args[1], context), a.toString());
    case Function::Iif:
        break;
    }
    return QVariant();
}

QVariant evaluateNode(const Node &n, ExpressionContext &context)
{
    // Leaf kinds and calls return here; only operators go on to the switches below.
    switch (n.type) {
    case Node::Type::Literal:
        return n.value;
    case Node::Type::Field:
        return context.field(n.dataset, n.name);
    case Node::Type::Variable:
        return context.variable(n.name);
    case Node::Type::Aggregate:
        return context.aggregate(n.aggregate, n.argument.get());
    case Node::Type::Call:
        return callFunction(n, context);
    case Node::Type::Operator:
        break;
    }
    switch (n.op) {
    case Op::Not:
        return !truth(evaluateNode(*n.args[0], context));
    case Op::Neg: {
        const QVariant v = evaluateNode(*n.args[0], context);
        // Negating empty stays empty; a non-number throws.
        if (isEmptyValue(v))
            return QVariant();
        if (!isNumber(v))
            throw ReportError(QStringLiteral("\"%1\" sayı değil").arg(displayValue(v)));
        return isIntegral(v) ? QVariant(-v.toLongLong()) : QVariant(-v.toDouble());
    }
    case Op::And:
        // C++ && and || stop early, so the right operand is evaluated only when the left one does
        // not decide; the result is a bool.
        return truth(evaluateNode(*n.args[0], context)) && truth(evaluateNode(*n.args[1], context));
    case Op::Or:
        return truth(evaluateNode(*n.args[0], context)) || truth(evaluateNode(*n.args[1], context));
    default:
        break;
    }
    // The remaining operators evaluate both operands, left first.
    const QVariant a = evaluateNode(*n.args[0], context);
    const QVariant b = evaluateNode(*n.args[1], context);
    switch (n.op) {
    case Op::Eq:
        return compare(a, b) == 0;
    case Op::Ne:
        return compare(a, b) != 0;
    case Op::Lt:
        return compare(a, b) < 0;
    case Op::Gt:
        return compare(a, b) > 0;
    case Op::Le:
        return compare(a, b) <= 0;
    case Op::Ge:
        return compare(a, b) >= 0;
    default:
        return arithmetic(n.op, a, b);
    }
}

bool anyNode(const Node &n, const std::function<bool(const Node &)> &test)
{
    // Searches depth-first, the node before its children, through args only; an aggregate's
    // argument is a separate Expression and is not searched.
    if (test(n))
        return true;
    for (const NodePtr &child : n.args) {
        if (anyNode(*child, test))
            return true;
    }
    return false;
}

}  // namespace

bool isEmptyValue(const QVariant &value)
{
    // Both an invalid QVariant and a null one of any type count as empty.
    return !value.isValid() || value.isNull();
}

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression &) = default;
Expression &Expression::operator=(const Expression &) = default;

// Wraps an already parsed tree with its source text; aggregate arguments are built this way.
Expression Expression::fromNode(const QString &source, std::shared_ptr<const Node> root)
{
    Expression e;
    e.m_source = source;
    e.m_root = std::move(root);
    return e;
}

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_source = text;
    // Throws ReportError when the text cannot be parsed.
    e.m_root = Parser(text).parseAll();
    return e;
}

QVariant Expression::evaluate(ExpressionContext &context) const
{
    // An Expression with no root, as default-constructed, evaluates to empty.
    if (!m_root)
        return QVariant();
    return evaluateNode(*m_root, context);
}

bool Expression::isField(QString *dataset, QString *field) const
{
    // True only when the whole expression is one field reference: "x.a" but not "x.a + 1". Either
    // out-pointer may be null.
    if (!m_root || m_root->type != Node::Type::Field)
        return false;
    if (dataset)
        *dataset = m_root->dataset;
    if (field)
        *field = m_root->name;
    return true;
}

bool Expression::usesTotalPages() const
{
    return m_root && anyNode(*m_root, [](const Node &n) {
               return n.type == Node::Type::Variable && n.name == QLatin1String("TotalPages#");
           });
}

bool Expression::usesAggregate() const
{
    return m_root && anyNode(*m_root, [](const Node &n) { return n.type == Node::Type::Aggregate; });
}

bool Expression::isVariable(const QString &name)
{
    for (const char *v : kVariables) {
        if (name == QLatin1String(v))
            return true;
    }
    return false;
}

// Splits text into literal segments and one expression segment per bracketed part: "Page [Page#]
// of [TotalPages#]" gives "Page ", Page#, " of ", TotalPages#. A "]" outside any bracket stays
// literal.
TextTemplate TextTemplate::parse(const QString &text)
{
    TextTemplate t;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // The matching "]": brackets inside quotes do not count.
        int depth = 0;
        // Depth counts nested brackets, and either quote character hides brackets until the same
        // quote closes it.
        int j = i;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
        }
        // A "[" with no matching "]" throws.
        if (j >= text.size())
            throw ReportError(QStringLiteral("\"%1\" metninde \"[\" kapanmıyor").arg(text));
        if (!literal.isEmpty()) {
            t.m_segments.append({literal, nullptr});
            literal.clear();
        }
        // The text between the brackets is parsed on its own, so an empty "[]" fails as a missing
        // expression.
        auto expression = std::make_shared<Expression>(Expression::parse(text.mid(i + 1, j - i - 1)));
        t.m_segments.append({QString(), expression});
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.m_segments.append({literal, nullptr});
    return t;
}

bool TextTemplate::isConstant() const
{
    // True when no segment holds an expression, including for empty text.
    for (const Segment &s : m_segments) {
        if (s.expression)
            return false;
    }
    return true;
}

const Expression *TextTemplate::single() const
{
    // Non-null only when the text is exactly one bracketed expression: "[x.a]" but not " [x.a]".
    return m_segments.size() == 1 && m_segments.first().expression ? m_segments.first().expression.get() : nullptr;
}

bool TextTemplate::usesTotalPages() const
{
    for (const Segment &s : m_segments) {
        if (s.expression && s.expression->usesTotalPages())
            return true;
    }
    return false;
}

}  // namespace reports
