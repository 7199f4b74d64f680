#include "widgets/forms/Photograph.h"

#include "data/dataset/Dataset.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <stdexcept>

namespace widgets {

namespace photo {

namespace {
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}
}  // namespace

QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    if (image.isNull() || !writer.write(image))
        fail(QStringLiteral("Resim JPEG olarak kaydedilemedi: %1").arg(writer.errorString()));
    return bytes;
}

QImage decodeJpeg(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        fail(QStringLiteral("JPEG resmi okunamadı: %1").arg(reader.errorString()));
    return image;
}

QByteArray placeholderBytes()
{
    const QString path = platform::applicationFile(QString::fromLatin1(PlaceholderFile));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Resim dosyası açılamadı: %1 (%2)").arg(platform::displayPath(path), file.errorString()));
    return file.readAll();
}

QByteArray currentPhoto(const db::Dataset *dataset)
{
    if (!dataset || !dataset->isActive() || dataset->isEmpty() || dataset->currentRow() < 0)
        return {};
    return dataset->value(QString::fromLatin1(Field)).toByteArray();
}

bool hasPhoto(const db::Dataset *dataset)
{
    return !currentPhoto(dataset).isEmpty();
}

namespace {
// Runs a write of RESIM; when any step fails, the edit still pending is
// dropped, so that the row does not try to write it again on the next move.
template <typename Write>
void writeGuarded(db::Dataset *dataset, Write write)
{
    try {
        write();
    } catch (...) {
        if (dataset->isEditing())
            dataset->cancel();
        throw;
    }
}
}  // namespace

void store(db::Dataset *dataset, const QByteArray &jpeg)
{
    writeGuarded(dataset, [&] {
        dataset->edit();
        dataset->setValue(QString::fromLatin1(Field), jpeg);
        dataset->post();
        dataset->apply();
        dataset->transaction()->commitRetaining();
    });
}

void remove(db::Dataset *dataset)
{
    writeGuarded(dataset, [&] {
        dataset->edit();
        dataset->setValue(QString::fromLatin1(Field), QVariant());
        dataset->apply();
        dataset->transaction()->commitRetaining();
    });
}

}  // namespace photo

PhotoImage::PhotoImage(QWidget *parent) : QWidget(parent) {}

void PhotoImage::showJpeg(const QByteArray &jpeg)
{
    QImage decoded = photo::decodeJpeg(jpeg);
    m_image = std::move(decoded);
    m_jpeg = jpeg;
    update();
}

void PhotoImage::saveJpeg(const QString &fileName) const
{
    // The bytes as they were stored: a copy of the file, not a re-encoding.
    const QByteArray bytes = m_jpeg.isEmpty() ? photo::encodeJpeg(m_image) : m_jpeg;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(platform::displayPath(fileName), file.errorString()).toStdString());
}

void PhotoImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_image);
}

}  // namespace widgets
