/*
 * Decides whether a SELECT is plain enough to take an extra condition, and where that condition
 * would go. tokenize turns the text into tokens tagged with their parenthesis depth, skipping
 * comments. analyseSelect walks only the depth-0 tokens to find FROM, the WHERE body and the first
 * later clause, and collects each FROM table with the text that refers to it (its alias, or its
 * name as written). The shape is marked safe only when every check passes. addCondition then
 * splices a condition into the original text at those positions, and qualifierFor gives the
 * reference to use for one table.
 */
#include "data/dataset/SqlShape.h"

#include <QSet>

namespace db {

namespace {

struct Token {
    enum Kind { Word, Quoted, String, Number, Symbol, Param } kind;
    int pos;
    int len;
    int depth;      // parenthesis depth the token stands at
    QString upper;  // words upper-cased, quoted identifiers without quotes, symbols as they are
};

bool identChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Token positions and lengths refer to the original text, so callers can cut slices out of sql
// with them.
QVector<Token> tokenize(const QString &sql)
{
    QVector<Token> out;
    const int n = int(sql.size());
    int depth = 0;
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int j = sql.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int j = sql.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stands for one quote, so 'it''s' gives the token text it's;
            // an unclosed quote runs to the end of the text.
            int j = i + 1;
            QString inner;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        inner += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                inner += sql[j];
                ++j;
            }
            const int end = qMin(j + 1, n);
            out.append({c == QLatin1Char('"') ? Token::Quoted : Token::String, i, end - i, depth, inner});
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && identChar(sql[i + 1])) {
            int j = i + 1;
            while (j < n && identChar(sql[j]))
                ++j;
            out.append({Token::Param, i, j - i, depth, sql.mid(i + 1, j - i - 1).toUpper()});
            i = j;
        } else if (c.isDigit()) {
            int j = i;
            // Only digits and dots are taken, so 1.5e3 splits into the number 1.5 and the word E3.
            while (j < n && (sql[j].isDigit() || sql[j] == QLatin1Char('.')))
                ++j;
            out.append({Token::Number, i, j - i, depth, sql.mid(i, j - i)});
            i = j;
        } else if (identChar(c)) {
            int j = i;
            while (j < n && identChar(sql[j]))
                ++j;
            out.append({Token::Word, i, j - i, depth, sql.mid(i, j - i).toUpper()});
            i = j;
        } else {
            // The depth drops before a ')' is recorded and rises only after a '(' is recorded, so
            // both parentheses of a group carry the same depth.
            if (c == QLatin1Char(')'))
                depth = qMax(0, depth - 1);
            out.append({Token::Symbol, i, 1, depth, QString(c)});
            if (c == QLatin1Char('('))
                ++depth;
            ++i;
        }
    }
    return out;
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.upper == QLatin1String(word);
}

bool isSymbol(const Token &t, char symbol)
{
    return t.kind == Token::Symbol && t.upper.size() == 1 && t.upper[0] == QLatin1Char(symbol);
}

// Skips a parenthesised group starting at toks[i] == "("; returns the index after ")".
int skipGroup(const QVector<Token> &toks, int i)
{
    // Looks for the ')' at the same depth as the '('; an unclosed group returns toks.size().
    const int depth = toks[i].depth;
    ++i;
    while (i < toks.size() && !(isSymbol(toks[i], ')') && toks[i].depth == depth))
        ++i;
    return i < toks.size() ? i + 1 : i;
}

// Words that are never taken as a table name or as an alias after one: join keywords and the
// clause words that can end a table list.
const QSet<QString> &joinWords()
{
    static const QSet<QString> words{
        QStringLiteral("ON"),    QStringLiteral("JOIN"),  QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),
        QStringLiteral("INNER"), QStringLiteral("OUTER"), QStringLiteral("FULL"),    QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("USING"), QStringLiteral("WHERE"), QStringLiteral("ORDER"),
        QStringLiteral("PLAN"),  QStringLiteral("GROUP"), QStringLiteral("HAVING"),  QStringLiteral("UNION"),
        QStringLiteral("ROWS"),  QStringLiteral("FOR"),   QStringLiteral("WITH"),    QStringLiteral("OFFSET"),
        QStringLiteral("FETCH"), QStringLiteral("LATERAL")};
    return words;
}

}  // namespace

// Empty when the relation is absent or appears more than once, as in a self-join, where a single
// qualifier would be ambiguous.
QString SqlShape::qualifierFor(const QString &relation) const
{
    QString found;
    int count = 0;
    for (const SqlTableRef &t : tables) {
        if (t.name == relation) {
            found = t.refText;
            ++count;
        }
    }
    return count == 1 ? found : QString();
}

