// A prepared filter folds cell text unit by unit into a buffer it reuses from
// row to row; it must answer as folding whole strings does, for every
// character and whatever cells came before.

#include "data/filter/Filter.h"

#include <QtTest>

using namespace db;
using Op = FilterCondition::Op;

namespace {

// Builds a condition on one field. The value defaults to an empty QVariant for operators that take
// none, such as IsNull in treeOverColumnsAsFilter.
FilterCondition condition(const QString &field, Op op, const QVariant &value = {})
{
    FilterCondition c;
    c.field = field;
    c.op = op;
    c.value = value;
    return c;
}

}  // namespace

class TestPreparedFilter : public QObject {
    Q_OBJECT

private slots:
    void foldsEveryCharacterAsFoldText()
    {
        // Holds each BMP character from U+0001 to U+FFFF once, leaving out surrogate halves
        // because they are not characters on their own.
        QString bmp;
        for (char32_t c = 1; c < 0x10000; ++c)
            if (!QChar::isSurrogate(c))
                bmp.append(QChar(c));
        const QString folded = foldText(bmp);
        // Lowering keeps the length (İ is replaced first), so prefixes line up.
        QCOMPARE(folded.size(), bmp.size());
        // A condition whose value is the whole string must match that same string under each
        // string operator. A mismatch means some character folds differently when the prepared
        // condition folds it unit by unit.
        for (Op op : {Op::BeginsWith, Op::Contains, Op::Equal}) {
            if (!PreparedCondition(condition("F", op, bmp)).matches(bmp)) {
                // On failure, each character is tried alone so that the report names the code
                // point that fails, as U+ with four hex digits, before the overall failure.
                for (qsizetype i = 0; i < bmp.size(); ++i)
                    QVERIFY2(PreparedCondition(condition("F", Op::Equal, QString(bmp[i]))).matches(QString(bmp[i])),
                             qPrintable(QStringLiteral("U+%1").arg(bmp[i].unicode(), 4, 16, QLatin1Char('0'))));
                QFAIL("a character folds differently inside a string");
            }
        }

        // Supplementary characters are checked only for length. Each of the 0x100000 code points
        // becomes a surrogate pair, so folding must keep all 0x200000 units.
        QList<char32_t> points;
        for (char32_t c = 0x10000; c <= 0x10FFFF; ++c)
            points.append(c);
        const QString supplementary = QString::fromUcs4(points.constData(), points.size());
        QCOMPARE(foldText(supplementary).size(), supplementary.size());
    }

    void reusedConditionAnswersAsWholeStrings()
    {
        // The cells mix dotted and dotless Turkish letters, an empty cell, a 300-character cell
        // and surrogate pairs, so the reused buffer sees lengths grow and shrink.
        const QStringList cells{
            QStringLiteral("Şule Çelik 12"), QStringLiteral("ŞU"), QStringLiteral(""), QStringLiteral("ılgın Işık"),
            QStringLiteral("İREM ÖZTÜRK"), QString(300, QLatin1Char('X')), QStringLiteral("AHMET YILMAZ"),
            QStringLiteral("\U00010400\U00010428 deseret"), QStringLiteral("şu"), QStringLiteral("ş"),
        };
        const QStringList values{QStringLiteral("ş"), QStringLiteral("ŞU"), QStringLiteral("ılg"), QStringLiteral("irem"),
                                 QStringLiteral("yılmaz"), QString(10, QLatin1Char('x')), QStringLiteral("\U00010428"),
                                 QStringLiteral("ahmet yılmaz")};
        QStringList order = cells;
        std::reverse(order.begin(), order.end());
        // The cells run forward, then backward, so each cell comes after different neighbours in
        // the two passes.
        order = cells + order;
        for (Op op : {Op::BeginsWith, Op::Contains, Op::Equal, Op::Less}) {
            for (const QString &value : values) {
                const PreparedCondition prepared(condition("F", op, value));
                // The expected answer folds value and cell whole with foldText and then compares
                // them plainly.
                const QString v = foldText(value);
                for (const QString &cell : std::as_const(order)) {
                    const QString c = foldText(cell);
                    bool expected = false;
                    switch (op) {
                    case Op::BeginsWith: expected = c.startsWith(v); break;
                    case Op::Contains: expected = c.contains(v); break;
                    case Op::Equal: expected = c == v; break;
                    // Less has no plain string comparison here, so it is checked against the
                    // unprepared condition's own answer.
                    default: expected = condition("F", op, value).matches(cell); break;
                    }
                    QVERIFY2(prepared.matches(cell) == expected, qPrintable(cell + QLatin1String(" / ") + value));
                }
            }
        }
    }

    void treeOverColumnsAsFilter()
    {
        const QStringList columns{QStringLiteral("AD"), QStringLiteral("KISI")};
        // Gives -1 for a field that is not a column, such as YOK.
        const auto columnOf = [&](const QString &name) { return int(columns.indexOf(name)); };
        Filter f;
        // The expected results show that either AD condition is enough: Şule only begins with ş,
        // and AHMET YILMAZ only contains yıl.
        f.setFieldConditions("AD", {condition("AD", Op::BeginsWith, "ş"), condition("AD", Op::Contains, "Yıl")}, true);
        f.addCondition(condition("KISI", Op::Greater, "1"));
        f.addCondition(condition("YOK", Op::IsNull));  // a field the rows lack is empty
        const QList<QVariantList> rows{
            {QStringLiteral("Şule"), 2}, {QStringLiteral("AHMET YILMAZ"), 3}, {QStringLiteral("Şule"), 1},
            {QStringLiteral("Ayşe"), 5}, {QVariant(), 2},
        };
        for (bool active : {true, false}) {
            f.setActive(active);
            // The prepared filter is rebuilt after each setActive call, so it is built from the
            // current state.
            const PreparedFilter prepared(f, columnOf);
            QCOMPARE(prepared.isInForce(), active);
            QList<bool> got, expected;
            for (const QVariantList &row : rows) {
                // The prepared filter reads cells by column index, while the plain filter reads
                // them by field name and gets an empty value for -1.
                got << prepared.matches([&](int c) -> const QVariant & { return row[c]; });
                expected << f.matches([&](const QString &field) {
                    const int c = columnOf(field);
                    return c < 0 ? QVariant() : row[c];
                });
            }
            QCOMPARE(got, expected);
            // The third row fails KISI > 1, Ayşe fails both AD conditions, and the empty name
            // fails both. When inactive, every row passes.
            QCOMPARE(got, active ? (QList<bool>{true, true, false, false, false}) : QList<bool>(rows.size(), true));
        }
    }
};

QTEST_GUILESS_MAIN(TestPreparedFilter)
#include "tst_prepared_filter.moc"
