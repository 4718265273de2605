/*
 * Draws the header banner as three stacked child widgets that fill its whole rect: a material
 * backdrop, a dot-pattern layer and the content column holding the icon, name and version labels.
 * texts() decides once, from the constructor inputs, which labels exist; the build text chooses
 * About style over welcome style. The first setEnvironment call, made from the constructor,
 * creates the layers; every call, including those made on a desktop theme change, restyles
 * materials, pattern, colours and tracking in place. The pattern layer caches its composed pixmap
 * and only copies from it while nothing in its cache key changes.
 */
#pragma once

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/windows/CachedDropShadowEffect.h"
#include "Kestrin/windows/Divider.h"
#include "Kestrin/windows/FlippableAppIcon.h"
#include "Kestrin/windows/ImagePattern.h"
#include "Kestrin/windows/ViewEnvironment.h"
#include "Kestrin/windows/VisualEffectView.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

// Kept in a header: the About page and the welcome window both show it, and neither module
// links the other.
namespace kestrin {

// The banner of the About page and the welcome window: the flipping icon on a dotted
// backdrop, the name, and either a caption with the version beside the name (welcome style) or
// a version-and-build line below it (About style, chosen by giving a build text). It takes the
// height it is offered.
class AppIconAndNameHeader final : public QWidget
{
public:
    // What the header shows, decided from its inputs alone.
    struct Texts
    {
        // Welcome style only; stays empty when the caller gives no caption.
        std::optional<QString> caption;
        QString appName;
        std::optional<QString> versionBesideName;
        // About style only: the localised "version", a no-break space and the version.
        std::optional<QString> versionText;
        // About style only: the build wrapped in parentheses, so "88" becomes "(88)".
        std::optional<QString> buildText;
    };

    // For example, version "2.3" with build "88" gives the localised "version", a no-break space
    // and "2.3", then "(88)", and no caption. Version "2.3" with no build gives the caption and
    // "2.3" beside the name.
    static Texts texts(const std::optional<QString> &caption, const QString &appName,
        const std::optional<QString> &appVersion, const std::optional<QString> &appBuild)
    {
        Texts t;
        t.appName = appName;
        // The build text alone picks the style, so a caption given together with a build is not
        // shown.
        if (appBuild) {
            if (appVersion) {
                t.versionText
                    = localized(QStringLiteral("version"), Lindra::LocalizationTable::common)
                    + QChar(0x00A0) + *appVersion;
            }
            t.buildText = QLatin1Char('(') + *appBuild + QLatin1Char(')');
        } else {
            t.caption = caption;
            // A bare "1" says nothing beside the name.
            if (appVersion && *appVersion != QLatin1String("1"))
                t.versionBesideName = appVersion;
        }
        return t;
    }

    // The dot pattern behind the content, from the motion and contrast settings.
    enum class Pattern { perspective, flatDots, none };
    // Motion allowed gives the perspective pattern whatever the contrast setting. Reduced motion
    // gives no pattern under increased contrast, and flat dots otherwise.
    static Pattern pattern(const ViewEnvironment &environment)
    {
        if (!environment.reduceMotion)
            return Pattern::perspective;
        return environment.isIncreasedContrast() ? Pattern::none : Pattern::flatDots;
    }

    // Passed to FlippableAppIcon as the icon's length.
    static constexpr double kIconLength = 128;
    // The alpha at the top of the perspective shade: int(255 × 0.36) = 91 in dark appearance, and
    // int(255 × 0.12) = 30 from the light constant.
    static constexpr double kDarkGradientOpacity = 0.36;
    static constexpr double kLightGradientOpacity = 0.12;
    // The painter opacity for the flat dots pattern.
    static constexpr double kFlatDotsOpacity = 0.42;

    AppIconAndNameHeader(std::optional<QImage> appIcon, std::optional<QImage> appIconBackside,
        std::optional<QString> caption, QString appName, std::optional<QString> appVersion,
        std::optional<QString> appBuild, platform::Animator &animator,
        const ViewEnvironment &environment = ViewEnvironment::current(), QWidget *parent = nullptr)
        : QWidget(parent), m_animator(animator), m_appIcon(std::move(appIcon)),
          m_appIconBackside(std::move(appIconBackside)),
          m_texts(texts(caption, appName, appVersion, appBuild))
    {
        setObjectName(QStringLiteral("AppIconAndNameHeader"));
        // The header paints no styled background of its own; the backdrop child covers its whole
        // rect.
        setAttribute(Qt::WA_StyledBackground, false);
        setEnvironment(environment);
    }

