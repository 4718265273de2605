#pragma once

#include "Kestrin/media/SuperResolutionBackend.h"

#include "platform/Logger.h"

#include <QImage>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

namespace kestrin {

// Enlarges images with a super-resolution model loaded once from a file, and publishes whether
// an enlargement is running. upscale() is meant for worker threads: the flag is set on the main
// thread by blocking hops (set directly when called on the main thread). Model runs are
// serialised; the first call to finish lowers the flag for all.
class SuperResolutionHelper final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool upscalingInProgress READ upscalingInProgress NOTIFY upscalingInProgressChanged)
public:
    explicit SuperResolutionHelper(const std::optional<QString> &modelPath,
        std::unique_ptr<SuperResolutionBackend> backend = makeOpenCvSuperResolutionBackend(),
        QObject *parent = nullptr);
    ~SuperResolutionHelper() override;

    const std::optional<QString> &modelPath() const { return m_modelPath; }
    // Whether the model loaded and met the contract: enlargements can be requested.
    bool hasRequest() const { return m_hasRequest; }
    bool upscalingInProgress() const { return m_upscalingInProgress; }

    // The image enlarged by the model and scaled to its size in points × factor, in pixels
    // (each side truncated). Nothing, with one log line, on any failure.
    std::optional<QImage> upscale(const std::optional<QImage> &image, double factor);

    // The pixel size of the result: nothing for a factor that is not finite and positive, a
    // side below one pixel, or a size whose bytes could not be held.
    static std::optional<QSize> targetSize(QSizeF points, double factor);

    static const platform::Logger &logger();

signals:
    // Sent on the main thread at every set, also when the value stays the same.
    void upscalingInProgressChanged(bool upscalingInProgress);

private:
    void load();
    void setUpscalingInProgress(bool value);
    void publish(bool value);

    std::optional<QString> m_modelPath;
    std::unique_ptr<SuperResolutionBackend> m_backend;
    bool m_hasRequest = false;
    std::atomic<bool> m_upscalingInProgress = false;
    QMutex m_runMutex;
};

} // namespace kestrin
