#pragma once

#include "Kestrin/windows/GridResolution.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QStringList>

#include <variant>

namespace kestrin {

// Why a value could not be stored: where in the document, and a description for people.
struct EncodingError
{
    QStringList codingPath;
    QString debugDescription;

    bool operator==(const EncodingError &) const = default;
};

// Where an item on a free-form grid is and how large: its size, and its offset from its layout
// position (of its centre), in points. Stored as {"width", "height", "location": [x, y]}.
// Nothing checks it against the item's constraints; resizing applies them.
class GridItemFrame
{
public:
    GridItemFrame(double width, double height, QPointF location)
        : m_width(width), m_height(height), m_location(location)
    {
    }

    double width() const { return m_width; }
    double height() const { return m_height; }
    QPointF location() const { return m_location; }
    void setWidth(double width) { m_width = width; }
    void setHeight(double height) { m_height = height; }
    void setLocation(QPointF location) { m_location = location; }

    // A number that is not finite cannot be written as JSON: the first one fails.
    std::variant<QJsonObject, EncodingError> toJson(const QStringList &codingPath = {}) const;
    // Every key is required and must hold a number (location: an array of at least two); the
    // first missing or mistyped one fails, naming it, and gives no frame.
    static std::variant<GridItemFrame, DecodingError> fromJson(
        const QJsonValue &value, const QStringList &codingPath = {});

    bool operator==(const GridItemFrame &) const = default;

private:
    double m_width;
    double m_height;
    QPointF m_location;
};

// On which grid an item lives and between which sizes it may be resized, fixed at creation.
// Stored as {"gridResolution": {"x16": {}}, "minWidth", "maxWidth", "minHeight", "maxHeight"}.
class GridItemFrameConstraints
{
public:
    GridItemFrameConstraints(GridResolution gridResolution, double minWidth, double maxWidth,
        double minHeight, double maxHeight)
        : m_gridResolution(gridResolution), m_minWidth(minWidth), m_maxWidth(maxWidth),
          m_minHeight(minHeight), m_maxHeight(maxHeight)
    {
    }

    GridResolution gridResolution() const { return m_gridResolution; }
    double minWidth() const { return m_minWidth; }
    double maxWidth() const { return m_maxWidth; }
    double minHeight() const { return m_minHeight; }
    double maxHeight() const { return m_maxHeight; }

    std::variant<QJsonObject, EncodingError> toJson(const QStringList &codingPath = {}) const;
    static std::variant<GridItemFrameConstraints, DecodingError> fromJson(
        const QJsonValue &value, const QStringList &codingPath = {});

    bool operator==(const GridItemFrameConstraints &) const = default;

private:
    GridResolution m_gridResolution;
    double m_minWidth;
    double m_maxWidth;
    double m_minHeight;
    double m_maxHeight;
};

} // namespace kestrin