    const Texts &visibleTexts() const { return m_texts; }
    const ViewEnvironment &environment() const { return m_environment; }

    // Restyles everything that depends on the colour scheme, contrast or motion setting. The
    // icon is kept, so that a change while the header is shown does not replay its entrance.
    void setEnvironment(const ViewEnvironment &environment)
    {
        m_environment = environment;
        const bool dark = environment.isDark();
        // Runs on the first call only. Siblings created later paint above earlier ones, so the
        // creation order stacks the backdrop at the bottom, the pattern in the middle and the
        // content on top.
        if (!m_backdrop) {
            m_backdrop = new VisualEffectView(VisualEffectView::BlendingMode::withinWindow,
                VisualEffectView::Material::windowBackground, std::nullopt, std::nullopt,
                VisualEffectView::DepthStyle::neutral, VisualEffectView::DepthLevel::neutral, this);
            m_patternLayer = new PatternLayer(this);
            m_content = buildContent();
            for (QWidget *layer : {static_cast<QWidget *>(m_backdrop),
                     static_cast<QWidget *>(m_patternLayer), m_content}) {
                // These layers sit in no layout, so their geometry is set by hand here and in
                // resizeEvent.
                layer->setGeometry(rect());
                layer->show();
            }
        }
        // Dark appearance uses the sidebar material with a lighten depth at primary1; light
        // appearance uses the window background with neutral depth.
        m_backdrop->setMaterial(dark ? VisualEffectView::Material::sidebar
                                     : VisualEffectView::Material::windowBackground);
        m_backdrop->setDepth(
            dark ? VisualEffectView::DepthStyle::lighten : VisualEffectView::DepthStyle::neutral,
            dark ? VisualEffectView::DepthLevel::primary1 : VisualEffectView::DepthLevel::neutral);
        m_patternLayer->setPattern(pattern(environment), dark);
        styleContent();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Without this step the layers would keep their first size when the header grows or
        // shrinks. They are never null here, because the constructor already ran setEnvironment.
        for (QWidget *layer :
            {static_cast<QWidget *>(m_backdrop), static_cast<QWidget *>(m_patternLayer), m_content})
            layer->setGeometry(rect());
    }

