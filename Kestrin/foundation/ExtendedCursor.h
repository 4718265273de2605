#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

namespace kestrin {

// Additional pointer shapes, taken from the desktop's cursor theme by their freedesktop names;
// the arrow whenever the theme has none.
enum class ExtendedCursor {
    help,
    zoomIn,
    zoomOut,
    horizontalResize,
    verticalResize,
    bottomLeftResize,
    topLeftResize,
    bottomRightResize,
    topRightResize,
    resizeN,
    resizeE,
    resizeS,
    resizeW,
    resizeNE,
    resizeSE,
    resizeSW,
    resizeNW,
    resizeNESW,
    resizeNWSE,
};

struct ExtendedCursors
{
    struct Entry
    {
        ExtendedCursor cursor;
        std::string_view rawValue;
        // Theme names, preferred first (the freedesktop name, then older X names).
        std::array<std::string_view, 3> themeNames;
    };
    static constexpr std::array<Entry, 19> kTable {{
        {ExtendedCursor::help, "help", {"help", "question_arrow", "left_ptr_help"}},
        {ExtendedCursor::zoomIn, "zoomIn", {"zoom-in", "", ""}},
        {ExtendedCursor::zoomOut, "zoomOut", {"zoom-out", "", ""}},
        {ExtendedCursor::horizontalResize, "horizontalResize",
            {"ew-resize", "col-resize", "sb_h_double_arrow"}},
        {ExtendedCursor::verticalResize, "verticalResize",
            {"ns-resize", "row-resize", "sb_v_double_arrow"}},
        {ExtendedCursor::bottomLeftResize, "bottomLeftResize",
            {"sw-resize", "bottom_left_corner", ""}},
        {ExtendedCursor::topLeftResize, "topLeftResize", {"nw-resize", "top_left_corner", ""}},
        {ExtendedCursor::bottomRightResize, "bottomRightResize",
            {"se-resize", "bottom_right_corner", ""}},
        {ExtendedCursor::topRightResize, "topRightResize", {"ne-resize", "top_right_corner", ""}},
        {ExtendedCursor::resizeN, "resizeN", {"n-resize", "top_side", ""}},
        {ExtendedCursor::resizeE, "resizeE", {"e-resize", "right_side", ""}},
        {ExtendedCursor::resizeS, "resizeS", {"s-resize", "bottom_side", ""}},
        {ExtendedCursor::resizeW, "resizeW", {"w-resize", "left_side", ""}},
        {ExtendedCursor::resizeNE, "resizeNE", {"ne-resize", "top_right_corner", ""}},
        {ExtendedCursor::resizeSE, "resizeSE", {"se-resize", "bottom_right_corner", ""}},
        {ExtendedCursor::resizeSW, "resizeSW", {"sw-resize", "bottom_left_corner", ""}},
        {ExtendedCursor::resizeNW, "resizeNW", {"nw-resize", "top_left_corner", ""}},
        {ExtendedCursor::resizeNESW, "resizeNESW", {"nesw-resize", "size_bdiag", ""}},
        {ExtendedCursor::resizeNWSE, "resizeNWSE", {"nwse-resize", "size_fdiag", ""}},
    }};

    static QString rawValue(ExtendedCursor cursor);
    static std::optional<ExtendedCursor> fromRaw(const QString &rawValue);

    // The theme's cursor, or the arrow.
    static QCursor cursor(ExtendedCursor cursor);

    // Theme lookup, exposed for tests: the first image file of the theme (or a theme it
    // inherits) under one of the names, read at the size nearest to `size`.
    struct Image
    {
        QImage image;
        QPoint hotSpot;
    };
    static std::optional<Image> themeImage(
        ExtendedCursor cursor, const QString &theme, const QStringList &searchPaths, int size);
    // One Xcursor file: the first frame at the nominal size nearest to `size`.
    static std::optional<Image> readCursorFile(const QString &path, int size);
    static QString currentTheme();
    static QStringList themeSearchPaths();
};

} // namespace kestrin
