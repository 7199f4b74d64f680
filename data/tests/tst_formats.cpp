// The program's number, date and time formats, independent of the
// operator's regional settings.

#include "data/Formats.h"

#include <QLocale>
#include <QtTest>

using namespace db;

// initTestCase sets a Turkish default locale, which uses a decimal comma and dot grouping. If the
// locale leaked into the program's formats, the expected texts would change. The processLocale
// slot is declared last, so the other slots run under the Turkish default.
class TestFormats : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Regional settings that disagree with the program's formats.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");

        // In these formats a leading ',' turns on thousands grouping, '0' is a required digit and
        // '#' an optional one. Text after the digits is copied as given.
        QTest::newRow("hours") << 1234.5 << ",0.00 Saat" << "1,234.50 Saat";
        QTest::newRow("zero hours") << 0.0 << ",0.00 Saat" << "0.00 Saat";
        QTest::newRow("less than an hour") << 0.25 << ",0.00 Saat" << "0.25 Saat";
        QTest::newRow("rounded") << 2.004 << ",0.00 Saat" << "2.00 Saat";
        // 1.125 is exact in binary, so the half rounds up to 1.13.
        QTest::newRow("half rounds up") << 1.125 << ",0.00 Saat" << "1.13 Saat";
        // The binary double nearest 2.675 lies just below it, yet 2.68 is expected, so rounding
        // must act on the decimal value.
        QTest::newRow("half just below in binary") << 2.675 << "0.00" << "2.68";
        QTest::newRow("half to whole") << 0.5 << ",0" << "1";
        QTest::newRow("tiny") << 1e-7 << "0.00" << "0.00";
        // 999.999 rounds to 1000.00, which then gains a group separator.
        QTest::newRow("rounded up into a new group") << 999.999 << ",0.00" << "1,000.00";
        QTest::newRow("millions") << 1234567.0 << ",0" << "1,234,567";
        QTest::newRow("no grouping") << 1234.5 << "0.00" << "1234.50";
        QTest::newRow("negative") << -1234.5 << ",0.00 Saat" << "-1,234.50 Saat";
        // -0.001 rounds to zero and is shown without a minus sign.
        QTest::newRow("negative rounding to zero") << -0.001 << "0.00" << "0.00";
        QTest::newRow("optional decimals") << 2.5 << "0.##" << "2.5";
        QTest::newRow("optional decimals, whole") << 2.0 << "0.##" << "2";
        QTest::newRow("no integer digit") << 0.5 << "#.00" << ".50";
        QTest::newRow("padded") << 7.0 << "000" << "007";
        QTest::newRow("quoted text") << 12.0 << "'No: '0\" adet\"" << "No: 12 adet";
        // Sections split by ';' are positive, negative and zero. The negative section formats the
        // absolute value: -5 gives (5.00).
        QTest::newRow("negative section") << -5.0 << "0.00;(0.00)" << "(5.00)";
        QTest::newRow("zero section") << 0.0 << "0.00;-0.00;Yok" << "Yok";
        QTest::newRow("no format") << 1234.5 << "" << "1234.5";
    }

    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(formatNumber(value, format), expected);
    }

    void datesAndTimes()
    {
        QCOMPARE(formatDate(QDate(2008, 12, 31)), QStringLiteral("31.12.2008"));
        QCOMPARE(formatTime(QTime(14, 5, 9)), QStringLiteral("14:05:09"));
        // Date-time and list-time texts drop the seconds and end with a space.
        QCOMPARE(formatDateTime(QDateTime(QDate(2008, 12, 31), QTime(14, 5, 9))), QStringLiteral("31.12.2008 14:05 "));
        QCOMPARE(formatListTime(QTime(9, 5, 59)), QStringLiteral("09:05 "));
        QCOMPARE(formatDate(QDate()), QString());
        QCOMPARE(formatDateTime(QDateTime()), QString());
    }

    void processLocale()
    {
        // Changes the process-wide default QLocale, so Qt's own number formatting and parsing use
        // dot decimals and comma grouping instead of the Turkish default.
        applyProcessFormats();
        const QLocale locale;
        QCOMPARE(locale.toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
        QCOMPARE(locale.toString(1234567), QStringLiteral("1,234,567"));
        bool ok = false;
        QCOMPARE(locale.toDouble(QStringLiteral("1,234.50"), &ok), 1234.5);
        QVERIFY(ok);
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
