#include "platform/camera/Camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace platform {

struct MultimediaCamera::Impl {
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QMediaCaptureSession> session;
    QPointer<QVideoWidget> widget;
    // Kept as the frame itself; turned into an image only when a photograph
    // is taken, not thirty times a second.
    QVideoFrame lastFrame;
};

MultimediaCamera::MultimediaCamera(QObject *parent) : Camera(parent), d(std::make_unique<Impl>()) {}

MultimediaCamera::~MultimediaCamera()
{
    if (d->camera)
        d->camera->stop();
    // The widget belongs to its host; the session must let go of it first.
    if (d->session)
        d->session->setVideoOutput(nullptr);
    delete d->widget.data();
}

bool MultimediaCamera::connectPreview(QWidget *host, const QRect &area)
{
    if (isConnected() || !host)
        return isConnected();
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty())
        return false;
    auto camera = std::make_unique<QCamera>(inputs.first());
    // A device that is listed but cannot be opened reports it at once.
    if (camera->error() != QCamera::NoError || !camera->isAvailable())
        return false;

    d->session = std::make_unique<QMediaCaptureSession>();
    d->session->setCamera(camera.get());
    d->camera = std::move(camera);

    auto *widget = new QVideoWidget(host);
    widget->setObjectName(QStringLiteral("Video"));
    widget->setGeometry(area);
    widget->setAspectRatioMode(Qt::IgnoreAspectRatio);
    d->widget = widget;
    d->session->setVideoOutput(widget);
    connect(widget->videoSink(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        d->lastFrame = frame;
        emit frameChanged();
    });
    // A camera that stops (unplugged, failed) leaves no picture behind to
    // be taken for a live one.
    connect(d->camera.get(), &QCamera::activeChanged, this, [this](bool active) {
        if (!active)
            d->lastFrame = QVideoFrame();
    });
    connect(d->camera.get(), &QCamera::errorOccurred, this, [this] { d->lastFrame = QVideoFrame(); });
    widget->show();
    d->camera->start();
    return true;
}

bool MultimediaCamera::isConnected() const
{
    return d->camera != nullptr;
}

QWidget *MultimediaCamera::previewWidget() const
{
    return d->widget.data();
}

QImage MultimediaCamera::currentFrame() const
{
    if (!d->lastFrame.isValid())
        return {};
    return d->lastFrame.toImage();
}

bool MultimediaCamera::hasLivePicture() const
{
    return d->camera && d->camera->isActive() && d->lastFrame.isValid();
}

namespace {
CameraFactory &factory()
{
    static CameraFactory f;
    return f;
}
}  // namespace

std::unique_ptr<Camera> createCamera()
{
    if (factory())
        return factory()();
    return std::make_unique<MultimediaCamera>();
}

void setCameraFactory(CameraFactory f)
{
    factory() = std::move(f);
}

}  // namespace platform
