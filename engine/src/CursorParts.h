#pragma once

namespace platform {
class OverlayWindow;
}

namespace lumaro {

class CursorModel;

// The status item and its menu. The model owns their lifetime decisions (created after start-up,
// dropped in dock-only mode, refreshed on changes); the menu's contents and actions live here.
class CursorStatusBar
{
public:
    virtual ~CursorStatusBar() = default;
    // Called once while the model is built, before anything else here.
    virtual void attach(CursorModel &model) = 0;
    virtual void buildMenu() = 0;
    virtual bool hasMenu() const = 0;
    // A new item replaces an earlier one.
    virtual void makeStatusBarItem() = 0;
    virtual void removeStatusBarItem() = 0;
    virtual bool hasStatusBarItem() const = 0;
    virtual void updateStatusBarImage() = 0;
    virtual void updateEnableMenuItemState() = 0;
    virtual void updateEnableMenuItemKeyEquivalent() = 0;
    // The menu's actions, also reached from the dock menu through notifications.
    virtual void menuToggleAction() = 0;
    virtual void menuSettingsAction() = 0;
    virtual void menuAboutAction() = 0;
};

// The drawing inside the overlay window: installed once, when the overlay is first shown.
class CursorWindowContent
{
public:
    virtual ~CursorWindowContent() = default;
    virtual void install(CursorModel &model, platform::OverlayWindow &window) = 0;
};

// The screen capture under the lens. Runs after every pointer move and every change of
// `magnifierKeyDown`; captures only while the key is held and drops the image otherwise.
class MagnifierCapture
{
public:
    virtual ~MagnifierCapture() = default;
    virtual void capture(CursorModel &model) = 0;
};

} // namespace lumaro
