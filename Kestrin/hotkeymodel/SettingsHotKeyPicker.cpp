/*
 * Builds the hot key settings control and keeps it in step with a HotKeyHelperModel that it
 * references but does not own. Cap buttons toggle their modifier on the model, and the menu writes
 * the chosen character to it. Every model change signal leads to refresh, which re-reads all the
 * values and restyles the panel, caps, menu and description. refresh raises m_refreshing while it
 * syncs the menu so that its own updates are not written back. It ends by sizing the description
 * through fitDescription, which also runs whenever the label is resized.
 */
#include "Kestrin/hotkeymodel/SettingsHotKeyPicker.h"

#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/hotkeymodel/HotKeyHelperModel.h"
#include "Kestrin/windows/ChoicePicker.h"

#include <QComboBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

// One row per modifier cap, in the same order as SettingsHotKeyPicker::Cap and m_caps: a
// localization key for the tooltip, an asset name for the icon, and the text label.
struct CapInfo
{
    const char *tooltipKey;
    const char *imageName;
    const char *linuxName;
};

// Shift, control, option, command; shown with the names Linux keyboards print.
constexpr CapInfo kCaps[] = {
    {"key_shift", "keyShift", "Shift"},
    {"key_control", "keyControl", "Ctrl"},
    {"key_option", "keyOption", "Alt"},
    {"key_command", "keyCommand", "Super"},
};

// Looks the key up in the common localization table.
QString common(const char *key)
{
    return localized(QString::fromLatin1(key), Lindra::LocalizationTable::common);
}

// The panel behind the caps and the menu: a rounded rectangle whose colour fades while no
// modifier is on.
class Panel : public QWidget
{
public:
    using QWidget::QWidget;
    // An alpha multiplier applied in paintEvent; refresh sets it to 1.0 or 0.5 and then calls
    // update.
    double opacity = 0.5;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color
            = DynamicColor::named(QStringLiteral("settingsHotKeyPanelBackground")).resolve();
        // Scales the resolved colour's own alpha, e.g. an alpha of 0.8 drawn at opacity 0.5
        // becomes 0.4.
        color.setAlphaF(float(color.alphaF() * opacity));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(path, color);
    }
};

// The character menu on its key-face background. With the background styled, the style's own
// arrow sits in a sunken box, so the menu draws a plain chevron of its own.
class KeyMenu : public ChoicePicker
{
public:
    using ChoicePicker::ChoicePicker;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base combo box paints first, so the chevron lands on top of it.
        ChoicePicker::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen follows the palette's button text and switches to the disabled colour while the
        // menu is disabled, which is whenever no modifier is on.
        QPen pen(palette().color(
            isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        pen.setWidthF(1.5);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        // The centre sits 9.5 px in from the right edge, inside the 16 px drop-down area set in
        // the style sheet; the three points form a downward V 7 px wide and 3.5 px tall.
        const QPointF centre(width() - 9.5, height() / 2.0);
        const QPointF chevron[]
            = {centre + QPointF(-3.5, -1.5), centre + QPointF(0, 2), centre + QPointF(3.5, -1.5)};
        painter.drawPolyline(chevron, 3);
    }
};

} // namespace

