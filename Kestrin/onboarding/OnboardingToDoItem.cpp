/*
 * A clickable to-do card: a ContentBox background under a row holding a symbol and a ClaimTextView
 * of up to kMaxTextLines lines, with an optional attention badge placed over the symbol's corner
 * by hand. Colours are named dynamic colours resolved against the stored view environment, and
 * applyEnvironment re-resolves them each time the theme changes. The symbol's opacity is an
 * AnimatedReal whose target follows hover and increased contrast, and each change of its value
 * repaints the symbol. A left press followed by a left release inside the card runs the data's
 * action.
 */
#include "Kestrin/onboarding/OnboardingToDoItem.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/onboarding/ClaimTextView.h"
#include "Kestrin/onboarding/PlainToolTip.h"
#include "Kestrin/windows/ContentBox.h"

#include "platform/Animation.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrin {

namespace {

QColor named(const char *name, const ViewEnvironment &environment)
{
    // The colour is resolved for the environment's current appearance and stays fixed until
    // applyEnvironment runs again.
    return DynamicColor::named(QString::fromLatin1(name)).resolve(environment.appearance());
}

// The card's symbol, fitted into its square and drawn 2 points lower than its frame.
class SymbolView final : public QWidget
{
public:
    SymbolView(QString name, std::function<double()> opacity, QWidget *parent)
        : QWidget(parent), m_image(Image::systemSymbol(name)), m_opacity(std::move(opacity))
    {
        setObjectName(QStringLiteral("symbol"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The extra 2 points of height make room for the image drawn 2 points below the top.
        setFixedSize(OnboardingToDoItem::kSymbolLength, OnboardingToDoItem::kSymbolLength + 2);
    }
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The opacity is read from the callback on every paint, so each frame shows the animated
        // value at that moment.
        painter.setOpacity(m_opacity());
        const QSizeF natural = m_image.naturalSize();
        // An image with no natural size draws nothing, which also avoids scaling an empty size.
        if (natural.isEmpty())
            return;
        const double side = OnboardingToDoItem::kSymbolLength;
        // A wide image fills the width and a tall one the height; both sit 2 points from the top
        // and are centred only horizontally.
        const QSizeF fitted = natural.scaled(QSizeF(side, side), Qt::KeepAspectRatio);
        m_image.paint(painter, QRectF(QPointF((side - fitted.width()) / 2, 2), fitted), m_color);
    }

private:
    CatalogImage m_image;
    QColor m_color;
    std::function<double()> m_opacity;
};

// The attention badge: a triangle in the card's own colour, so it reads as cut out of the
// symbol, with the turquoise warning triangle over its centre.
class BadgeView final : public QWidget
{
public:
    static constexpr double kOuterWidth = 24;
    static constexpr double kInnerWidth = 18;

