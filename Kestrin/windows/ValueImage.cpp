/*
 * Keeps a small icon in step with a slider. Each report of a slider change queues one updateImage
 * on the scheduler; that call reads the slider value then, picks the system symbol or, unless
 * reduce motion is on, a key-frame image from the bundle, and repaints only if the image changed.
 * paintEvent fits whatever image is current into the square and tints template images with the
 * reading text colour.
 */
#include "Kestrin/windows/ValueImage.h"

#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/LibraryResources.h"
#include "platform/Scheduler.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

// A name that is empty, contains a slash or starts with a dot yields an empty image. Otherwise the
// .svg is tried before the .png.
CatalogImage keyFrame(const platform::Bundle &bundle, const QString &name)
{
    // Names come from the caller; a path in one could leave the bundle.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return {};
    for (const char *ext : {".svg", ".png"}) {
        const QString path
            = bundle.resourcePath(QStringLiteral("Images/") + name + QLatin1String(ext));
        if (!path.isEmpty())
            return CatalogImage(name, path, CatalogImage::Kind::asset);
    }
    // With no matching file the result is empty, and paintEvent then draws nothing.
    return {};
}

} // namespace

ValueImage::ValueImage(QString systemImage, std::function<double()> sliderValue,
    std::optional<std::pair<double, double>> sliderRange, std::optional<QStringList> keyFrameNames,
    platform::Scheduler &scheduler, std::optional<platform::Bundle> keyFrameBundle, QWidget *parent)
    : QWidget(parent), m_systemImage(std::move(systemImage)),
      m_sliderValue(sliderValue ? std::move(sliderValue) : [] { return 0.0; }),
      m_sliderRange(sliderRange.value_or(std::pair(0.0, 1.0))),
      m_keyFrameNames(std::move(keyFrameNames)), m_scheduler(scheduler),
      m_bundle(std::move(keyFrameBundle)), m_image(Image::systemSymbol(m_systemImage))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSide, kSide);
    // Until this first queued update runs, the widget shows the plain symbol.
    scheduleUpdate();
}

std::optional<int> ValueImage::keyFrameIndex(int keyFrameCount, double upperBound, double value)
{
    if (keyFrameCount <= 0)
        return std::nullopt;
    // Five frames, upper bound 1 and value 0.375 give 4 × 0.375 = 1.5, which rounds to frame 2. An
    // upper bound of 0 yields a non-finite quotient and no frame.
    const double position = double(keyFrameCount - 1) / upperBound * value;
    if (!std::isfinite(position))
        return std::nullopt;
    // std::round rounds halves away from zero.
    const double index = std::clamp(std::round(position), 0.0, double(keyFrameCount - 1));
    // Out-of-range values are clamped: −0.2 gives −0.8, which rounds to −1 and is clamped to 0.
    return int(index);
}

void ValueImage::sliderValueChanged()
{
    scheduleUpdate();
}

void ValueImage::setEnvironment(const ViewEnvironment &environment)
{
    if (m_environment == environment)
        return;
    // Reduce motion takes effect with the next update, as a slider change brings it.
    m_environment = environment;
    // Only a repaint here; the image itself is chosen again on the next scheduled update.
    update();
}

void ValueImage::scheduleUpdate()
{
    // Passing this as the context ties the queued call to the widget.
    m_scheduler.async(this, [this] { updateImage(); });
}

void ValueImage::updateImage()
{
    CatalogImage next = Image::systemSymbol(m_systemImage);
    if (m_keyFrameNames && !m_environment.reduceMotion) {
        const std::optional<int> index
            = keyFrameIndex(int(m_keyFrameNames->size()), m_sliderRange.second, m_sliderValue());
        if (index) {
            const platform::Bundle bundle = m_bundle ? *m_bundle : libraryResources();
            next = keyFrame(bundle, m_keyFrameNames->at(*index));
        }
    }
    // An unchanged image skips the repaint.
    if (next == m_image)
        return;
    m_image = next;
    update();
}

void ValueImage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    QWidget::changeEvent(event);
}

void ValueImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSizeF size = m_image.naturalSize();
    if (size.isEmpty())
        return;
    // Scaled to fit, aspect ratio kept, centred.
    size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    // A 20 × 10 image in the 16 × 16 square scales to 16 × 8 and is placed at (0, 4).
    const QRectF target(
        (width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    const QColor tint = Color::Semantic::readingTextPrimary().resolve(m_environment.appearance());
    m_image.paint(
        painter, target, m_image.isTemplate() ? std::optional<QColor>(tint) : std::nullopt);
}

} // namespace kestrin
