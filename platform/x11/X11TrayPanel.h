#pragma once

#include <QAbstractNativeEventFilter>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>
#include <optional>

namespace platform::x11 {

// What an XEmbed tray tells about the panel our icon sits in: the tray manager's foreground
// colour (`_NET_SYSTEM_TRAY_COLORS`, System Tray Protocol 0.4) and the colour of the panel's
// pixels around the icon. Read only on events: the tray manager's property change, a new tray
// manager, the icon being embedded, moved or exposed, and a new root background (transparent
// panels draw it); never on a timer that runs at rest.
class X11TrayPanel final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // `findIconWindow` gives the window of our icon inside the tray (0 while there is none).
    explicit X11TrayPanel(std::function<quint32()> findIconWindow, QObject *parent = nullptr);
    ~X11TrayPanel() override;

    std::optional<QColor> foreground() const { return m_foreground; }
    std::optional<QColor> background() const { return m_background; }

    // The tray manager changed (or our icon was shown): read everything again.
    void refresh();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // The typical colour of `image` around `icon` (both in the image's coordinates): the pixel of
    // median grey level outside the icon, or over the whole image when too little lies outside.
    static std::optional<QColor> surroundingColour(const QImage &image, const QRect &icon);

signals:
    void changed();

private:
    void watchOwner();
    void readColours();
    void sample();
    void scheduleSample();

    std::function<quint32()> m_findIconWindow;
    quint32 m_root = 0;
    quint32 m_selection = 0;
    quint32 m_colorsAtom = 0;
    quint32 m_rootPixmapAtom = 0;
    quint32 m_owner = 0;
    quint32 m_icon = 0;
    std::optional<QColor> m_foreground;
    std::optional<QColor> m_background;
    // Coalesces a burst of events (embed, map, move, expose) into one read, after the panel has
    // drawn itself.
    QTimer m_sampleDelay;
};

} // namespace platform::x11
