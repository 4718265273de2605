#pragma once

#include "app/src/SettingsEnvironment.h"
#include "engine/src/CursorSettings.h"
#include "platform/Logger.h"
#include "platform/Scheduler.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <span>

class QAbstractButton;
class QLabel;

namespace platform {
class AnimatedReal;
struct Animation;
} // namespace platform
namespace kestrin {
class CatalogImage;
}

namespace lumaro {

class CursorView;
class SettingsPreviewCanvasBackground;

// One second of a preview script: the states and the pointer's sideways offset (points).
struct PreviewFrame
{
    bool leftMouseDown = false;
    bool rightMouseDown = false;
    bool magnifying = false;
    double horizontalOffset = 0;
    bool hiddenWhenMoving = false;
    bool hiddenWhenResting = false;
    bool gainAttention = false;
};

// clang-format off
inline constexpr std::array<PreviewFrame, 4> kClickDemoFrames {{
    {}, {true, false, false, 0, false, false, false}, {}, {false, true, false, 0, false, false, false}}};
inline constexpr std::array<PreviewFrame, 2> kMagnifyDemoFrames {{
    {}, {false, false, true, 0, false, false, false}}};
// Odd frames move the pointer, even frames rest it.
inline constexpr std::array<PreviewFrame, 9> kHidePulseDemoFramesWithPulse {{
    {false, false, false, 0, false, true, false},
    {false, false, false, 100, true, false, false},
    {false, false, false, 100, false, true, false},
    {false, false, false, -100, true, false, false},
    {false, false, false, -100, false, true, false},
    {false, false, false, 0, true, false, false},
    {false, false, false, 0, false, false, true},
    {false, false, false, 0, false, false, false},
    {false, false, false, 0, false, false, true}}};
// clang-format on

// The live demonstration above each settings tab: the real highlight painter in preview mode on
// a decorative background, driven once a second by a fixed script of frames. Writes nothing to
// the model.
class SettingsPreviewCanvasView : public QWidget
{
    Q_OBJECT
public:
    enum class DemoType { clickDemo, magnifyDemo, hidePulseDemo };

    using PreviewFrame = lumaro::PreviewFrame;
    static constexpr std::size_t kHidePulseDemoFrameCount = 6;

    static constexpr double kWidth = 514;
    static constexpr double kHeight = 310;
    static constexpr double kTickInterval = 1.0;
    static constexpr double kVerticalShift = -6;
    static constexpr double kBadgeDelay = 1.0;
    // Shown over the lens at the highest scale.
    static constexpr std::array<char32_t, 5> kScaleEmoji {
        U'\U0001F47D', U'\U0001F6F8', U'\U0001F9A0', U'\U0001F9EC', U'\U0001F47B'};

    // The script a demo plays with the given pulse behaviour.
    static std::span<const PreviewFrame> frames(DemoType demo, PulseBehavior pulse);

    SettingsPreviewCanvasView(
        DemoType demoType, const SettingsEnvironment &environment, QWidget *parent = nullptr);
    ~SettingsPreviewCanvasView() override;

    DemoType demoType() const { return m_demoType; }

    // Whether the hosting window is the active one (ticks are ignored otherwise) and whether
    // the settings window is on screen at all; tests replace them.
    void setActiveTest(std::function<bool()> test) { m_isActive = std::move(test); }
    void setWindowVisibleTest(std::function<bool()> test) { m_isWindowVisible = std::move(test); }

    // The script's state.
    int currentFrameIndex() const { return m_currentFrameIndex; }
    bool leftMouseDown() const { return m_leftMouseDown; }
    bool rightMouseDown() const { return m_rightMouseDown; }
    bool magnifying() const { return m_magnifying; }
    bool hiding() const { return m_hiding; }
    bool gainAttention() const { return m_gainAttention; }
    // Where the highlight is headed (the drawing tweens towards it).
    double currentHorizontalOffset() const;
    bool isTimerRunning() const { return m_timer != 0; }
    bool isStoppedForGood() const { return m_stopped; }

    // The badge over the magnifier demo: its text, or nothing while it is not shown.
    std::optional<QString> warningText() const;
    // The text laid over the lens (an emoji at the highest scale while magnifying).
    QString lensOverlayText() const { return m_overlayText; }
    // The highlight painter the canvas draws, and the image its lens magnifies while the script
    // magnifies (the demonstration image at the screen's backing scale).
    CursorView *highlightView() const { return m_painter; }
    const QImage &demoLensImage() const { return m_demoLensImage; }
    // `demo` at its natural size, cropped to a centred square of `edge` points at `density`.
    static QImage demoLensImage(const kestrin::CatalogImage &demo, double edge, double density);

    // Starts the script from its first frame with a fresh timer.
    void restart();
    // One timer tick.
    void tick();

    QSize sizeHint() const override { return QSize(int(kWidth), int(kHeight)); }

    // The pointer's hot spot in its picture, and its size in points.
    static QSizeF pointerSize();
    static QPointF pointerHotSpot();

signals:
    // A frame was applied.
    void frameApplied(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void stopTimer();
    void applyFrame(const PreviewFrame &frame);
    void setFlag(bool &member, bool value, const std::optional<platform::Animation> &animation,
        void (CursorView::*setter)(bool));
    void layoutContent();
    void refreshBadge();
    void refreshOverlayText();
    void renderDemoLensImage();
    void updateLens();
    void badgeAction();
    bool captureAllowed() const;
    QPixmap backdrop(const kestrin::ViewEnvironment &environment) const;

    DemoType m_demoType;
    SettingsEnvironment m_env;
    platform::Logger m_log {QStringLiteral("SettingsPreviewCanvasView")};
    std::function<bool()> m_isActive;
    std::function<bool()> m_isWindowVisible;

    bool m_leftMouseDown = false;
    bool m_rightMouseDown = false;
    bool m_magnifying = false;
    bool m_hiding = false;
    bool m_gainAttention = false;
    int m_currentFrameIndex = 0;
    platform::TaskId m_timer = 0;
    bool m_stopped = false;
    QString m_overlayText;
    QImage m_demoLensImage;
    // Whether the demonstration image lies on screen under the resting highlight.
    bool m_demoImageOnScreen = false;
    // The canvas colour, depth and dots change with the size and the desktop only: drawn once,
    // then copied under every frame of the demonstration.
    struct Backdrop
    {
        QSize pixels;
        qreal ratio = 0;
        quint64 colour = 0;
        bool decorated = false;
        int resources = -1;
        QPixmap pixmap;
    };
    mutable Backdrop m_backdrop;

    SettingsPreviewCanvasBackground *m_background = nullptr;
    QWidget *m_demo = nullptr; // the group that moves sideways
    CursorView *m_painter = nullptr;
    QLabel *m_overlay = nullptr;
    QLabel *m_pointer = nullptr;
    QLabel *m_demoImage = nullptr;
    QAbstractButton *m_badge = nullptr;
    platform::AnimatedReal *m_offset = nullptr;
};

} // namespace lumaro
