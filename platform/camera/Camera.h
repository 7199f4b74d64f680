#pragma once
// The desk's camera: a live preview of the first video input, shown inside a
// host widget (the list windows' camera panel), and the last picture it
// showed, so that a photograph can be taken as a copy of the panel.
//
// Without a camera or a working driver nothing is shown and nothing is said
// on connecting: the panel keeps its hint text. A photograph needs a live
// picture (hasLivePicture()).
// The windows create their camera through createCamera(), which tests
// replace with setCameraFactory().

#include <QImage>
#include <QObject>
#include <QRect>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

class Camera : public QObject {
    Q_OBJECT
public:
    explicit Camera(QObject *parent = nullptr) : QObject(parent) {}
    ~Camera() override = default;

    // Starts the preview of the first video input in `area` of `host`. Once
    // connected, further calls change nothing (one preview per camera
    // object). False, silently, when there is no camera to show.
    virtual bool connectPreview(QWidget *host, const QRect &area) = 0;
    virtual bool isConnected() const = 0;
    // The preview widget inside the host (null while not connected).
    virtual QWidget *previewWidget() const = 0;
    // The picture the preview shows now (null before the first frame).
    virtual QImage currentFrame() const = 0;
    // Connected and showing a picture from the camera now: false with no
    // camera, before the first frame, and once the camera has stopped.
    virtual bool hasLivePicture() const { return isConnected() && !currentFrame().isNull(); }

signals:
    void frameChanged();
};

// Qt Multimedia: QCamera on the first of QMediaDevices::videoInputs(),
// through a QMediaCaptureSession into a QVideoWidget child of the host.
class MultimediaCamera : public Camera {
    Q_OBJECT
public:
    explicit MultimediaCamera(QObject *parent = nullptr);
    ~MultimediaCamera() override;

    bool connectPreview(QWidget *host, const QRect &area) override;
    bool isConnected() const override;
    QWidget *previewWidget() const override;
    QImage currentFrame() const override;
    bool hasLivePicture() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

using CameraFactory = std::function<std::unique_ptr<Camera>()>;

// A camera for a window: the factory's, else a MultimediaCamera.
std::unique_ptr<Camera> createCamera();
// Installs a factory (tests); an empty one restores the real camera.
void setCameraFactory(CameraFactory factory);

}  // namespace platform
