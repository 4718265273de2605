#include "Kestrin/controls/MacRenameSheet.h"

#include "Kestrin/controls/ControlEnvironment.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/Lindra.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

} // namespace

MacRenameSheet::MacRenameSheet(const QString &title, const QString &currentName,
    const QString &textFieldPlaceholder, RenameAction renameAction, QWidget *parent)
    : QDialog(parent), m_renameAction(std::move(renameAction))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);
    setFixedWidth(kWidth);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);
    stack->setSizeConstraint(QLayout::SetFixedSize);

    // Shown verbatim: the caller's texts are not keys.
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(weighted(AppStyle::BaseFont::title3, QFont::DemiBold));
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    stack->addWidget(m_title, 0, Qt::AlignHCenter);

    m_currentName = new QLabel(currentName, this);
    m_currentName->setTextFormat(Qt::PlainText);
    m_currentName->setAlignment(Qt::AlignHCenter);
    m_currentName->setWordWrap(true);
    stack->addWidget(m_currentName, 0, Qt::AlignHCenter);

    stack->addSpacing(kFieldTopPadding);
    m_field = new QLineEdit(currentName, this);
    m_field->setPlaceholderText(textFieldPlaceholder);
    m_field->setFont(weighted(AppStyle::BaseFont::body, QFont::DemiBold));
    m_field->setMinimumHeight(kLargeControlHeight);
    m_field->setFixedWidth(kWidth - 2 * kPadding);
    stack->addWidget(m_field);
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
    m_field->setFocus();
    m_field->selectAll();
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
