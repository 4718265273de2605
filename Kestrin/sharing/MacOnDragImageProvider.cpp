/*
 * Makes a view draggable as an image. An event filter on the view records a left press and, once
 * the pointer has moved the start distance away, starts a copy drag that shows a pixmap of the
 * view. The drag's mime data holds the PNG bytes captured when the drag starts. Each time a target
 * asks for a file URL, it writes the PNG into the generic cache folder in these steps: check the
 * name and attributes, write a temporary file, apply the attributes through its descriptor, rename
 * it onto the name, then set the tags through the descriptor that is still open.
 */
#include "Kestrin/sharing/MacOnDragImageProvider.h"

#include "Kestrin/foundation/ImageExtension.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QWidget>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace kestrin {

namespace {

// Tags are stored in this extended attribute as one comma-separated list; see setTags.
constexpr char tagsAttribute[] = "user.xdg.tags";

// One name inside the folder: nothing that could climb out of it or into a subfolder.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(u'\0')))
        return false;
    // NAME_MAX limits the encoded bytes, not the characters, so a name of multi-byte characters
    // can fail while having fewer characters than the limit.
    return QFile::encodeName(name).size() <= NAME_MAX;
}

// An empty optional leaves the file's own value as it is.
struct Attributes
{
    std::optional<mode_t> permissions;
    std::optional<QDateTime> modified;
};

std::optional<double> number(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

// Nothing when a known attribute holds a value the file cannot take.
std::optional<Attributes> parseAttributes(const QVariantMap &map)
{
    Attributes attributes;
    if (const auto it = map.find(FileAttributeKey::posixPermissions); it != map.end()) {
        const auto bits = number(*it);
        // For example, 420.0 (0644) is accepted. 420.5 fails the floor check, NaN fails the
        // finiteness check, and 8192 is above 07777 (4095).
        if (!bits || !std::isfinite(*bits) || *bits != std::floor(*bits) || *bits < 0
            || *bits > 07777)
            return std::nullopt;
        attributes.permissions = mode_t(*bits);
    }
    if (const auto it = map.find(FileAttributeKey::modificationDate); it != map.end()) {
        // The value must be exactly a QDateTime; a date alone or a string is rejected.
        if (it->metaType().id() != QMetaType::QDateTime || !it->toDateTime().isValid())
            return std::nullopt;
        attributes.modified = it->toDateTime();
    }
    return attributes;
}

// The folder itself, made private when it has to be made (as the base directory rules ask).
bool ensureFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // An existing folder is used as it is, and its permissions are left unchanged.
    if (info.isDir())
        return true;
    // exists() follows links, so isSymLink() also catches a dangling link; either a file or a link
    // at this path fails.
    if (info.exists() || info.isSymLink())
        return false;
    const QString parent = info.absolutePath();
    // Parent folders get the default mode; only the last level is made with 0700.
    if (!QDir().mkpath(parent))
        return false;
    // EEXIST covers another process creating the folder between the check above and this call.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST;
}

bool applyAttributes(int fd, const Attributes &attributes)
{
    if (attributes.permissions && ::fchmod(fd, *attributes.permissions) != 0)
        return false;
    if (attributes.modified) {
        const qint64 ms = attributes.modified->toMSecsSinceEpoch();
        qint64 seconds = ms / 1000;
        // Division truncates toward zero, so negative times are corrected. For example, -1500 ms
        // gives -1 s and -500 ms, which becomes -2 s and +500 ms; tv_nsec has to stay between 0
        // and 999999999.
        qint64 rest = ms % 1000;
        if (rest < 0) {
            seconds -= 1;
            rest += 1000;
        }
        timespec times[2];
        times[0].tv_sec = 0;
        // UTIME_OMIT leaves the access time unchanged, and its tv_sec is ignored.
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = time_t(seconds);
        // Milliseconds are converted to nanoseconds.
        times[1].tv_nsec = long(rest * 1000000);
        if (::futimens(fd, times) != 0)
            return false;
    }
    return true;
}

bool setTags(int fd, const QStringList &tags)
{
    // One tag such as "a,b" fails the whole call before anything is written.
    for (const QString &tag : tags) {
        // The attribute is a comma-separated list: such a tag would come back as two.
        if (tag.contains(QLatin1Char(',')))
            return false;
    }
    const QByteArray value = tags.join(QLatin1Char(',')).toUtf8();
    return ::fsetxattr(fd, tagsAttribute, value.constData(), size_t(value.size()), 0) == 0;
}

} // namespace

const QString DragImageFile::pngType = QStringLiteral("image/png");
const QString DragImageFile::fileUrlType = QStringLiteral("text/uri-list");

