#pragma once

#include <QRectF>

#include <optional>

namespace kestrin {

// Holds content to an aspect ratio only when one is given.
struct ConditionalAspectRatio
{
    enum class ContentMode { fit, fill };

    std::optional<double> aspectRatio; // width ÷ height
    ContentMode contentMode = ContentMode::fit;

    // The rect of the ratio centred in `proposal`: the largest inside it (fit) or the smallest
    // around it (fill). Without a ratio, or with one that is not finite and positive, the
    // proposal itself.
    static QRectF fittedRect(const QRectF &proposal, std::optional<double> ratio, ContentMode mode);
    QRectF fittedRect(const QRectF &proposal) const
    {
        return fittedRect(proposal, aspectRatio, contentMode);
    }
};

} // namespace kestrin
