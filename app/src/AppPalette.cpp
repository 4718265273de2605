/*
 * Switches the application palette between a hand-built dark one and the platform default as the
 * desktop appearance changes. The constructor applies once, then reapplies on each settings
 * change. apply reads the current appearance and builds a dark palette around the accent colour.
 * m_dark records whether the default was replaced, so a return to light, or destruction, can
 * restore it. Nothing happens in a process without a QApplication.
 */
#include "app/src/AppPalette.h"

#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ColorAppearance.h"
#include "platform/desktop/DesktopSettingsProvider.h"

#include <QApplication>

namespace lumaro {

namespace {

// Text on a selection: white unless the accent is so light that white would vanish on it.
QColor textOn(const QColor &background)
{
    // Rec. 709 luma weights applied to channels in the 0 to 1 range. Pure blue gives 0.0722, which
    // gets white text. Pure yellow gives 0.2126 plus 0.7152, which is 0.9278; that is above 0.6,
    // so it gets the dark text colour.
    const double luminance
        = 0.2126 * background.redF() + 0.7152 * background.greenF() + 0.0722 * background.blueF();
    return luminance > 0.6 ? QColor(0x1d, 0x1d, 0x1f) : QColor(Qt::white);
}

} // namespace

AppPalette::AppPalette(platform::DesktopSettingsProvider &provider, QObject *parent)
    : QObject(parent)
{
    // The provider announces the change to widgets by a posted theme change; the palette is
    // switched at once, so they repaint with it.
    connect(
        &provider, &platform::DesktopSettingsProvider::settingsChanged, this, &AppPalette::apply);
    apply();
}

AppPalette::~AppPalette()
{
    // Only a palette this object set is undone. A light session keeps whatever palette the
    // application has.
    if (m_dark && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setPalette(QPalette());
}

void AppPalette::apply()
{
    // A core or GUI-only application has no widget palette, so apply leaves it alone.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const kestrin::ColorAppearance appearance = kestrin::ColorAppearance::current();
    if (appearance.dark) {
        QApplication::setPalette(darkPalette(highlightFor(appearance)));
        // The flag is set only after the palette was really replaced, which is what the light
        // branch and the destructor test.
        m_dark = true;
    } else if (m_dark) {
        // An empty palette gives the application back the style's and platform's own; a light
        // desktop never had it replaced.
        QApplication::setPalette(QPalette());
        m_dark = false;
    }
}

QColor AppPalette::highlightFor(const kestrin::ColorAppearance &appearance)
{
    QColor accent = kestrin::Color::controlAccentColorFor(appearance);
    // A missing or fully transparent accent falls back to a fixed blue, chosen by the appearance.
    if (!accent.isValid() || accent.alpha() == 0)
        return appearance.dark ? QColor(0x2f, 0x8f, 0xff) : QColor(0x0a, 0x74, 0xe6);
    // Any partial transparency in the accent is dropped, so selections are drawn solid.
    accent.setAlpha(255);
    return accent;
}

QPalette AppPalette::darkPalette(const QColor &highlight)
{
    const QColor window(0x2b, 0x2b, 0x2e);
    const QColor base(0x1e, 0x1e, 0x20);
    const QColor alternateBase(0x26, 0x26, 0x29);
    const QColor button(0x3a, 0x3a, 0x3e);
    const QColor text(0xe8, 0xe8, 0xea);
    const QColor disabledText(0x7c, 0x7c, 0x82);
    // A highlight whose lightness is under 150 of 255 is lightened by the factor 150 for links. At
    // 150 or above, the highlight is used unchanged.
    const QColor link = highlight.lightness() < 150 ? highlight.lighter(150) : highlight;

    // Roles set without a colour group apply to the active, inactive and disabled groups alike.
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternateBase);
    p.setColor(QPalette::ToolTipBase, QColor(0x3c, 0x3c, 0x40));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x60));
    // The bevel shades styles derive frames, grooves and handles from.
    p.setColor(QPalette::Light, QColor(0x55, 0x55, 0x5a));
    p.setColor(QPalette::Midlight, QColor(0x46, 0x46, 0x4b));
    p.setColor(QPalette::Mid, QColor(0x2f, 0x2f, 0x33));
    p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1a));
    p.setColor(QPalette::Shadow, QColor(0x0a, 0x0a, 0x0b));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, textOn(highlight));
    p.setColor(QPalette::Link, link);
    p.setColor(QPalette::LinkVisited, QColor(0xbf, 0x8c, 0xf2));

    // These disabled-group entries override the all-group colours set above, so dimmed controls
    // differ from enabled ones.
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(0x33, 0x33, 0x37));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x4a, 0x4a, 0x4f));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Light, QColor(0x3a, 0x3a, 0x3e));
    p.setColor(QPalette::Disabled, QPalette::Link, disabledText);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, QColor(0x5e, 0x5e, 0x63));
    return p;
}

} // namespace lumaro
