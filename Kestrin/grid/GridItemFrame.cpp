/*
 * Encodes and decodes grid item frames and their constraints as JSON objects through two local
 * helpers. Reader first checks that the value is an object, then hands out members by key. Once
 * any step fails, it records that error and every later read returns zero or nothing, so a decoder
 * can read all its keys and still report only the first failure. Writer likewise inserts members
 * in call order and stops at the first non-finite number, which becomes the encoding error. The
 * order of reads and writes in each function therefore decides which key a failure names.
 */
#include "Kestrin/grid/GridItemFrame.h"

#include <QJsonArray>

#include <cmath>
#include <optional>

namespace kestrin {

namespace {

// Reads the members of one stored object in order, keeping the first failure.
class Reader
{
public:
    // A non-object fails here under the dictionary type rather than m_type, and leaves m_object
    // empty.
    Reader(const QJsonValue &value, const QString &type, const QStringList &codingPath)
        : m_type(type), m_path(codingPath)
    {
        if (!value.isObject()) {
            m_error = DecodingError {DecodingError::Kind::typeMismatch,
                QStringLiteral("Dictionary<String, Any>"), codingPath,
                QStringLiteral("Expected to decode Dictionary<String, Any> but found %1 instead.")
                    .arg(jsonValueKind(value))};
            return;
        }
        m_object = value.toObject();
    }

    const std::optional<DecodingError> &error() const { return m_error; }

    // Returns nullopt both for a missing key and after an earlier failure; only the missing key
    // records keyNotFound.
    std::optional<QJsonValue> member(const char *name)
    {
        if (m_error)
            return std::nullopt;
        const QString key = QString::fromLatin1(name);
        if (!m_object.contains(key)) {
            m_error = DecodingError {DecodingError::Kind::keyNotFound, m_type, m_path,
                QStringLiteral("No value associated with key \"%1\".").arg(key)};
            return std::nullopt;
        }
        return m_object.value(key);
    }

    // Returns 0 on any failure, so callers check error() before using the result.
    double number(const char *name)
    {
        const auto value = member(name);
        if (!value)
            return 0;
        return numberAt(*value, m_path + QStringList {QString::fromLatin1(name)});
    }

    // Elements past the second are ignored. A short array fails at the first absent index, naming
    // x or y, and a non-number element fails with its index in the path, such as location then
    // Index 1.
    QPointF point(const char *name)
    {
        const auto value = member(name);
        if (!value)
            return {};
        const QStringList path = m_path + QStringList {QString::fromLatin1(name)};
        if (!value->isArray()) {
            fail(DecodingError::Kind::typeMismatch, path,
                QStringLiteral("Expected to decode \"%1\" as an array of two numbers but found %2 "
                               "instead.")
                    .arg(QString::fromLatin1(name), jsonValueKind(*value)));
            return {};
        }
        const QJsonArray array = value->toArray();
        double xy[2] = {0, 0};
        // The loop stops once numberAt records an error, so after a bad x the y element is never
        // read.
        for (int i = 0; i < 2 && !m_error; ++i) {
            const QStringList at = path + QStringList {QStringLiteral("Index %1").arg(i)};
            if (i >= array.size()) {
                fail(DecodingError::Kind::valueNotFound, at,
                    QStringLiteral("\"%1\" ends before its %2 number.")
                        .arg(QString::fromLatin1(name),
                            i == 0 ? QStringLiteral("x") : QStringLiteral("y")));
                break;
            }
            xy[i] = numberAt(array.at(i), at);
        }
        return QPointF(xy[0], xy[1]);
    }

    // The GridResolution decoder's own error, with its deeper coding path, becomes this reader's
    // error.
    std::optional<GridResolution> gridResolution(const char *name)
    {
        const auto value = member(name);
        if (!value)
            return std::nullopt;
        auto decoded
            = GridResolution::decode(*value, m_path + QStringList {QString::fromLatin1(name)});
        if (auto *error = std::get_if<DecodingError>(&decoded)) {
            m_error = *error;
            return std::nullopt;
        }
        return std::get<GridResolution>(decoded);
    }

private:
    // The description quotes the last path element, which for array elements is the index label
    // rather than the key.
    double numberAt(const QJsonValue &value, const QStringList &path)
    {
        if (m_error)
            return 0;
        if (!value.isDouble()) {
            fail(DecodingError::Kind::typeMismatch, path,
                QStringLiteral("Expected to decode \"%1\" as a number but found %2 instead.")
                    .arg(path.isEmpty() ? QString() : path.back(), jsonValueKind(value)));
            return 0;
        }
        return value.toDouble();
    }

