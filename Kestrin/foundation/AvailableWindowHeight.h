#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>

class QWidget;

namespace platform {
class Screens;
struct Screen;
} // namespace platform

namespace kestrin {

// Tells content how much of its window's screen it may use: on every paint of the watched
// widget, the visible frame less the menu-bar and dock heights is written to the binding (the
// visible frame already leaves both out; they are taken off once more, as callers expect).
class AvailableScreenFrame : public QObject
{
    Q_OBJECT
public:
    using Binding = std::function<void(const QRectF &)>;

    // Watches `content`; owned by it.
    static AvailableScreenFrame *attach(
        QWidget *content, const platform::Screens &screens, Binding binding);

    static QRectF availableFrame(const platform::Screen &screen);
    static QRectF availableFrame(
        const QRectF &visibleFrame, double menuBarHeight, double dockHeight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AvailableScreenFrame(QWidget *content, const platform::Screens &screens, Binding binding);
    void update();

    QPointer<QWidget> m_content;
    const platform::Screens &m_screens;
    Binding m_binding;
};

} // namespace kestrin
