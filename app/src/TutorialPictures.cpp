/*
 * Holds the three tutorial pictures as SVG text built into the program and renders them by name.
 * svgFor() is the single lookup that svg() and naturalSize() share, and render() goes through
 * both, so an unknown name gives empty text, an empty size and a null image alike. render() fits
 * the picture's 504 by 252 size into the requested box, keeping the aspect, and paints it at the
 * device pixel ratio.
 */
#include "app/src/TutorialPictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace lumaro {

namespace {

// A sign-in screen with its session menu open on the X11 session. The menu is wide enough for
// the bold session name in the widest common sans-serif fonts (DejaVu Sans Bold inks it to about
// 165 px), with room to spare inside its highlighted row.
const char kSessionSvg[]
    = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="504" height="252" viewBox="0 0 504 252">
<defs><linearGradient id="bg" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#2b3a55"/><stop offset="1" stop-color="#1b2333"/></linearGradient></defs>
<rect width="504" height="252" rx="10" fill="url(#bg)"/>
<circle cx="130" cy="78" r="30" fill="#d8dee9"/><circle cx="130" cy="70" r="11" fill="#4c566a"/><path d="M108 98 a22 16 0 0 1 44 0 z" fill="#4c566a"/>
<text x="130" y="132" font-family="sans-serif" font-size="14" font-weight="bold" fill="#eceff4" text-anchor="middle">Alex</text>
<rect x="60" y="146" width="140" height="30" rx="8" fill="#3b4252" stroke="#5e6b85"/>
<g fill="#d8dee9"><circle cx="78" cy="161" r="3"/><circle cx="90" cy="161" r="3"/><circle cx="102" cy="161" r="3"/><circle cx="114" cy="161" r="3"/><circle cx="126" cy="161" r="3"/></g>
<circle cx="222" cy="161" r="13" fill="#3b4252" stroke="#00c9b7" stroke-width="2.5"/>
<g transform="translate(222 161)" fill="#eceff4"><circle r="4.2"/><g stroke="#eceff4" stroke-width="2.4" stroke-linecap="round"><path d="M0 -7.5 v2.5 M0 5 v2.5 M-7.5 0 h2.5 M5 0 h2.5 M-5.3 -5.3 l1.8 1.8 M3.5 3.5 l1.8 1.8 M-5.3 5.3 l1.8 -1.8 M3.5 -3.5 l1.8 -1.8"/></g><circle r="2" fill="#3b4252"/></g>
<rect x="244" y="112" width="236" height="104" rx="9" fill="#eceff4"/>
<text x="258" y="136" font-family="sans-serif" font-size="11" fill="#4c566a">Session</text>
<rect id="selectedRow" x="252" y="146" width="220" height="28" rx="6" fill="#00c9b7" fill-opacity="0.18" stroke="#00c9b7" stroke-width="1.5"/>
<path d="M262 160 l4 4 l8 -9" fill="none" stroke="#00a698" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>
<text id="selectedLabel" x="282" y="164.5" font-family="sans-serif" font-size="13" font-weight="bold" fill="#2e3440">Desktop on X11 (Xorg)</text>
<text x="282" y="200" font-family="sans-serif" font-size="13" fill="#4c566a">Desktop on Wayland</text>
</svg>)svg";

// A terminal listing the two X server extensions the capture uses.
const char kExtensionsSvg[]
    = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="504" height="252" viewBox="0 0 504 252">
<rect width="504" height="252" rx="10" fill="#1e2127"/>
<rect width="504" height="30" rx="10" fill="#2c313a"/><rect y="20" width="504" height="10" fill="#2c313a"/>
<g fill="#5c6370"><circle cx="18" cy="15" r="5"/><circle cx="34" cy="15" r="5"/><circle cx="50" cy="15" r="5"/></g>
<text x="252" y="19.5" font-family="sans-serif" font-size="11" fill="#9da5b4" text-anchor="middle">Terminal</text>
<g font-family="monospace" font-size="13">
<text x="20" y="62" fill="#98c379">$</text><text x="36" y="62" fill="#dcdfe4">xdpyinfo -queryExtensions | grep -E</text>
<text x="36" y="82" fill="#dcdfe4">'Composite|RENDER'</text>
<rect x="14" y="98" width="300" height="26" rx="5" fill="#00c9b7" fill-opacity="0.16" stroke="#00c9b7" stroke-width="1.2"/>
<text x="24" y="116" fill="#e6efff">    Composite  (opcode: 142)</text>
<rect x="14" y="130" width="300" height="26" rx="5" fill="#00c9b7" fill-opacity="0.16" stroke="#00c9b7" stroke-width="1.2"/>
<text x="24" y="148" fill="#e6efff">    RENDER  (opcode: 139)</text>
<text x="20" y="186" fill="#98c379">$</text><rect x="36" y="174" width="8" height="15" fill="#dcdfe4"/>
</g>
<g transform="translate(400 132)"><circle r="34" fill="#00c9b7" fill-opacity="0.16"/><path d="M-14 0 l9 9 l19 -20" fill="none" stroke="#00c9b7" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/></g>
</svg>)svg";

