// Period ranges on fixed clocks, Turkish case folding, and how conditions and
// filter trees decide whether a row stays in a list.

#include "data/filter/Clock.h"
#include "data/filter/Filter.h"

#include <QtTest>

using namespace db;
using Op = FilterCondition::Op;

Q_DECLARE_METATYPE(db::Period)
Q_DECLARE_METATYPE(db::FilterCondition::Op)

namespace {

// Builds a local date-time on a whole minute, so at(2024, 3, 13) is the midnight that starts 13
// March and the first instant of its Today range.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Only field, op and value are set; every other member keeps what a default-built FilterCondition
// holds. A default QVariant value stands for a blank, which the "= blank" rows rely on.
FilterCondition condition(const QString &field, Op op, const QVariant &value = {})
{
    FilterCondition c;
    c.field = field;
    c.op = op;
    c.value = value;
    return c;
}

// A row as the grid hands it over: field name -> stored value.
auto rowOf(const QVariantMap &row)
{
    // The map is captured by value, so the getter stays usable after a temporary map such as
    // rowOf({{"CIKIS", ...}}) is gone. A field missing from the map yields an invalid QVariant,
    // the same as a null cell.
    return [row](const QString &field) { return row.value(field); };
}

}  // namespace

// QTEST_GUILESS_MAIN runs each private slot as a test, and each *_data slot feeds its namesake one
// row at a time.
class TestFilter : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and data row. Clearing the installed clock and the week
    // override stops a fixed clock or a Saturday override from leaking into later tests, which
    // would break firstDayOfWeekFollowsOverride's comparison with the system locale.
    void cleanup()
    {
        Clock::setInstance(nullptr);
        setFirstDayOfWeek(std::nullopt);
    }

    // Each row gives a fixed now, a first weekday as an int, a period, and half-open bounds [from,
    // to) as dates; periodRanges turns the bounds into start-of-day date-times.
    void periodRanges_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<Period>("period");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");

        // The week start travels as an int in its column and is cast back to Qt::DayOfWeek when it
        // is used.
        const int mon = Qt::Monday;
        // Wednesday 13 March 2024.
        QTest::newRow("today") << at(2024, 3, 13, 14, 30) << mon << Period::Today << QDate(2024, 3, 13) << QDate(2024, 3, 14);
        // Midnight belongs to the day it starts, so it still gives the 13th to the 14th.
        QTest::newRow("today at midnight") << at(2024, 3, 13) << mon << Period::Today << QDate(2024, 3, 13) << QDate(2024, 3, 14);
        QTest::newRow("yesterday") << at(2024, 3, 13, 0, 1) << mon << Period::Yesterday << QDate(2024, 3, 12) << QDate(2024, 3, 13);
        // 2023 is not a leap year, so the day before 1 March is 28 February.
        QTest::newRow("yesterday across a month") << at(2023, 3, 1, 8) << mon << Period::Yesterday << QDate(2023, 2, 28) << QDate(2023, 3, 1);
        // Wednesday 13 March with Monday first: stepping back two days gives the 11th, and seven
        // days on gives the excluded end, the 18th.
        QTest::newRow("this week midweek") << at(2024, 3, 13, 9) << mon << Period::ThisWeek << QDate(2024, 3, 11) << QDate(2024, 3, 18);
        // On a Monday this week is today only so far; last week ends yesterday.
        QTest::newRow("this week on a Monday") << at(2024, 3, 11, 9) << mon << Period::ThisWeek << QDate(2024, 3, 11) << QDate(2024, 3, 18);
        QTest::newRow("last week on a Monday") << at(2024, 3, 11, 9) << mon << Period::LastWeek << QDate(2024, 3, 4) << QDate(2024, 3, 11);
        // Sunday is the last day of a Monday-first week, the first of a Sunday-first one.
        QTest::newRow("this week on a Sunday, Monday first") << at(2024, 3, 17, 23, 59) << mon << Period::ThisWeek << QDate(2024, 3, 11) << QDate(2024, 3, 18);
        QTest::newRow("last week on a Sunday, Monday first") << at(2024, 3, 17, 12) << mon << Period::LastWeek << QDate(2024, 3, 4) << QDate(2024, 3, 11);
        // With Sunday first, Sunday the 17th opens its own week, which runs to Sunday the 24th.
        QTest::newRow("this week on a Sunday, Sunday first") << at(2024, 3, 17, 12) << int(Qt::Sunday) << Period::ThisWeek << QDate(2024, 3, 17) << QDate(2024, 3, 24);
        // Wednesday 1 January 2025 steps back to Monday 30 December 2024, so the week spans two
        // years.
        QTest::newRow("week across the year") << at(2025, 1, 1, 12) << mon << Period::ThisWeek << QDate(2024, 12, 30) << QDate(2025, 1, 6);
        // Last month from January wraps to December of the year before.
        QTest::newRow("15 January: last month") << at(2024, 1, 15, 10) << mon << Period::LastMonth << QDate(2023, 12, 1) << QDate(2024, 1, 1);
        QTest::newRow("15 January: this year") << at(2024, 1, 15, 10) << mon << Period::ThisYear << QDate(2024, 1, 1) << QDate(2025, 1, 1);
        QTest::newRow("15 January: this month") << at(2024, 1, 15, 10) << mon << Period::ThisMonth << QDate(2024, 1, 1) << QDate(2024, 2, 1);
        QTest::newRow("10 December: this month") << at(2023, 12, 10, 10) << mon << Period::ThisMonth << QDate(2023, 12, 1) << QDate(2024, 1, 1);
        QTest::newRow("31 December: this year") << at(2023, 12, 31, 23, 59) << mon << Period::ThisYear << QDate(2023, 1, 1) << QDate(2024, 1, 1);
        QTest::newRow("29 February: today") << at(2024, 2, 29, 12) << mon << Period::Today << QDate(2024, 2, 29) << QDate(2024, 3, 1);
        QTest::newRow("29 February: this month") << at(2024, 2, 29, 12) << mon << Period::ThisMonth << QDate(2024, 2, 1) << QDate(2024, 3, 1);
        QTest::newRow("1 March of a leap year: yesterday") << at(2024, 3, 1, 12) << mon << Period::Yesterday << QDate(2024, 2, 29) << QDate(2024, 3, 1);
        QTest::newRow("1 March of a leap year: last month") << at(2024, 3, 1, 12) << mon << Period::LastMonth << QDate(2024, 2, 1) << QDate(2024, 3, 1);
        QTest::newRow("last week over 29 February") << at(2024, 3, 4, 12) << mon << Period::LastWeek << QDate(2024, 2, 26) << QDate(2024, 3, 4);
        // The range covers whole calendar months: from 31 March it is all of February (1 to 29),
        // not a span of the same length ending today.
        QTest::newRow("31 March: last month") << at(2024, 3, 31, 12) << mon << Period::LastMonth << QDate(2024, 2, 1) << QDate(2024, 3, 1);
    }

    void periodRanges()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, firstDay);
        QFETCH(Period, period);
        QFETCH(QDate, from);
        QFETCH(QDate, to);

        // The explicit form takes now and the week start as arguments, so its answer depends on
        // nothing installed globally.
        const DateRange r = periodRange(period, now, Qt::DayOfWeek(firstDay));
        QCOMPARE(r.from, from.startOfDay());
        QCOMPARE(r.to, to.startOfDay());

        // The same through the installed clock and week setting.
        ScopedFixedClock clock(now);
        setFirstDayOfWeek(Qt::DayOfWeek(firstDay));
        // The overload with no clock argument must read the installed clock and week setting and
        // agree with the explicit form; the comparison is on the whole DateRange.
        QCOMPARE(periodRange(period), r);
    }

    // The boundaries: start included, end excluded, empty dates never match.
    void periodMembership()
    {
        // The time is 10:00 on Wednesday 13 March, so Today is [13th, 14th) and Yesterday is
        // [12th, 13th).
        ScopedFixedClock clock(at(2024, 3, 13, 10));
        const FilterCondition today = periodCondition(QStringLiteral("CIKIS"), Period::Today);
        const FilterCondition yesterday = periodCondition(QStringLiteral("CIKIS"), Period::Yesterday);

        const QDateTime lastMinuteYesterday = at(2024, 3, 12, 23, 59);
        const QDateTime midnightToday = at(2024, 3, 13);
        QVERIFY(yesterday.matches(lastMinuteYesterday));
        QVERIFY(!today.matches(lastMinuteYesterday));
        QVERIFY(today.matches(midnightToday));
        QVERIFY(!yesterday.matches(midnightToday));
        // The end is excluded: midnight of the 14th already falls outside Today.
        QVERIFY(!today.matches(at(2024, 3, 14)));
        QVERIFY(today.matches(QDate(2024, 3, 13)));  // DATE columns

        // Three forms of empty are checked: an invalid QVariant, an invalid QDateTime, and a null
        // QVariant of type QDateTime.
        for (const QVariant &empty : {QVariant(), QVariant(QDateTime()), QVariant(QMetaType(QMetaType::QDateTime))})
            QVERIFY(!today.matches(empty));

        // The condition a period item sets, and that a later clock does not move it.
        QCOMPARE(today.op, Op::InRange);
        QCOMPARE(today.period, Period::Today);
        // A period condition carries no typed value and no display text; only op, period and the
        // range decide a match.
        QVERIFY(today.value.isNull() && today.displayText.isEmpty());
        // After the clock moves to the next day, the condition still matches midnight of the 13th,
        // so its range was fixed when periodCondition built it and is not worked out again at
        // match time.
        clock.set(at(2024, 3, 14, 10));
        QVERIFY(today.matches(midnightToday));
    }

    void firstDayOfWeekFollowsOverride()
    {
        // With the override cleared in cleanup, the first weekday falls back to the system locale.
        QCOMPARE(firstDayOfWeek(), QLocale::system().firstDayOfWeek());
        setFirstDayOfWeek(Qt::Saturday);
        QCOMPARE(firstDayOfWeek(), Qt::Saturday);
        // Independently of the override, the Turkish locale itself starts weeks on Monday.
        QCOMPARE(QLocale(QLocale::Turkish, QLocale::Turkey).firstDayOfWeek(), Qt::Monday);
    }

    void folding_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("equal");

        QTest::newRow("dotless capital I") << "ılgın" << "ILGIN" << true;
        QTest::newRow("dotted capital İ") << "irem" << "İREM" << true;
        QTest::newRow("I is not i") << "irem" << "IREM" << false;
        // ı does not fold to i, so Işık and isik stay different.
        QTest::newRow("ı is not i") << "Işık" << "isik" << false;
        QTest::newRow("other Turkish letters") << "ÇAĞLA ÖZÜŞ" << "çağla özüş" << true;
    }

    void folding()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, equal);
        QCOMPARE(foldText(stored) == foldText(typed), equal);
        QCOMPARE(condition("AD", Op::Equal, typed).matches(stored), equal);
        QCOMPARE(condition("AD", Op::BeginsWith, typed.left(3)).matches(stored), equal);
    }

    void conditions_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<Op>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");

        // Numbers compare as numbers, also against their text.
        QTest::newRow("int = its text") << QVariant(5) << Op::Equal << QVariant("5") << true;
        QTest::newRow("text = number") << QVariant("5") << Op::Equal << QVariant(5LL) << true;
        // 2.5 and "2.50" are equal as numbers although their texts differ.
        QTest::newRow("double = text") << QVariant(2.5) << Op::Equal << QVariant("2.50") << true;
        // As numbers 10 > 9 holds, whereas a text comparison would put "10" before "9".
        QTest::newRow("10 > 9 numerically") << QVariant(10) << Op::Greater << QVariant("9") << true;
        QTest::newRow("2.5 <= 2.5") << QVariant(2.5) << Op::LessOrEqual << QVariant(2.5) << true;
        QTest::newRow("number <> other") << QVariant(3) << Op::NotEqual << QVariant(4) << true;
        // When both sides are text they are compared as text, so the leading zero counts.
        QTest::newRow("text numbers stay text") << QVariant("010") << Op::Equal << QVariant("10") << false;
        // Text: folded, in Turkish order.
        QTest::newRow("ç before d") << QVariant("ÇAĞLA") << Op::Less << QVariant("dilek") << true;
        // After folding, "ILGIN" becomes "ılgın", and ı comes before i in the Turkish alphabet.
        QTest::newRow("ı before i") << QVariant("ILGIN") << Op::Less << QVariant("irem") << true;
        QTest::newRow("contains") << QVariant("AHMET YILMAZ") << Op::Contains << QVariant("yılmaz") << true;
        // "yılmaz" occurs inside the name but not at its start.
        QTest::newRow("begins with, not containing") << QVariant("AHMET YILMAZ") << Op::BeginsWith << QVariant("yıl") << false;
        // An empty prefix matches any text.
        QTest::newRow("begins with nothing typed") << QVariant("AHMET") << Op::BeginsWith << QVariant("") << true;
        // A number is matched by its text for BeginsWith.
        QTest::newRow("begins with on a number") << QVariant(1234) << Op::BeginsWith << QVariant("12") << true;
        // Dates: a plain date means the whole day.
        QTest::newRow("datetime = its date") << QVariant(at(2024, 3, 13, 10, 5)) << Op::Equal << QVariant(QDate(2024, 3, 13)) << true;
        // Typed text in day.month.year form is read as a date and so covers the whole day.
        QTest::newRow("datetime = typed date") << QVariant(at(2024, 3, 13, 10, 5)) << Op::Equal << QVariant("13.03.2024") << true;
        QTest::newRow("datetime <> other time") << QVariant(at(2024, 3, 13, 10, 5)) << Op::Equal << QVariant(at(2024, 3, 13, 10, 6)) << false;
        QTest::newRow("datetime < later") << QVariant(at(2024, 3, 13, 10, 5)) << Op::Less << QVariant(at(2024, 3, 13, 10, 6)) << true;
        QTest::newRow("date >= earlier datetime") << QVariant(QDate(2024, 3, 13)) << Op::GreaterOrEqual << QVariant(at(2024, 3, 12, 23, 0)) << true;
        // BeginsWith on a date-time checks the typed text against the value written as
        // day.month.year followed by the hour.
        QTest::newRow("datetime begins with date text") << QVariant(at(2008, 12, 31, 14, 5)) << Op::BeginsWith << QVariant("31.12.2008 14") << true;
        // Empty cells.
        QTest::newRow("null is null") << QVariant() << Op::IsNull << QVariant() << true;
        // An empty string is a value, not a null.
        QTest::newRow("empty text is not null") << QVariant("") << Op::IsNull << QVariant() << false;
        QTest::newRow("invalid datetime is null") << QVariant(QDateTime()) << Op::IsNull << QVariant() << true;
        QTest::newRow("value not null") << QVariant(0) << Op::NotNull << QVariant() << true;
        QTest::newRow("null = value") << QVariant() << Op::Equal << QVariant("A") << false;
        // A null cell fails every comparison except NotEqual, which it passes.
        QTest::newRow("null <> value") << QVariant() << Op::NotEqual << QVariant("A") << true;
        QTest::newRow("null < value") << QVariant() << Op::Less << QVariant(5) << false;
        QTest::newRow("null contains") << QVariant() << Op::Contains << QVariant("a") << false;
        // Equal with a blank value selects the null cells.
        QTest::newRow("= blank picks blanks") << QVariant() << Op::Equal << QVariant() << true;
        QTest::newRow("= blank leaves values") << QVariant("A") << Op::Equal << QVariant() << false;
    }

    void conditions()
    {
        QFETCH(QVariant, stored);
        QFETCH(Op, op);
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        // Every row builds its condition on the same field, "F", because matches only sees the
        // stored cell.
        QCOMPARE(condition("F", op, value).matches(stored), expected);
    }

    void treesAndColumns()
    {
        Filter f;
        // A fresh filter is switched on but holds nothing, so it is not in force and lets every
        // row through.
        QVERIFY(f.isActive() && f.isEmpty() && !f.isInForce());
        const QVariantMap ahmet{{"AD", "AHMET"}, {"KISI", 3}};
        const QVariantMap ayse{{"AD", "AYŞE"}, {"KISI", 1}};
        QVERIFY(f.matches(rowOf(ahmet)));

        // One column with two conditions ORed, another ANDed with it.
        f.setFieldConditions("AD", {condition("AD", Op::Equal, "ahmet"), condition("AD", Op::Equal, "ayşe")}, true);
        f.setFieldConditions("KISI", {condition("KISI", Op::Greater, 2)});
        QVERIFY(f.matches(rowOf(ahmet)));
        QVERIFY(!f.matches(rowOf(ayse)));
        // The field name is looked up case-insensitively, so "ad" finds AD's two conditions.
        QCOMPARE(f.fieldConditions("ad").size(), 2);

        // Replacing a column's conditions keeps its place and the other column's.
        f.setFieldConditions("AD", {condition("AD", Op::BeginsWith, "ay")});
        QCOMPARE(f.root().children.size(), 2);
        QCOMPARE(f.root().children.first().condition.field, QStringLiteral("AD"));
        QCOMPARE(f.fieldConditions("KISI").size(), 1);
        // AHMET does not begin with "ay", so the row now fails even though KISI still passes.
        QVERIFY(!f.matches(rowOf(ahmet)));

        f.removeField("KISI");
        // Only AD's BeginsWith "ay" is left, which AYŞE satisfies.
        QVERIFY(f.matches(rowOf(ayse)));
        QVERIFY(f.fieldConditions("KISI").isEmpty());

        // Switched off, a filter keeps its conditions but lets every row through.
        f.setActive(false);
        QVERIFY(f.matches(rowOf(ahmet)));
        QVERIFY(!f.isInForce());

        // A group mixing columns is not any one column's.
        Filter g;
        FilterNode mixed;
        mixed.isGroup = true;
        mixed.orGroup = true;
        // Leaf nodes are aggregate-built: isGroup, orGroup, condition, and no children.
        mixed.children = {FilterNode{false, false, condition("AD", Op::Equal, "x"), {}},
                          FilterNode{false, false, condition("KISI", Op::Equal, 1), {}}};
        g.addGroup(mixed);
        // fieldConditions skips a group that names more than one column, and removeField leaves
        // that group in place.
        QVERIFY(g.fieldConditions("AD").isEmpty());
        g.removeField("AD");
        QCOMPARE(g.root().children.size(), 1);
        // The OR group passes AYŞE on KISI = 1, and fails AHMET on both its children.
        QVERIFY(g.matches(rowOf(ayse)));
        QVERIFY(!g.matches(rowOf(ahmet)));
    }

    void periodsAndRanges()
    {
        ScopedFixedClock clock(at(2024, 3, 13, 10));
        Filter f;
        f.addCondition(condition("AD", Op::BeginsWith, "AH"));  // typed into the filter row
        // The filter is switched off while it still holds the typed condition.
        f.setActive(false);

        // Setting a period switches the filter back on and drops the typed AH condition, leaving
        // only the period as the root's single child.
        f.setPeriod("CIKIS", Period::LastMonth);
        QVERIFY(f.isInForce());
        QCOMPARE(f.root().children.size(), 1);  // the filter row's text is gone
        const QVector<FilterCondition> ranges = f.rangeConditions();
        QCOMPARE(ranges.size(), 1);
        // From 13 March, last month starts on 1 February.
        QCOMPARE(ranges.first().range.from, QDate(2024, 2, 1).startOfDay());
        QVERIFY(f.matches(rowOf({{"CIKIS", at(2024, 2, 29, 23, 59)}})));
        // 1 March is the excluded end of February's range.
        QVERIFY(!f.matches(rowOf({{"CIKIS", at(2024, 3, 1)}})));
        QVERIFY(!f.matches(rowOf({{"CIKIS", QVariant()}})));

        // Only root-level ranges of a filter in force are the database's to answer.
        FilterNode group;
        group.isGroup = true;
        group.orGroup = true;
        group.children = {FilterNode{false, false, periodCondition("GIRIS", Period::Today), {}}};
        f.addGroup(group);
        // A period nested in a group does not count, so the total is still one.
        QCOMPARE(f.rangeConditions().size(), 1);
        f.setActive(false);
        // An inactive filter hands no ranges to the database.
        QVERIFY(f.rangeConditions().isEmpty());

        // "Tümü": empty and active.
        f.setPeriod("CIKIS", Period::None);
        // Period::None removes the period and leaves the filter empty but switched on.
        QVERIFY(f.isActive() && f.isEmpty());
        QVERIFY(f.rangeConditions().isEmpty());
    }

    void equality()
    {
        ScopedFixedClock clock(at(2024, 3, 13, 10));
        Filter a;
        Filter b;
        a.setPeriod("CIKIS", Period::Today);
        b.setPeriod("CIKIS", Period::Today);
        // Two filters are equal when they hold the same period computed on the same day.
        QVERIFY(a == b);

        // The same period on another day is another range: the rows must be read again.
        clock.set(at(2024, 3, 14, 0, 1));
        b.setPeriod("CIKIS", Period::Today);
        QVERIFY(!(a == b));

        Filter c = a;
        c.setActive(false);
        // The active flag is part of equality.
        QVERIFY(!(a == c));
        c = a;
        // root() gives writable access, and displayText is part of equality too.
        c.root().children.first().condition.displayText = "x";
        QVERIFY(!(a == c));
        c = a;
        QVERIFY(c == a);
    }
};

QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
