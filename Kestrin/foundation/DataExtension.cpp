/*
 * Thin helpers over Qt and the colour utilities: colour lists are archived one colour at a time
 * with failures dropped, base64 and UTF-8 are decoded strictly so that doubtful input gives
 * nothing, byte counts are formatted through QLocale, SearchPathDirectory values are looked up in
 * their table and mapped to QStandardPaths, and a store is saved only when it reports changes.
 */
#include "Kestrin/foundation/DataExtension.h"

#include "Kestrin/foundation/ColorUtilities.h"

#include <QLocale>
#include <QStringDecoder>

namespace kestrin {

QList<QByteArray> DataExtension::archivedData(const QList<QColor> &colors)
{
    QList<QByteArray> result;
    for (const QColor &color : colors) {
        if (auto data = ColorUtilities::archivedData(color))
            result.append(*data);
    }
    return result;
}

std::optional<QByteArray> DataExtension::base64Decoded(const QByteArray &data)
{
    // The encoded text must itself be UTF-8, and so must the decoded bytes below.
    if (!utf8String(data))
        return std::nullopt;
    // The toolkit's decoder also takes unpadded text; standard base64 comes in whole quads.
    if (data.size() % 4 != 0)
        return std::nullopt;
    // With the abort flag, a byte outside the alphabet fails the decode instead of being skipped:
    // "QQ==" gives "A", while "QQ" was already refused for its length.
    auto decoded = QByteArray::fromBase64Encoding(
        data, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !utf8String(*decoded))
        return std::nullopt;
    return *decoded;
}

QString DataExtension::sizeText(const QByteArray &data, ByteCountStyle style)
{
    return sizeText(data.size(), style);
}

QString DataExtension::sizeText(qint64 byteCount, ByteCountStyle style)
{
    // For example, 1500 bytes come out as about 1.50 units of 1000 for file and decimal, and about
    // 1.46 units of 1024 for memory and binary, with two decimals in the locale's digits.
    const bool thousands = style == ByteCountStyle::file || style == ByteCountStyle::decimal;
    return QLocale().formattedDataSize(
        byteCount, 2, thousands ? QLocale::DataSizeSIFormat : QLocale::DataSizeTraditionalFormat);
}

std::optional<QString> DataExtension::utf8String(const QByteArray &data)
{
    // Stateless: a sequence cut off at the end is an error, not input awaited. A leading
    // byte-order mark is text like any other.
    QStringDecoder decoder(QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QUrl> DataExtension::userDirectoryURL(SearchPathDirectory directory)
{
    for (const auto &info : kSearchPathDirectories) {
        // Rows without a location are passed over, so asking for such a folder ends with nothing.
        if (info.directory != directory || !info.location)
            continue;
        const QString path = QStandardPaths::writableLocation(*info.location);
        if (path.isEmpty())
            return std::nullopt;
        return QUrl::fromLocalFile(path);
    }
    return std::nullopt;
}

bool DataExtension::saveIfNeeded(ObjectContext &context)
{
    if (!context.hasChanges())
        return false;
    context.save();
    return true;
}

} // namespace kestrin
