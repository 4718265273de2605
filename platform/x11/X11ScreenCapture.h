#pragma once

#include "platform/Logger.h"
#include "platform/desktop/ScreenCapture.h"

#include <QObject>
#include <QSocketNotifier>

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;
typedef struct xcb_render_query_pict_formats_reply_t xcb_render_query_pict_formats_reply_t;

namespace platform {

// Capture below a window on X11, without ever reading the screen itself (which would contain the
// window): the root's children stacked below it are composed with Render from their own
// contents, kept off screen by Composite. Where no compositing manager redirects the windows,
// the root's children are redirected automatically on the first capture, or as soon as the
// manager quits. What is behind all windows is the root's background pixmap (_XROOTPMAP_ID), or
// black. The result is read back through shared memory into reused images.
//
// Keeps its own X connection and follows the root's children (created, destroyed, mapped,
// unmapped, moved, resized, restacked, reparented) from that connection's events, so a capture
// asks the server for nothing it already knows.
class X11ScreenCapture final : public QObject, public ScreenCapture
{
    Q_OBJECT
public:
    X11ScreenCapture();
    ~X11ScreenCapture() override;

    // Whether an X connection exists (not whether capture works; see preflightAccess()).
    bool isAvailable() const { return m_connection != nullptr; }

    // Composite (0.2 or later) and Render are present.
    bool preflightAccess() override { return m_composite && m_render; }
    // X11 has no capture permission to ask for.
    void requestAccess() override;
    QImage captureBelow(WId window, const QRect &rootPixels) override;

    // Diagnostics for tests: windows followed, window pictures made so far.
    std::size_t trackedWindowCount() const { return m_stack.size(); }
    int picturesMade() const { return m_picturesMade; }
    bool redirectsAutomatically() const { return m_redirected; }

private:
    struct Tracked
    {
        std::uint32_t id = 0;
        int x = 0, y = 0, width = 0, height = 0, border = 0;
        bool mapped = false;
        bool inputOnly = false;
        bool attributesKnown = false;
        std::uint32_t visual = 0;
        std::uint32_t picture = 0; // 0 until needed; renewed on map, unmap and resize
        bool hasAlpha = false;
        int shaped = -1; // -1 unknown
    };

    void startTracking();
    void readEvents();
    void handleEvent(const void *event);
    Tracked *find(std::uint32_t window);
    void removeAt(std::size_t index);
    void raiseAbove(std::uint32_t window, std::uint32_t sibling);
    void dropPicture(Tracked &t);
    void learnAttributes(std::vector<Tracked *> &windows);
    bool ensurePicture(Tracked &t);
    void ensureShapes(std::vector<Tracked *> &windows);
    std::uint32_t rootChildOf(std::uint32_t window);
    bool prepareTarget(int width, int height);
    void drawBackground(const QRect &area);
    bool compositorRunning();
    void redirectAutomatically();
    QImage readBack(int width, int height);

    Logger m_log {QStringLiteral("ScreenCapture")};
    xcb_connection_t *m_connection = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::uint32_t m_root = 0;
    std::uint32_t m_rootVisual = 0;
    std::uint8_t m_rootDepth = 24;
    QRect m_rootRect; // the screen, in root pixels
    std::uint32_t m_cmSelection = 0;
    std::uint32_t m_rootPixmapAtom = 0;
    bool m_composite = false;
    bool m_render = false;
    bool m_shm = false;
    bool m_xfixes = false;
    std::uint8_t m_xfixesEvent = 0;
    bool m_shape = false;
    std::uint8_t m_shapeEvent = 0;

    bool m_tracking = false;
    bool m_redirected = false;
    std::vector<Tracked> m_stack; // bottom to top

    const xcb_render_query_pict_formats_reply_t *m_formats = nullptr;
    std::uint32_t m_targetFormat = 0;
    std::uint32_t m_targetPixmap = 0;
    std::uint32_t m_targetPicture = 0;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    std::uint32_t m_background = 0; // picture of the root's background pixmap
    bool m_backgroundKnown = false;
    std::uint32_t m_clipRegion = 0;

    // Shared memory for reading back.
    int m_shmId = -1;
    std::uint32_t m_shmSegment = 0;
    void *m_shmAddress = nullptr;
    std::size_t m_shmSize = 0;

    QImage m_images[2];
    int m_nextImage = 0;
    int m_picturesMade = 0;
};

} // namespace platform