    void changeEvent(QEvent *event) override
    {
        // The desktop switched its appearance or accessibility settings while it is shown.
        if (event->type() == QEvent::ThemeChange)
            setEnvironment(m_environment.followingDesktop());
        QWidget::changeEvent(event);
    }

private:
    class PatternLayer final : public QWidget
    {
    public:
        explicit PatternLayer(QWidget *parent) : QWidget(parent)
        {
            setObjectName(QStringLiteral("dotPattern"));
            // The layer never takes mouse events, which pass on to whatever lies beneath it.
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        Pattern pattern() const { return m_pattern; }
        void setPattern(Pattern pattern, bool dark)
        {
            m_pattern = pattern;
            m_dark = dark;
            // update() schedules a repaint; paintEvent then sees the new pattern or dark flag and
            // recomposes.
            update();
        }

    protected:
        // The pattern is composed once per size, ratio and appearance; a repaint of any part of
        // the header (a hover under the icon, a tween) only copies it.
        void paintEvent(QPaintEvent *event) override
        {
            if (m_pattern == Pattern::none)
                return;
            const qreal ratio = devicePixelRatioF();
            // The cache key is size, device pixel ratio, pattern and dark flag. Moving to a screen
            // with ratio 2, for example, recomposes the pixmap at twice the pixel count.
            if (m_composed.isNull() || m_composedSize != size() || m_composedRatio != ratio
                || m_composedPattern != m_pattern || m_composedDark != m_dark) {
                m_composed = compose(ratio);
                m_composedSize = size();
                m_composedRatio = ratio;
                m_composedPattern = m_pattern;
                m_composedDark = m_dark;
            }
            QPainter painter(this);
            const QRect area = event->rect();
            // The source rect is in device pixels: at ratio 2, a dirty rect of (10, 10, 20, 20)
            // copies the pixmap's (20, 20, 40, 40).
            painter.drawPixmap(area, m_composed,
                QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
        }

    private:
        QPixmap compose(qreal ratio) const
        {
            // The pixmap is sized in device pixels but carries the ratio, so the painter below
            // works in logical coordinates. A 400×200 header at ratio 2 gives an 800×400 pixmap.
            QPixmap image((QSizeF(size()) * ratio).toSize());
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // The perspective square can overhang the widget, so drawing is clipped to the
            // widget's rect.
            painter.setClipRect(rect());
            if (m_pattern == Pattern::perspective) {
                // Square, scaled to fill the full height and cropped at the sides.
                const double side = std::max(width(), height());
                // For example, 200 wide and 300 high gives side 300 and a square at (-50, 0, 300,
                // 300), which is cut by 50 on each side.
                const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
                Image::decorativeAsset(QStringLiteral("dotPatternPerspective"))
                    .paint(painter, square);
                // A vertical gradient that darkens the top and fades to transparent at the bottom.
                QLinearGradient shade(0, 0, 0, height());
                shade.setColorAt(0,
                    QColor(0, 0, 0,
                        int(255 * (m_dark ? kDarkGradientOpacity : kLightGradientOpacity))));
                shade.setColorAt(1, QColor(0, 0, 0, 0));
                painter.fillRect(rect(), shade);
            } else if (m_pattern == Pattern::flatDots) {
                painter.setOpacity(kFlatDotsOpacity);
                ImagePattern::paint(painter, QRectF(rect()), Image::Pattern::dots);
            }
            return image;
        }

        Pattern m_pattern = Pattern::none;
        bool m_dark = false;
        QPixmap m_composed;
        QSize m_composedSize;
        qreal m_composedRatio = 0;
        Pattern m_composedPattern = Pattern::none;
        bool m_composedDark = false;
    };

    static QLabel *label(
        const QString &name, const QString &text, const QFont &font, QWidget *parent)
    {
        auto *l = new QLabel(parent);
        l->setObjectName(name);
        // Plain text, so a name or version is never read as rich text markup.
        l->setTextFormat(Qt::PlainText);
        l->setText(text);
        l->setFont(font);
        l->setAlignment(Qt::AlignCenter);
        return l;
    }

    static void setTextColor(QLabel *label, const QColor &color)
    {
        // The caption and version labels exist in only one style, so styleContent passes null for
        // the others and these setters skip them.
        if (!label)
            return;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }

    static void setTracking(QLabel *label, double spacing)
    {
        if (!label)
            return;
        QFont font = label->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        label->setFont(font);
    }

    QColor namedColor(const char *name) const
    {
        // Resolved against the current appearance on each styling pass, so a scheme change picks
        // up the other variant.
        return DynamicColor::named(QString::fromLatin1(name)).resolve(m_environment.appearance());
    }

    static CachedDropShadowEffect *textShadow(QWidget *parent)
    {
        auto *shadow = new CachedDropShadowEffect(parent);
        // A zero offset with a blur of 4 gives a halo around the text rather than a cast shadow.
        // It is set on the row, so it covers every label in that row; its colour comes from
        // styleContent.
        shadow->setOffset(QPointF(0, 0));
        shadow->setBlurRadius(4);
        parent->setGraphicsEffect(shadow);
        return shadow;
    }

    // The widgets; their colours and tracking come from styleContent().
    QWidget *buildContent()
    {
        auto *content = new QWidget(this);
        content->setObjectName(QStringLiteral("headerContent"));
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        // This stretch and the one below the text split the spare height equally, which centres
        // the block vertically. The divider is added after the lower stretch, so it sits at the
        // bottom.
        column->addStretch(1);

        m_icon
            = new FlippableAppIcon(m_appIcon, m_appIconBackside, kIconLength, &m_animator, content);
        m_icon->setObjectName(QStringLiteral("appIcon"));
        auto *iconBox = new QVBoxLayout;
        iconBox->setContentsMargins(0, 0, 0, 5);
        iconBox->addWidget(m_icon, 0, Qt::AlignHCenter);
        column->addLayout(iconBox);

        if (m_texts.caption) {
            m_caption = label(QStringLiteral("caption"), *m_texts.caption,
                AppStyle::textStyle(AppStyle::TextFormat::captionSmallCaps).font, content);
            column->addWidget(m_caption, 0, Qt::AlignHCenter);
        }

        auto *nameRow = new QWidget(content);
        nameRow->setObjectName(QStringLiteral("nameRow"));
        auto *nameLayout = new QHBoxLayout(nameRow);
        nameLayout->setContentsMargins(0, 0, 0, 3);
        nameLayout->setSpacing(4);
        QFont nameFont = AppStyle::baseFont(AppStyle::BaseFont::title28);
        nameFont.setWeight(QFont::Bold);
        m_name = label(QStringLiteral("appName"), m_texts.appName, nameFont, nameRow);
        nameLayout->addWidget(m_name);
        if (m_texts.versionBesideName) {
            QFont versionFont = AppStyle::baseFont(AppStyle::BaseFont::title28);
            versionFont.setWeight(QFont::Normal);
            m_versionBesideName = label(
                QStringLiteral("appVersion"), *m_texts.versionBesideName, versionFont, nameRow);
            nameLayout->addWidget(m_versionBesideName);
        }
        // The name row always gets a shadow, and the version line only in About style, so
        // m_lineShadow stays null in welcome style.
        m_nameShadow = textShadow(nameRow);
        column->addWidget(nameRow, 0, Qt::AlignHCenter);

        if (m_texts.buildText) {
            auto *line = new QWidget(content);
            line->setObjectName(QStringLiteral("versionLine"));
            auto *lineLayout = new QHBoxLayout(line);
            lineLayout->setContentsMargins(0, 0, 0, 0);
            lineLayout->setSpacing(4);
            const QFont body = AppStyle::baseFont(AppStyle::BaseFont::body);
            if (m_texts.versionText) {
                QFont semibold = body;
                semibold.setWeight(QFont::DemiBold);
                m_versionText
                    = label(QStringLiteral("versionText"), *m_texts.versionText, semibold, line);
                lineLayout->addWidget(m_versionText);
            }
            m_buildText = label(QStringLiteral("buildText"), *m_texts.buildText, body, line);
            lineLayout->addWidget(m_buildText);
            m_lineShadow = textShadow(line);
            column->addWidget(line, 0, Qt::AlignHCenter);
        }

        column->addStretch(1);
        m_divider = new Divider(content);
        column->addWidget(m_divider);
        return content;
    }

    void styleContent()
    {
        const bool dark = m_environment.isDark();
        // The icon is told about reduced motion, so that it can keep its animation short.
        m_icon->setReduceMotion(m_environment.reduceMotion);
        setTextColor(m_caption,
            AppStyle::textStyle(AppStyle::TextFormat::captionSmallCaps)
                .color.resolve(m_environment.appearance()));
        const QColor titleColor = namedColor("titleTextPrimary");
        setTextColor(m_name, titleColor);
        // The tracking is loosened in dark appearance (0.3) and tightened in light (-0.3).
        setTracking(m_name, dark ? 0.3 : -0.3);
        setTextColor(m_versionBesideName, titleColor);
        setTracking(m_versionBesideName, dark ? 0.2 : 0.0);
        const QColor lineColor = namedColor("readingTextSecondary");
        setTextColor(m_versionText, lineColor);
        QColor dimmer = lineColor;
        // The build text keeps 76% of the secondary colour's alpha, so an opaque colour becomes
        // 0.76.
        dimmer.setAlphaF(lineColor.alphaF() * 0.76);
        setTextColor(m_buildText, dimmer);
        // The halo takes the colour of the window background material for the current scheme.
        const QColor halo
            = VisualEffectView::materialColor(VisualEffectView::Material::windowBackground, dark);
        for (CachedDropShadowEffect *shadow : {m_nameShadow, m_lineShadow}) {
            if (shadow)
                shadow->setColor(halo);
        }
        m_divider->setColor(Divider::defaultColor(m_environment.appearance()));
    }

    platform::Animator &m_animator;
    std::optional<QImage> m_appIcon;
    std::optional<QImage> m_appIconBackside;
    Texts m_texts;
    ViewEnvironment m_environment;
    // Null until the first setEnvironment call, which the constructor always makes; resizeEvent
    // relies on it being set.
    VisualEffectView *m_backdrop = nullptr;
    PatternLayer *m_patternLayer = nullptr;
    QWidget *m_content = nullptr;
    FlippableAppIcon *m_icon = nullptr;
    // Null in the style that has no such label.
    QLabel *m_caption = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_versionBesideName = nullptr;
    QLabel *m_versionText = nullptr;
    QLabel *m_buildText = nullptr;
    CachedDropShadowEffect *m_nameShadow = nullptr;
    // Null in welcome style, where no version line is built.
    CachedDropShadowEffect *m_lineShadow = nullptr;
    Divider *m_divider = nullptr;
};

} // namespace kestrin
