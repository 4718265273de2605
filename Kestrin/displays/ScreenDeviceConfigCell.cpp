/*
 * Builds one settings row for a display and keeps it in step with the shared model. The
 * constructor builds the widgets once. refresh then reads the display's stored setting and sets
 * the check box, the name button's opacity and both pickers. User actions go through write, which
 * fetches the current setting, applies one change and hands the whole setting back to the model.
 * The model's change signal calls refresh again. DisplayNameButton wraps the name into at most two
 * lines and paints them itself, and paintEvent draws the card inside the shadow margins with a
 * faint outline.
 */
#include "Kestrin/displays/ScreenDeviceConfigCell.h"

#include "Kestrin/displays/ScreenDeviceConfig.h"
#include "Kestrin/displays/ScreenDevicesHelperModel.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/windows/ChoicePicker.h"
#include "Kestrin/windows/ContentBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace kestrin {

namespace {

// Inner paddings of the card in pixels; build adds them to the shadow room so the controls sit
// inside the drawn card.
constexpr int kHorizontalPadding = 15;
constexpr int kVerticalPadding = 14;
constexpr int kNameTrailingPadding = 5;
// Alpha of the 1-pixel outline drawn over the card, so the outline is only barely visible.
constexpr double kOutlineOpacity = 0.02;

QFont nameFont()
{
    QFont font = AppStyle::baseFont(AppStyle::BaseFont::body);
    font.setWeight(QFont::Medium);
    return font;
}

// Looks a key up in the common localization table; the position and spacing captions and
// accessible names come from here.
QString common(const char *key)
{
    return localized(QString::fromLatin1(key), Lindra::LocalizationTable::common);
}

// A picker with its caption centred under it.
QWidget *pickerColumn(QComboBox *picker, const QString &caption, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(picker);
    auto *label = new QLabel(caption, column);
    QFont font = AppStyle::baseFont(AppStyle::BaseFont::caption2);
    font.setWeight(QFont::Normal);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label);
    return column;
}

} // namespace

