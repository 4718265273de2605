/*
 * Owns the application's tray item and its menu, and maps their clicks onto the cursor model.
 * `attach` must come first: `buildMenu` does nothing without a model, and the glyph name reads the
 * model. `makeStatusBarItem` creates the item through the environment's factory, wires its click,
 * host and panel signals, and draws the glyph. The glyph is named from the model's shape and
 * enabled state, then resolved through the icon theme, the library assets or fallback system
 * symbols. Menu commands pass through `run` to the `menu*Action` handlers, which update the model,
 * post notifications and count actions.
 */
#include "app/src/StatusBar.h"

#include "app/src/StatusBarMenu.h"
#include "app/src/StatusItemTint.h"

#include "engine/src/CursorView.h"
#include "engine/src/Model.h"

#include "Ambrel/src/Ambrel.h"
#include "Ambrel/src/AppStoreHelper.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/hotkeymodel/HotKeyHelperModel.h"
#include "Kestrin/windows/WindowHelper.h"
#include "Sonvel/src/SoundEffectPlayer.h"
#include "platform/BuildInfo.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/desktop/ApplicationPresence.h"
#include "platform/desktop/DesktopSettingsProvider.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>

namespace lumaro {

namespace {

// Pairs each circle shape with the base name of its tray image; `statusBarImageName` appends
// "Enabled" or "Disabled".
struct ShapeImage
{
    CircleShape shape;
    const char *baseName;
};
constexpr ShapeImage kShapeImages[] = {
    {CircleShape::square, "statusBarShapeSquare"},
    {CircleShape::squircle, "statusBarShapeSquircle"},
    {CircleShape::rhombus, "statusBarShapeRhombus"},
    {CircleShape::circle, "statusBarShapeCircle"},
};

// A template image drawn in `tint` at every tray size, and marked as a mask so hosts that
// recolour masks may do so.
QIcon templateIcon(const kestrin::CatalogImage &image, const QColor &tint)
{
    // The image is rebuilt as `Kind::customSymbol` from the same name and file. Each size in
    // `kIconSizes` then gets its own pixmap drawn in the tint.
    const kestrin::CatalogImage symbol(
        image.name(), image.filePath(), kestrin::CatalogImage::Kind::customSymbol);
    QIcon icon;
    for (int size : StatusBar::kIconSizes)
        icon.addPixmap(symbol.pixmap(QSizeF(size, size), 1.0, tint));
    icon.setIsMask(true);
    return icon;
}

} // namespace

StatusBar::StatusBar(StatusBarEnvironment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment))
{
    // A missing quit callback defaults to quitting the Qt application, so `menuQuitAction` can
    // call `m_env.quit` without a check.
    if (!m_env.quit)
        m_env.quit = [] { QCoreApplication::quit(); };
    // Light/dark or other desktop changes redraw the glyph, but only once an item exists.
    if (m_env.desktopSettings)
        connect(m_env.desktopSettings, &platform::DesktopSettingsProvider::settingsChanged, this,
            &StatusBar::desktopAppearanceChanged);
}

void StatusBar::desktopAppearanceChanged()
{
    // Where the panel cannot be read the glyph takes the palette's text colour, which light and
    // dark change.
    if (m_item)
        updateStatusBarImage();
}

StatusBar::~StatusBar() = default;

void StatusBar::attach(CursorModel &model)
{
    m_model = &model;
}

void StatusBar::buildMenu()
{
    // Built once: a second call, or a call before `attach`, returns unchanged. The inputs are a
    // snapshot; later changes reach the menu only through `updateEnableMenuItemState` and
    // `updateEnableMenuItemKeyEquivalent`.
    if (m_menu || !m_model)
        return;
    StatusBarMenu::Inputs inputs;
    inputs.appName = m_env.appName;
    inputs.hotKeyModifiers = m_model->hotKeyHelperModel().modifierFlags();
    inputs.hotKeyCharacter = m_model->hotKeyHelperModel().character();
    inputs.isEnabled = m_model->isEnabled();
    inputs.reviewAllowed = m_env.ambrel && m_env.ambrel->shouldAskForReview();
    m_menuModel = StatusBarMenu::make(inputs);
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("statusBarItemMenu"));
    m_menuModel.populate(*m_menu, [this](MenuCommand command) { run(command); });
}

