/*
 * Turns each text format into a font and colour. It reads the format's row from kFormats, scales a
 * base font from the application font, and wraps a named dynamic colour. applyTextFormat writes
 * the result into a widget's font and palette. It also attaches one follower child per widget,
 * which reapplies the style on each theme change.
 */
#include "Kestrin/foundation/AppStyle.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace kestrin {

const AppStyle::FormatEntry &AppStyle::entry(TextFormat format)
{
    for (const auto &e : kFormats) {
        if (e.format == format)
            return e;
    }
    // Fallback for a value outside the table: the first format.
    return kFormats[0];
}

QFont AppStyle::baseFont(BaseFont base)
{
    QFont font = QGuiApplication::font();
    // A font sized in pixels reports a point size of -1, so 10 pt is taken as the body size in
    // that case.
    const double body = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    switch (base) {
    case BaseFont::body:
        break;
    case BaseFont::caption:
    case BaseFont::caption2:
        // Captions keep the classic 10 : 13 ratio to the body text.
        font.setPointSizeF(body * 10.0 / 13.0);
        break;
    case BaseFont::title28:
        // A 13 pt body gives 28 pt; a 10 pt body gives 28 × 10 / 13 ≈ 21.5 pt.
        font.setPointSizeF(28.0 * body / 13.0);
        break;
    case BaseFont::title3:
        // 15 pt for a 13 pt body, about 11.5 pt for a 10 pt body.
        font.setPointSizeF(15.0 * body / 13.0);
        break;
    }
    return font;
}

AppStyle::TextStyle AppStyle::textStyle(
    TextFormat format, const std::optional<QFont::Weight> &weight)
{
    const FormatEntry &e = entry(format);
    TextStyle style;
    style.font = baseFont(e.base);
    // An explicit weight overrides the row's weight, so primaryTitleRegular with Bold renders like
    // primaryTitleBold.
    style.font.setWeight(weight.value_or(e.weight));
    if (e.smallCaps)
        style.font.setCapitalization(QFont::SmallCaps);
    style.color = DynamicColor::named(QString::fromLatin1(e.colorName));
    // Only recorded in the style; the font itself is not changed for it here.
    style.monospacedDigits = e.monospacedDigits;
    return style;
}

namespace {

void setTextStyle(QWidget &widget, const AppStyle::TextStyle &style)
{
    widget.setFont(style.font);
    // Starting from the widget's own palette keeps its other roles. The colour is resolved once
    // here and stays fixed until this runs again.
    QPalette palette = widget.palette();
    const QColor color = style.color.resolve();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}

// A palette set on a widget keeps its colours when the application's palette changes: the text
// colour is resolved again when the desktop switches its appearance.
class TextFormatFollower final : public QObject
{
public:
    TextFormatFollower(
        QWidget &widget, AppStyle::TextFormat format, const std::optional<QFont::Weight> &weight)
        : QObject(&widget), format(format), weight(weight)
    {
        // Parented to the widget, so it is deleted together with it.
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ThemeChange)
            if (auto *widget = qobject_cast<QWidget *>(watched))
                setTextStyle(*widget, AppStyle::textStyle(format, weight));
        // Returning false lets the theme change still reach the widget itself.
        return false;
    }

    AppStyle::TextFormat format;
    std::optional<QFont::Weight> weight;
};

} // namespace

void AppStyle::applyTextFormat(
    QWidget &widget, TextFormat format, const std::optional<QFont::Weight> &weight)
{
    setTextStyle(widget, textStyle(format, weight));
    // An existing follower is reused, so repeated calls do not stack filters; only its format and
    // weight are updated.
    for (QObject *child : widget.children()) {
        if (auto *follower = dynamic_cast<TextFormatFollower *>(child)) {
            follower->format = format;
            follower->weight = weight;
            return;
        }
    }
    new TextFormatFollower(widget, format, weight);
}

} // namespace kestrin
