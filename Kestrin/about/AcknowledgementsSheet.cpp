/*
 * Builds the window-modal acknowledgements sheet: with a configuration, a bold heading and the
 * plain-text content in a scroll area whose height is fixed once from the text's wrapped height;
 * then a divider and a centred default close button that accepts the dialog. Without a
 * configuration only the divider and an icon-only close button appear. Colours come from the view
 * environment and are re-resolved when the desktop theme changes.
 */
#include "Kestrin/about/AcknowledgementsSheet.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/windows/Divider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kestrin {

int AcknowledgementsSheet::textAreaHeight(int contentHeight)
{
    // Text 50 high gets 110, text 180 high keeps 180, and text 900 high gets 240 with the rest
    // scrolled.
    return std::clamp(contentHeight, kMinTextHeight, kMaxTextHeight);
}

AcknowledgementsSheet::AcknowledgementsSheet(
    const std::optional<AboutView::AcknowledgementsConfig> &config,
    const ViewEnvironment &environment, QWidget *parent)
    : QDialog(parent, Qt::Sheet), m_environment(environment)
{
    setObjectName(QStringLiteral("AcknowledgementsSheet"));
    // Blocks only the parent window, not the whole application.
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    QFont medium = AppStyle::baseFont(AppStyle::BaseFont::body);
    medium.setWeight(QFont::Medium);

    if (config) {
        setWindowTitle(config->title);
        auto *heading = new QLabel(this);
        heading->setObjectName(QStringLiteral("heading"));
        heading->setTextFormat(Qt::PlainText);
        heading->setText(config->title);
        QFont bold = AppStyle::baseFont(AppStyle::BaseFont::body);
        bold.setWeight(QFont::Bold);
        heading->setFont(bold);
        heading->setAlignment(Qt::AlignCenter);
        heading->setContentsMargins(0, 14, 0, 14);
        stack->addWidget(heading);

        // Created without a parent; setWidget below reparents it into the scroll area, which then
        // owns it.
        auto *text = new QLabel;
        text->setObjectName(QStringLiteral("content"));
        text->setTextFormat(Qt::PlainText);
        text->setText(config->content);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setContentsMargins(18, 0, 18, 0);
        text->setFont(AppStyle::baseFont(AppStyle::BaseFont::body));
        m_text = text;

        m_textArea = new QScrollArea(this);
        m_textArea->setObjectName(QStringLiteral("textArea"));
        m_textArea->setFrameShape(QFrame::NoFrame);
        m_textArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_textArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Lets the label follow the viewport's width so it wraps instead of scrolling sideways.
        m_textArea->setWidgetResizable(true);
        m_textArea->setWidget(text);
        // Neither the viewport nor the label paints a background, so the sheet's own background
        // shows through.
        m_textArea->viewport()->setAutoFillBackground(false);
        text->setAutoFillBackground(false);
        // Measured at the width left beside a scroll bar, so long text that will scroll wraps as
        // it will be shown: with a 15-pixel bar hint the label is measured at 284 − 15 = 269.
        const int textWidth = kWidth - m_textArea->verticalScrollBar()->sizeHint().width();
        m_textArea->setFixedHeight(textAreaHeight(text->heightForWidth(textWidth)));
        stack->addWidget(m_textArea);
    }

    auto *closeArea = new QVBoxLayout;
    closeArea->setContentsMargins(0, 0, 0, 0);
    closeArea->setSpacing(0);
    m_divider = new Divider(this);
    closeArea->addWidget(m_divider);
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    if (config) {
        m_closeButton->setText(
            QString(config->dismissButtonTitle).replace(QLatin1Char('&'), QStringLiteral("&&")));
        m_closeButton->setFont(medium);
    } else {
        // Without a configuration there is no title, so the button shows a symbol.
        m_closeButton->setIcon(Image::systemSymbol(QStringLiteral("xmark")).icon());
    }
    m_closeButton->setMinimumHeight(30);
    m_closeButton->setMinimumWidth(96);
    // Return presses it, as the sheet's default action.
    m_closeButton->setDefault(true);
    m_closeButton->setAutoDefault(true);
    // accept closes the dialog with an accepted result and emits finished, which the About view
    // listens to.
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 8, 0, 8);
    // Equal stretch on both sides centres the button.
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_closeButton);
    buttonRow->addStretch(1);
    closeArea->addLayout(buttonRow);
    stack->addLayout(closeArea);
    applyEnvironment();
}

void AcknowledgementsSheet::applyEnvironment()
{
    auto color = [this](const char *name) {
        return DynamicColor::named(QString::fromLatin1(name)).resolve(m_environment.appearance());
    };
    // The text label exists only with a configuration; the divider always exists.
    if (m_text) {
        QPalette palette = m_text->palette();
        palette.setColor(QPalette::WindowText, color("readingTextSecondary"));
        m_text->setPalette(palette);
    }
    m_divider->setColor(Divider::defaultColor(m_environment.appearance()));
}

void AcknowledgementsSheet::changeEvent(QEvent *event)
{
    // The desktop switched its appearance while the sheet is open.
    if (event->type() == QEvent::ThemeChange) {
        m_environment = m_environment.followingDesktop();
        applyEnvironment();
    }
    QDialog::changeEvent(event);
}

} // namespace kestrin
