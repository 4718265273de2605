/*
 * Builds the update settings pane and keeps it in step with the UpdateManager. Each of the
 * manager's change signals calls refresh. refresh works out the card state, shows the matching
 * labels, sets their text and greys the icon. placeCardContent then centres the icon and the text
 * column by hand inside the card, which has no layout. It runs on every card resize (through the
 * event filter), on every refresh and on every environment change. The static helpers (result
 * alert, date text, saturation, download address, card state) hold no state and can be called
 * alone.
 */
#include "Kestrin/updates/SettingsUpdateManagerView.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/foundation/StringUtilities.h"
#include "Kestrin/updates/ElidingLabel.h"
#include "Kestrin/windows/ContentBox.h"

#include "platform/Workspace.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace kestrin {

namespace {

using Table = Lindra::LocalizationTable;
using Case = UpdateManager::UpdateRequestResult::Case;

constexpr int kSpacing = 16;
constexpr int kPadding = 18;
constexpr int kRowSpacing = 12;
constexpr int kRowOffsetX = -6;
constexpr int kIconOffsetY = -6;
constexpr int kColumnSpacing = 3;
constexpr int kNeverCheckedHeight = 54;
// Room kept between the card's edge and its content, so that long lines elide inside the card.
constexpr int kCardInset = 16;

// Looks the key up in the updater localization table; commonText does the same in the common
// table.
QString updaterText(const char *key)
{
    return localized(QString::fromLatin1(key), Table::updater);
}

QString commonText(const char *key)
{
    return localized(QString::fromLatin1(key), Table::common);
}

// The application icon, drawn at a saturation; the grey version is made once per change.
class IconView final : public QWidget
{
public:
    explicit IconView(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("appIcon"));
        // Clicks pass through the icon to the card beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(SettingsUpdateManagerView::kIconWidth, SettingsUpdateManagerView::kIconWidth);
    }

    double saturation() const { return m_saturation; }
    void setSaturation(double saturation)
    {
        // An empty image is rebuilt even when the saturation is the same, so the first call with
        // the default 1.0 still draws the icon.
        if (saturation == m_saturation && !m_image.isNull())
            return;
        m_saturation = saturation;
        m_image = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal ratio = devicePixelRatioF();
        // The grey image is also rebuilt when the widget moves to a screen with another device
        // pixel ratio, so it stays sharp.
        if (m_image.isNull() || m_image.devicePixelRatio() != ratio) {
            const QIcon icon = Image::appIcon();
            const QPixmap pixmap = icon.pixmap(size(), ratio);
            m_image = SettingsUpdateManagerView::withSaturation(pixmap.toImage(), m_saturation);
            m_image.setDevicePixelRatio(ratio);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image is measured in device-independent units, scaled to fit the square, centred
        // across and kept to the top edge.
        const QSizeF drawn = QSizeF(m_image.size()) / ratio;
        const QSizeF fitted = drawn.scaled(QSizeF(size()), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, 0), fitted), m_image);
    }

private:
    double m_saturation = 1.0;
    QImage m_image;
};

QLabel *makeLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so text from the manager or a server is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

SettingsUpdateManagerView::ResultAlert SettingsUpdateManagerView::resultAlert(
    const UpdateManager::UpdateRequestResult &result)
{
    switch (result.value) {
    case Case::UpdateAvailable:
        return {updaterText("a_new_update_is_available"), std::nullopt, AlertStyle::informational};
    case Case::AppIsUpToDate:
        return {updaterText("you_are_up_to_date"), std::nullopt, AlertStyle::informational};
    case Case::InvalidAPIURL:
    case Case::AuthorizationError:
        return {
            commonText("error_message_generic_network_error"), std::nullopt, AlertStyle::warning};
    case Case::APIError:
        // Only an API error shows the error's own description. Without an error object this is an
        // empty string, not a missing one.
        return {commonText("error_message_generic_network_error"),
            result.error ? result.error->localizedDescription : QString(), AlertStyle::warning};
    }
    // Reached only for a value outside the listed cases, which gets the generic network message.
    return {commonText("error_message_generic_network_error"), std::nullopt, AlertStyle::warning};
}