SettingsHotKeyPicker::SettingsHotKeyPicker(HotKeyHelperModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_activeSuffix(common("will_turn_the_app_on_or_off")),
      m_inactiveDescription(common("set_a_hot_key_description"))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_panel = new Panel(this);
    m_panel->setFixedHeight(58);
    auto *row = new QHBoxLayout(m_panel);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    row->setAlignment(Qt::AlignVCenter);

    // Caps are filled with the window colour, read once at construction.
    const QColor capBackground = palette().color(QPalette::Window);
    // m_caps and kCaps both have four entries in Cap order, so index i names the same modifier in
    // both.
    for (std::size_t i = 0; i < m_caps.size(); ++i) {
        auto *cap = new QToolButton(m_panel);
        cap->setAutoRaise(true);
        cap->setText(QString::fromLatin1(kCaps[i].linuxName));
        cap->setAccessibleName(cap->text());
        const CatalogImage image = Image::libraryAsset(QString::fromLatin1(kCaps[i].imageName));
        if (!image.isNull()) {
            cap->setIcon(QIcon(image.pixmap(QSizeF(32, 32), devicePixelRatioF())));
            cap->setIconSize(QSize(32, 32));
            // The cap image carries the key's name; the text stays for accessibility.
            cap->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else {
            cap->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        cap->setToolTip(common(kCaps[i].tooltipKey));
        cap->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 6px; "
                                          "padding: 4px 3px; }")
                               .arg(capBackground.name(QColor::HexArgb)));
        // refresh and capOpacity cast graphicsEffect back to QGraphicsOpacityEffect, so each cap's
        // effect must stay this type.
        cap->setGraphicsEffect(new QGraphicsOpacityEffect(cap));
        row->addWidget(cap);
        m_caps[i] = cap;
    }
    // Each click reads the model's current value and sets its inverse; the cap's look changes only
    // when the model's signal reaches refresh.
    connect(m_caps[0], &QToolButton::clicked, this,
        [this] { m_model.setShiftKey(!m_model.shiftKey()); });
    connect(m_caps[1], &QToolButton::clicked, this,
        [this] { m_model.setControlKey(!m_model.controlKey()); });
    connect(m_caps[2], &QToolButton::clicked, this,
        [this] { m_model.setOptionKey(!m_model.optionKey()); });
    connect(m_caps[3], &QToolButton::clicked, this,
        [this] { m_model.setCommandKey(!m_model.commandKey()); });

    m_characterMenu = new KeyMenu(m_panel);
    m_characterMenu->setAccessibleName(common("character_key"));
    // The shown text is upper-cased while the item data keeps the model's spelling, which refresh
    // then finds with findData.
    for (const QString &character : HotKeyHelperModel::allowedCharacter())
        m_characterMenu->addItem(character.toUpper(), character);
    const QColor keyFace = DynamicColor::named(QStringLiteral("keyFaceColor")).resolve();
    m_characterMenu->setStyleSheet(
        QStringLiteral("QComboBox { background: %1; border-radius: 6px; padding: 2px 8px; }"
                       "QComboBox::drop-down { border: none; width: 16px; }")
            .arg(keyFace.name(QColor::HexArgb)));
    // Only a choice of the user writes to the model, never the menu being filled or synced.
    connect(m_characterMenu, &QComboBox::activated, this, [this](int index) {
        // Also ignores an activation that carries no valid item.
        if (m_refreshing || index < 0)
            return;
        m_model.setCharacter(m_characterMenu->itemData(index).toString());
    });
    row->addWidget(m_characterMenu);
    row->addStretch(1);
    column->addWidget(m_panel);

    m_description = new QLabel(this);
    QFont captionFont = font();
    // The caption is 80 % of the widget font but never below 7 points, e.g. 13 pt gives 10.4 pt
    // and 8 pt gives 7 pt; a pixel-sized font, whose point size reads -1, also ends at 7.
    captionFont.setPointSizeF(qMax(7.0, captionFont.pointSizeF() * 0.8));
    m_description->setFont(captionFont);
    QPalette labelPalette = m_description->palette();
    labelPalette.setColor(QPalette::WindowText, Color::Semantic::labelTextSecondary().resolve());
    m_description->setPalette(labelPalette);
    // Rich text lets refresh show the hot key part in bold.
    m_description->setTextFormat(Qt::RichText);
    m_description->setWordWrap(true);
    m_description->setContentsMargins(0, 6, 0, 0);
    // The picker watches the label's resizes so its height can be refitted to the new width.
    m_description->installEventFilter(this);
    column->addWidget(m_description);

    // Any property change redraws the whole control from the model.
    connect(&m_model, &HotKeyHelperModel::shiftKeyChanged, this, [this] { refresh(); });
    connect(&m_model, &HotKeyHelperModel::controlKeyChanged, this, [this] { refresh(); });
    connect(&m_model, &HotKeyHelperModel::optionKeyChanged, this, [this] { refresh(); });
    connect(&m_model, &HotKeyHelperModel::commandKeyChanged, this, [this] { refresh(); });
    connect(&m_model, &HotKeyHelperModel::characterChanged, this, [this] { refresh(); });
    // The first sync, so the control shows the stored choice before any change is made.
    refresh();
}

std::optional<QString> SettingsHotKeyPicker::displayedHotKey(const HotKeyHelperModel &model)
{
    QStringList parts;
    // Ordered like kCaps, so on[i] selects kCaps[i].linuxName.
    const bool on[] = {model.shiftKey(), model.controlKey(), model.optionKey(), model.commandKey()};
    for (std::size_t i = 0; i < std::size(kCaps); ++i)
        if (on[i])
            parts << QString::fromLatin1(kCaps[i].linuxName);
    // No modifier means no hot key, whatever character is stored.
    if (parts.isEmpty())
        return std::nullopt;
    parts << model.character().toUpper();
    return parts.join(QLatin1Char('+'));
}

