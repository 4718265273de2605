#pragma once

#include <QObject>
#include <QPalette>

namespace platform {
class DesktopSettingsProvider;
}

namespace kestrin {
struct ColorAppearance;
}

namespace lumaro {

// Keeps the application's palette on the same side of dark and light as the library's named
// colours, so that the toolkit's own controls (buttons, check boxes, combo boxes, scroll bars)
// match the views around them. Applies once on creation and again whenever the desktop's
// settings change.
class AppPalette final : public QObject
{
    Q_OBJECT
public:
    explicit AppPalette(platform::DesktopSettingsProvider &provider, QObject *parent = nullptr);
    // Hands the application its own default palette back if a dark one is in place.
    ~AppPalette() override;

    // Reads the appearance afresh and sets the palette it calls for.
    void apply();

    bool isDark() const { return m_dark; }

    // A dark palette for styles that draw from the palette, with `highlight` for selections and
    // checked controls, and links tinted after it.
    static QPalette darkPalette(const QColor &highlight);
    // The accent the library's controls use, for the given appearance; a quiet blue without one.
    static QColor highlightFor(const kestrin::ColorAppearance &appearance);

private:
    bool m_dark = false;
};

} // namespace lumaro
