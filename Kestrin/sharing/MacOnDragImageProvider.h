#pragma once

#include "platform/Logger.h"

#include <QImage>
#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class QDrag;
class QWidget;

namespace kestrin {

// Keys of the attributes a host may give the written file; other keys are ignored.
namespace FileAttributeKey {
// Permission bits (0 … 07777) as a whole number.
inline const QString posixPermissions = QStringLiteral("posixPermissions");
// A valid QDateTime.
inline const QString modificationDate = QStringLiteral("modificationDate");
} // namespace FileAttributeKey

// What a drag carries: copies of the host's values, so a drop target that asks late (or the
// drag outliving its view) still finds them.
struct DragImageFile
{
    QImage nsImage;
    QString fileName;
    QVariantMap fileAttributes;
    QStringList fileTags;

    // Converts the image again and writes it as a PNG file named `fileName` directly in the
    // user's cache folder, replacing what is there. The URL of the written file, or nothing
    // (with its log line) when there is no image, the name is not one plain file name, or the
    // file cannot be written. Tags that cannot be set are logged and do not fail the request.
    std::optional<QUrl> loadFileURL() const;

    // The PNG data of a drag and the file offered beside it.
    static const QString pngType;
    static const QString fileUrlType;
};

// The drag's data: the PNG bytes taken when the drag began, and the file written only when a
// drop target asks for it (each time it asks).
class DragImageMimeData final : public QMimeData
{
    Q_OBJECT
public:
    DragImageMimeData(DragImageFile file, std::optional<QByteArray> pngData);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    DragImageFile m_file;
    std::optional<QByteArray> m_pngData;
};

// Makes a view draggable as an image: a press and a move past the desktop's start distance
// begin a drag that offers the image as PNG data and as a PNG file in the cache folder.
class MacOnDragImageProvider : public QObject
{
    Q_OBJECT
public:
    // Watches `view` and is owned by it.
    MacOnDragImageProvider(QWidget *view, DragImageFile file);

    const DragImageFile &file() const { return m_file; }
    // The data of a new drag, owned by the caller (the drag).
    QMimeData *makeItemProvider() const;

    static const platform::Logger &logger();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Runs the drag (a nested loop until it ends); tests replace it.
    virtual void exec(QDrag *drag);

private:
    void startDrag();

    QPointer<QWidget> m_view;
    DragImageFile m_file;
    std::optional<QPoint> m_pressPosition;
};

// Attaches the drag image provider to `view`; it lives as long as the view.
MacOnDragImageProvider *macOnDragImageProvider(QWidget *view, const QImage &nsImage,
    const QString &fileName, const QVariantMap &fileAttributes, const QStringList &fileTags);

} // namespace kestrin