QString SettingsUpdateManagerView::lastCheckedDateText(const QDateTime &date, const QLocale &locale)
{
    // The Qt locale's name (for example "en_US") picks the ICU locale.
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kShortRelative, icu::DateFormat::kShort, icuLocale));
    // When ICU cannot make the formatter, the text falls back to Qt's short local date and time.
    if (!format)
        return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
    icu::UnicodeString text;
    // ICU's UDate counts milliseconds since the epoch, the same unit as toMSecsSinceEpoch.
    format->format(UDate(date.toMSecsSinceEpoch()), text);
    // ICU keeps UTF-16 code units, which match QChar, so the buffer is read in place and copied
    // into the QString.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QImage SettingsUpdateManagerView::withSaturation(const QImage &image, double saturation)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (saturation == 1.0)
        return out;
    // Each colour moves towards its own luminance; with premultiplied alpha the mix stays exact.
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const double r = qRed(p), g = qGreen(p), b = qBlue(p);
            // Worked example at saturation 0.25, with an opaque pixel (200, 100, 0): grey = 42.52
            // + 71.52 + 0 = 114.04. Red gives 114.04 + 85.96 × 0.25 = 135.53 → 136, green 110.53 →
            // 111, blue 85.53 → 86.
            const double grey = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            const auto mix = [&](double c) {
                // Premultiplied components may not exceed alpha, so the result is bounded to 0 …
                // alpha.
                return qBound(0, qRound(grey + (c - grey) * saturation), qAlpha(p));
            };
            line[x] = qRgba(mix(r), mix(g), mix(b), qAlpha(p));
        }
    }
    return out;
}

std::optional<QUrl> SettingsUpdateManagerView::downloadUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // StrictMode refuses malformed input. The empty-host check refuses addresses such as mailto:
    // ones.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // A reply may name any address; only web pages are opened, never files or other handlers.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    return url;
}

SettingsUpdateManagerView::CardState SettingsUpdateManagerView::cardState(
    const std::optional<AppUpdate> &update, const std::optional<QDateTime> &lastCheck)
{
    // An available update wins even when no check date is recorded.
    if (update)
        return CardState::updateAvailable;
    if (lastCheck)
        return CardState::upToDate;
    return CardState::neverChecked;
}

SettingsUpdateManagerView::SettingsUpdateManagerView(UpdateManager &updateManager,
    platform::Workspace &workspace, QString appVersionFull, QString appVersionBuild,
    const ViewEnvironment &environment, platform::Animator *animator, QWidget *parent)
    : QWidget(parent), m_updateManager(updateManager), m_workspace(workspace),
      m_appVersionFull(std::move(appVersionFull)), m_appVersionBuild(std::move(appVersionBuild)),
      m_environment(environment)
{
    setObjectName(QStringLiteral("SettingsUpdateManagerView"));
    // The pane always uses large controls, whatever environment it is given; setEnvironment and
    // changeEvent force this too.
    m_environment.controlSize = ControlSize::large;
    // The default presenter shows a plain-text OK alert, window-modal on this pane's window. exec
    // blocks until the alert is closed.
    m_presentAlert = [this](const ResultAlert &alert) {
        auto box = Alert::make(alert.messageText, alert.informativeText, alert.style,
            commonText("ok"), std::nullopt, false);
        box->setTextFormat(Qt::PlainText);
        box->setParent(window(), Qt::Dialog);
        box->setWindowModality(Qt::WindowModal);
        box->exec();
    };

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    root->setSpacing(kSpacing);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("card"));
    m_card->setFixedHeight(kCardHeight);
    // The card has no layout, so its resizes come through eventFilter, which places the content
    // again.
    m_card->installEventFilter(this);
    // The background is a child of the card; placeCardContent sizes it to the card and lowers it
    // behind the content.
    m_cardBackground = new ContentBox(kCardCornerRadius, Image::Pattern::dotsFadeOutTopBottom,
        BackgroundLevelColor::tertiary, false, animator, m_card);
    m_cardBackground->setEnvironment(m_environment);

    m_icon = new IconView(m_card);

    m_column = new QWidget(m_card);
    m_column->setObjectName(QStringLiteral("status"));
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kColumnSpacing);
    m_title = makeLabel(QString(), m_column);
    m_title->setObjectName(QStringLiteral("title"));
    m_version = new ElidingLabel(m_column);
    m_version->setObjectName(QStringLiteral("version"));
    m_lastChecked = makeLabel(QString(), m_column);
    m_lastChecked->setObjectName(QStringLiteral("lastChecked"));
    m_lastChecked->setContentsMargins(0, 1, 0, 0);
    m_downloadRow = new QWidget(m_column);
    auto *downloadRow = new QHBoxLayout(m_downloadRow);
    downloadRow->setContentsMargins(0, 8, 0, 0);
    m_download = new QPushButton(commonText("download"), m_downloadRow);
    m_download->setObjectName(QStringLiteral("download"));
    downloadRow->addWidget(m_download);
    downloadRow->addStretch();
    m_neverChecked = makeLabel(updaterText("you_have_not_searched_for_updates_yet"), m_column);
    m_neverChecked->setObjectName(QStringLiteral("neverChecked"));
    m_neverChecked->setFixedHeight(kNeverCheckedHeight);
    m_neverChecked->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QWidget *w : {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_version),
             static_cast<QWidget *>(m_lastChecked), m_downloadRow,
             static_cast<QWidget *>(m_neverChecked)})
        column->addWidget(w);
    root->addWidget(m_card);

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 1);
    m_automatic = new QCheckBox(updaterText("automatically_check_for_updates"), this);
    m_automatic->setObjectName(QStringLiteral("automaticallyCheckForUpdates"));
    m_checkNow = new QPushButton(
        updaterText("check_for_updates_now") + Strings::localizedEllipsis(), this);
    m_checkNow->setObjectName(QStringLiteral("checkNow"));
    controls->addWidget(m_automatic, 0, Qt::AlignVCenter);
    controls->addStretch();
    controls->addWidget(m_checkNow, 0, Qt::AlignVCenter);
    root->addLayout(controls);

    connect(m_download, &QPushButton::clicked, this, [this] { openDownload(); });
    connect(m_automatic, &QCheckBox::toggled, this, [this](bool on) {
        // Writes only a real change. refresh sets the box with its signals blocked, so a value
        // coming from the manager is not echoed back.
        if (on != m_updateManager.automaticallyCheckForUpdates())
            m_updateManager.setAutomaticallyCheckForUpdates(on);
    });
    connect(m_checkNow, &QPushButton::clicked, this, [this] {
        // The check may answer after the pane is destroyed; the guarded pointer then drops the
        // result.
        QPointer<SettingsUpdateManagerView> self(this);
        m_updateManager.checkNow([self](const UpdateManager::UpdateRequestResult &result) {
            if (self)
                self->presentResultAlert(result);
        });
    });
    connect(&m_updateManager, &UpdateManager::availableAppUpdateChanged, this,
        &SettingsUpdateManagerView::refresh);
    connect(&m_updateManager, &UpdateManager::lastUpdateCheckChanged, this,
        &SettingsUpdateManagerView::refresh);
    connect(&m_updateManager, &UpdateManager::automaticallyCheckForUpdatesChanged, this,
        &SettingsUpdateManagerView::refresh);

    // Fonts and colours are applied first, so the measures refresh leads to use the final fonts.
    applyEnvironment();
    refresh();
}

