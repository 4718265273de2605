#pragma once

#include "Kestrin/foundation/Alert.h"
#include "Kestrin/updates/UpdateManager.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform {
class Animator;
class Workspace;
} // namespace platform

namespace kestrin {

class ContentBox;
class ElidingLabel;

// The settings pane of the update check: a card with the application icon and what the last
// check found, then a switch for the check at every start and a button that checks now and
// answers with an alert. It follows the manager's published values and keeps no state.
class SettingsUpdateManagerView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kCardCornerRadius = 7;
    static constexpr int kCardHeight = 180;
    static constexpr int kIconWidth = 64;
    static constexpr double kUpdateIconSaturation = 0.25;
    // The server's version text is cut to this before it is laid out and elided: laying out a
    // huge text on every repaint would stall the interface.
    static constexpr int kMaxServerTextLength = 256;

    enum class CardState { updateAvailable, upToDate, neverChecked };

    // What the alert after a manual check says.
    struct ResultAlert
    {
        QString messageText;
        std::optional<QString> informativeText;
        AlertStyle style;
        bool operator==(const ResultAlert &) const = default;
    };
    static ResultAlert resultAlert(const UpdateManager::UpdateRequestResult &result);

    // Runs an alert modally; tests put a recorder here.
    using AlertPresenter = std::function<void(const ResultAlert &)>;

    SettingsUpdateManagerView(UpdateManager &updateManager, platform::Workspace &workspace,
        QString appVersionFull, QString appVersionBuild, const ViewEnvironment &environment = {},
        platform::Animator *animator = nullptr, QWidget *parent = nullptr);

    // Shows the alert for a manual check's result and returns when it is closed.
    void presentResultAlert(const UpdateManager::UpdateRequestResult &result);
    void setAlertPresenter(AlertPresenter presenter) { m_presentAlert = std::move(presenter); }

    void setEnvironment(const ViewEnvironment &environment);

    // The last-check line's date: the locale's relative short date and short time ("today,
    // 9:14 PM"), as the desktop's ICU writes it.
    static QString lastCheckedDateText(const QDateTime &date, const QLocale &locale = QLocale());
    // The image with its colour saturation scaled (0 grey, 1 unchanged).
    static QImage withSaturation(const QImage &image, double saturation);
    // The address the download button opens: web addresses only, nothing for anything else.
    static std::optional<QUrl> downloadUrl(const QString &text);
    static CardState cardState(
        const std::optional<AppUpdate> &update, const std::optional<QDateTime> &lastCheck);

    // Read by tests.
    CardState currentCardState() const;
    double iconSaturation() const;
    QWidget *card() const { return m_card; }
    ContentBox *cardBackground() const { return m_cardBackground; }
    QLabel *titleLabel() const { return m_title; }
    ElidingLabel *versionLabel() const { return m_version; }
    QLabel *lastCheckedLabel() const { return m_lastChecked; }
    QPushButton *downloadButton() const { return m_download; }
    QCheckBox *automaticToggle() const { return m_automatic; }
    QPushButton *checkNowButton() const { return m_checkNow; }
    QWidget *iconView() const { return m_icon; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void applyEnvironment();
    void placeCardContent();
    void openDownload();

    UpdateManager &m_updateManager;
    platform::Workspace &m_workspace;
    QString m_appVersionFull;
    QString m_appVersionBuild;
    ViewEnvironment m_environment;
    AlertPresenter m_presentAlert;

    QWidget *m_card = nullptr;
    ContentBox *m_cardBackground = nullptr;
    QWidget *m_icon = nullptr;
    QWidget *m_column = nullptr;
    QLabel *m_title = nullptr;
    ElidingLabel *m_version = nullptr;
    QLabel *m_lastChecked = nullptr;
    QWidget *m_downloadRow = nullptr;
    QPushButton *m_download = nullptr;
    QLabel *m_neverChecked = nullptr;
    QCheckBox *m_automatic = nullptr;
    QPushButton *m_checkNow = nullptr;
};

} // namespace kestrin
