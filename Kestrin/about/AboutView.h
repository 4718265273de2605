#pragma once

#include "Kestrin/windows/ViewEnvironment.h"

#include "platform/Bundle.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

namespace platform {
class Animator;
class AnimatedReal;
class Screens;
} // namespace platform

namespace kestrin {

class AboutFooter;
class AcknowledgementsSheet;
class AppIconAndNameHeader;

// The content of an About window: the header in About style with an optional small button in
// its top-right corner, an optional claim, a column of large buttons (acknowledgements first)
// and a footer where the copyright line and the maker's logo turn into each other under the
// pointer. Every text and action comes from the caller except the copyright line.
class AboutView final : public QWidget
{
    Q_OBJECT
public:
    struct ButtonConfig
    {
        ButtonConfig(QString title, QString systemImage, std::function<void()> action)
            : id(QUuid::createUuid()), title(std::move(title)), systemImage(std::move(systemImage)),
              action(std::move(action))
        {
        }

        QUuid id;
        QString title;
        // Shown by the title-bar button only.
        QString systemImage;
        std::function<void()> action;

        bool operator==(const ButtonConfig &other) const { return id == other.id; }
    };

    struct AcknowledgementsConfig
    {
        QString title;
        QString content;
        QString dismissButtonTitle;
    };

    static constexpr int kWidth = 342;
    static constexpr int kHeaderHeight = 274;
    static constexpr int kButtonSpacing = 8;
    static constexpr double kTitleButtonRestingOpacity = 0.64;
    static constexpr const char *kLogoImageName = "makerLogoAboutView";

    AboutView(std::optional<QImage> appIcon, std::optional<QImage> appIconBackside, QString appName,
        QString appVersion, QString appBuild, std::optional<QString> claim,
        std::optional<ButtonConfig> titleBarButtonConfig,
        std::optional<std::vector<ButtonConfig>> contentButtonConfigs,
        std::optional<AcknowledgementsConfig> acknowledgementConfig, platform::Animator &animator,
        const platform::Screens *screens = nullptr,
        const platform::BundleInfo &bundle = platform::BundleInfo::main(),
        const ViewEnvironment &environment = ViewEnvironment::current(), QWidget *parent = nullptr);
    ~AboutView() override;

    // The bundle's copyright line, or an en dash.
    static QString copyrightText(const platform::BundleInfo &bundle);

    AppIconAndNameHeader *header() const { return m_header; }
    // Null without a title-bar button configuration.
    QToolButton *titleBarButton() const { return m_titleButton; }
    bool isTitleButtonHovering() const { return m_titleButtonHovering; }
    double titleButtonOpacity() const;
    // The large buttons top to bottom (the acknowledgements button first when there is one).
    const QList<QPushButton *> &contentButtons() const { return m_contentButtons; }
    AboutFooter *footer() const { return m_footer; }

    bool showAcknowledgements() const { return m_showAcknowledgements; }
    void setShowAcknowledgements(bool show);
    // The presented sheet, null while none is shown.
    AcknowledgementsSheet *acknowledgementsSheet() const;

    void titleButtonHoverChanged(bool hovering);

signals:
    void showAcknowledgementsChanged(bool show);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPushButton *makeContentButton(const ButtonConfig &config, QWidget *parent);
    void placeTitleButton();
    void applyEnvironment();

    std::optional<AcknowledgementsConfig> m_acknowledgementConfig;
    std::optional<ButtonConfig> m_titleBarButtonConfig;
    ViewEnvironment m_environment;
    AppIconAndNameHeader *m_header = nullptr;
    QLabel *m_claim = nullptr;
    QToolButton *m_titleButton = nullptr;
    platform::AnimatedReal *m_titleButtonOpacity = nullptr; // null without the button
    bool m_titleButtonHovering = false;
    QList<QPushButton *> m_contentButtons;
    AboutFooter *m_footer = nullptr;
    bool m_showAcknowledgements = false;
    // A QDialog pointer, so this header needs no complete sheet type.
    QPointer<QDialog> m_sheet;
};

} // namespace kestrin