    explicit BadgeView(QWidget *parent)
        : QWidget(parent), m_outer(Image::systemSymbol(QStringLiteral("triangle.fill"))),
          m_inner(Image::systemSymbol(QStringLiteral("exclamationmark.triangle.fill")))
    {
        setObjectName(QStringLiteral("badge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The outer triangle's fitted size plus 2 across and 1 down, rounded by toSize, gives the
        // badge's fixed size.
        setFixedSize(fittedSize(m_outer, kOuterWidth).toSize() + QSize(2, 1));
    }
    void setColors(const QColor &cutOut, const QColor &mark)
    {
        m_cutOut = cutOut;
        m_mark = mark;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSizeF outer = fittedSize(m_outer, kOuterWidth);
        const QRectF outerRect(QPointF(0, 0), outer);
        m_outer.paint(painter, outerRect, m_cutOut);
        const QSizeF inner = fittedSize(m_inner, kInnerWidth);
        QRectF innerRect(QPointF(0, 0), inner);
        // The warning mark is centred on the outer triangle and then moved 1 point right.
        innerRect.moveCenter(outerRect.center() + QPointF(1, 0));
        m_inner.paint(painter, innerRect, m_mark);
    }

private:
    static QSizeF fittedSize(const CatalogImage &image, double width)
    {
        const QSizeF natural = image.naturalSize();
        // An image with no natural size falls back to a square of the given width.
        if (natural.isEmpty())
            return QSizeF(width, width);
        // The height keeps the image's aspect ratio: a natural 20×18 image fitted to 24 wide
        // becomes 24×21.6.
        return QSizeF(width, width * natural.height() / natural.width());
    }

    CatalogImage m_outer;
    CatalogImage m_inner;
    QColor m_cutOut;
    QColor m_mark;
};

} // namespace

OnboardingToDoItem::OnboardingToDoItem(OnboardingToDoItemData data, double edgePadding,
    const ViewEnvironment &environment, platform::Animator &animator, QWidget *parent)
    : QWidget(parent), m_data(std::move(data)), m_edgePadding(edgePadding),
      m_environment(environment),
      m_opacityTarget(symbolOpacity(environment.isIncreasedContrast(), false))
{
    setObjectName(QStringLiteral("OnboardingToDoItem"));
    setToolTip(plainToolTip(m_data.helpText));
    // The animated value starts at that target and is parented to the card.
    m_opacity = new platform::AnimatedReal(&animator, m_opacityTarget, this);

    m_background = new ContentBox(
        kCornerRadius, std::nullopt, BackgroundLevelColor::secondary, true, &animator, this);
    m_background->setEnvironment(environment);
    // The box's shadow would be cut at the card's edge without this room.
    m_background->setBoxMargins(shadowRoom());
    // Lowered so the box paints beneath the symbol, text and badge.
    m_background->lower();

    auto *row = new QHBoxLayout(this);
    const int padding = int(edgePadding);
    // Contents are inset by the edge padding plus the shadow room, so they sit inside the box
    // drawn within its margins.
    row->setContentsMargins(QMargins(padding, padding, padding, padding) + shadowRoom());
    row->setSpacing(padding);
    m_symbolView = new SymbolView(
        m_data.systemImageName, [this] { return m_opacity->value(); }, this);
    row->addWidget(m_symbolView, 0, Qt::AlignTop);

    // The colours start invalid; applyEnvironment, called at the end of the constructor, sets them
    // before the first paint.
    m_textView
        = new ClaimTextView(m_data.claim, m_data.text, QColor(), QColor(), kMaxTextLines, this);
    m_textView->setObjectName(QStringLiteral("claimText"));
    // Like the symbol and badge, the text ignores the mouse, so presses, releases and hover reach
    // the card itself.
    m_textView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textView->setFont(AppStyle::baseFont(AppStyle::BaseFont::body));
    auto *textColumn = new QVBoxLayout;
    textColumn->setContentsMargins(0, 0, 0, 3);
    textColumn->addWidget(m_textView);
    // The stretch keeps the text at the top when the row is taller than the text.
    textColumn->addStretch(1);
    row->addLayout(textColumn, 1);

    if (m_data.showsBadge) {
        m_badgeView = new BadgeView(this);
        // The badge is not added to any layout; it is raised above its siblings and positioned by
        // placeOverlays.
        m_badgeView->raise();
    }
    applyEnvironment();
    // qOverload selects the no-argument update, so each value change repaints the symbol.
    connect(
        m_opacity, &platform::AnimatedReal::changed, m_symbolView, qOverload<>(&QWidget::update));
}

QMargins OnboardingToDoItem::shadowRoom()
{
    return ContentBox::shadowRoom();
}

// The box follows the desktop on its own.
void OnboardingToDoItem::applyEnvironment()
{
    // The casts hold because the constructor creates m_symbolView as a SymbolView and m_badgeView
    // only as a BadgeView.
    static_cast<SymbolView *>(m_symbolView)->setColor(named("titleTextPrimary", m_environment));
    m_textView->setColors(
        named("readingTextPrimary", m_environment), named("readingTextSecondary", m_environment));
    if (m_badgeView) {
        static_cast<BadgeView *>(m_badgeView)
            ->setColors(named("backgroundLevelSecondary", m_environment),
                named("turquoise", m_environment));
    }
}

void OnboardingToDoItem::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange) {
        // The environment is re-derived from the desktop before colours and opacity are recomputed
        // from it.
        m_environment = m_environment.followingDesktop();
        applyEnvironment();
        // Increased contrast keeps the symbol at full strength.
        const double target = symbolOpacity(m_environment.isIncreasedContrast(), m_isHovering);
        // The target is set, with no animation passed, only when contrast changes what it should
        // be; the current hover state is kept.
        if (target != m_opacityTarget) {
            m_opacityTarget = target;
            platform::withAnimation(std::nullopt, [&] { m_opacity->setTarget(target); });
        }
    }
    QWidget::changeEvent(event);
}

double OnboardingToDoItem::symbolOpacity(bool increasedContrast, bool hovering)
{
    if (increasedContrast)
        return 1.0;
    // Without increased contrast, a card at rest gets kRestingSymbolOpacity and a hovered one full
    // strength.
    return hovering ? 1.0 : kRestingSymbolOpacity;
}

double OnboardingToDoItem::symbolOpacity() const
{
    // This is the target being animated towards, not the value shown at this moment.
    return m_opacityTarget;
}

void OnboardingToDoItem::hoverChanged(bool hovering)
{
    // With reduced motion, hover changes nothing, m_isHovering included, so the symbol keeps its
    // current opacity.
    if (m_environment.reduceMotion)
        return;
    // The state changes inside the block, so the new target takes the 0.11 ease-in animation.
    platform::withAnimation(platform::Animation::easeIn(0.11), [&] {
        m_isHovering = hovering;
        m_opacityTarget = symbolOpacity(m_environment.isIncreasedContrast(), hovering);
        m_opacity->setTarget(m_opacityTarget);
    });
    m_symbolView->update();
}

void OnboardingToDoItem::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms the click; a press of any other button disarms it.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void OnboardingToDoItem::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs an armed press, a left release and a release point inside the card, so
    // dragging out before releasing cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    // An item without an action still takes the press and release but does nothing.
    if (click && m_data.action)
        m_data.action();
}

void OnboardingToDoItem::enterEvent(QEnterEvent *event)
{
    hoverChanged(true);
    QWidget::enterEvent(event);
}

void OnboardingToDoItem::leaveEvent(QEvent *event)
{
    hoverChanged(false);
    QWidget::leaveEvent(event);
}

void OnboardingToDoItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The background and badge are outside the layout, so they are placed again after every
    // resize.
    placeOverlays();
}

void OnboardingToDoItem::placeOverlays()
{
    // The box covers the whole card; its shadow room sits inside through the margins set in the
    // constructor.
    m_background->setGeometry(rect());
    if (!m_badgeView)
        return;
    // Bottom-right corner on the symbol's frame (which sits 2 points low), then 11 right, 1 up.
    const QRect symbol = m_symbolView->geometry();
    // The badge's right edge lands 11 points past the corner and its bottom 1 point above it: a
    // 26×22 badge has its top-left at (corner.x − 15, corner.y − 23).
    const QPoint corner(symbol.left() + kSymbolLength, symbol.top() + 2 + kSymbolLength);
    m_badgeView->move(
        corner.x() - m_badgeView->width() + 11, corner.y() - m_badgeView->height() - 1);
}

} // namespace kestrin
