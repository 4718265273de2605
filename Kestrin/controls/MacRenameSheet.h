#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrin {

// A small window-modal sheet for renaming something: a title, the current name, a field filled
// with it, and Cancel and Rename. Rename hands the text, exactly as typed, to the caller once and
// closes the sheet; an empty field renames nothing and keeps the sheet open. The sheet is kWidth
// wide whatever the texts: long ones wrap, inside a word where a word does not fit.
class MacRenameSheet final : public QDialog
{
    Q_OBJECT
public:
    using RenameAction = std::function<void(const QString &newName)>;

    static constexpr int kWidth = 340;
    static constexpr int kPadding = 18;
    static constexpr int kSpacing = 3;
    static constexpr int kFieldTopPadding = 14;
    static constexpr int kFieldBottomPadding = 18;

    MacRenameSheet(const QString &title, const QString &currentName,
        const QString &textFieldPlaceholder, RenameAction renameAction, QWidget *parent = nullptr);

    QString textFieldValue() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *currentNameLabel() const { return m_currentName; }
    QLineEdit *textField() const { return m_field; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *renameButton() const { return m_rename; }

    // Renames with the field's text: nothing when it is empty or the sheet already renamed since
    // it was last shown.
    void rename();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyColors();
    void fitHeight();

    RenameAction m_renameAction;
    bool m_renamed = false;
    QLabel *m_title;
    QLabel *m_currentName;
    QLineEdit *m_field;
    QPushButton *m_cancel;
    QPushButton *m_rename;
};

} // namespace kestrin