DisplayNameButton::DisplayNameButton(const QString &name, QWidget *parent) : QAbstractButton(parent)
{
    setText(name);
    setFont(nameFont());
    setFixedWidth(kWidth);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

// Lays the name out at kWidth, breaking at word boundaries or anywhere inside a word that does not
// fit. The last allowed line takes whatever remains and elides it. For example, a name needing
// three lines keeps its first line as laid out, and the second and third become one elided line.
QStringList DisplayNameButton::lines() const
{
    const QFontMetricsF metrics(font());
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(kWidth);
        // With kMaxLines 2 this branch runs on the second line, so the result never has more than
        // two entries.
        if (lines.size() == kMaxLines - 1) {
            // The last line takes the rest of the name, cut with an ellipsis.
            lines.append(metrics.elidedText(
                text().mid(line.textStart()).simplified(), Qt::ElideRight, kWidth));
            break;
        }
        // trimmed drops the space a word-boundary break leaves at the end of a line.
        lines.append(text().mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QSize DisplayNameButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // At least one line's height is reserved even when lines() is empty; with a line spacing of
    // 16.8 and two lines the height is ceil(33.6) = 34.
    const auto count = std::max<qsizetype>(1, lines().size());
    return QSize(kWidth, int(std::ceil(metrics.lineSpacing() * double(count))));
}

void DisplayNameButton::setTextOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void DisplayNameButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    const QStringList all = lines();
    const double height = metrics.lineSpacing() * double(all.size());
    // Centres the block of lines vertically; if the button is shorter than the block, y is
    // negative and the text starts above the top edge.
    double y = (this->height() - height) / 2;
    for (const QString &line : all) {
        painter.drawText(QRectF(0, y, width(), metrics.lineSpacing()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += metrics.lineSpacing();
    }
}

// build must run before refresh, because refresh reads and sets the widgets it creates; later
// model changes refresh the row through the connection.
ScreenDeviceConfigCell::ScreenDeviceConfigCell(
    ScreenDevicesHelperModel &model, ScreenDevice device, QWidget *parent)
    : QWidget(parent), m_model(model), m_device(std::move(device))
{
    build();
    refresh();
    connect(&model, &ScreenDevicesHelperModel::screenDeviceConfigsChanged, this,
        &ScreenDeviceConfigCell::refresh);
}

void ScreenDeviceConfigCell::build()
{
    // The same shadow room is removed from the rect in paintEvent, so adding it here keeps the
    // controls aligned with the painted card.
    const QMargins room = ContentBox::shadowRoom();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kHorizontalPadding + room.left(), kVerticalPadding + room.top(),
        kHorizontalPadding + room.right(), kVerticalPadding + room.bottom());
    row->setAlignment(Qt::AlignVCenter);

    // The plain label is shown only when the display has no stored setting; refresh switches
    // between it and the interactive controls.
    m_nameLabel = new QLabel(m_device.uiName, this);
    m_nameLabel->setFont(nameFont());
    row->addWidget(m_nameLabel);

    m_checkBox = new QCheckBox(this);
    m_checkBox->setAccessibleName(m_device.uiName);
    row->addWidget(m_checkBox);
    // toggled also fires when setChecked changes the state, which is why refresh blocks the check
    // box's signals while it sets it.
    connect(m_checkBox, &QCheckBox::toggled, this,
        [this](bool on) { write([on](ScreenDeviceConfig &c) { c.displaysContents = on; }); });

    m_nameButton = new DisplayNameButton(m_device.uiName, this);
    row->addWidget(m_nameButton);
    row->addSpacing(kNameTrailingPadding);
    // Clicking the name flips the value stored in the model rather than reading the check box; the
    // check box then follows through refresh.
    connect(m_nameButton, &QAbstractButton::clicked, this,
        [this] { write([](ScreenDeviceConfig &c) { c.displaysContents = !c.displaysContents; }); });

    m_placementPicker = new ChoicePicker(this);
    m_placementPicker->setAccessibleName(common("position"));
    // Item data is the placement's raw value (0–8 without 4), not the enum ordinal; refresh and
    // the activated handler both convert through rawValue.
    for (const auto placement : ScreenDeviceConfig::allPlacements())
        m_placementPicker->addItem(ScreenDeviceConfig::image(placement).icon(),
            ScreenDeviceConfig::localizedName(placement), ScreenDeviceConfig::rawValue(placement));
    row->addWidget(pickerColumn(m_placementPicker, common("position"), this));
    connect(m_placementPicker, &QComboBox::activated, this, [this](int index) {
        const auto placement
            = ScreenDeviceConfig::placementFromRaw(m_placementPicker->itemData(index).toInt());
        // A raw value that names no placement writes nothing.
        if (placement)
            write([p = *placement](ScreenDeviceConfig &c) { c.placement = p; });
    });

    m_edgeDistancePicker = new ChoicePicker(this);
    m_edgeDistancePicker->setAccessibleName(common("spacing"));
    for (const auto distance : ScreenDeviceConfig::allEdgeDistances()) {
        // Unlike the placement picker, item data here is the enum's ordinal, which the handler
        // below casts straight back.
        m_edgeDistancePicker->addItem(ScreenDeviceConfig::localizedName(distance), int(distance));
        if (distance == ScreenDeviceConfig::EdgeDistance::spaceless)
            m_edgeDistancePicker->insertSeparator(m_edgeDistancePicker->count());
    }
    row->addWidget(pickerColumn(m_edgeDistancePicker, common("spacing"), this));
    connect(m_edgeDistancePicker, &QComboBox::activated, this, [this](int index) {
        const auto distance
            = ScreenDeviceConfig::EdgeDistance(m_edgeDistancePicker->itemData(index).toInt());
        write([distance](ScreenDeviceConfig &c) { c.edgeDistance = distance; });
    });
}

void ScreenDeviceConfigCell::refresh()
{
    // An empty result means the display has no stored setting; only the name label is then shown.
    const auto config = m_model.screenDeviceConfig(m_device.screenIdentifier);
    m_nameLabel->setVisible(!config);
    // The pickers' parents are the columns built by pickerColumn, so hiding them also hides the
    // captions.
    for (QWidget *w : {static_cast<QWidget *>(m_checkBox), static_cast<QWidget *>(m_nameButton),
             m_placementPicker->parentWidget(), m_edgeDistancePicker->parentWidget()})
        w->setVisible(bool(config));
    if (!config)
        return;
    // The blockers keep the setters below from emitting their signals; without them, toggled would
    // call write and store the value just read.
    const QSignalBlocker blockCheck(m_checkBox);
    m_checkBox->setChecked(config->displaysContents);
    m_nameButton->setTextOpacity(config->displaysContents ? 1.0 : kDimmedOpacity);
    const QSignalBlocker blockPlacement(m_placementPicker);
    // findData returns -1 when no item matches, which leaves the picker with no selection.
    m_placementPicker->setCurrentIndex(
        m_placementPicker->findData(ScreenDeviceConfig::rawValue(config->placement)));
    const QSignalBlocker blockDistance(m_edgeDistancePicker);
    m_edgeDistancePicker->setCurrentIndex(
        m_edgeDistancePicker->findData(int(config->edgeDistance)));
}

// The setting is fetched again each time, so the change applies to the latest stored value;
// without a stored setting nothing is written.
void ScreenDeviceConfigCell::write(const std::function<void(ScreenDeviceConfig &)> &change)
{
    auto config = m_model.screenDeviceConfig(m_device.screenIdentifier);
    if (!config)
        return;
    change(*config);
    m_model.setScreenDeviceConfig(m_device.screenIdentifier, *config);
}

void ScreenDeviceConfigCell::setEnvironment(const ViewEnvironment &environment)
{
    // Kept for paintEvent, which draws the card and outline from its colour scheme and contrast.
    m_environment = environment;
    update();
}

void ScreenDeviceConfigCell::changeEvent(QEvent *event)
{
    // The desktop switched its appearance or accessibility settings while the view is shown.
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    QWidget::changeEvent(event);
}

void ScreenDeviceConfigCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The card is inset by the shadow room, the same margins build adds to the layout padding.
    const QRectF box = QRectF(rect()).marginsRemoved(ContentBox::shadowRoom());
    ContentBox::paint(painter, box, kCardCornerRadius, std::nullopt, BackgroundLevelColor::tertiary,
        ContentBox::style(BackgroundLevelColor::tertiary, m_environment.colorScheme,
            m_environment.colorSchemeContrast, false, false),
        m_environment);
    painter.setRenderHint(QPainter::Antialiasing);
    // Outline colour is the scheme's primary colour at 2% alpha, stroked 1 pixel wide along a
    // continuous-corner path of radius 8 around a card of radius 7.
    QColor outline = ViewEnvironment::primaryColor(m_environment.colorScheme);
    outline.setAlphaF(float(kOutlineOpacity));
    QPen pen(outline, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.drawPath(ContinuousCorners::strokePath(box, kOutlineRadius, 1));
}

} // namespace kestrin
