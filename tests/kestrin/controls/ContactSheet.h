/*
 * Collects renderings of widgets and lays them out as one labelled PNG for a person to inspect.
 * Each add renders a widget at twice its size right away and files it as light or dark, according
 * to the widget's environment at that moment. save then builds a grid of m_columns cells per row,
 * with every light cell in a band above every dark cell. Column width comes from the widest image
 * in either band, and each row's height comes from its tallest image. The image goes to
 * testsupport::saveContactSheet, and save returns that call's result.
 */
#pragma once

#include "Kestrin/controls/ControlEnvironment.h"
#include "tests/support/ContactSheetFolder.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <vector>

namespace kestrintest {

// Labelled renderings of views, the light ones in the upper rows and the dark ones below, on the
// window backgrounds of each appearance; saved as PNG under LUMARO_CONTACT_SHEET_DIR (the
// build folder's contact-sheets/) for a person to look at. Cells are drawn at twice the size.
class ContactSheet
{
public:
    // columns sets how many cells each row holds, in both bands.
    explicit ContactSheet(QString fileName, int columns = 6)
        : m_fileName(std::move(fileName)), m_columns(columns)
    {
    }

    // Renders `view` now, as it stands. The scheme is whatever the view's environment says.
    void add(const QString &label, QWidget &view)
    {
        const bool dark = kestrin::ControlEnvironment::of(&view).isDark();
        // The pixel buffer is kScale times the logical size, so a 60x60 view gives 120x120. The
        // device pixel ratio lets render keep working in logical coordinates.
        QImage image(view.size() * kScale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kScale);
        // Whatever the view leaves unpainted stays transparent and shows the band colour on the
        // sheet.
        image.fill(Qt::transparent);
        // Without DrawWindowBackground the widget's background is not filled for it, so only what
        // it paints itself appears.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        (dark ? m_dark : m_light).push_back({label, image});
    }

    QString save() const
    {
        // cellW is the minimum column width and labelH is the text strip above each image.
        const int cellW = 180, labelH = 18;
        // Appends one height per row. Each is the tallest logical image in the row plus the label
        // and 16 px of padding. With three columns and heights 152, 152, 222, 30, 30, the rows are
        // 256 and 64.
        auto rowsOf = [&](const std::vector<Cell> &cells, std::vector<int> &heights) {
            for (std::size_t i = 0; i < cells.size(); i += std::size_t(m_columns)) {
                int h = 0;
                for (std::size_t j = i; j < std::min(cells.size(), i + std::size_t(m_columns)); ++j)
                    h = std::max(h, int(cells[j].image.height() / kScale));
                heights.push_back(h + labelH + 16);
            }
        };
        std::vector<int> lightRows, darkRows;
        rowsOf(m_light, lightRows);
        rowsOf(m_dark, darkRows);
        int width = 0;
        for (const auto *cells : {&m_light, &m_dark})
            for (const Cell &c : *cells)
                width = std::max(width, int(c.image.width() / kScale));
        // If the widest image is 262, colW becomes 274. Otherwise it is at least 180.
        const int colW = std::max(cellW, width + 12);
        // The band cursor starts at 8, and each band adds 8 after it. The rows plus 24 are used,
        // and 8 px of the height is left spare at the bottom.
        int total = 16;
        for (int h : lightRows)
            total += h;
        for (int h : darkRows)
            total += h;
        // The size is in device pixels. Drawing below is in logical units.
        QImage sheet(QSize(colW * m_columns + 16, total + 16) * kScale, QImage::Format_ARGB32);
        sheet.setDevicePixelRatio(kScale);
        QPainter p(&sheet);
        p.setRenderHint(QPainter::Antialiasing);
        // section reads and advances this shared cursor, so light must be drawn before dark.
        int y = 8;
        auto section
            = [&](const std::vector<Cell> &cells, const std::vector<int> &heights, bool dark) {
                  int sectionH = 0;
                  for (int h : heights)
                      sectionH += h;
                  // The band spans the full sheet width plus 8 px. The grey showing between bands
                  // separates them.
                  p.fillRect(QRect(0, y, colW * m_columns + 16, sectionH + 8),
                      dark ? QColor(30, 30, 32) : QColor(236, 236, 236));
                  p.setPen(dark ? QColor(220, 220, 220) : QColor(30, 30, 30));
                  QFont f = p.font();
                  f.setPixelSize(10);
                  p.setFont(f);
                  for (std::size_t i = 0; i < cells.size(); ++i) {
                      // Index 7 with three columns lands in row 2, column 1.
                      const int row = int(i) / m_columns, col = int(i) % m_columns;
                      // A cell's top is the band top plus the heights of the rows above it.
                      int top = y + 4;
                      for (int r = 0; r < row; ++r)
                          top += heights[std::size_t(r)];
                      const int left = 8 + col * colW;
                      p.drawText(QRect(left, top, colW - 8, labelH),
                          Qt::AlignLeft | Qt::AlignVCenter, cells[i].label);
                      // The image's device pixel ratio makes it draw at its logical size under the
                      // label.
                      p.drawImage(QPoint(left, top + labelH), cells[i].image);
                  }
                  y += sectionH + 8;
              };
        // Filled first, so the bands painted after it sit on top.
        p.fillRect(QRect(0, 0, colW * m_columns + 16, total + 16), QColor(128, 128, 128));
        section(m_light, lightRows, false);
        section(m_dark, darkRows, true);
        // Painting must end before the image is handed on to be saved.
        p.end();
        return testsupport::saveContactSheet(sheet, m_fileName);
    }

private:
    static constexpr int kScale = 2;
    struct Cell
    {
        QString label;
        QImage image;
    };
    QString m_fileName;
    int m_columns;
    std::vector<Cell> m_light;
    std::vector<Cell> m_dark;
};

} // namespace kestrintest
