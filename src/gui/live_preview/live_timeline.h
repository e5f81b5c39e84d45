// The live preview's timeline: where the effect is in its loop, as a slider
// the user can drag (or move with the keys) to any moment, and the time in
// seconds beside it ("1.2 / 4.8 s"). An effect that stands still shows
// "still"; while no loop is known, the time since the start ("375.0 s").
#pragma once

#include <QWidget>

class QLabel;
class QSlider;

namespace tarvo {

class LiveTimeline : public QWidget {
    Q_OBJECT
public:
    explicit LiveTimeline(QWidget *parent = nullptr);

    // Shows the effect at `ms` from its start, in a loop of `loopMs`
    // milliseconds (0: it stands still; below 0: not known).
    void showMoment(double ms, double loopMs);

    double loopMs() const { return m_loopMs; }
    // The moment the slider stands at, in milliseconds from the loop's start.
    double sliderMoment() const;

signals:
    // The user took hold of the slider.
    void grabbed();
    // The user moved the slider to `ms` milliseconds into the loop.
    void moved(double ms);

private:
    void onValueChanged(int value);

    QSlider *m_slider = nullptr;
    QLabel *m_time = nullptr;
    double m_loopMs = -1;
    double m_unit = 1; // milliseconds per slider step
    bool m_showing = false;
};

} // namespace tarvo
