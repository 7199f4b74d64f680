/*
 * Shows the about box as a modal dialog owned by the main window; the dialog deletes itself once
 * closed. FRMHAKKINDA points to the open instance and is cleared by its destructor. The window is
 * frameless and white: Banner paints the title strip, paintEvent draws the frame, and the layout
 * margins leave room for that frame.
 */
#include "app/Hakkinda.h"

#include "app/AnaForm.h"
#include "app/giris.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TFRMHAKKINDA *FRMHAKKINDA = nullptr;

namespace {

// The banner: drawn, so no picture file travels with the program.
class Banner : public QWidget {
public:
    explicit Banner(QWidget *parent) : QWidget(parent) { setFixedHeight(70); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
        g.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
        p.fillRect(rect(), g);
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(24);
        f.setBold(true);
        p.setFont(f);
        // The title is inset 16 pixels from the left and centred vertically in the 70-pixel strip.
        p.drawText(rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Ziyaretçi Takip"));
    }
};

}  // namespace

void ShowHakkindaForm()
{
    // Each call makes a fresh window. WA_DeleteOnClose frees it when closed, so no caller may keep
    // the pointer.
    FRMHAKKINDA = new TFRMHAKKINDA(FRMANAFORM);
    FRMHAKKINDA->setAttribute(Qt::WA_DeleteOnClose);
    FRMHAKKINDA->exec();
}

TFRMHAKKINDA::TFRMHAKKINDA(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRMHAKKINDA"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    // Each margin is the 5-pixel frame plus 8 pixels of space inside it.
    layout->setContentsMargins(5 + 8, 5 + 8, 5 + 8, 5 + 8);
    layout->addWidget(new Banner(this));
    auto *text = new QLabel(this);
    text->setText(QStringLiteral("<b>NUVRA Yazılım - Ziyaretçi Takip Programı</b><br>Sürüm: 1.0.4<br><br>"
                                 "Ziyaretçi, araç ve personel giriş çıkışlarının takibi.<br><br>"
                                 "<b>NUVRA YAZILIM</b><br>Telefon : %1<br>Gsm No : %2<br>Web : %3<br>E-Mail : %4")
                      .arg(QLatin1String(maker::telephone), QLatin1String(maker::mobile),
                           QLatin1String(maker::webSite), QLatin1String(maker::supportMail)));
    layout->addWidget(text);
    auto *close = new QPushButton(QStringLiteral("&Kapat"), this);
    close->setObjectName(QStringLiteral("cxButton1"));
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The width is fixed at 420; the height comes from the finished layout, so this must follow
    // every addWidget.
    setFixedSize(420, sizeHint().height());
}

TFRMHAKKINDA::~TFRMHAKKINDA()
{
    // The global is cleared only if it still names this window, so a newer window stays
    // referenced.
    if (FRMHAKKINDA == this)
        FRMHAKKINDA = nullptr;
}

void TFRMHAKKINDA::keyPressEvent(QKeyEvent *event)
{
    // The window sees keys before its controls: Escape closes it from anywhere.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFRMHAKKINDA::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred over the owner after the base class has shown it. Without an owner it stays where Qt
    // placed it.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void TFRMHAKKINDA::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // The 5-pixel frame in the button-shadow colour.
    p.setPen(QPen(palette().color(QPalette::Dark), 5));
    // A 5-pixel pen centred 2 pixels inside the edges covers pixels 0 to 4, filling exactly the
    // margin's frame band.
    p.drawRect(rect().adjusted(2, 2, -3, -3));
}