    // An earlier error is kept; only the first failure is recorded.
    void fail(DecodingError::Kind kind, const QStringList &path, const QString &description)
    {
        if (!m_error)
            m_error = DecodingError {kind, m_type, path, description};
    }

    QString m_type;
    QStringList m_path;
    QJsonObject m_object;
    std::optional<DecodingError> m_error;
};

// Adds members in order, refusing numbers JSON cannot hold.
class Writer
{
public:
    explicit Writer(const QStringList &codingPath) : m_path(codingPath) { }

    // The key is skipped when it or any earlier value failed, so the object holds only members
    // written before the failure.
    void number(const char *name, double value)
    {
        if (!m_error && check(value, m_path + QStringList {QString::fromLatin1(name)}))
            m_object.insert(QString::fromLatin1(name), value);
    }
    void point(const char *name, QPointF value)
    {
        if (m_error)
            return;
        const QStringList path = m_path + QStringList {QString::fromLatin1(name)};
        // x is checked first, so a pair with two non-finite numbers reports Index 0.
        if (!check(value.x(), path + QStringList {QStringLiteral("Index 0")})
            || !check(value.y(), path + QStringList {QStringLiteral("Index 1")}))
            return;
        m_object.insert(QString::fromLatin1(name), QJsonArray {value.x(), value.y()});
    }
    // Nested objects go in unchecked; Writer does not look inside them.
    void object(const char *name, const QJsonObject &value)
    {
        if (!m_error)
            m_object.insert(QString::fromLatin1(name), value);
    }

    std::variant<QJsonObject, EncodingError> result() const
    {
        if (m_error)
            return *m_error;
        return m_object;
    }

private:
    // NaN is described as nan, positive infinity as inf and negative infinity as -inf.
    bool check(double value, const QStringList &path)
    {
        if (std::isfinite(value))
            return true;
        const QString text = std::isnan(value) ? QStringLiteral("nan")
            : value > 0                        ? QStringLiteral("inf")
                                               : QStringLiteral("-inf");
        m_error = EncodingError {
            path, QStringLiteral("Unable to encode the number %1 directly in JSON.").arg(text)};
        return false;
    }

    QStringList m_path;
    QJsonObject m_object;
    std::optional<EncodingError> m_error;
};

} // namespace

// Width, height, then location: a non-finite width is reported before anything else.
std::variant<QJsonObject, EncodingError> GridItemFrame::toJson(const QStringList &codingPath) const
{
    Writer w(codingPath);
    w.number("width", m_width);
    w.number("height", m_height);
    w.point("location", m_location);
    return w.result();
}

std::variant<GridItemFrame, DecodingError> GridItemFrame::fromJson(
    const QJsonValue &value, const QStringList &codingPath)
{
    Reader r(value, QStringLiteral("GridItemFrame"), codingPath);
    const double width = r.number("width");
    const double height = r.number("height");
    const QPointF location = r.point("location");
    // All three reads run before this check; a missing width is reported even when location is
    // absent too.
    if (r.error())
        return *r.error();
    return GridItemFrame(width, height, location);
}

std::variant<QJsonObject, EncodingError> GridItemFrameConstraints::toJson(
    const QStringList &codingPath) const
{
    Writer w(codingPath);
    // The resolution is inserted without checks, so only the four bounds can fail.
    w.object("gridResolution", m_gridResolution.encode());
    w.number("minWidth", m_minWidth);
    w.number("maxWidth", m_maxWidth);
    w.number("minHeight", m_minHeight);
    w.number("maxHeight", m_maxHeight);
    return w.result();
}

std::variant<GridItemFrameConstraints, DecodingError> GridItemFrameConstraints::fromJson(
    const QJsonValue &value, const QStringList &codingPath)
{
    Reader r(value, QStringLiteral("GridItemFrameConstraints"), codingPath);
    // The resolution is read first, so its failure is the one reported; the bounds are still read
    // afterwards but yield 0.
    const auto resolution = r.gridResolution("gridResolution");
    const double minWidth = r.number("minWidth");
    const double maxWidth = r.number("maxWidth");
    const double minHeight = r.number("minHeight");
    const double maxHeight = r.number("maxHeight");
    if (r.error() || !resolution)
        return r.error().value_or(DecodingError {});
    return GridItemFrameConstraints(*resolution, minWidth, maxWidth, minHeight, maxHeight);
}

} // namespace kestrin
