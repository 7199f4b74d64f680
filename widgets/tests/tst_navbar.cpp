// The navigation pane, the toolbar builder and the icons.

#include "widgets/icons/Icons.h"
#include "widgets/navbar/NavBar.h"
#include "widgets/navbar/ToolBar.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace widgets;

// Qt Test cases for NavBar, ToolBar and the icon functions; each private slot runs as its own test
// case, and the navigation tests build their content with fill.
class TestNavBar : public QObject {
    Q_OBJECT

private slots:
    void oneGroupIsActiveAndShowsItsItems();
    void itemsReportClicksUnlessDisabled();
    void toolBarButtonsAndDropDown();
    void everyIconRenders();

private:
    // Gives a fresh bar the same four groups in each test, so group indexes 0 to 3 and the item
    // names mean the same thing everywhere.
    void fill(NavBar &bar);
};

void TestNavBar::fill(NavBar &bar)
{
    // addGroup returns the new group's index, which addItem needs; this first group gets index 0,
    // the group the bar shows as active from the start.
    const int z = bar.addGroup(QStringLiteral("nb_ziyaretci"), QStringLiteral("Ziyaretçi Takip"), icon(QStringLiteral("visitor"), 24));
    bar.addItem(z, QStringLiteral("z_giris_ekle"), QStringLiteral("Ziyaretçi Giriş Ekle"), icon(QStringLiteral("add")));
    bar.addItem(z, QStringLiteral("z_giris_duzenle"), QStringLiteral("Ziyaretçi Giriş Düzenle"), icon(QStringLiteral("edit")));
    // The separator gets an object name of its own, so it can be found among the items although it
    // gets no button.
    bar.addSeparator(z, QStringLiteral("z_separator_1"));
    bar.addItem(z, QStringLiteral("z_cikis"), QStringLiteral("Ziyaretçi Çıkış"), icon(QStringLiteral("exit-door")));
    const int a = bar.addGroup(QStringLiteral("nb_arac"), QStringLiteral("Araç Takip"), icon(QStringLiteral("vehicle"), 24));
    bar.addItem(a, QStringLiteral("a_giris_ekle"), QStringLiteral("Araç Giriş Ekle"), icon(QStringLiteral("add")));
    const int p = bar.addGroup(QStringLiteral("nb_personel"), QStringLiteral("Personel"), icon(QStringLiteral("staff"), 24));
    bar.addItem(p, QStringLiteral("p_personel_tanim"), QStringLiteral("Personel Tanımları"), icon(QStringLiteral("staff")));
    // The fourth group has no items, so groupCount is 4 while only three groups have items.
    bar.addGroup(QStringLiteral("nb_pdks"), QStringLiteral("Personel Takip"), icon(QStringLiteral("attendance"), 24));
}

void TestNavBar::oneGroupIsActiveAndShowsItsItems()
{
    NavBar bar;
    fill(bar);
    // The width check below passes only if the bar is 209 pixels wide after this resize.
    bar.resize(NavBar::kWidth, 600);
    bar.show();
    // isVisible on an item button is false while the bar itself is unshown, so the visibility
    // checks need the window exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.width(), 209);
    QCOMPARE(bar.groupCount(), 4);
    QCOMPARE(bar.activeGroup(), 0);  // the first group is active from the start

    // Collects the indexes of the checked header buttons; every expected list has one entry, so
    // exactly one header is checked at any time.
    auto checkedGroups = [&] {
        QList<int> checked;
        for (int i = 0; i < bar.groupCount(); ++i)
            if (bar.groupButton(i)->isChecked())
                checked << i;
        return checked;
    };
    QCOMPARE(checkedGroups(), QList<int>{0});
    // Only the active group's items are shown: group 0's item is visible and group 1's is hidden.
    QVERIFY(bar.itemButton(QStringLiteral("z_giris_ekle"))->isVisible());
    QVERIFY(!bar.itemButton(QStringLiteral("a_giris_ekle"))->isVisible());

    // The toolbar's way: the group changes, no click is reported.
    QSignalSpy clicked(&bar, &NavBar::groupClicked);
    // Index 2 is "nb_personel" from fill; setActiveGroup switches the checked header and the shown
    // items but emits no groupClicked.
    bar.setActiveGroup(2);
    QCOMPARE(bar.activeGroup(), 2);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(checkedGroups(), QList<int>{2});
    QVERIFY(bar.itemButton(QStringLiteral("p_personel_tanim"))->isVisible());
    QVERIFY(!bar.itemButton(QStringLiteral("z_giris_ekle"))->isVisible());

    // The operator's way: a click on a header activates and reports the group.
    QToolButton *arac = bar.findChild<QToolButton *>(QStringLiteral("nb_arac"));
    // The header button carries the group's id as its object name, which is how findChild finds
    // it.
    QVERIFY(arac);
    QCOMPARE(arac->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(arac, Qt::LeftButton);
    QCOMPARE(bar.activeGroup(), 1);
    QCOMPARE(clicked.count(), 1);
    // The signal's first argument is the group index, 1 for the second group added.
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);
    QCOMPARE(checkedGroups(), QList<int>{1});
    // Clicking the active group again is reported again (the window is re-embedded).
    QTest::mouseClick(arac, Qt::LeftButton);
    // The second click on the already active group raises the count to 2 and leaves the same
    // header checked.
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(checkedGroups(), QList<int>{1});

    bar.setActiveGroup(7);  // out of range: nothing changes
    QCOMPARE(bar.activeGroup(), 1);
}

void TestNavBar::itemsReportClicksUnlessDisabled()
{
    NavBar bar;
    fill(bar);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy clicked(&bar, &NavBar::itemClicked);

    // Items and separators, by name and in display order.
    QStringList names;
    // items(0) lists group 0's actions, separators included, in the order they were added.
    for (QAction *a : bar.items(0))
        names << a->objectName();
    QCOMPARE(names, (QStringList{"z_giris_ekle", "z_giris_duzenle", "z_separator_1", "z_cikis"}));
    QAction *separator = bar.findChild<QAction *>(QStringLiteral("z_separator_1"));
    QVERIFY(separator && separator->isSeparator());
    // item() finds separators as well, while itemButton returns null for them because a separator
    // has no button.
    QCOMPARE(bar.item(QStringLiteral("z_separator_1")), separator);
    QVERIFY(!bar.itemButton(QStringLiteral("z_separator_1")));

    QAction *ekle = bar.findChild<QAction *>(QStringLiteral("z_giris_ekle"));
    QVERIFY(ekle);
    QCOMPARE(ekle->text(), QStringLiteral("Ziyaretçi Giriş Ekle"));
    QTest::mouseClick(bar.itemButton(QStringLiteral("z_giris_ekle")), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("z_giris_ekle"));

    // Disabling the action disables its button, and a click on a disabled button reports nothing,
    // so the count stays at 1 until the action is enabled again.
    bar.item(QStringLiteral("z_cikis"))->setEnabled(false);
    QVERIFY(!bar.itemButton(QStringLiteral("z_cikis"))->isEnabled());
    QTest::mouseClick(bar.itemButton(QStringLiteral("z_cikis")), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    bar.item(QStringLiteral("z_cikis"))->setEnabled(true);
    QTest::mouseClick(bar.itemButton(QStringLiteral("z_cikis")), Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(1).at(0).toString(), QStringLiteral("z_cikis"));

    // There is no group 9, so addItem returns a null or false result and registers no action named
    // "x".
    QVERIFY(!bar.addItem(9, QStringLiteral("x"), QStringLiteral("x"), QIcon()));
    QVERIFY(!bar.item(QStringLiteral("x")));
}

void TestNavBar::toolBarButtonsAndDropDown()
{
    QMainWindow window;
    // The toolbar is parented to the window, and the menu is too, so both are deleted with the
    // stack-allocated window.
    auto *bar = new ToolBar(QStringLiteral("dxBarManager1Bar1"), &window);
    window.addToolBar(bar);
    auto *menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("dxBarPopupMenu1"));
    // addMenuItem is static and adds to the given menu; the returned action's tooltip is later
    // expected to equal its text.
    QAction *kart = ToolBar::addMenuItem(menu, QStringLiteral("dxBarButton1"), QStringLiteral("Ziyaretçi Kartı Tanımları"),
                                         icon(QStringLiteral("card")));
    bar->addLargeButton(QStringLiteral("dxBarLargeButton1"), QStringLiteral("Ziyaretçi Takip"), icon(QStringLiteral("visitor"), 24));
    bar->addSeparator();
    QToolButton *tanimlar = bar->addDropDownButton(QStringLiteral("dxBarLargeButton4"), QStringLiteral("Tanımlar"),
                                                   icon(QStringLiteral("definitions"), 24), menu);
    // The stretch pushes the buttons added after it to the right end of the bar, which the
    // geometry checks below rely on.
    bar->addStretch();
    bar->addLargeButton(QStringLiteral("dxBarLargeButton6"), QStringLiteral("Hakkında"), icon(QStringLiteral("about"), 24));
    bar->addSeparator();
    QToolButton *cikis = bar->addLargeButton(QStringLiteral("dxBarLargeButton5"), QStringLiteral("Programdan Çıkış"),
                                             icon(QStringLiteral("exit"), 24));
    window.resize(1000, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Each large button, the drop-down one included, is checked for tooltip equal to caption,
    // 24x24 icon, text under the icon and a non-null icon; a missing button fails with its name.
    for (const char *name : {"dxBarLargeButton1", "dxBarLargeButton4", "dxBarLargeButton6", "dxBarLargeButton5"}) {
        QToolButton *b = bar->button(QLatin1String(name));
        QVERIFY2(b, name);
        QCOMPARE(b->toolTip(), b->text());  // hints equal captions
        QCOMPARE(b->iconSize(), QSize(24, 24));
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!b->icon().isNull());
    }
    QCOMPARE(kart->toolTip(), kart->text());
    // The bar can be neither moved nor floated.
    QVERIFY(!bar->isMovable() && !bar->isFloatable());

    // The last buttons stand at the right end of the bar.
    QVERIFY(cikis->geometry().right() >= bar->width() - 20);
    // With a 1000-pixel window, the button after the stretch lies in the right half and the
    // drop-down button in the left half.
    QVERIFY(bar->button(QStringLiteral("dxBarLargeButton6"))->x() > bar->width() / 2);
    QVERIFY(tanimlar->x() < bar->width() / 2);

    // A plain click on the drop-down button opens its menu too.
    QCOMPARE(tanimlar->menu(), menu);
    QVERIFY(!menu->isVisible());
    // The click at (5, 5) is on the button body, away from any arrow area; QTRY_VERIFY then polls
    // because the menu can appear after the click returns.
    QTest::mouseClick(tanimlar, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(menu->isVisible());
    menu->close();
    QTRY_VERIFY(!menu->isVisible());
}

void TestNavBar::everyIconRenders()
{
    const QStringList names = iconNames();
    // The names the application asks for; a missing one fails with its own name as the message.
    for (const char *needed : {"visitor", "vehicle", "staff", "attendance", "definitions", "about", "exit", "add",
                               "edit", "delete", "exit-door", "cancel", "card", "period", "print", "excel",
                               "columns", "camera", "photo", "company", "user", "state-inside", "state-left"})
        QVERIFY2(names.contains(QLatin1String(needed)), needed);
    for (const QString &name : names) {
        for (int size : {16, 24}) {
            // Every listed icon is rendered at both sizes and must come out exactly size by size
            // pixels.
            const QImage img = iconPixmap(name, size).toImage();
            QCOMPARE(img.size(), QSize(size, size));
            // Something is drawn: not a blank square.
            int painted = 0;
            // Counts pixels with any alpha; more than an eighth of the area must be painted, that
            // is over 32 of 256 pixels at 16 and over 72 of 576 at 24.
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    painted += qAlpha(img.pixel(x, y)) > 0;
            QVERIFY2(painted > size * size / 8, qPrintable(name));
        }
    }
    // An unknown name gives a null QIcon, not an empty placeholder image.
    QVERIFY(icon(QStringLiteral("yok")).isNull());
    QCOMPARE(ImageList3().iconSize(), 16);
    QCOMPARE(ImageList7().iconSize(), 24);
    // Both image lists hold the same names in the same order, at 16 and 24 pixels, and each name
    // must also be among iconNames.
    QCOMPARE(ImageList3().names(), ImageList7().names());
    for (int i = 0; i < ImageList3().count(); ++i)
        QVERIFY(names.contains(ImageList3().names().at(i)));
    // The first size the 24-pixel list's icons offer is 24x24.
    QCOMPARE(ImageList7().icon(0).availableSizes().value(0), QSize(24, 24));
}

QTEST_MAIN(TestNavBar)
#include "tst_navbar.moc"
