/*
 * Formats numbers by display patterns and dates and times by the program's fixed formats, and sets
 * the process-wide QLocale. formatNumber splits a pattern into sections with formatSections, picks
 * the positive, negative or zero section, reads it into a NumberPattern with parseSection, rounds
 * through roundedDigits and groups the integer digits with groupThousands, then joins prefix,
 * sign, number and suffix. formatMoment builds the list date-time text by hand from a Julian day
 * count and falls back to formatDateTime for years that do not fit four digits.
 */
#include "data/Formats.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace db {

namespace {

// Splits a format at unquoted ";" into its positive, negative and zero sections.
QStringList formatSections(const QString &format)
{
    // Quote characters stay in the section text and only semicolons outside quotes split, so
    // "0;(0)" gives "0" and "(0)", a quoted "a;b" stays whole, and "0;" gives "0" and an empty
    // section.
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// maxDecimals counts every placeholder after the point and minDecimals reaches up to the last "0"
// among them, so "0.0#" gives 1 and 2 while "0.#0" gives 2 and 2.
struct NumberPattern {
    QString prefix;
    QString suffix;
    bool grouping = false;
    bool hasPlaceholder = false;
    int intZeros = 0;   // "0" before the decimal point: digits always shown
    int minDecimals = 0;
    int maxDecimals = 0;
};

NumberPattern parseSection(const QString &section)
{
    NumberPattern p;
    bool decimalPoint = false;
    // Once text follows a placeholder, any later "0" or "#" is copied to the suffix as text rather
    // than counted.
    bool numberEnded = false;  // literal text seen after the first placeholder
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (p.hasPlaceholder ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            if (p.hasPlaceholder)
                numberEnded = true;
        } else if (c == u',') {
            // An unquoted comma anywhere, even before the first placeholder or after the number,
            // only switches grouping on and is never written out.
            p.grouping = true;
        } else if ((c == u'0' || c == u'#') && !numberEnded) {
            p.hasPlaceholder = true;
            if (decimalPoint) {
                ++p.maxDecimals;
                if (c == u'0')
                    p.minDecimals = p.maxDecimals;
            } else if (c == u'0') {
                ++p.intZeros;
            }
        } else if (c == u'.' && !decimalPoint && !numberEnded) {
            decimalPoint = true;
            p.hasPlaceholder = true;
        } else {
            if (p.hasPlaceholder) {
                numberEnded = true;
                p.suffix += c;
            } else {
                p.prefix += c;
            }
        }
    }
    return p;
}

// Puts a comma before each digit whose count from the end is a multiple of three, so "1234567"
// becomes "1,234,567". Only bare digits come in: no sign or point.
QString groupThousands(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// The decimal digits of a non-negative value rounded to `decimals` places,
// halves away from zero as the operator would round them on paper: taken
// from the shortest text that reads back as the same double, so 1.125 and
// 2.675 become 1.13 and 2.68 although the doubles lie a hair either side.
QString roundedDigits(double value, int decimals)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    int dot = text.indexOf(u'.');
    // A whole number prints without a point, so one is added and the fraction comes out empty, for
    // example "12" becomes "12." and is padded to "1200" for two decimals.
    if (dot < 0) {
        dot = text.size();
        text += u'.';
    }
    QString frac = text.mid(dot + 1);
    QString digits = text.left(dot) + frac.left(decimals).leftJustified(decimals, u'0');
    const bool roundUp = frac.size() > decimals && frac[decimals] >= u'5';
    if (roundUp) {
        // The carry turns trailing nines into zeros and can add a digit: 9.995 to two places gives
        // "999", then "000", then "1000", returned as "10.00".
        int i = digits.size() - 1;
        while (i >= 0 && digits[i] == u'9')
            digits[i--] = u'0';
        if (i >= 0)
            digits[i] = QChar(digits[i].unicode() + 1);
        else
            digits.prepend(u'1');
    }
    const QString intPart = digits.left(digits.size() - decimals);
    return decimals > 0 ? intPart + u'.' + digits.right(decimals) : intPart;
}

}  // namespace