void StatusBar::run(MenuCommand command)
{
    switch (command) {
    case MenuCommand::toggle:
        menuToggleAction();
        break;
    case MenuCommand::settings:
        menuSettingsAction();
        break;
    case MenuCommand::about:
        menuAboutAction();
        break;
    case MenuCommand::review:
        menuReviewAction();
        break;
    case MenuCommand::quit:
        menuQuitAction();
        break;
    }
}

void StatusBar::makeStatusBarItem()
{
    // The new item replaces the old one, which leaves the tray with it.
    m_item.reset();
    // Without a factory, no item exists afterwards. A factory that returns null also leaves
    // `m_item` empty and logs a fault.
    if (!m_env.makeItem)
        return;
    m_item = m_env.makeItem();
    if (!m_item) {
        m_log.fault("Unable to configure button of StatusBarItem.");
        return;
    }
    m_item->setToolTip(m_env.appName);
    connect(m_item.get(), &platform::StatusItem::clicked, this,
        [this](platform::StatusItem::Click click, Qt::KeyboardModifiers modifiers) {
            statusBarItemAction(click, modifiers);
        });
    connect(m_item.get(), &platform::StatusItem::hostAvailabilityChanged, this,
        &StatusBar::hostAvailabilityChanged);
    // A new panel, tray manager or host road: the glyph is drawn to suit it.
    connect(
        m_item.get(), &platform::StatusItem::panelChanged, this, &StatusBar::updateStatusBarImage);
    // The icon is set before the item is shown. The host's availability at creation is then passed
    // on, so the presence does not wait for the first change signal.
    updateStatusBarImage();
    m_item->setVisible(true);
    hostAvailabilityChanged(m_item->isHostAvailable());
}

void StatusBar::removeStatusBarItem()
{
    m_item.reset();
}

void StatusBar::hostAvailabilityChanged(bool available)
{
    m_log.debug("Status item host available '%{bool}d'", available);
    if (m_env.presence)
        m_env.presence->setStatusItemHostAvailable(available);
}