double SettingsHotKeyPicker::panelOpacity() const
{
    // m_panel is created as a Panel in the constructor, which is what makes this cast valid.
    return static_cast<Panel *>(m_panel)->opacity;
}

double SettingsHotKeyPicker::capOpacity(Cap cap) const
{
    const auto *effect
        = static_cast<QGraphicsOpacityEffect *>(m_caps[std::size_t(cap)]->graphicsEffect());
    // Falls back to 1.0 if the cap carries no effect.
    return effect ? effect->opacity() : 1.0;
}

QString SettingsHotKeyPicker::descriptionText() const
{
    // The plain-text form of the label, which refresh also uses as the label's tooltip.
    if (const auto hotKey = displayedHotKey(m_model))
        return *hotKey + QLatin1Char(' ') + m_activeSuffix;
    return m_inactiveDescription;
}

void SettingsHotKeyPicker::refresh()
{
    // Held for the whole sync so that any menu activation handled in the meantime is ignored.
    m_refreshing = true;
    const bool on[]
        = {m_model.shiftKey(), m_model.controlKey(), m_model.optionKey(), m_model.commandKey()};
    // A single modifier that is on is enough to make the panel and the menu active.
    const bool anyOn = on[0] || on[1] || on[2] || on[3];

    static_cast<Panel *>(m_panel)->opacity = anyOn ? 1.0 : 0.5;
    m_panel->update();
    // Caps whose modifier is off are dimmed to half opacity.
    for (std::size_t i = 0; i < m_caps.size(); ++i)
        static_cast<QGraphicsOpacityEffect *>(m_caps[i]->graphicsEffect())
            ->setOpacity(on[i] ? 1.0 : 0.5);

    // A stored character the menu does not offer shows no selection.
    m_characterMenu->setCurrentIndex(m_characterMenu->findData(m_model.character()));
    // While no modifier is on, the model keeps its character but displayedHotKey ignores it, so
    // the menu is disabled.
    m_characterMenu->setEnabled(anyOn);
    m_characterMenu->setToolTip(m_model.character().toUpper());

    // The tooltip keeps the plain text, while the label gets escaped HTML with the hot key in
    // bold, e.g. "<b>Ctrl+M</b>" followed by the suffix.
    const QString text = descriptionText();
    if (const auto hotKey = displayedHotKey(m_model)) {
        m_description->setText(QStringLiteral("<b>%1</b> %2")
                                   .arg(hotKey->toHtmlEscaped(), m_activeSuffix.toHtmlEscaped()));
    } else {
        m_description->setText(m_inactiveDescription.toHtmlEscaped());
    }
    m_description->setToolTip(text);
    // Refitted after every text change, since the new text may wrap to a different number of
    // lines.
    fitDescription();
    m_refreshing = false;
}

void SettingsHotKeyPicker::fitDescription()
{
    // The limit is measured the way the label lays its rich text out: a bold line is taller
    // than the font's line spacing says.
    QTextDocument lines;
    // No document margin, so the measured height is the text's own height.
    lines.setDocumentMargin(0);
    lines.setDefaultFont(m_description->font());
    // The sample reserves two lines with bold runs while a hot key is shown and one plain line
    // otherwise.
    lines.setHtml(displayedHotKey(m_model) ? QStringLiteral("<b>Ag</b> Ag<br><b>Ag</b> Ag")
                                           : QStringLiteral("Ag"));
    // The limit is the sample's height rounded up plus 6, matching the label's top contents margin
    // of 6.
    const int limit = int(std::ceil(lines.size().height())) + 6;
    // A wrapped label's size hint is one line at a width of its own choosing: without a
    // minimum for the width it really has, the form lays it out one line high and cuts it.
    const int width = m_description->width() > 0 ? m_description->width() : this->width();
    // Before the label has a width the picker's own width is used; with neither, wanted is -1 and
    // clamps to a minimum of 0.
    const int wanted = width > 0 ? m_description->heightForWidth(width) : -1;
    // E.g. a text that needs three lines at this width is capped at the two-line limit, and the
    // maximum height keeps it from growing past it.
    const int height = std::clamp(wanted, 0, limit);
    m_description->setMaximumHeight(limit);
    // Skips the call when the height is unchanged.
    if (m_description->minimumHeight() != height)
        m_description->setMinimumHeight(height);
}

bool SettingsHotKeyPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Only the description's resize events matter; every event then goes on to the base filter, so
    // none is swallowed here.
    if (watched == m_description && event->type() == QEvent::Resize)
        fitDescription();
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrin
