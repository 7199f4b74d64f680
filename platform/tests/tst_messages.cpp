// Message boxes and file dialogs: the real ones speak Turkish and answer as
// the caller expects; the general error box and guarded() report failures;
// the scripted prompter that other tests rely on answers in order.

#include "platform/Messages.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <stdexcept>

using namespace ui;

// Registers Answer with the meta-type system, so realMessageBox_data can declare an Answer column
// and realMessageBox can fetch it with QFETCH.
Q_DECLARE_METATYPE(ui::Answer)

namespace {

// Runs `act` on the next modal dialog, once it is up.
void onNextModal(std::function<void(QWidget *)> act)
{
    // The dialog appears only inside the blocking call made after onNextModal returns, so a timer
    // polls every 10 ms from within that dialog's own event loop. The timer has no parent and is
    // deleted with deleteLater once a modal widget is found. It is stopped before `act` runs, so
    // `act` runs at most once even if the same dialog stays active for further ticks.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

}  // namespace

class TestMessages : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a filter written as "text|patterns" pairs with the Qt name-filter string
    // expected from it. Patterns separated by ";" become space-separated inside brackets, pairs
    // are joined by ";;", and a bracketed pattern list already in the text is replaced rather than
    // repeated. Bracketed text that is not a pattern list, such as "(97-2003)", is kept and the
    // patterns are appended after it.
    void fileFilters_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("qt");
        QTest::newRow("one") << "Resim Belgesi (*.jpeg)|*.jpeg" << "Resim Belgesi (*.jpeg)";
        QTest::newRow("two, no patterns in text") << "Excel|*.xls|Tüm Dosyalar|*.*" << "Excel (*.xls);;Tüm Dosyalar (*.*)";
        QTest::newRow("several patterns") << "Resim (*.jpg;*.jpeg)|*.jpg;*.jpeg" << "Resim (*.jpg *.jpeg)";
        QTest::newRow("text in brackets that is no pattern") << "Excel (97-2003)|*.xls" << "Excel (97-2003) (*.xls)";
        QTest::newRow("empty") << "" << "";
    }

    void fileFilters()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, qt);
        QCOMPARE(qtFileFilter(pattern), qt);
    }

    // guarded returns false when its callable throws and true when it returns normally. A
    // std::runtime_error is shown with its own message and any other thrown value as "Bilinmeyen
    // hata". Each appears in an Ok error box captioned with the application title. Ok boxes take
    // no queued answer, so none of them counts as unexpected.
    void errorsReachTheGeneralErrorBox()
    {
        ScriptedPrompter prompter;
        // Every error box that guarded raises carries this caption, which the loop below checks.
        setApplicationTitle(QStringLiteral("NUVRA Ziyaretçi Takip 1.0.3"));

        bool laterStep = false;
        QVERIFY(!guarded([&] {
            throw std::runtime_error(QStringLiteral("Kayıt kilitli: başka bir kullanıcı değiştiriyor").toStdString());
            // Never reached; laterStep staying false shows that the throw ends the callable.
            laterStep = true;
        }));
        QVERIFY(!laterStep);
        // A thrown value that is not a std::exception is still caught and reported.
        QVERIFY(!guarded([] { throw 42; }));
        QVERIFY(guarded([] {}));

        QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("Kayıt kilitli: başka bir kullanıcı değiştiriyor"),
                                                QStringLiteral("Bilinmeyen hata")}));
        for (const auto &asked : prompter.messages()) {
            QCOMPARE(asked.caption, QStringLiteral("NUVRA Ziyaretçi Takip 1.0.3"));
            QCOMPARE(asked.icon, Icon::Error);
            QCOMPARE(asked.buttons, Buttons::Ok);
        }
        QCOMPARE(prompter.unexpectedCount(), 0);
    }

    // Trace: Yes and No are queued, and the OK box consumes neither. The first ask takes Yes and
    // the second takes No. The third finds the queue empty, answers No and is marked unexpected.
    // The save dialog takes the queued name, and the open dialog finds nothing and returns empty,
    // which is unexpected too. That makes two unexpected prompts. count() is 4, matching the error
    // box and three questions, while asked() also holds both file dialogs, the save dialog at
    // index 4.
    void scriptedAnswersInOrder()
    {
        {
            ScriptedPrompter prompter;
            // Constructing a ScriptedPrompter makes it the one ui::prompter() returns.
            QVERIFY(&ui::prompter() == &prompter);
            prompter.queueAnswers({Answer::Yes, Answer::No});
            prompter.queueFileName(QStringLiteral("/tmp/a.xls"));

            showError(QStringLiteral("ara hata"));  // an OK box does not take an answer
            QVERIFY(ask(nullptr, "Silinsin mi?", "Dikkat", Icon::Warning));
            QVERIFY(!ask(nullptr, "Emin misiniz?", "Dikkat", Icon::Warning));
            QVERIFY(!ask(nullptr, "Bir daha?", "Dikkat", Icon::Warning));  // nothing queued: No
            QCOMPARE(prompter.saveFileName(nullptr, "xls", "Excel|*.xls"), QStringLiteral("/tmp/a.xls"));
            QCOMPARE(prompter.openFileName(nullptr, "xls", "Excel|*.xls"), QString());  // nothing queued: cancelled

            QCOMPARE(prompter.count(), 4);
            QCOMPARE(prompter.last().text, QStringLiteral("Bir daha?"));
            QVERIFY(prompter.last().unexpected);
            QCOMPARE(prompter.unexpectedCount(), 2);
            QCOMPARE(prompter.asked().at(4).defaultSuffix, QStringLiteral("xls"));
            QCOMPARE(prompter.pendingAnswers(), 0);
        }
        // The inner block has ended and the scripted prompter with it, so ui::prompter() is back
        // to the real widget prompter.
        QVERIFY(dynamic_cast<WidgetPrompter *>(&prompter()));
    }

    // Qt Test runs slots in declaration order, so these translations are installed before the real
    // message-box tests. Those tests find and click buttons by their Turkish texts.
    void turkishTranslation()
    {
        QVERIFY(installTurkishTranslations(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Evet"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Hayır"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("Tamam"));
    }

    void realMessageBox_data()
    {
        // Buttons travels as an int because only Answer is registered as a meta-type.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("press");  // button text to click, or "Esc"
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<Answer>("answer");
        const QStringList yesNo{"&Evet", "&Hayır"};
        QTest::newRow("yes") << int(Buttons::YesNo) << "&Evet" << yesNo << Answer::Yes;
        QTest::newRow("no") << int(Buttons::YesNo) << "&Hayır" << yesNo << Answer::No;
        // Escape on a Yes/No question answers No. On an Ok box it still answers Ok.
        QTest::newRow("escape on a question") << int(Buttons::YesNo) << "Esc" << yesNo << Answer::No;
        QTest::newRow("ok") << int(Buttons::Ok) << "Tamam" << QStringList{"Tamam"} << Answer::Ok;
        QTest::newRow("escape on ok") << int(Buttons::Ok) << "Esc" << QStringList{"Tamam"} << Answer::Ok;
    }

    void realMessageBox()
    {
        QFETCH(int, buttons);
        QFETCH(QString, press);
        QFETCH(QStringList, shown);
        QFETCH(Answer, answer);

        QString caption;
        QString text;
        QStringList buttonTexts;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Everything the box shows is recorded inside the callback, because the box is gone once
        // message() returns.
        onNextModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            for (QAbstractButton *b : box->buttons())
                buttonTexts << b->text();
            if (press == u"Esc") {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *b : box->buttons())
                if (b->text() == press)
                    b->click();
        });
        // Blocks in the real modal box until the onNextModal callback presses a button or Escape.
        WidgetPrompter real;
        const Answer got = real.message(nullptr, "Programdan çıkmak istiyor musunuz?", "Uyarı", Icon::Warning,
                                        Buttons(buttons));
        QCOMPARE(got, answer);
        QCOMPARE(caption, QStringLiteral("Uyarı"));
        QCOMPARE(text, QStringLiteral("Programdan çıkmak istiyor musunuz?"));
        QCOMPARE(icon, QMessageBox::Warning);
        // Sorted so the comparison does not depend on the order in which the platform lays out the
        // buttons.
        buttonTexts.sort();
        QCOMPARE(buttonTexts, shown);
    }

    // The title bar shows the whole caption: a short text under a longer
    // caption must not leave the box so narrow that the manager cuts it.
    void realMessageBoxIsWideEnoughForItsCaption_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("wrong password") << "Yanlış Şifre" << "Uyarı";
        QTest::newRow("information") << "Tamam." << "Bilgi";
        QTest::newRow("error box") << "Hata" << "NUVRA Ziyaretçi Takip 1.0.3";
    }

    // The frame must be at least the bold caption's advance plus 4 × 20 plus 20 pixels wide. For
    // example, a caption 180 pixels wide needs at least 280. The measured width is printed when
    // the check fails.
    void realMessageBoxIsWideEnoughForItsCaption()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        int width = 0;
        onNextModal([&](QWidget *w) {
            width = w->frameGeometry().width();
            static_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
        });
        WidgetPrompter().message(nullptr, text, caption, Icon::Error, Buttons::Ok);
        // The caption in a bold title font, beside a window icon and three
        // title-bar buttons of at least 20 pixels each.
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(caption) + 4 * 20 + 20, qPrintable(QString::number(width)));
    }

    void realSaveDialogAddsSuffix()
    {
        QTemporaryDir dir;
        QStringList filters;
        onNextModal([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            filters = dialog->nameFilters();
            // Given a bare name in the temporary folder and accepted, the dialog's result must
            // come back with ".jpeg" appended from the default suffix. The "text|pattern" filter
            // must appear in Qt's form.
            dialog->setDirectory(dir.path());
            dialog->selectFile(QStringLiteral("ziyaret"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        WidgetPrompter real;
        const QString name = real.saveFileName(nullptr, "jpeg", "Resim Belgesi (*.jpeg)|*.jpeg");
        QCOMPARE(name, QDir(dir.path()).filePath("ziyaret.jpeg"));
        QCOMPARE(filters, QStringList{"Resim Belgesi (*.jpeg)"});

        // A rejected open dialog yields an empty name.
        onNextModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        QCOMPARE(real.openFileName(nullptr, "xls", "Excel|*.xls"), QString());
    }
};

// QTEST_MAIN sets up an application object, which the message boxes and file dialogs need in order
// to run.
QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
