#pragma once

#include "Kestrin/controls/StyledButton.h"

#include "platform/Animation.h"
#include "platform/Scheduler.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>

#include <array>
#include <memory>
#include <optional>

namespace kestrin {

// A price or purchase button: a capsule in the accent colour with white text, an optional price
// suffix beside or below the label, a purchased state (a check mark and "purchased"), a glow
// that follows the pointer and an optional shine that runs along the outline now and then.
class StorePurchaseButtonStyle final : public ButtonStyle
{
public:
    enum class SuffixPosition { trailing, bottom };

    struct PaddingEntry
    {
        ControlSize controlSize;
        double trailing; // vertical padding with the suffix beside the label
        double bottom; // vertical padding with the suffix below it
        double horizontal;
    };
    // extraLarge stands for any size the table does not know.
    static constexpr std::array<PaddingEntry, 5> kPaddings {{
        {ControlSize::mini, 4, 3, 8},
        {ControlSize::small, 6, 4, 11},
        {ControlSize::regular, 8, 5, 13},
        {ControlSize::large, 10, 6, 16},
        {ControlSize::extraLarge, 8, 5, 13},
    }};
    static double verticalPadding(ControlSize size, SuffixPosition position);
    static double horizontalPadding(ControlSize size);

    static constexpr const char *kStrokeColorName = "storePurchaseButtonStrokeColor";
    static constexpr double kSuffixLeadingPadding = 4;
    static constexpr double kBottomSuffixSpacing = -2;
    static constexpr double kPurchasedSpacing = 2;

    // Each pass of the shine rests at p = −1, then eases in and out to 0.
    static constexpr double kShineRest = 1.6;
    static constexpr double kShineSweep = 1.1;
    static constexpr double kShinePass = kShineRest + kShineSweep;
    // The phase p of the shine `seconds` after the button was shown.
    static double shinePhase(double seconds);
    // The stretch of the outline the shine covers at phase p, in fractions of its length.
    struct Trim
    {
        double from, to;
        bool isEmpty() const { return !(to > from); }
        bool operator==(const Trim &) const = default;
    };
    static Trim shineTrim(double p);
    // The part of `path` between the fractions `from` and `to` of its length.
    static QPainterPath trimmed(const QPainterPath &path, double from, double to);
    // A capsule whose outline starts at the left end of its top edge and runs clockwise.
    static QPainterPath capsule(const QRectF &rect);

    // The suffix beside the label.
    static QString trailingSuffixText(const QString &suffix);

    struct Options
    {
        bool displaysAttentionEffect = false;
        std::optional<QString> localizedSuffix;
        SuffixPosition suffixPosition = SuffixPosition::trailing;
        bool isPurchased = false;
    };
    struct State
    {
        bool isDown = false;
        bool mouseOver = false;
        QPointF mouseOffset;
        double glowOpacity = 0; // as tweened now
        double shinePhase = -1;
    };
    struct Look
    {
        QFont font;
        QFont suffixFont;
        QColor foreground;
        double contentOpacity;
        double contentOffsetY;
        double verticalPadding, horizontalPadding;
        QColor fill;
        QColor shadow;
        std::array<QColor, 3> sheen; // top, middle, bottom
        bool hasGlow;
        QPointF glowCentre;
        QColor glowColor;
        double glowOpacity;
        std::array<QColor, 3> stroke; // top, middle, bottom
        bool hasShine;
        Trim shineTrim;
        QColor shineColor;
        double shineOpacity;
        double shineBlur;
        bool operator==(const Look &) const = default;
    };
    static bool shineRuns(const ControlEnvironment &environment, const Options &options);
    static Look look(
        const ControlEnvironment &environment, const Options &options, const State &state);

    StorePurchaseButtonStyle(platform::Animator &animator, Options options);
    StorePurchaseButtonStyle(platform::Animator &animator, bool displaysAttentionEffect,
        std::optional<QString> localizedSuffix, SuffixPosition suffixPosition, bool isPurchased);
    ~StorePurchaseButtonStyle() override;

    const Options &options() const { return m_options; }
    bool mouseOver() const { return m_mouseOver; }
    double glowOpacity() const;
    // The shine's phase now: −1 (nothing drawn) whenever it is not sweeping.
    double currentShinePhase() const;
    bool isShineSweeping() const { return m_sweeping; }

    void attach(StyledButton &button) override;
    void detach(StyledButton &button) override;
    QSizeF frameSize(
        const StyledButton &button, const ControlEnvironment &environment) const override;
    QMargins outset(const ControlEnvironment &environment) const override;
    void paint(QPainter &painter, const QRectF &frame, const StyledButton &button,
        const ControlEnvironment &environment) override;
    void environmentChanged(StyledButton &button, const ControlEnvironment &environment) override;
    void shown(StyledButton &button) override;
    void hidden(StyledButton &button) override;
    void trackedMouseOverChanged(StyledButton &button, bool mouseOver) override;
    void trackedOffsetChanged(StyledButton &button, QPointF offset) override;

    static constexpr int kOutset = 4;

private:
    struct Content;
    Content content(const StyledButton &button, const Look &look) const;
    void restartShine(StyledButton &button);
    void stopShine();
    void sweep(StyledButton &button);

    platform::Animator &m_animator;
    Options m_options;
    CatalogImage m_checkmark;
    bool m_mouseOver = false;
    QPointF m_mouseOffset;
    std::unique_ptr<platform::AnimatedReal> m_glow;
    // Context of the shine's wake-up and frames: dropping it cancels both.
    std::unique_ptr<QObject> m_shineContext;
    platform::TaskId m_shineWake = 0;
    std::optional<double> m_shownAt;
    bool m_sweeping = false;
    bool m_shineRuns = false;
    // The blurred shadow, made once per frame size.
    QImage m_shadow;
    QSizeF m_shadowFor;
};

} // namespace kestrin