std::optional<QUrl> DragImageFile::loadFileURL() const
{
    const auto &log = MacOnDragImageProvider::logger();
    // The PNG is made again from the image on every call.
    const auto png = ImageExtension::pngData(nsImage);
    if (!png) {
        log.error("Unable to determine pngRepresentation");
        return std::nullopt;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // An empty result means there is no cache location, so the call returns nothing and logs
    // nothing.
    if (folder.isEmpty())
        return std::nullopt;
    // The path is built before the name is checked so that the failure log can show it.
    const QString path = folder + QLatin1Char('/') + fileName;
    const auto fail = [&]() -> std::optional<QUrl> {
        log.error("Unable to save file @ '%s'", path);
        return std::nullopt;
    };

    const auto attributes = parseAttributes(fileAttributes);
    // Thanks to short-circuiting, the folder is only created once the name and attributes have
    // passed their checks.
    if (!isPlainFileName(fileName) || !attributes || !ensureFolder(folder))
        return fail();

    // Written beside the name and renamed onto it: a reader never sees half a file, and a
    // symlink at the name is replaced rather than written through.
    QTemporaryFile file(folder + QStringLiteral("/.drag-XXXXXX"));
    // A short write counts as a failure. On every failure return the temporary file is still set
    // to auto-remove, so its destructor deletes it.
    if (!file.open() || file.write(*png) != png->size() || !file.flush()
        || !applyAttributes(file.handle(), *attributes))
        return fail();
    // With the error_code overload, a failed rename sets the error instead of throwing.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
        QFile::encodeName(path).toStdString(), error);
    if (error)
        return fail();
    // The file now lives at `path`; turning auto-remove off keeps the destructor from acting on
    // the old temporary name.
    file.setAutoRemove(false);

    // The descriptor still names the file just renamed, whatever happens at the path meanwhile.
    if (!fileTags.isEmpty() && !setTags(file.handle(), fileTags))
        log.info("Unable to set tags @ '%s'", path);
    return QUrl::fromLocalFile(path);
}

DragImageMimeData::DragImageMimeData(DragImageFile file, std::optional<QByteArray> pngData)
    : m_file(std::move(file)), m_pngData(std::move(pngData))
{
}

QStringList DragImageMimeData::formats() const
{
    return {DragImageFile::pngType, DragImageFile::fileUrlType};
}

QVariant DragImageMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    Q_UNUSED(type)
    if (mimeType == DragImageFile::pngType)
        return m_pngData ? *m_pngData : QByteArray();
    if (mimeType == DragImageFile::fileUrlType) {
        // A drop target asks for the file: only now is it written. QMimeData turns the list
        // into the URI-list bytes when those are asked for.
        if (const auto url = m_file.loadFileURL())
            return QVariantList {*url};
        return {};
    }
    return {};
}

const platform::Logger &MacOnDragImageProvider::logger()
{
    // A function-local static, so it is created on the first call.
    static const platform::Logger log(QStringLiteral("MacOnDragImageProvider"));
    return log;
}

// As the view's child, the provider is deleted with the view; m_view is a QPointer, so it becomes
// null if the view goes first.
MacOnDragImageProvider::MacOnDragImageProvider(QWidget *view, DragImageFile file)
    : QObject(view), m_view(view), m_file(std::move(file))
{
    if (view)
        view->installEventFilter(this);
}

QMimeData *MacOnDragImageProvider::makeItemProvider() const
{
    // The PNG is converted once per drag. It is nullopt if conversion fails, and then the PNG
    // format answers with empty bytes.
    return new DragImageMimeData(m_file, ImageExtension::pngData(m_file.nsImage));
}

bool MacOnDragImageProvider::eventFilter(QObject *watched, QEvent *event)
{
    // Events of any other object are passed on untouched.
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            m_pressPosition = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A drag needs a recorded left press and the left button still held; a press with another
        // button leaves the state unchanged.
        if (!m_pressPosition || !(mouse->buttons() & Qt::LeftButton))
            break;
        // For example, with a start distance of 10, a move of (6, 5) has a Manhattan length of 11
        // and starts the drag, while (4, 5), at 9, does not.
        if ((mouse->position().toPoint() - *m_pressPosition).manhattanLength()
            < QApplication::startDragDistance())
            break;
        startDrag();
        // The move that starts the drag is consumed, so the view does not get it.
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_pressPosition.reset();
        break;
    default:
        break;
    }
    return false;
}

void MacOnDragImageProvider::startDrag()
{
    // Using the press point as the hot spot keeps the pixmap under the pointer where the view was
    // grabbed; grab() and the press point share the view's coordinates.
    const QPoint hotSpot = m_pressPosition.value_or(QPoint());
    // Cleared before exec, so that moves arriving after the drag ends do not start another one
    // without a new press.
    m_pressPosition.reset();
    auto *drag = new QDrag(m_view);
    drag->setMimeData(makeItemProvider());
    drag->setPixmap(m_view->grab());
    drag->setHotSpot(hotSpot);
    exec(drag);
}

void MacOnDragImageProvider::exec(QDrag *drag)
{
    // The drag deletes itself when it ends; this object may be gone by then too.
    drag->exec(Qt::CopyAction);
}

MacOnDragImageProvider *macOnDragImageProvider(QWidget *view, const QImage &nsImage,
    const QString &fileName, const QVariantMap &fileAttributes, const QStringList &fileTags)
{
    if (!view)
        return nullptr;
    // The values are copied into the DragImageFile, so later changes by the caller do not reach
    // the provider.
    return new MacOnDragImageProvider(view, {nsImage, fileName, fileAttributes, fileTags});
}

} // namespace kestrin
