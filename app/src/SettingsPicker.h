#pragma once

#include "engine/src/Model.h"

#include "Kestrin/windows/ChoicePicker.h"

#include <QComboBox>
#include <QIcon>
#include <QString>

#include <vector>

namespace lumaro {

// One entry of a settings pop-up: the case, its text and an optional icon.
template<typename E>
struct PickerOption
{
    E value;
    QString text;
    QIcon icon = {};
};

// A pop-up bound both ways to a setting of the model: the user's choice is written at once, and
// the model's changes select the matching entry (none when no entry has the value).
// A wheel passing over it unfocused scrolls the form instead of changing the setting.
template<typename E, typename Changed>
QComboBox *makeSettingsPicker(CursorModel &model, const std::vector<PickerOption<E>> &options,
    E (CursorModel::*get)() const, void (CursorModel::*set)(E), Changed changed,
    const QString &title, QWidget *parent = nullptr)
{
    QComboBox *combo = new kestrin::ChoicePicker(parent);
    combo->setAccessibleName(title);
    combo->setIconSize(QSize(16, 16));
    // The pop-ups fill the control column, so the column reads as one edge.
    combo->setMinimumWidth(270);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    std::vector<E> values;
    for (const auto &option : options) {
        combo->addItem(option.icon, option.text);
        values.push_back(option.value);
    }
    auto select = [combo, values](E value) {
        int index = -1;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] == value)
                index = int(i);
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    };
    select((model.*get)());
    QObject::connect(&model, changed, combo, select);
    QObject::connect(combo, &QComboBox::activated, &model, [&model, set, values](int index) {
        if (index >= 0 && std::size_t(index) < values.size())
            (model.*set)(values[std::size_t(index)]);
    });
    return combo;
}

} // namespace lumaro
