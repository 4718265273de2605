/*
 * Builds the tutorial popover's widgets once in the constructor, then keeps them in step with a
 * single selected index. The segmented control and the picture button both lead into
 * `setSelectedStep`; the button goes there through `advance`. `setSelectedStep` range-checks the
 * index and calls `refresh`, which moves the segment highlight and redraws the picture. Pictures
 * come from `TutorialPictures` first, and from the library's assets when that gives a null image.
 * `numberIcon` draws each segment's numbered glyph.
 */
#include "app/src/SettingsTutorialPopover.h"

#include "app/src/SegmentedControl.h"
#include "app/src/SettingsForm.h"
#include "app/src/TutorialPictures.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ImageCatalog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {

// A filled circle with the step's number, in the manner of the numbered symbols.
QIcon numberIcon(int number)
{
    QIcon icon;
    // Each icon holds four pixmaps: device pixel ratios 1 and 2, each in Normal and Disabled mode,
    // so Qt can pick the one matching the screen and the segment's enabled state.
    for (qreal dpr : {1.0, 2.0}) {
        for (const auto mode : {QIcon::Normal, QIcon::Disabled}) {
            QPixmap pixmap(QSize(16, 16) * dpr);
            pixmap.setDevicePixelRatio(dpr);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            // Normal mode takes the resolved accent colour. Disabled takes a grey with alpha 150
            // of 255.
            p.setBrush(mode == QIcon::Normal ? kestrin::Color::controlAccent().resolve()
                                             : QColor(128, 128, 128, 150));
            // The 15-point circle is inset by half a point, so its antialiased edge stays inside
            // the 16-point pixmap.
            p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
            QFont f;
            f.setPixelSize(10);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString::number(number));
            // The painter is ended before the pixmap is copied into the icon.
            p.end();
            icon.addPixmap(pixmap, mode);
        }
    }
    return icon;
}

} // namespace

SettingsTutorialPopover::SettingsTutorialPopover(
    const QString &headline, std::vector<TutorialStep> steps, int selectedStep, QWidget *parent)
    : QWidget(parent), m_headline(headline), m_steps(std::move(steps))
{
    setFixedWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *upper = new QWidget(this);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(18, 16, 18, 14);
    upperLayout->setSpacing(0);
    auto *title = new QLabel(headline, upper);
    QFont titleFont = kestrin::AppStyle::baseFont(kestrin::AppStyle::BaseFont::body);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(
        QPalette::WindowText, kestrin::Color::Semantic::labelTextPrimary().resolve());
    title->setPalette(titlePalette);
    upperLayout->addWidget(title);
    upperLayout->addSpacing(3);

    // `trailText` reads `m_steps`, so this label can only be built after the initializer list has
    // moved the steps in.
    m_trail = new QLabel(trailText(), upper);
    QFont trailFont = kestrin::AppStyle::baseFont(kestrin::AppStyle::BaseFont::caption2);
    trailFont.setWeight(QFont::DemiBold);
    m_trail->setFont(trailFont);
    m_trail->setAlignment(Qt::AlignCenter);
    QPalette trailPalette = m_trail->palette();
    trailPalette.setColor(
        QPalette::WindowText, kestrin::Color::Semantic::labelTextSecondary().resolve());
    m_trail->setPalette(trailPalette);
    upperLayout->addWidget(m_trail);
    upperLayout->addSpacing(14);

    m_segments = new SegmentedControl(upper);
    m_segments->setAccessibleName(headline);
    for (std::size_t i = 0; i < m_steps.size(); ++i)
        m_segments->addSegment(QString(), numberIcon(int(i) + 1));
    // The width is 72 per step, counting at least one, capped at the popover width less the
    // 18-point side margins. Three steps give 216; eight give min(504, 576) = 504.
    m_segments->setFixedWidth(qMin(kWidth - 36, 72 * qMax(1, int(m_steps.size()))));
    upperLayout->addWidget(m_segments, 0, Qt::AlignHCenter);
    connect(
        m_segments, &SegmentedControl::activated, this, &SettingsTutorialPopover::setSelectedStep);
    layout->addWidget(upper);
    layout->addWidget(SettingsForm::makeDivider(this));

    m_picture = new QPushButton(this);
    m_picture->setFlat(true);
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; }"));
    const int pictureWidth = kWidth - 2 * kPicturePadding;
    // The picture area is half as high as it is wide: 540 - 2 * 18 = 504 wide, 252 high.
    m_picture->setIconSize(QSize(pictureWidth, pictureWidth / 2));
    m_picture->setFixedSize(pictureWidth, pictureWidth / 2);
    connect(m_picture, &QPushButton::clicked, this, &SettingsTutorialPopover::advance);
    auto *pictureRow = new QVBoxLayout;
    pictureRow->setContentsMargins(
        kPicturePadding, kPicturePadding, kPicturePadding, kPicturePadding);
    pictureRow->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addLayout(pictureRow);
    // With no steps the picture button is hidden and only the headline, trail and empty control
    // remain.
    m_picture->setVisible(!m_steps.empty());

    // A selection outside the steps becomes 0; for example, 5 with three steps, or -1. The first
    // `refresh` then draws it.
    m_selected = selectedStep >= 0 && std::size_t(selectedStep) < m_steps.size() ? selectedStep : 0;
    refresh();
}

QString SettingsTutorialPopover::trailText() const
{
    QStringList parts;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        parts << m_steps[i].title;
        // Arrows go only between titles: steps A, B, C give "A → B → C", and one step gives just
        // its title.
        if (i + 1 < m_steps.size())
            parts << QStringLiteral("→");
    }
    return parts.join(QLatin1Char(' '));
}

void SettingsTutorialPopover::setSelectedStep(int index)
{
    // Out-of-range indices are ignored and the current step stays.
    if (index < 0 || std::size_t(index) >= m_steps.size())
        return;
    m_selected = index;
    refresh();
}

void SettingsTutorialPopover::advance()
{
    if (m_steps.empty())
        return;
    // Wraps around: with three steps, index 2 goes to 0.
    setSelectedStep(std::size_t(m_selected + 1) < m_steps.size() ? m_selected + 1 : 0);
}

void SettingsTutorialPopover::refresh()
{
    // With no steps the control gets -1, meaning no segment, and nothing is drawn.
    m_segments->setCurrentIndex(m_steps.empty() ? -1 : m_selected);
    if (m_steps.empty())
        return;
    const TutorialStep &step = m_steps[std::size_t(m_selected)];
    // A non-positive ratio is replaced by 1 before it is used as the render scale.
    const qreal dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    QImage picture = TutorialPictures::render(step.imageName, m_picture->iconSize(), dpr);
    if (picture.isNull()) {
        // Not one of ours: the library's picture of that name, if any.
        picture = kestrin::Image::libraryAsset(step.imageName)
                      .pixmap(m_picture->iconSize(), dpr)
                      .toImage();
    }
    // A null picture from both sources still becomes an icon, which shows nothing.
    m_picture->setIcon(QIcon(QPixmap::fromImage(picture)));
    m_picture->setToolTip(step.title);
}

} // namespace lumaro
