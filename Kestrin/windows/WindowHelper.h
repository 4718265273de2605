#pragma once

#include "platform/Logger.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class Workspace;
}

namespace kestrin {

// The standard title-bar buttons of a window.
enum class WindowButton { close, miniaturize, zoom };

// Where a window shows itself, as the bits of the original collection-behaviour word.
namespace collectionbehavior {
inline constexpr std::uint32_t kCanJoinAllSpaces = 1u << 0;
inline constexpr std::uint32_t kMoveToActiveSpace = 1u << 1;
inline constexpr std::uint32_t kManaged = 1u << 2;
inline constexpr std::uint32_t kTransient = 1u << 3;
inline constexpr std::uint32_t kStationary = 1u << 4;
inline constexpr std::uint32_t kParticipatesInCycle = 1u << 5;
inline constexpr std::uint32_t kIgnoresCycle = 1u << 6;
inline constexpr std::uint32_t kFullScreenPrimary = 1u << 7;
inline constexpr std::uint32_t kFullScreenAuxiliary = 1u << 8;
inline constexpr std::uint32_t kFullScreenNone = 1u << 9;
} // namespace collectionbehavior

// How a window is to be set up; what an X11 window manager cannot do is mapped to the nearest
// thing it offers (see applyWindowConfiguration()).
struct WindowConfiguration
{
    bool hideWindow = false;
    std::vector<WindowButton> visibleWindowButtons {
        WindowButton::close, WindowButton::miniaturize, WindowButton::zoom};
    std::vector<WindowButton> clickableWindowButtons {
        WindowButton::close, WindowButton::miniaturize, WindowButton::zoom};
    bool movableByBackground = true;
    bool ignoresMouseEvents = false;
    bool isRestorable = false;
    std::optional<std::uint32_t> collectionBehavior;

    // Absent lists mean all three buttons, an absent movable flag means movable.
    static WindowConfiguration make(bool hideWindow,
        const std::optional<std::vector<WindowButton>> &visible,
        const std::optional<std::vector<WindowButton>> &clickable,
        std::optional<bool> movableByBackground, bool ignoresMouseEvents, bool isRestorable,
        std::optional<std::uint32_t> collectionBehavior);

    // The window flags a window with `current` flags gets. A title-bar button is offered only
    // when it is both visible and clickable: window managers draw no disabled buttons.
    Qt::WindowFlags windowFlags(Qt::WindowFlags current) const;
};

// Names of the application's windows and opening them through the application's URL scheme.
struct WindowHelper
{
    struct Identifier
    {
        static constexpr const char *settingsWindow = "settingsWindow";
        static constexpr const char *aboutWindow = "aboutWindow";
        static constexpr const char *onboardingWindow = "onboardingWindow";
        static constexpr const char *initializerWindow = "initializerWindow";
        static constexpr const char *mainWindow = "mainWindow";
    };

    // scheme + "://" + identifier, when that is a valid URL.
    static std::optional<QUrl> url(const QString &identifier, const QString &scheme);
    // Asks the workspace to open the window's URL, which our own scheme routes back into the
    // process; the answer is ignored, and an identifier that makes no valid URL opens nothing.
    static void open(
        platform::Workspace &workspace, const QString &identifier, const QString &scheme);

    // Configures the window hosting `view` now (or closes it, with hideWindow). Nothing happens
    // while the view has no window. Logs "configureWindow" / "configureUnwantedWindow".
    static void configureWindow(QWidget *view, const WindowConfiguration &configuration);
    // What the configuration changes again on every update: dragging and mouse events.
    static void updateWindow(QWidget *view, const WindowConfiguration &configuration);

    // The window a view is shown in; null while it has none.
    static QWidget *hostingWindow(const QWidget *view);

    static const platform::Logger &logger();
};

// The background piece that carries a configuration: configures its window each time it moves
// into one, never on drawing. Hand it the view to configure (it becomes a zero-size child).
class WindowConfigurationView final : public QWidget
{
    Q_OBJECT
public:
    WindowConfigurationView(const WindowConfiguration &configuration, QWidget *parent);

    const WindowConfiguration &configuration() const { return m_configuration; }
    // The view was re-evaluated with new values: only dragging and mouse handling follow.
    void update(bool movableByBackground, bool ignoresMouseEvents);

protected:
    bool event(QEvent *event) override;

private:
    WindowConfiguration m_configuration;
    QWidget *m_configured = nullptr;
};

// Places a WindowConfigurationView behind `view`'s content; returns it.
WindowConfigurationView *windowConfiguration(QWidget *view, bool hideWindow,
    const std::optional<std::vector<WindowButton>> &visible,
    const std::optional<std::vector<WindowButton>> &clickable, bool movableByBackground,
    bool ignoresMouseEvents, bool isRestorable, std::optional<std::uint32_t> collectionBehavior);

} // namespace kestrin
