#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QWidget;

namespace platform {
class Logger;
class Screens;
struct Screen;
} // namespace platform

namespace kestrin {

// Resizes and re-centres the window of the watched widget on every paint: a new width keeps
// the horizontal centre; a new height keeps the vertical centre and then moves 40 points up.
class CenteredWindowOrigin : public QObject
{
    Q_OBJECT
public:
    // Watches `content`; owned by it. Absent members keep the window's current value.
    static CenteredWindowOrigin *attach(QWidget *content, const platform::Screens &screens,
        std::optional<double> width, std::optional<double> height, bool animate);

    static QRectF centeredFrame(
        const QRectF &current, std::optional<double> width, std::optional<double> height);
    // Where a window of this size sits centred on a screen (58 % up its height), in global
    // points including the screen's own origin; a 1920×1080 screen at the origin without one.
    static QPointF centeredOrigin(
        const QSizeF &windowSize, const std::optional<platform::Screen> &screen);
    // In a shown window, not fully transparent, neither it nor an ancestor hidden, and with a
    // part that is not clipped away.
    static bool isEffectivelyVisible(const QWidget *view);

    static const platform::Logger &logger();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CenteredWindowOrigin(QWidget *content, const platform::Screens &screens,
        std::optional<double> width, std::optional<double> height, bool animate);
    void updateOrigin();

    QPointer<QWidget> m_content;
    const platform::Screens &m_screens;
    std::optional<double> m_width;
    std::optional<double> m_height;
    bool m_animate;
};

} // namespace kestrin