void SettingsUpdateManagerView::presentResultAlert(const UpdateManager::UpdateRequestResult &result)
{
    if (m_presentAlert)
        m_presentAlert(resultAlert(result));
}

SettingsUpdateManagerView::CardState SettingsUpdateManagerView::currentCardState() const
{
    return cardState(m_updateManager.availableAppUpdate(), m_updateManager.lastUpdateCheck());
}

double SettingsUpdateManagerView::iconSaturation() const
{
    return static_cast<const IconView *>(m_icon)->saturation();
}

void SettingsUpdateManagerView::refresh()
{
    const CardState state = currentCardState();
    const auto &update = m_updateManager.availableAppUpdate();
    const auto &lastCheck = m_updateManager.lastUpdateCheck();
    // The no-break space keeps the word "version" on the same line as the number.
    const QString versionWord = commonText("version") + QChar(0x00A0);

    static_cast<IconView *>(m_icon)->setSaturation(
        state == CardState::updateAvailable ? kUpdateIconSaturation : 1.0);
    m_title->setVisible(state != CardState::neverChecked);
    m_version->setVisible(state != CardState::neverChecked);
    // The date line shows only when a check date exists, even in the update-available state.
    m_lastChecked->setVisible(state != CardState::neverChecked && lastCheck.has_value());
    m_downloadRow->setVisible(state == CardState::updateAvailable);
    m_neverChecked->setVisible(state == CardState::neverChecked);

    if (state == CardState::updateAvailable) {
        m_title->setText(updaterText("a_new_update_is_available"));
        QString version = update->marketingVersion;
        // Worked example: a 300-character version keeps its first 256 characters plus "…". If the
        // 256th is a high surrogate, only 255 are kept.
        if (version.size() > kMaxServerTextLength) {
            // Never between the halves of a surrogate pair.
            qsizetype cut = kMaxServerTextLength;
            if (version.at(cut - 1).isHighSurrogate())
                --cut;
            version = version.left(cut) + QChar(0x2026);
        }
        m_version->setText(
            versionWord + version + QLatin1Char(' ') + updaterText("is_now_available"));
    } else if (state == CardState::upToDate) {
        m_title->setText(updaterText("you_are_up_to_date"));
        m_version->setText(versionWord + m_appVersionFull + QStringLiteral(" (") + m_appVersionBuild
            + QLatin1Char(')'));
    }
    if (lastCheck) {
        m_lastChecked->setText(
            updaterText("last_checked") + QStringLiteral(": ") + lastCheckedDateText(*lastCheck));
    }
    // Only a real difference is written back. The blocker stops the toggled handler from writing
    // the value back to the manager.
    if (m_automatic->isChecked() != m_updateManager.automaticallyCheckForUpdates()) {
        const QSignalBlocker blocker(m_automatic);
        m_automatic->setChecked(m_updateManager.automaticallyCheckForUpdates());
    }
    // Showing or hiding labels changes the column's size, so it is placed again.
    placeCardContent();
}

