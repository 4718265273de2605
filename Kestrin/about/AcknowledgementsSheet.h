#pragma once

#include "Kestrin/about/AboutView.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace kestrin {

class Divider;

// The acknowledgements in a sheet over the About window: the heading, the text in a scrolling
// area between 110 and 240 high, and a close button that Return presses.
class AcknowledgementsSheet final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 284;
    static constexpr int kMinTextHeight = 110;
    static constexpr int kMaxTextHeight = 240;

    AcknowledgementsSheet(const std::optional<AboutView::AcknowledgementsConfig> &config,
        const ViewEnvironment &environment, QWidget *parent = nullptr);

    // Null without a configuration.
    QScrollArea *textArea() const { return m_textArea; }
    QPushButton *closeButton() const { return m_closeButton; }

    // The text's own height clamped to the area's limits.
    static int textAreaHeight(int contentHeight);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyEnvironment();

    ViewEnvironment m_environment;
    QLabel *m_text = nullptr;
    Divider *m_divider = nullptr;
    QScrollArea *m_textArea = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace kestrin