// The status line of the magnifier settings once capture works.
const char kStatusSvg[]
    = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="504" height="252" viewBox="0 0 504 252">
<rect x="0.5" y="0.5" width="503" height="251" rx="10" fill="#f6f7f9" stroke="#d5d8de"/>
<text x="150" y="74" font-family="sans-serif" font-size="14" font-weight="bold" fill="#1d1f23" text-anchor="end">Screen capture</text>
<g transform="translate(178 69)"><path d="M0 -11 l3.3 2.4 4.1 -0.2 1.3 3.9 3.3 2.4 -1.3 3.9 1.3 3.9 -3.3 2.4 -1.3 3.9 -4.1 -0.2 -3.3 2.4 -3.3 -2.4 -4.1 0.2 -1.3 -3.9 -3.3 -2.4 1.3 -3.9 -1.3 -3.9 3.3 -2.4 1.3 -3.9 4.1 0.2 z" fill="#2fb36b"/><path d="M-4.5 0 l3 3.2 l6 -6.4" fill="none" stroke="#fff" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/></g>
<text x="196" y="74" font-family="sans-serif" font-size="14" fill="#1d1f23">Screen capture is available</text>
<rect x="170" y="92" width="300" height="9" rx="4.5" fill="#c9ced6"/><rect x="170" y="109" width="260" height="9" rx="4.5" fill="#c9ced6"/><rect x="170" y="126" width="200" height="9" rx="4.5" fill="#c9ced6"/>
<rect x="168" y="150" width="150" height="28" rx="7" fill="#ffffff" stroke="#c9ced6"/>
<rect x="186" y="160" width="112" height="8" rx="4" fill="#9aa2ad"/>
<circle cx="336" cy="164" r="11" fill="#ffffff" stroke="#c9ced6"/><text x="336" y="169" font-family="sans-serif" font-size="13" font-weight="700" fill="#6b7280" text-anchor="middle">?</text>
<rect x="160" y="52" width="324" height="30" rx="8" fill="none" stroke="#00c9b7" stroke-width="2.5"/>
</svg>)svg";

// Compares against the three name constants in turn; any other name gives a null pointer.
const char *svgFor(const QString &name)
{
    if (name == QLatin1String(TutorialPictures::kSession))
        return kSessionSvg;
    if (name == QLatin1String(TutorialPictures::kExtensions))
        return kExtensionsSvg;
    if (name == QLatin1String(TutorialPictures::kStatus))
        return kStatusSvg;
    return nullptr;
}

} // namespace

QByteArray TutorialPictures::svg(const QString &name)
{
    const char *text = svgFor(name);
    // The bytes are copied up to the terminating zero; an unknown name gives an empty array.
    return text ? QByteArray(text) : QByteArray();
}

QSizeF TutorialPictures::naturalSize(const QString &name)
{
    // Each of the three SVGs declares a 504 by 252 canvas, so one size serves all of them; a
    // picture of another size would need its own entry here.
    return svgFor(name) ? QSizeF(504, 252) : QSizeF();
}

QImage TutorialPictures::render(const QString &name, const QSizeF &size, qreal devicePixelRatio)
{
    // svg() is used so the text is held as a QByteArray the renderer can read.
    const QByteArray text = svg(name);
    // An unknown name or a box with no area gives a null image before any renderer is made.
    if (text.isEmpty() || size.isEmpty())
        return {};
    // The text is parsed once here, for this single render.
    QSvgRenderer renderer {text};
    // Example: a 252 by 252 box fits the 504 by 252 picture to 252 by 126, because the width is
    // the limit.
    QSizeF fitted = naturalSize(name).scaled(size, Qt::KeepAspectRatio);
    // The pixel buffer is the fitted size times the ratio, rounded to whole pixels: 252 by 126 at
    // ratio 2 gives 504 by 252 pixels.
    QImage image((fitted * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in the fitted, unscaled units and maps them onto the
    // larger buffer, so drawing into the fitted rectangle fills the whole image.
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage's pixels are uninitialised; clearing them keeps every area the SVG leaves bare
    // transparent, such as the outside of the rounded corners.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Smooths the edges of the rounded rectangles, circles and strokes.
    painter.setRenderHint(QPainter::Antialiasing);
    // The rectangle starts at the origin and has the fitted size, so the picture fills the image
    // from edge to edge.
    renderer.render(&painter, QRectF(QPointF(), fitted));
    return image;
}

} // namespace lumaro
