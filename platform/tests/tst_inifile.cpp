// The settings files: Windows-1254 bytes, Windows-style lookup, and writing
// a key without disturbing the rest of the file.

#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

using platform::IniFile;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void turkishRoundTripInCp1254()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Ayarlar/Db_Ayar.ini");  // folder made by save()
        {
            IniFile ini(path);
            ini.writeString("DB_YOL", "Veri Tabanı Yol", "C:\\Veri\\Şirket Ğİ");
            ini.save();
        }
        // "ı" 0xFD, "Ş" 0xDE, "Ğ" 0xD0, "İ" 0xDD in code page 1254; CRLF line ends.
        QCOMPARE(readBytes(path), QByteArray("[DB_YOL]\r\nVeri Taban" "\xFD" " Yol=C:\\Veri\\" "\xDE" "irket " "\xD0\xDD" "\r\n"));

        const IniFile ini(path);
        QCOMPARE(ini.readString("DB_YOL", "Veri Tabanı Yol"), QStringLiteral("C:\\Veri\\Şirket Ğİ"));
        // Section and key as Windows looks them up: case does not matter.
        QCOMPARE(ini.readString("db_yol", "veri tabanı yol"), QStringLiteral("C:\\Veri\\Şirket Ğİ"));
        QCOMPARE(ini.readString("DB_YOL", "Eksik", "varsayılan"), QStringLiteral("varsayılan"));
        QCOMPARE(ini.readString("YOK", "Veri Tabanı Yol", "x"), QStringLiteral("x"));
    }

    void writingKeepsTheRest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Acilis.ini");
        // LF line ends, a comment, blanks around names and values, and a
        // blank line between sections, as someone might have edited it.
        writeBytes(path, "; el ile\n[ACILIS]\nANIMSA = True\nFIRMA=01\n\n[DIGER]\nX=\"  a  \"\nY=1\n");

        IniFile ini(path);
        QCOMPARE(ini.sections(), (QStringList{"ACILIS", "DIGER"}));
        QCOMPARE(ini.keys("acilis"), (QStringList{"ANIMSA", "FIRMA"}));
        QCOMPARE(ini.readString("ACILIS", "animsa"), QStringLiteral("True"));
        QCOMPARE(ini.readString("DIGER", "X"), QStringLiteral("  a  "));  // quotes dropped

        ini.writeString("acilis", "animsa", "False");   // existing key, other spelling
        ini.writeString("ACILIS", "SIFRE", "");         // new key, empty value
        ini.writeString("YENİ", "Anahtar", "satır\r\nkırıldı");
        ini.save();

        QCOMPARE(readBytes(path),
                 QByteArray("; el ile\r\n[ACILIS]\r\nANIMSA=False\r\nFIRMA=01\r\nSIFRE=\r\n\r\n"
                            "[DIGER]\r\nX=\"  a  \"\r\nY=1\r\n[YEN\xDD]\r\nAnahtar=sat\xFDr k\xFDr\xFDld\xFD\r\n"));

        IniFile again(path);
        QVERIFY(again.hasKey("ACILIS", "SIFRE"));
        QCOMPARE(again.readString("ACILIS", "SIFRE", "yok"), QString());
        again.removeSection("DIGER");
        again.removeKey("ACILIS", "FIRMA");
        QCOMPARE(again.sections(), (QStringList{"ACILIS", "YENİ"}));
        QCOMPARE(again.keys("ACILIS"), (QStringList{"ANIMSA", "SIFRE"}));
    }

    void missingAndUnwritableFiles()
    {
        QTemporaryDir dir;
        IniFile missing(dir.filePath("yok.ini"));
        QVERIFY(missing.sections().isEmpty());
        QCOMPARE(missing.readString("DB_YOL", "Veri Tabanı Yol", ""), QString());

        // A folder where the file should be: saving must fail loudly.
        QVERIFY(QDir(dir.path()).mkpath("klasor.ini"));
        IniFile blocked(dir.filePath("klasor.ini"));
        blocked.writeString("A", "B", "C");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, blocked.save());
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
