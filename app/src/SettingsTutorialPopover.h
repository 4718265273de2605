#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace lumaro {

class SegmentedControl;

// A step-by-step guide inside a popover: a headline, the trail of step names, one numbered
// segment per step, and the selected step's picture, which moves on to the next step when
// clicked. Keeps only which step is selected.
class SettingsTutorialPopover : public QWidget
{
    Q_OBJECT
public:
    struct TutorialStep
    {
        QString title;
        QString imageName;
        bool operator==(const TutorialStep &) const = default;
    };

    static constexpr int kWidth = 540;
    static constexpr int kPicturePadding = 18;

    // An empty list shows only the headline; a selection outside the steps starts at the first.
    SettingsTutorialPopover(const QString &headline, std::vector<TutorialStep> steps,
        int selectedStep, QWidget *parent = nullptr);

    int selectedStep() const { return m_selected; }
    void setSelectedStep(int index);
    // What a click on the picture does: the next step, after the last the first.
    void advance();

    // The trail as shown: the titles joined by arrows.
    QString trailText() const;
    SegmentedControl *segments() const { return m_segments; }
    QPushButton *pictureButton() const { return m_picture; }

private:
    void refresh();

    QString m_headline;
    std::vector<TutorialStep> m_steps;
    int m_selected = 0;
    SegmentedControl *m_segments = nullptr;
    QPushButton *m_picture = nullptr;
    QLabel *m_trail = nullptr;
};

} // namespace lumaro