void SettingsUpdateManagerView::openDownload()
{
    const auto &update = m_updateManager.availableAppUpdate();
    if (!update)
        return;
    // An address that downloadUrl refuses makes the button do nothing.
    if (const auto url = downloadUrl(update->url))
        m_workspace.open(*url);
}

void SettingsUpdateManagerView::setEnvironment(const ViewEnvironment &environment)
{
    m_environment = environment;
    m_environment.controlSize = ControlSize::large;
    applyEnvironment();
}

void SettingsUpdateManagerView::applyEnvironment()
{
    const ColorAppearance appearance = m_environment.appearance();
    const auto style = [&](QWidget *widget, AppStyle::TextFormat format,
                           std::optional<QFont::Weight> weight = std::nullopt) {
        const AppStyle::TextStyle s = AppStyle::textStyle(format, weight);
        widget->setFont(s.font);
        QPalette palette = widget->palette();
        const QColor color = s.color.resolve(appearance);
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Text, color);
        widget->setPalette(palette);
    };
    using F = AppStyle::TextFormat;
    style(m_title, F::primarySettingsLabel, QFont::Bold);
    style(m_version, F::primarySettingsLabel);
    style(m_neverChecked, F::primarySettingsLabel);
    style(m_lastChecked, F::primarySettingsDescription);
    style(m_automatic, F::secondarySettingsLabel);
    m_cardBackground->setEnvironment(m_environment);

    // The symbol is drawn in the palette's button text colour, as tall as one line of the button's
    // font.
    const QColor symbolColor = palette().color(QPalette::ButtonText);
    const CatalogImage symbol = Image::systemSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    const int side = m_checkNow->fontMetrics().height();
    m_checkNow->setIcon(QIcon(symbol.pixmap(QSizeF(side, side), devicePixelRatioF(), symbolColor)));
    m_checkNow->setIconSize(QSize(side, side));
    placeCardContent();
}

void SettingsUpdateManagerView::placeCardContent()
{
    m_cardBackground->setGeometry(m_card->rect());
    m_cardBackground->lower();
    // Activating the column's layout first makes the size hints read below current.
    m_column->layout()->activate();
    // Worked example: a card 500 wide leaves 500 − 32 − 64 − 12 = 392 for the column; a negative
    // result is held at 0.
    const int room = qMax(0, m_card->width() - 2 * kCardInset - kIconWidth - kRowSpacing);
    // A wrapping label's size hint is narrower than its one-line text; lines wrap only when
    // the card has no room for them.
    int natural = 0;
    for (QWidget *child : m_column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        const auto *label = qobject_cast<QLabel *>(child);
        const QMargins margins = child->contentsMargins();
        natural = qMax(natural,
            label ? label->fontMetrics().horizontalAdvance(label->text()) + margins.left()
                    + margins.right() + 1
                  : child->sizeHint().width());
    }
    // The column takes its natural width up to the room. With a natural width of 250 the row is 64
    // + 12 + 250 = 326 wide, so x = (500 − 326) / 2 − 6 = 81.
    const int columnWidth = qMin(natural, room);
    // Wrapping labels make the height depend on the width, so the layout is asked for the height
    // at the chosen width when it can give one.
    const int columnHeight = m_column->layout()->hasHeightForWidth()
        ? m_column->layout()->heightForWidth(columnWidth)
        : m_column->sizeHint().height();
    const int rowWidth = kIconWidth + kRowSpacing + columnWidth;
    const int rowHeight = qMax(kIconWidth, columnHeight);
    const int x = (m_card->width() - rowWidth) / 2 + kRowOffsetX;
    // With a card 180 tall and a column 100 tall, y = 40; the icon sits 6 higher, at 34, and the
    // column starts at x = 81 + 76 = 157.
    const int y = (m_card->height() - rowHeight) / 2;
    m_icon->move(x, y + kIconOffsetY);
    m_column->setGeometry(x + kIconWidth + kRowSpacing, y, columnWidth, columnHeight);
}

bool SettingsUpdateManagerView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card && event->type() == QEvent::Resize)
        placeCardContent();
    // The event is only observed; it still reaches the card.
    return QWidget::eventFilter(watched, event);
}

void SettingsUpdateManagerView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange) {
        // A desktop theme change makes the environment follow the desktop again, then restores the
        // large control size.
        m_environment = m_environment.followingDesktop();
        m_environment.controlSize = ControlSize::large;
        applyEnvironment();
    } else if (event->type() == QEvent::PaletteChange) {
        // The button's symbol is drawn in the palette's button text colour.
        applyEnvironment();
    }
    QWidget::changeEvent(event);
}

} // namespace kestrin