SqlShape analyseSelect(const QString &sql)
{
    SqlShape shape;
    const QVector<Token> toks = tokenize(sql);
    if (toks.isEmpty() || !isWord(toks[0], "SELECT"))
        return shape;
    // FIRST, SKIP or DISTINCT right after SELECT reject the statement.
    if (toks.size() > 1 && (isWord(toks[1], "FIRST") || isWord(toks[1], "SKIP") || isWord(toks[1], "DISTINCT")))
        return shape;

    static const QSet<QString> aggregates{QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
                                          QStringLiteral("MIN"),   QStringLiteral("MAX"), QStringLiteral("LIST")};
    int from = -1;
    for (int i = 1; i < toks.size(); ++i) {
        const Token &t = toks[i];
        if (t.depth != 0)
            continue;
        if (isWord(t, "FROM")) {
            from = i;
            break;
        }
        // An aggregate called at depth 0 in the select list rejects the statement; calls inside
        // parentheses are skipped with the other nested tokens.
        if (t.kind == Token::Word && aggregates.contains(t.upper) && i + 1 < toks.size() && isSymbol(toks[i + 1], '('))
            return shape;
    }
    if (from < 0)
        return shape;

    // Clause keywords of the outer statement.
    int where = -1;
    int afterWhere = -1;  // first clause keyword after WHERE
    int firstClause = -1; // first clause keyword after FROM (other than WHERE)
    for (int i = from + 1; i < toks.size(); ++i) {
        const Token &t = toks[i];
        if (t.depth != 0 || t.kind != Token::Word)
            continue;
        // These clauses reject the statement wherever they stand at depth 0 after FROM.
        if (t.upper == QLatin1String("UNION") || t.upper == QLatin1String("GROUP") ||
            t.upper == QLatin1String("HAVING") || t.upper == QLatin1String("ROWS") ||
            t.upper == QLatin1String("OFFSET") || t.upper == QLatin1String("FETCH"))
            return shape;
        if (t.upper == QLatin1String("WHERE")) {
            // A second depth-0 WHERE also rejects the statement.
            if (where >= 0)
                return shape;
            where = i;
            continue;
        }
        if (t.upper == QLatin1String("ORDER") || t.upper == QLatin1String("PLAN") ||
            t.upper == QLatin1String("FOR") || t.upper == QLatin1String("WITH")) {
            if (firstClause < 0)
                firstClause = i;
            if (where >= 0 && afterWhere < 0)
                afterWhere = i;
        }
    }
    if (where >= 0 && firstClause >= 0 && firstClause < where)
        return shape;  // WHERE after PLAN/ORDER: not a shape we know

    // Tables of the FROM clause.
    const int fromEnd = where >= 0 ? where : (firstClause >= 0 ? firstClause : int(toks.size()));
    // Set at the start, after a comma or JOIN, and after a join keyword such as LEFT, so the next
    // depth-0 token is read as a table. ON conditions are passed over because the flag is false
    // while they are read.
    bool expectTable = true;
    for (int i = from + 1; i < fromEnd; ++i) {
        const Token &t = toks[i];
        if (t.depth != 0)
            continue;
        if (isSymbol(t, ',') || isWord(t, "JOIN")) {
            expectTable = true;
            continue;
        }
        if (!expectTable)
            continue;
        expectTable = false;
        SqlTableRef ref;
        int next = i + 1;
        if (isSymbol(t, '(')) {
            next = skipGroup(toks, i);  // a derived table: only its alias counts
        } else if (t.kind == Token::Word || t.kind == Token::Quoted) {
            if (t.kind == Token::Word && joinWords().contains(t.upper)) {
                expectTable = true;  // LEFT OUTER ... before JOIN
                continue;
            }
            // name is the upper-cased word or the quoted identifier's inner text. refText starts
            // as the name as written and is replaced by an alias if one follows, so FROM ORDERS o
            // gives name ORDERS and refText o.
            ref.name = t.upper;
            ref.refText = sql.mid(t.pos, t.len);
            if (next < fromEnd && isSymbol(toks[next], '('))
                next = skipGroup(toks, next);  // selectable procedure
        } else {
            // A table position holding a string, number, parameter or any other symbol rejects the
            // statement.
            return shape;
        }
        if (next < fromEnd && isWord(toks[next], "AS"))
            ++next;
        if (next < fromEnd && ((toks[next].kind == Token::Word && !joinWords().contains(toks[next].upper)) ||
                               toks[next].kind == Token::Quoted))
            ref.refText = sql.mid(toks[next].pos, toks[next].len);
        // A derived table has no name and is left out even when it has an alias.
        if (!ref.name.isEmpty())
            shape.tables.append(ref);
        // Resumes after the alias, or after the name or group when there is no alias.
        i = next - 1;
    }

    if (where >= 0) {
        shape.whereBodyStart = toks[where].pos + toks[where].len;
        // The body runs to the first clause keyword after WHERE, or to the end of the text.
        shape.whereBodyEnd = afterWhere >= 0 ? toks[afterWhere].pos : int(sql.size());
    } else {
        // Without WHERE, the new clause goes before the first ORDER, PLAN, FOR or WITH, or at the
        // end of the text.
        shape.insertWhereAt = firstClause >= 0 ? toks[firstClause].pos : int(sql.size());
    }
    shape.safe = true;
    return shape;
}

QString addCondition(const QString &sql, const SqlShape &shape, const QString &condition)
{
    // The old body is parenthesised so an OR in it stays inside: WHERE a OR b ORDER BY x becomes
    // WHERE ( a OR b ) AND (cond) ORDER BY x, with line breaks added around the closing
    // parentheses.
    if (shape.whereBodyStart >= 0) {
        // The line break keeps a trailing "--" comment from swallowing the rest.
        return sql.left(shape.whereBodyStart) + QStringLiteral(" (") +
               sql.mid(shape.whereBodyStart, shape.whereBodyEnd - shape.whereBodyStart) +
               QStringLiteral("\n) AND (") + condition + QStringLiteral(")\n") + sql.mid(shape.whereBodyEnd);
    }
    // The shape's positions must come from analyseSelect run on this same sql text.
    return sql.left(shape.insertWhereAt) + QStringLiteral("\nWHERE ") + condition + QStringLiteral("\n") +
           sql.mid(shape.insertWhereAt);
}

QString quoteIdentifier(const QString &name)
{
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

}  // namespace db
