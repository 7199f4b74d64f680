/*
 * Converts between QImage and JPEG bytes using Qt's image reader and writer, and reads or writes
 * RESIM on a dataset's current row inside a unit of work that is committed. Every picture failure
 * becomes std::runtime_error. PhotoImage keeps both the decoded image and the bytes it came from.
 * This lets showJpeg skip bytes it already shows and lets saveJpeg write the stored bytes instead
 * of encoding them again.
 */
#include "widgets/forms/Photograph.h"

#include "data/dataset/Dataset.h"
#include "data/dataset/UnitOfWork.h"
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
    // A null image is refused before writing, so the caller gets an exception and never empty
    // bytes.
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
    // Detection from the content is turned off, so bytes in another format fail as not JPEG
    // instead of being read.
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
    // currentRow() < 0 covers an active, non-empty dataset with no row selected. All four cases
    // give an empty array, which hasPhoto reads as no photograph.
    if (!dataset || !dataset->isActive() || dataset->isEmpty() || dataset->currentRow() < 0)
        return {};
    return dataset->value(QString::fromLatin1(Field)).toByteArray();
}

bool hasPhoto(const db::Dataset *dataset)
{
    return !currentPhoto(dataset).isEmpty();
}

void store(db::Dataset *dataset, const QByteArray &jpeg)
{
    // Only RESIM is written, and only while it still holds what was read.
    db::UnitOfWork work(dataset->transaction(), {dataset});
    dataset->setValue(QString::fromLatin1(Field), jpeg);
    work.commit();
}

void remove(db::Dataset *dataset)
{
    db::UnitOfWork work(dataset->transaction(), {dataset});
    // An invalid QVariant clears the column. After that, currentPhoto returns an empty array for
    // this row, because QVariant().toByteArray() is empty.
    dataset->setValue(QString::fromLatin1(Field), QVariant());
    work.commit();
}

}  // namespace photo

PhotoImage::PhotoImage(QWidget *parent) : QWidget(parent) {}

void PhotoImage::showJpeg(const QByteArray &jpeg)
{
    // The focus comes back to the same row after every action on it: the
    // picture already shown is not decoded again.
    if (!m_image.isNull() && jpeg == m_jpeg)
        return;
    // The bytes are decoded into a local first. If decoding throws, m_image and m_jpeg are left
    // untouched and the old picture stays shown.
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
    // QSaveFile replaces fileName only on commit. A failed open, a short write or a failed commit
    // leaves any existing file as it was.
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