QString formatNumber(double value, const QString &pattern)
{
    // NaN and infinity ignore the pattern and come back as Qt writes them; an empty pattern gives
    // up to 15 significant digits.
    if (!std::isfinite(value))
        return QString::number(value);
    if (pattern.isEmpty())
        return QString::number(value, 'g', 15);

    const QStringList sections = formatSections(pattern);
    QString section = sections.value(0);
    bool ownSignSection = false;
    // A negative value takes the second section only when it exists and is non-empty, and then no
    // minus is added. The zero section is chosen only for an exact zero, so -0.001 still uses the
    // positive or negative section.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        section = sections[1];
        ownSignSection = true;  // the negative section carries its own sign, if any
    } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        section = sections[2];
    }

    const NumberPattern p = parseSection(section);
    // A section without placeholders gives its text alone, for example a zero section "-" turns 0
    // into "-".
    if (!p.hasPlaceholder)
        return p.prefix + p.suffix;

    QString digits = roundedDigits(std::fabs(value), p.maxDecimals);
    QString intPart = digits.section(u'.', 0, 0);
    QString fracPart = digits.section(u'.', 1);
    // Optional decimals that came out as zero are dropped down to minDecimals: "#.##" turns 1.5
    // into "1.50" and then "1.5".
    while (fracPart.size() > p.minDecimals && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    // Without a "0" before the point a zero integer part disappears, so "#.00" shows 0.5 as ".50".
    if (p.intZeros == 0 && intPart == u"0")
        intPart.clear();
    while (intPart.size() < p.intZeros)
        intPart.prepend(u'0');
    if (p.grouping)
        intPart = groupThousands(intPart);

    QString number = intPart;
    if (!fracPart.isEmpty())
        number += u'.' + fracPart;

    // A value that rounds to nothing but zeros is shown without a sign.
    const bool allZero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // For example -0.001 with "0.00" rounds to "0.00" and is shown as "0.00", not "-0.00".
    const QString sign = (value < 0 && !ownSignSection && !allZero) ? QStringLiteral("-") : QString();
    return p.prefix + sign + number + p.suffix;
}

QString formatDate(const QDate &date)
{
    // Each of these four gives an empty text for an invalid value instead of Qt's own output.
    return date.isValid() ? date.toString(QLatin1String(kDateFormat)) : QString();
}

QString formatTime(const QTime &time)
{
    return time.isValid() ? time.toString(QLatin1String(kTimeFormat)) : QString();
}

QString formatDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QLatin1String(kListDateTimeFormat)) : QString();
}

QString formatListTime(const QTime &time)
{
    return time.isValid() ? time.toString(QLatin1String(kListTimeFormat)) : QString();
}

QString formatMoment(qint64 wallClockMs)
{
    constexpr qint64 msPerDay = 86400000;
    // Division is floored by hand so a negative count lands on the previous day with a positive
    // time: -1 ms gives day -1 and 86399999 ms.
    qint64 day = wallClockMs / msPerDay;
    qint64 ms = wallClockMs % msPerDay;
    if (ms < 0) {
        ms += msPerDay;
        --day;
    }
    int year = 0, month = 0, dayOfMonth = 0;
    QDate::fromJulianDay(day).getDate(&year, &month, &dayOfMonth);
    // Only years 1 to 9999 fit the fixed four-digit layout built below; the others go through
    // QDateTime formatting.
    if (year < 1 || year > 9999)
        return formatDateTime(QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms))));
    const int minutes = int(ms / 60000);
    // Seventeen characters, "dd.MM.yyyy HH:mm " with the trailing blank of kListDateTimeFormat;
    // seconds are dropped because only whole minutes are kept, and the year is written as two
    // pairs of digits.
    char16_t text[17];
    auto two = [](char16_t *at, int n) {
        at[0] = char16_t(u'0' + n / 10);
        at[1] = char16_t(u'0' + n % 10);
    };
    two(text, dayOfMonth);
    text[2] = u'.';
    two(text + 3, month);
    text[5] = u'.';
    two(text + 6, year / 100);
    two(text + 8, year % 100);
    text[10] = u' ';
    two(text + 11, minutes / 60);
    text[13] = u':';
    two(text + 14, minutes % 60);
    text[16] = u' ';
    return QString(reinterpret_cast<const QChar *>(text), 17);
}

void applyProcessFormats()
{
    // The C locale already has "." as decimal point and "," as group
    // separator; it only needs grouping switched on. Its digits and signs
    // are plain ASCII, unlike some regional settings.
    QLocale locale = QLocale::c();
    // QLocale::c() normally omits group separators; resetting to the default options brings them
    // back, and every QLocale made afterwards with the default constructor takes this one.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(locale);
}

}  // namespace db