QString StatusBar::statusBarImageName() const
{
    // Without a model, the circle shape and the disabled state apply, giving
    // "statusBarShapeCircleDisabled". An enabled squircle model gives
    // "statusBarShapeSquircleEnabled".
    const CircleShape shape = m_model ? m_model->circleShape() : CircleShape::circle;
    const bool enabled = m_model && m_model->isEnabled();
    QString base;
    // A shape missing from `kShapeImages` leaves `base` empty, so the name is only "Enabled" or
    // "Disabled".
    for (const ShapeImage &entry : kShapeImages)
        if (entry.shape == shape)
            base = QString::fromLatin1(entry.baseName);
    return base + (enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
}

QString StatusBar::themeIconName(const QString &imageName)
{
    // The name is the app id, a hyphen, the image name, then "-symbolic".
    return QString::fromUtf8(platform::buildinfo::kAppId) + QLatin1Char('-') + imageName
        + QStringLiteral("-symbolic");
}

QIcon StatusBar::statusBarImage() const
{
    // Without an item, a default-constructed panel is used.
    const platform::TrayPanel panel = m_item ? m_item->panel() : platform::TrayPanel {};
    // A StatusNotifierItem host draws the icon itself: given the installed symbolic icon's name,
    // it can colour it for its own panel.
    if (panel.hostDrawsIcon && QIcon::hasThemeIcon(themeIconName(statusBarImageName())))
        return QIcon::fromTheme(themeIconName(statusBarImageName()));
    // Fallback chain: the library asset of that name, then the "cursorarrow" symbol, then a click
    // symbol chosen by the enabled state. If every lookup is null, the icon is empty.
    kestrin::CatalogImage image = kestrin::Image::libraryAsset(statusBarImageName());
    if (image.isNull())
        image = kestrin::Image::systemSymbol(QStringLiteral("cursorarrow"));
    if (image.isNull()) {
        m_log.debug("Not found: statusBarImage.");
        const bool enabled = m_model && m_model->isEnabled();
        image = kestrin::Image::systemSymbol(
            enabled ? QStringLiteral("cursorarrow.click.2") : QStringLiteral("cursorarrow.click"));
    }
    if (image.isNull())
        return {};
    // The tint is chosen by `statusItemTint` from the panel and the application palette's text
    // colour.
    return templateIcon(
        image, statusItemTint(panel, QGuiApplication::palette().color(QPalette::WindowText)));
}

void StatusBar::updateStatusBarImage()
{
    if (!m_item) {
        m_log.fault("Unable to updateStatusBarImage: statusBarItem?.button is 'nil'");
        return;
    }
    m_item->setIcon(statusBarImage());
}

QAction *StatusBar::enableAction() const
{
    // Null until `buildMenu` has run.
    return m_menu ? MenuModel::action(*m_menu, CursorModel::kEnableMenuItemIdentifier) : nullptr;
}

void StatusBar::updateEnableMenuItemState()
{
    QAction *action = enableAction();
    if (!action || !m_model)
        return;
    action->setChecked(m_model->isEnabled());
    // Both the live QAction and the kept menu model are updated, so the model keeps matching what
    // the menu shows.
    for (MenuItemModel &item : m_menuModel.items)
        if (item.identifier == CursorModel::kEnableMenuItemIdentifier)
            item.checked = m_model->isEnabled();
}

void StatusBar::updateEnableMenuItemKeyEquivalent()
{
    QAction *action = enableAction();
    if (!action || !m_model)
        return;
    const hotkey::ModifierFlags modifiers = m_model->hotKeyHelperModel().modifierFlags();
    for (MenuItemModel &item : m_menuModel.items) {
        if (item.identifier != CursorModel::kEnableMenuItemIdentifier)
            continue;
        // With no modifiers there is no shortcut: the key equivalent is cleared and the text is
        // just the title.
        item.keyEquivalent = modifiers == 0 ? QString() : m_model->hotKeyHelperModel().character();
        item.keyEquivalentModifierMask = modifiers;
        // Ampersands are doubled so QAction shows them literally instead of as mnemonics. The
        // shortcut text follows a tab, which QMenu shows right-aligned.
        QString text = QString(item.title).replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (!item.keyEquivalent.isEmpty())
            text += QLatin1Char('\t') + item.keyEquivalentText();
        action->setText(text);
    }
}

void StatusBar::statusBarItemAction(
    platform::StatusItem::Click click, Qt::KeyboardModifiers modifiers)
{
    // `statusItemResponse` decides from the click kind and modifiers. The menu opens only when
    // both the item and a built menu exist.
    switch (statusItemResponse(click, modifiers)) {
    case StatusItemResponse::toggle:
        if (m_model)
            m_model->toggleIsEnabled();
        break;
    case StatusItemResponse::openMenu:
        if (m_item && m_menu)
            m_item->popUpMenu(m_menu.get());
        break;
    case StatusItemResponse::none:
        break;
    }
}

void StatusBar::openStatusBarMenu()
{
    // The sound plays even when there is no item or menu to open.
    if (m_env.sounds)
        m_env.sounds->play(sonvel::SoundEffect::cutePopUp, kOpenMenuVolume);
    if (m_item && m_menu)
        m_item->popUpMenu(m_menu.get());
}

void StatusBar::menuToggleAction()
{
    if (!m_model)
        return;
    // Flips the model, syncs the check mark, then posts the new state as a bool.
    m_model->setIsEnabled(!m_model->isEnabled());
    updateEnableMenuItemState();
    m_env.notifications->post(CursorModel::kIsEnabledHasChanged, QVariant(m_model->isEnabled()));
}

void StatusBar::menuSettingsAction()
{
    // Posts the request to present settings and disables the model if it was enabled. It then
    // counts a secondary action and schedules a review request `kReviewRequestDelay` after the
    // current monotonic time.
    m_env.notifications->post(CursorView::kPresentSettingsNotification);
    if (m_model && m_model->isEnabled())
        m_model->setIsEnabled(false);
    if (m_env.ambrel)
        m_env.ambrel->increment(ambrel::IncrementalValueKey::secondaryActions, 1);
    if (m_env.storeHelper && m_env.scheduler)
        m_env.storeHelper->requestReviewAfterDelay(
            false, m_env.scheduler->clock().monotonic() + kReviewRequestDelay);
}

void StatusBar::menuAboutAction()
{
    // Opens the about window through the workspace and counts a secondary action.
    kestrin::WindowHelper::open(*m_env.workspace,
        QString::fromLatin1(kestrin::WindowHelper::Identifier::aboutWindow),
        QStringLiteral("lumaro"));
    if (m_env.ambrel)
        m_env.ambrel->increment(ambrel::IncrementalValueKey::secondaryActions, 1);
}

void StatusBar::menuReviewAction()
{
    if (m_env.storeHelper)
        m_env.storeHelper->openWriteReviewPage(ambrel::AppIdentifier::Lumaro);
}

void StatusBar::menuQuitAction()
{
    m_env.quit();
}

} // namespace lumaro
