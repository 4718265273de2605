#include "Kestrin/controls/MacRenameSheet.h"

#include "Kestrin/controls/ControlEnvironment.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/Lindra.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace kestrin {

namespace {

QFont weighted(AppStyle::BaseFont base, QFont::Weight weight)
{
    QFont font = AppStyle::baseFont(base);
    font.setWeight(weight);
    return font;
}

// Large controls: a little taller than the toolkit's regular ones.
constexpr int kLargeControlHeight = 28;

// A centred plain-text label that wraps at word boundaries and, where a word is wider than the
// line, inside the word: a long unbroken name must not widen the sheet.
class WrappingLabel final : public QLabel
{
public:
    WrappingLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignHCenter);
        setWordWrap(true);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        QTextLayout layout;
        return int(std::ceil(lay(layout, width)));
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(text()) + 1, metrics.height());
    }
    QSize minimumSizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(metrics.averageCharWidth(), metrics.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QTextLayout layout;
        lay(layout, width());
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        layout.draw(&painter, QPointF(0, 0));
    }

private:
    // Lines centred in `width`; the height they take.
    double lay(QTextLayout &layout, int width) const
    {
        layout.setText(text());
        layout.setFont(font());
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const double leading = QFontMetricsF(font()).leading();
        double y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            if (y > 0)
                y += leading;
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return std::max(y, QFontMetricsF(font()).height());
    }
};

} // namespace

MacRenameSheet::MacRenameSheet(const QString &title, const QString &currentName,
    const QString &textFieldPlaceholder, RenameAction renameAction, QWidget *parent)
    : QDialog(parent), m_renameAction(std::move(renameAction))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);
    // The width is fixed and the height follows the wrapped texts (fitHeight()).
    setFixedWidth(kWidth);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);

    // Shown verbatim: the caller's texts are not keys.
    m_title = new WrappingLabel(title, this);
    m_title->setFont(weighted(AppStyle::BaseFont::title3, QFont::DemiBold));
    stack->addWidget(m_title);

    m_currentName = new WrappingLabel(currentName, this);
    stack->addWidget(m_currentName);

    stack->addSpacing(kFieldTopPadding);
    m_field = new QLineEdit(currentName, this);
    m_field->setPlaceholderText(textFieldPlaceholder);
    m_field->setFont(weighted(AppStyle::BaseFont::body, QFont::DemiBold));
    m_field->setMinimumHeight(kLargeControlHeight);
    m_field->setFixedWidth(kWidth - 2 * kPadding);
    stack->addWidget(m_field, 0, Qt::AlignHCenter);
    stack->addSpacing(kFieldBottomPadding);

    auto *buttons = new QHBoxLayout;
    const QFont buttonFont = weighted(AppStyle::BaseFont::body, QFont::Medium);
    m_cancel = new QPushButton(
        localized(QStringLiteral("cancel_action"), Lindra::LocalizationTable::common), this);
    m_rename = new QPushButton(
        localized(QStringLiteral("rename_action"), Lindra::LocalizationTable::common), this);
    for (QPushButton *b : {m_cancel, m_rename}) {
        b->setFont(buttonFont);
        b->setMinimumHeight(kLargeControlHeight);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Return clicks the default button; Escape rejects the dialog.
    m_rename->setDefault(true);
    stack->addLayout(buttons);
    stack->setAlignment(buttons, Qt::AlignHCenter);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_rename, &QPushButton::clicked, this, &MacRenameSheet::rename);
    // Return in the field also reaches the default button: rename() lets only one through.
    connect(m_field, &QLineEdit::returnPressed, this, &MacRenameSheet::rename);

    applyColors();
    fitHeight();
    m_field->setFocus();
    m_field->selectAll();
}

void MacRenameSheet::fitHeight()
{
    setFixedHeight(layout()->totalHeightForWidth(kWidth));
}

void MacRenameSheet::showEvent(QShowEvent *event)
{
    // Each showing is a new chance to rename once.
    m_renamed = false;
    fitHeight();
    QDialog::showEvent(event);
}

QString MacRenameSheet::textFieldValue() const
{
    return m_field->text();
}

void MacRenameSheet::rename()
{
    const QString name = m_field->text();
    // Spaces alone are a name; only an empty field is not.
    if (name.isEmpty() || m_renamed)
        return;
    m_renamed = true;
    if (m_renameAction)
        m_renameAction(name);
    accept();
}

void MacRenameSheet::applyColors()
{
    QPalette palette = m_currentName->palette();
    palette.setColor(QPalette::WindowText,
        ViewEnvironment::secondaryColor(ControlEnvironment::of(this).view.colorScheme));
    m_currentName->setPalette(palette);
}

bool MacRenameSheet::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (ControlEnvironment::changes(event) && event->type() != QEvent::StyleChange)
        applyColors();
    return handled;
}

} // namespace kestrin
