/*
 * Finds the captions in a laid-out widget tree that their widgets cannot show whole, and supplies
 * the window sizes that list-window tests are run at. clippedCaptions walks every shown child and
 * picks a check by widget type: labelFits for labels, buttonFits for buttons other than tool
 * buttons, and a width test for group box titles. Each of these first strips mnemonic ampersands
 * with plain and measures with the widget's own font metrics. Each failure is formatted by
 * describe.
 */
#include "tests/support/Captions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QWidget>
#include <QtTest>

namespace testsupport {

namespace {

// Returns the text as drawn, without its mnemonic markers.
QString plain(QString text)
{
    // "&Tamam" shows as "Tamam"; "&&" as "&".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

bool labelFits(const QLabel *label)
{
    const QString text = plain(label->text());
    // Empty text cannot be clipped, and rich text is not measured, so both count as fitting.
    if (text.isEmpty() || label->textFormat() == Qt::RichText)
        return true;
    // The frame is already outside contentsRect; the label's margin is then taken off all four
    // sides.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    const QFontMetrics fm = label->fontMetrics();
    if (!label->wordWrap())
        return fm.horizontalAdvance(text) <= room.width() && fm.height() <= room.height();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // A word wider than the line is cut however the text wraps, so each word is tested on its own
    // before the height.
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
        if (fm.horizontalAdvance(word) > room.width())
            return false;
    // The text is wrapped in a box of the real width and a height of 10000 pixels, and the height
    // it takes is compared with the room.
    const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text);
    return needed.height() <= room.height();
}

bool buttonFits(const QAbstractButton *button)
{
    const QString text = plain(button->text());
    if (text.isEmpty())
        return true;
    // What the style paints: the icon, a gap of 4 pixels, the text, inside
    // the button's contents (its frame taken off), or beside the indicator.
    int needed = button->fontMetrics().horizontalAdvance(text);
    // For example, with a 16 px icon and 60 px of text, needed is 60 + 16 + 4 = 80.
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    // Other buttons, such as radio buttons, are measured against their whole width.
    int room = button->width();
    if (qobject_cast<const QPushButton *>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // The style's contents rectangle is the push button's width with its frame and margins
        // taken off.
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    } else if (qobject_cast<const QCheckBox *>(button)) {
        // A check box paints its indicator and a spacing before the text, so both come off the
        // width.
        room -= button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button)
                + button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    }
    return needed <= room;
}

QString describe(const QWidget *w, const QString &text)
{
    // The widget is named by its objectName, or by its class name when that is empty. An example
    // entry is: QLabel "Ad" (120 px).
    return QStringLiteral("%1 \"%2\" (%3 px)").arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(), text).arg(w->width());
}

}  // namespace

QStringList clippedCaptions(const QWidget *root)
{
    QStringList clipped;
    // findChildren searches the whole tree, so nested widgets are checked too.
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        // Widgets hidden relative to root, and widgets of zero width that have not been laid out,
        // are skipped.
        if (!w->isVisibleTo(root) || w->width() <= 0)
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            if (!labelFits(label))
                clipped << describe(w, label->text());
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            // Tool buttons of the bars show their captions under the icon; skip them.
            if (!qobject_cast<const QToolButton *>(w) && !buttonFits(button))
                clipped << describe(w, button->text());
        } else if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
            // The title must fit within the box's width less 16 px.
            if (group->fontMetrics().horizontalAdvance(plain(group->title())) > group->width() - 16)
                clipped << describe(w, group->title());
        }
    }
    return clipped;
}

// Must be called from a test's _data function, because QTest adds the columns and rows to the
// current data table.
void addListWindowSizes()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shownAtDesk");
    QTest::newRow("design") << QSize(735, 609) << false;
    QTest::newRow("1366x768") << kDeskPanel << true;
    QTest::newRow("1280x720") << QSize(1069, 642) << true;
}

}  // namespace testsupport
