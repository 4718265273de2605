#include "Kestrin/media/SuperResolutionHelper.h"

#include "Kestrin/foundation/Geometry.h"
#include "Kestrin/foundation/ImageExtension.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <cmath>
#include <limits>

namespace kestrin {

const platform::Logger &SuperResolutionHelper::logger()
{
    static const platform::Logger logger(QStringLiteral("SuperResolutionHelper"));
    return logger;
}

SuperResolutionHelper::SuperResolutionHelper(const std::optional<QString> &modelPath,
    std::unique_ptr<SuperResolutionBackend> backend, QObject *parent)
    : QObject(parent), m_modelPath(modelPath), m_backend(std::move(backend))
{
    load();
}

SuperResolutionHelper::~SuperResolutionHelper() = default;

void SuperResolutionHelper::load()
{
    if (!m_modelPath) {
        logger().fault("Unable to determine 'modelPath'");
        return;
    }
    if (!m_backend)
        return;
    const auto result = m_backend->load(*m_modelPath);
    switch (result.status) {
    case SuperResolutionBackend::LoadResult::Status::loaded:
        m_hasRequest = true;
        break;
    case SuperResolutionBackend::LoadResult::Status::failed:
        logger().error("%s", result.error);
        break;
    case SuperResolutionBackend::LoadResult::Status::outsideContract:
        // A model that cannot take an image is not usable, and loading stops quietly.
        break;
    }
}

std::optional<QSize> SuperResolutionHelper::targetSize(QSizeF points, double factor)
{
    if (!std::isfinite(factor) || !(factor > 0))
        return std::nullopt;
    const std::int64_t width = Geometry::truncatedInt64(points.width() * factor);
    const std::int64_t height = Geometry::truncatedInt64(points.height() * factor);
    if (width < 1 || height < 1 || width > std::numeric_limits<int>::max()
        || height > std::numeric_limits<int>::max())
        return std::nullopt;
    // Both sides fit in 31 bits, so their product fits in 63; four bytes a pixel might not.
    if (width * height > PixelBuffer::kMaxByteCount / 4)
        return std::nullopt;
    return QSize(int(width), int(height));
}

void SuperResolutionHelper::publish(bool value)
{
    m_upscalingInProgress = value;
    emit upscalingInProgressChanged(value);
}

void SuperResolutionHelper::setUpscalingInProgress(bool value)
{
    // Observers see the flag on the main thread, which need not be the one that created this
    // object (that one may have ended). Waiting for the main thread from the main thread would
    // never end: there it is set directly.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        publish(value);
        return;
    }
    // The application object lives on the main thread; this object outlives the wait.
    QMetaObject::invokeMethod(
        app, [this, value] { publish(value); }, Qt::BlockingQueuedConnection);
}

std::optional<QImage> SuperResolutionHelper::upscale(
    const std::optional<QImage> &image, double factor)
{
    if (!image) {
        logger().info("Unable to upscale: NSImage is missing.");
        return std::nullopt;
    }
    const auto ciImage = ImageExtension::ciImage(*image);
    if (!ciImage) {
        logger().fault("Unable to upscale: Could not create 'ciImage' from NSImage.");
        return std::nullopt;
    }
    if (!m_hasRequest) {
        logger().fault("Unable to upscale: MLRequest is missing.");
        return std::nullopt;
    }

    setUpscalingInProgress(true);
    const auto fail = [this](platform::LogFormat message) -> std::optional<QImage> {
        logger().fault(message);
        setUpscalingInProgress(false);
        return std::nullopt;
    };

    // A size that cannot be made is known before the model runs; it fails as the resize would.
    const auto target = targetSize(image->deviceIndependentSize(), factor);
    if (!target)
        return fail("Unable to upscale: Could not resize pixelBuffer.");

    SuperResolutionBackend::RunResult result;
    {
        QMutexLocker lock(&m_runMutex);
        result = m_backend->run(*ciImage);
    }
    if (result.status == SuperResolutionBackend::RunResult::Status::failed)
        return fail("Unable to upscale: Handler was unable to process request.");
    if (result.status == SuperResolutionBackend::RunResult::Status::noResults || !result.output)
        return fail("Unable to upscale: Request has no results.");

    const auto scaled = result.output->scaled(target->width(), target->height());
    if (!scaled)
        return fail("Unable to upscale: Could not resize pixelBuffer.");

    setUpscalingInProgress(false);
    const auto upscaled = scaled->toImage();
    if (!upscaled)
        return std::nullopt;
    return *upscaled;
}

} // namespace kestrin
